/*
 * Remembers what earlier scans learned about each plug-in module. Read loads the cache text into
 * records, marks those on the retest list, then compares them with the disk: a vanished module is
 * dropped and one with a new date is marked for checking. Find looks a record up,
 * RecordProbeFailed notes a module that failed, and WriteIfChanged saves the records once
 * m_changed is set. ReadText and ToText must agree on group and value names, since a missing value
 * silently takes a default.
 */
#include "source/PlugIns/PluginScanCache.h"

#include "core/files/TConfig.h"
#include "core/files/TFileName.h"
#include "core/files/TextFiles.h"
#include "core/runtime/ProcessMode.h"
#include "core/runtime/TException.h"
#include "source/documents/base/AppLogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>

bool g_pluginCacheExisted = false;
QStringList g_searchedPluginFolders;

namespace
{
char const kRoot[] = "PlugIns";

QString CacheFolderFile(QString const& settingsRoot, char const* prefix)
{
  return QDir(settingsRoot)
      .filePath(QStringLiteral("Cache/") + QLatin1String(prefix) + TFileName::GetAppUniqueHexKey(true, "v4") +
                QStringLiteral(".txt"));
}

QByteArray Bytes(TString<char> const& text)
{
  return QByteArray(text.c_str(), text.GetLength());
}

bool Matches(QString const& a, QString const& b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ModuleModificationTime(QString const& path, qint64* seconds)
{
  // One stat, no date object: a date in local time reads the time zone on every call, which made
  // the time check the largest cost of a start whose cache knows every module.
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0)
    return false;
  *seconds = qint64(info.st_mtime);
  return true;
}

// A new field must be added here as well as in ReadText and ToText, or two records that differ in
// it compare equal.
bool TDllInFolder::operator==(TDllInFolder const& other) const
{
  return file == other.file && vendor == other.vendor && category == other.category &&
         dateTime == other.dateTime && cls == other.cls && id == other.id && isPlugin == other.isPlugin &&
         isNew == other.isNew && mustCheck == other.mustCheck && realTime == other.realTime &&
         offline == other.offline && shell == other.shell && vstVersion == other.vstVersion &&
         subPlugins == other.subPlugins;
}

QString PluginCacheFileName(QString const& settingsRoot)
{
  return CacheFolderFile(settingsRoot, "plugin-cache-");
}

QString PluginRetestFileName(QString const& settingsRoot)
{
  return CacheFolderFile(settingsRoot, "plugin-retest-");
}

void TPluginScanCache::Read(QString const& cacheFile, QString const& retestFile, bool clearNew)
{
  qCInfo(LogPluginScanning(), "Reading plugin cache: %s", qUtf8Printable(cacheFile));
  QByteArray text;
  QFile file(cacheFile);
  if (file.open(QIODevice::ReadOnly))
    text = file.readAll();
  QStringList retest;
  for (QString const& line : retestFile.isEmpty() ? QStringList() : ReadTextFile(TFileName(retestFile)))
    if (!line.trimmed().isEmpty())
      retest.append(line.trimmed());
  // ReadText resets m_changed, so it must run before CheckModulesOnDisk, which may set it.
  ReadText(text, retest, clearNew);
  CheckModulesOnDisk();
}

void TPluginScanCache::ReadText(QByteArray const& text, QStringList const& retest, bool clearNew)
{
  m_records.clear();
  m_retest = retest;
  m_changed = false;
  TConfig config(kRoot);
  config.BuildFromTextBlock(text.constData(), text.size());
  int groups = 0;
  TFlexList<TConfigKey>* children = config.GetRoot().GetChildren();
  int const count = children ? children->GetCount() : 0;
  for (int k = 0; k < count; ++k)
  {
    TConfigKey* group = (*children)[k];
    if (!group->IsGroup())
      continue;
    if (group->GetName().GetLength() == 0)
      break;
    ++groups;
    config.MoveTo(group);
    TDllInFolder record;
    record.file = group->GetNameUtf8();
    record.cls = Bytes(config.GetValue("", "Class"));
    record.vendor = config.GetValue(QString(), "Vendor");
    record.category = config.GetValue(QString(), "Categ");
    record.dateTime = config.GetValue(0LL, "dateTime");
    record.isPlugin = config.GetValue(true, "PlugIn");
    record.isNew = config.GetValue(false, "New") && !clearNew;
    record.id = Bytes(config.GetValue("", "ID"));
    // A missing value means the module must be checked, so an incomplete group costs a new check
    // instead of being believed.
    record.mustCheck = config.GetValue(true, "Check");
    record.realTime = config.GetValue(false, "VstRT");
    record.offline = config.GetValue(false, "VstOL");
    record.shell = config.GetValue(0, "Shell");
    record.vstVersion = config.GetValue(2, "VstVer");
    for (QString const& path : m_retest)
      record.mustCheck = record.mustCheck || Matches(path, record.file);
    // A module waiting for a check counts as a plug-in again, even when an earlier probe failed
    // and false was stored.
    if (record.mustCheck)
      record.isPlugin = true;
    if (config.MoveDownIfExist("PlugIns"))
    {
      // An empty name ends the list, whatever follows it.
      for (int i = 0;; ++i)
      {
        TPlugInInsideDll member;
        member.name = config.GetValue(QString(), "Name8", i);
        if (member.name.isEmpty())
          break;
        member.category = config.GetValue(QString(), "Categ", i);
        member.uid = Bytes(config.GetValue("", "UID", i));
        record.subPlugins.append(member);
      }
    }
    config.MoveTo(&config.GetRoot());
    m_records.append(record);
  }
  // True once a named group was found, not merely because the file exists. It is set before the
  // disk check, so it stays true even when all modules turn out to be gone.
  g_pluginCacheExisted = groups > 0;
}

void TPluginScanCache::CheckModulesOnDisk()
{
  // The index moves on only when a record stays. With A, B, C and B gone, removing index 1 puts C
  // there and the next round looks at it. The reference to the record must not be used after
  // removeAt, hence the log line before it.
  for (int i = 0; i < m_records.size();)
  {
    TDllInFolder& record = m_records[i];
    // The built-in plug-in set has pseudo-paths that no disk holds.
    if (record.file.contains(QLatin1String("InternalPlugin")))
    {
      record.isPlugin = true;
      ++i;
      continue;
    }
    qint64 time = 0;
    if (!ModuleModificationTime(record.file, &time))
    {
      qCInfo(LogPluginScanning(), "Plugin not present anymore %s", qUtf8Printable(record.file));
      m_records.removeAt(i);
      m_changed = true;
      continue;
    }
    // Any difference counts, so a module replaced by an older copy is checked again too.
    if (time != record.dateTime)
    {
      qCInfo(LogPluginScanning(), "Plugin with a new date, will be checked again: %s",
             qUtf8Printable(record.file));
      record.dateTime = time;
      record.mustCheck = true;
      record.isPlugin = true;
      m_changed = true;
    }
    ++i;
  }
}

QByteArray TPluginScanCache::ToText() const
{
  TConfig config(kRoot);
  for (TDllInFolder const& record : m_records)
  {
    // MoveDown goes below the current group, so without this step a record would be nested in the
    // group of the one before.
    config.MoveTo(&config.GetRoot());
    try
    {
      config.MoveDown(record.file.toUtf8().constData());
    }
    catch (TException const&)
    {
      // A path that no group line can hold is not remembered: the module is evaluated next time.
      continue;
    }
    // A record still to be checked is stored without its class, so the next read starts it with an
    // empty one.
    config.SetValue(record.mustCheck ? "" : record.cls.constData(), "Class");
    config.SetValue(record.vendor, "Vendor");
    config.SetValue(record.category, "Categ");
    config.SetValue(static_cast<long long>(record.dateTime), "dateTime");
    config.SetValue(record.isPlugin, "PlugIn");
    config.SetValue(record.isNew, "New");
    config.SetValue(record.id.constData(), "ID");
    config.SetValue(record.mustCheck, "Check");
    config.SetValue(record.realTime, "VstRT");
    config.SetValue(record.offline, "VstOL");
    config.SetValue(record.shell, "Shell");
    config.SetValue(record.vstVersion, "VstVer");
    if (record.subPlugins.isEmpty())
      continue;
    config.MoveDown("PlugIns");
    for (int i = 0; i < record.subPlugins.size(); ++i)
    {
      config.SetValue(record.subPlugins[i].name, "Name8", i);
      config.SetValue(record.subPlugins[i].category, "Categ", i);
      config.SetValue(record.subPlugins[i].uid.constData(), "UID", i);
    }
  }
  int length = 0;
  char* block = config.GetAsBlock(&length);
  // The bytes are copied before the block, which is the caller's to free, goes away.
  QByteArray const text(block, length);
  std::free(block);
  return text;
}

bool TPluginScanCache::WriteIfChanged(QString const& cacheFile)
{
  // True also means there was nothing to do, or that settings may not be written; m_changed then
  // stays as it is.
  if (!m_changed || !CanWriteSettings())
  {
    qCInfo(LogPluginScanning(), "No need updating plugin cache.");
    return true;
  }
  qCInfo(LogPluginScanning(), "Saving plugins.set");
  QByteArray const text = ToText();
  QDir().mkpath(QFileInfo(cacheFile).absolutePath());
  // Through a new file renamed over the old one: a crash mid-write leaves the old cache whole.
  QSaveFile file(cacheFile);
  // Each step runs only if the one before succeeded, and a short write counts as failure. Without
  // commit QSaveFile discards the new file, and m_changed stays set, so a later call tries again.
  bool const written =
      file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() && file.commit();
  if (written)
  {
    m_changed = false;
    return true;
  }
  static std::atomic<bool> told{false};
  if (!told.exchange(true))
    qCWarning(LogPluginScanning(), "Cannot write the plugin cache %s: plug-ins are scanned without it",
              qUtf8Printable(cacheFile));
  return false;
}

// With isPlugin and mustCheck both false, the cache asks for no new check until the module's date
// changes or the retest list names it. A record already in that state returns early and causes no
// write.
void TPluginScanCache::RecordProbeFailed(TDllInFolder& record)
{
  if (!record.isPlugin && !record.realTime && !record.offline && !record.mustCheck)
    return;
  record.isPlugin = false;
  record.realTime = false;
  record.offline = false;
  record.mustCheck = false;
  m_changed = true;
}

// The index is rebuilt only when the number of records changed, so a hit can be outdated: it is
// compared again before use, and a walk over the records covers a miss.
TDllInFolder* TPluginScanCache::Find(QString const& file)
{
  // Every module of a scan is looked up: a walk per module made the warm start quadratic.
  if (m_indexedCount != m_records.size())
  {
    m_index.clear();
    // Sized once: growing one insert at a time rehashed the table several times per start.
    m_index.reserve(m_records.size());
    // Backwards, because insert replaces an equal key: with the same file at 5 and 2, index 2 is
    // entered last and wins, as it would in the walk below.
    for (int i = m_records.size() - 1; i >= 0; --i)
      m_index.insert(m_records[i].file.toCaseFolded(), i);
    m_indexedCount = m_records.size();
  }
  auto const hit = m_index.constFind(file.toCaseFolded());
  // The pointer leads into m_records and must not be kept once that list changes.
  if (hit != m_index.constEnd() && *hit < m_records.size() && Matches(m_records[*hit].file, file))
    return &m_records[*hit];
  for (TDllInFolder& record : m_records)
    if (Matches(record.file, file))
      return &record;
  return nullptr;
}
