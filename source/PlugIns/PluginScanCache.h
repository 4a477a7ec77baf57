// The start-up scan's memory of plug-in modules: one record per module file with what its last
// evaluation found and the file's modification time, kept in "Cache/plugin-cache-K.txt" (config
// text, root "PlugIns", one group per module path), and the retest list of modules that must be
// evaluated again whatever the cache says. A damaged file reads as a shorter or an empty cache; the
// file is rewritten whole, and only when something changed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Set when the cache is read: it held at least one module. Without it no plug-in is marked new.
extern bool g_pluginCacheExisted;
// The folders every start-up scan of this run searched, in search order; shown by the plug-in
// settings. Main thread.
extern QStringList g_searchedPluginFolders;

// One plug-in listed inside a shell module (a VST2 shell or a VST3 module).
struct TPlugInInsideDll
{
  QString name;
  QString category;
  // VST3 class id in registry form, or the VST2 unique id of a shell member.
  QByteArray uid;

  bool operator==(TPlugInInsideDll const& other) const
  {
    return name == other.name && category == other.category && uid == other.uid;
  }
};

// One module file known to the scan. The defaults are those of a module seen for the first time.
struct TDllInFolder
{
  QString file;
  // As the module reported them, before the registry's normalisation.
  QString vendor;
  QString category;
  // Seconds since 1970 UTC of the file's modification when it was last evaluated.
  qint64 dateTime = 0;
  // "AE" real-time effect, "OL" offline plug-in, empty when not evaluated yet.
  QByteArray cls;
  // The VST2 unique id in decimal of a single-plug-in module.
  QByteArray id;
  bool isPlugin = true;
  bool isNew = true;
  bool mustCheck = false;
  bool realTime = false;
  bool offline = false;
  // 0 one plug-in, 2 several (listed in subPlugins), 1 a shell recorded as one plug-in.
  int shell = 0;
  // Above 2999 for VST3.
  int vstVersion = 0;
  QList<TPlugInInsideDll> subPlugins;

  bool operator==(TDllInFolder const& other) const;
};

// The file names under the user's settings root folder; K keeps one cache per installation.
// The module file's (or bundle folder's) modification time in seconds since 1970 UTC, as the cache
// records it; false when it does not exist.
bool ModuleModificationTime(QString const& path, qint64* seconds);
QString PluginCacheFileName(QString const& settingsRoot);
QString PluginRetestFileName(QString const& settingsRoot);

class TPluginScanCache
{
public:
  // Reads both files (missing ones are empty) and checks every module against the disk: a module
  // gone is dropped, one with a new modification time is marked for a new evaluation. clearNew
  // (the user cleared the new marks) clears every record's new mark.
  void Read(QString const& cacheFile, QString const& retestFile, bool clearNew);
  // The parse alone, without looking at the disk.
  void ReadText(QByteArray const& text, QStringList const& retest, bool clearNew);
  void CheckModulesOnDisk();
  QByteArray ToText() const;
  // Writes the file when something changed and settings may be written; false when the file
  // could not be written (the old one is kept; the scan goes on uncached and the log says so once).
  bool WriteIfChanged(QString const& cacheFile);

  // A module that failed its probe is rejected, whatever an earlier probe accepted, so the next
  // start does not register it from the cache.
  void RecordProbeFailed(TDllInFolder& record);

  QList<TDllInFolder>& Records() { return m_records; }
  QList<TDllInFolder> const& Records() const { return m_records; }
  // Case-insensitive, as module paths are matched everywhere in the scan.
  TDllInFolder* Find(QString const& file);
  bool IsChanged() const { return m_changed; }
  void MarkChanged() { m_changed = true; }

private:
  QList<TDllInFolder> m_records;
  QStringList m_retest;
  bool m_changed = false;
  // Folded path -> first record index; a hit is checked against the record, so a list changed
  // through Records() is never misread (the lookup then walks the list).
  QHash<QString, int> m_index;
  int m_indexedCount = -1;
};
