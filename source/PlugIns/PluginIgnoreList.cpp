/*
 * Reads, writes and matches the list of modules not to load, and the crash guard with the modules
 * being probed. Bytes from disk pass through a size limit, are split into lines and made valid
 * UTF-8 before they are used; the two parsers differ in that blanks are trimmed from list entries
 * but kept in paths. Both kinds of file are written through WriteWhole, which turns exceptions
 * into a false result.
 */
#include "source/PlugIns/PluginIgnoreList.h"

#include "core/files/TFile.h"
#include "source/PlugIns/PluginFramework.h"

#include <QFile>
#include <QFileInfo>

namespace
{
QByteArray BoundedEntry(QByteArray entry)
{
  int const nul = entry.indexOf('\0');
  if (nul >= 0)
    entry.truncate(nul);
  entry = QString::fromUtf8(entry).toUtf8();
  // Decoding drops one leading byte-order mark and keeps the next, so a line of marks would change
  // each time the list is read and written: every leading mark goes.
  while (entry.startsWith("\xEF\xBB\xBF"))
    entry.remove(0, 3);
  // Checked after decoding, because a bad byte can grow into a three-byte replacement character.
  // The cut steps back to the start of a character: with a two-byte one at bytes 126 and 127, byte
  // 127 is a continuation, so n drops to 126 and the whole character goes.
  if (entry.size() > kIgnoreEntryLimit)
  {
    int n = kIgnoreEntryLimit;
    while (n > 0 && (uchar(entry[n]) & 0xC0) == 0x80)
      --n;
    entry.truncate(n);
  }
  return entry;
}

QList<QByteArray> SplitLines(QByteArray const& bytes)
{
  QByteArray const text = bytes.left(kIgnoreListReadLimit);
  int start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  QList<QByteArray> lines;
  // In "a\r\nb" end stops at 1, moves to 2 over the LF, and the next line starts at 3. A line end
  // that closes the text adds no empty line.
  while (start < text.size())
  {
    int end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
      ++end;
    lines.append(text.mid(start, end - start));
    // CR LF ends one line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

QByteArray ReadBounded(TFileName const& file)
{
  QFile in(file.qString());
  if (!in.open(QIODevice::ReadOnly))
    return QByteArray();
  return in.read(kIgnoreListReadLimit);
}

// Written beside the old file and renamed over it: a full disk or a crash keeps the old list whole.
bool WriteWhole(TFileName const& file, QByteArray const& bytes)
{
  try
  {
    TFile::SaveFile(file, bytes.constData(), static_cast<unsigned>(bytes.size()), nullptr, false, true);
    return true;
  }
  catch (...)
  {
    return false;
  }
}
} // namespace

TFileName GetPluginIgnoreListFile(bool fallback)
{
  IPluginFramework& framework = GetPluginFramework();
  TFileName const user = framework.GetSettingFile(QStringLiteral("Preferences/Plugins to ignore.txt"),
                                                  IPluginFramework::kUserScope);
  // Existence alone decides: an empty user file still hides the factory's.
  if (fallback && !QFileInfo::exists(user.qString()))
    return framework.GetSettingFile(QStringLiteral("Plugins/Plugins to ignore.txt"),
                                    IPluginFramework::kFactoryScope);
  return user;
}

TFileName GetPluginCrashGuardFile()
{
  return GetPluginFramework().GetSettingFile(QStringLiteral("Cache/try.txt"), IPluginFramework::kUserScope);
}

QList<QByteArray> ParsePluginIgnoreList(QByteArray const& bytes)
{
  QList<QByteArray> entries;
  for (QByteArray const& line : SplitLines(bytes))
  {
    // The second trim is needed because cutting at a NUL can expose blanks: "abc ", NUL, "def" is
    // cut to "abc " and becomes "abc".
    QByteArray const entry = BoundedEntry(line.trimmed()).trimmed();
    if (!entry.isEmpty())
      entries.append(entry);
  }
  return entries;
}

QList<QByteArray> ParsePluginCrashGuard(QByteArray const& bytes)
{
  QList<QByteArray> lines;
  QByteArray const text = bytes.left(kIgnoreListReadLimit);
  // Only line ends end a line: blanks are part of the path.
  for (QByteArray line : text.split('\n'))
  {
    while (line.endsWith('\r'))
      line.chop(1);
    lines.append(
        QString::fromUtf8(line.left(line.indexOf('\0') >= 0 ? line.indexOf('\0') : line.size())).toUtf8());
  }
  // The split of "a\r\nb\r\n" leaves an empty piece after the last line end, which is no line of
  // its own. Empty text also splits into one empty piece, so it is cleared below.
  if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith('\n'))
    lines.removeLast();
  if (text.isEmpty())
    lines.clear();
  return lines;
}

QByteArray FormatPluginIgnoreList(QList<QByteArray> const& entries)
{
  QByteArray text;
  bool wide = false;
  for (QByteArray const& entry : entries)
  {
    for (char c : entry)
      wide = wide || uchar(c) > 127;
    text += entry + "\r\n";
  }
  return wide ? QByteArray("\xEF\xBB\xBF") + text : text;
}

QList<QByteArray> ReadPluginIgnoreList(TFileName const& file)
{
  return ParsePluginIgnoreList(ReadBounded(file));
}

bool WritePluginIgnoreList(TFileName const& file, QList<QByteArray> const& entries)
{
  return WriteWhole(file, FormatPluginIgnoreList(entries));
}

bool IsModuleIgnored(QList<QByteArray> const& entries, QString const& moduleName)
{
  for (QByteArray const& entry : entries)
  {
    if (entry.isEmpty())
      continue;
    if (entry.startsWith('*'))
    {
      // "*verb" hits "MyReverb"; a lone "*" leaves an empty text, which every name contains, so it
      // ignores all modules.
      if (moduleName.contains(QString::fromUtf8(entry.mid(1)), Qt::CaseInsensitive))
        return true;
    }
    else if (moduleName.compare(QString::fromUtf8(entry), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

bool WritePluginCrashGuard(TFileName const& file, QString const& modulePath)
{
  return WriteWhole(file, modulePath.toUtf8() + "\r\n");
}

bool WritePluginCrashGuard(TFileName const& file, QStringList const& modulePaths)
{
  QByteArray bytes;
  for (QString const& path : modulePaths)
    bytes += path.toUtf8() + "\r\n";
  return WriteWhole(file, bytes);
}
