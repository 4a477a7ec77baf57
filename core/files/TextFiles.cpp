#include "core/files/TextFiles.h"

#include "core/files/TFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace
{
// Through a new file beside the old one, flushed to the disk and then renamed over it: a failed write
// leaves the old file as it was.
bool WriteWithCodec(TFileName const& name, QStringList const& lines, char const* codec, bool byteOrderMark)
{
  QSaveFile file(name.qString());
  // A folder that takes no new file leaves only the direct write, as before.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  QTextStream stream(&file);
  stream.setCodec(codec);
  stream.setGenerateByteOrderMark(byteOrderMark);
  for (QString const& line : lines)
    stream << line << Qt::endl;
  stream.flush();
  // QSaveFile::commit does not notice a failure of its own final flush: flush and check first, so a
  // cut-off file is never put in place of the old one.
  if (stream.status() != QTextStream::Ok || !file.flush() || file.error() != QFileDevice::NoError)
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
} // namespace

QStringList ReadUtf8TextFile(TFileName const& name)
{
  QStringList lines;
  QFile file(name.qString());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return lines;
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  while (!stream.atEnd())
    lines.append(stream.readLine());
  return lines;
}

QStringList ReadTextFile(TFileName const& name)
{
  QStringList lines;
  QFile file(name.qString());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return lines;
  while (!file.atEnd())
  {
    QByteArray const raw = file.readLine();
    if (raw.isEmpty())
      break; // a read error: atEnd would never come
    // fromUtf8 of a plain pointer stops at the first NUL.
    QString line = QString::fromUtf8(raw.constData());
    int begin = 0;
    int end = line.size();
    while (begin < end && (line[begin] == u'\r' || line[begin] == u'\n'))
      ++begin;
    while (end > begin && (line[end - 1] == u'\r' || line[end - 1] == u'\n'))
      --end;
    lines.append(line.mid(begin, end - begin));
  }
  return lines;
}

bool WriteUtf8TextFile(TFileName const& name, QStringList const& lines, bool byteOrderMark)
{
  return WriteWithCodec(name, lines, "UTF-8", byteOrderMark);
}

bool WriteLatin1TextFile(TFileName const& name, QStringList const& lines)
{
  return WriteWithCodec(name, lines, "latin1", false);
}

bool WriteTextFile(TFileName const& name, QStringList const& lines, QString* error)
{
  if (error)
  {
    error->clear();
    QDir folder(name.qString());
    if (!folder.cdUp())
    {
      *error = QCoreApplication::translate(
                   "QFile",
                   "The following file cannot be created because the destination folder does not exist:\n%1")
                   .arg(name.qString());
      return false;
    }
  }
  return WriteUtf8TextFile(name, lines, false);
}

TFileName FindFirstExistingFile(QList<TFileName> const& names)
{
  for (TFileName const& name : names)
  {
    if (TFile::Exist(name, TFile::ETypeFile))
      return name;
  }
  return TFileName();
}
