/*
 * Turns a text file into lines and lines back into file bytes, holding the whole content in
 * memory. Reading runs LoadTextFile, then SplitLines, which hands each line to a callback that
 * appends it to the caller's vector. Writing takes two calls: TextFileContent builds the bytes and
 * SaveTextFile puts them in place. Failures leave through Fail, which throws, so code after a
 * check can rely on it having passed.
 */
#include "core/text/TextFileIo.h"

#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "core/text/QStringUtilities.h"
#include "core/text/StringConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
[[noreturn]] void Fail(char const* message, TFileName const& name, QString const& reason)
{
  QString const text = Translate(message).arg(name.FormatForMessage());
  throw TException(WStr(text).c_str(), WStr(reason).c_str());
}

QByteArray const kBom("\xEF\xBB\xBF", 3);
QByteArray const kLineEnd("\r\n", 2);

// Calls add(first, length) for each line of the bytes.
template<class Add> void SplitLines(QByteArray const& bytes, Add const& add)
{
  char const* p = bytes.constData();
  char const* const end = p + bytes.size();
  if (bytes.startsWith(kBom))
    p += kBom.size();
  while (p < end)
  {
    char const* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
      ++lineEnd;
    add(p, static_cast<int>(lineEnd - p));
    // CR is tested before LF, so CR LF closes one line while LF CR closes two. The bytes
    // "a\r\n\nb" give "a", "" and "b".
    if (lineEnd < end && *lineEnd == '\r')
      ++lineEnd;
    if (lineEnd < end && *lineEnd == '\n')
      ++lineEnd;
    p = lineEnd;
  }
}
} // namespace

QByteArray LoadTextFile(TFileName const& name)
{
  QFile file(name.qString());
  if (!file.open(QIODevice::ReadOnly))
    Fail("The file %1 could not be opened.", name, file.errorString());
  // Tested before the read, so that the lengths SplitLines casts to int fit.
  if (file.size() > kMaxTextFileSize)
    Fail("The file %1 is too large.", name, QString());
  QByteArray content = file.readAll();
  // readAll returns whatever it got even after an error; only the error state tells a cut-off read
  // from a complete one.
  if (file.error() != QFileDevice::NoError)
    Fail("The file %1 could not be read.", name, file.errorString());
  return content;
}

void SaveTextFile(TFileName const& name, QByteArray const& content, char const* backupExtension)
{
  QString const path = name.qString();
  QString const folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder))
    Fail("The folder of the file %1 could not be created.", name, folder);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    Fail("The file %1 could not be created.", name, file.errorString());
  // Flushed here: QSaveFile::commit does not notice a failure of its own final flush and would put a
  // cut-off file in place of the target.
  if (file.write(content) != content.size() || !file.flush() || file.error() != QFileDevice::NoError)
  {
    QString const reason = file.errorString();
    file.cancelWriting();
    Fail("The file %1 could not be written.", name, reason);
  }
  // Done after the new content is fully written and before commit. A failure in here throws with
  // the target untouched, and the QSaveFile, destroyed without a commit, discards its temporary
  // file.
  if (backupExtension && QFile::exists(path))
  {
    // A copy, so that the target stays in place until the new content replaces it.
    TFileName backup(name);
    backup.SetBackupExtension(backupExtension);
    QString const backupPath = backup.qString();
    // QFile::copy does not overwrite, so an older backup has to go first.
    if (QFile::exists(backupPath) && !QFile::remove(backupPath))
      Fail("The backup file %1 could not be replaced.", backup, QString());
    if (!QFile::copy(path, backupPath))
      Fail("The backup file %1 could not be written.", backup, QString());
  }
  if (!file.commit())
    Fail("The file %1 could not be written.", name, file.errorString());
}

void ReadTextFileLines(TFileName const& name, TVector<TString<char>>& lines)
{
  // Loaded before the list is cleared: when the load throws, the caller's lines are still there.
  QByteArray const bytes = LoadTextFile(name);
  lines.Clear();
  SplitLines(bytes, [&](char const* p, int n) { lines.Append(TString<char>(p, length_t(n))); });
}

void ReadTextFileLines(TFileName const& name, TVector<TString<char16_t>>& lines)
{
  QByteArray const bytes = LoadTextFile(name);
  lines.Clear();
  SplitLines(bytes, [&](char const* p, int n) { lines.Append(TString<char16_t>(p, length_t(n))); });
}

QByteArray TextFileContent(TVector<TString<char>> const& lines)
{
  QByteArray out;
  bool high = false;
  for (TString<char> const& line : lines)
  {
    // The scan ends at the first high byte and is skipped for all later lines. The mark can only
    // be put in front after the loop, once every line has been seen.
    for (int i = 0; i < line.GetLength() && !high; ++i)
      high = static_cast<unsigned char>(line[i]) >= 0x80;
    out.append(line.c_str(), line.GetLength());
    out.append(kLineEnd);
  }
  if (high)
    out.prepend(kBom);
  return out;
}

QByteArray TextFileContent(TVector<TString<char16_t>> const& lines, bool emptyAsLineEnd)
{
  QByteArray out;
  for (TString<char16_t> const& line : lines)
  {
    TString<char> const utf8 = ConvertToUtf8(line.c_str());
    out.append(utf8.c_str(), utf8.GetLength());
    out.append(kLineEnd);
  }
  // Without the flag an empty list gives no bytes at all; with it, the same two bytes as a list of
  // one empty line.
  if (emptyAsLineEnd && (lines.GetCount() == 0 || (lines.GetCount() == 1 && lines[0].IsEmpty())))
    out = kLineEnd;
  return out;
}
