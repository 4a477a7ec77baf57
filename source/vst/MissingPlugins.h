// What a montage does when its file names plug-ins that are not installed: the first read of its
// chains collects them in a remapping table (missing plug-in -> replacement) and a usage table (where
// each is used); the user picks replacements in a dialog the user interface installs. Without that
// dialog the answer is accept with no replacement: the slots keep their stored form and nothing is
// lost. Main thread.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The replacement that removes a missing plug-in's slots on the second read.
extern TPluginRef const g_removePluginSlotRef;

// One place where a missing plug-in is used.
struct TMissingPluginUsage
{
  TPluginRef storedRef;
  // 4 a clip, 5 a track, 6 the montage output.
  int kind = 4;
  QString ownerName;
};

// Missing plug-in key -> usages, each key's in the order they were read.
using TPluginUsageTable = QHash<QByteArray, QList<TMissingPluginUsage>>;

// Missing plug-in -> replacement, one entry per key in the order the plug-ins were first met. A
// replacement is an installed plug-in's reference, g_removePluginSlotRef or empty (not replaced).
class TPluginRemappingTable
{
public:
  // A new key comes in without replacement; a known key keeps its entry.
  void AddMissing(TPluginRef const& missing);
  // -1 when the key has no entry.
  int IndexOf(QByteArray const& key) const;
  // The empty reference when the key has no entry or no replacement.
  TPluginRef Replacement(QByteArray const& key) const;
  // Nothing for a key without entry.
  void SetReplacement(QByteArray const& key, TPluginRef const& replacement);

  int Count() const { return m_entries.size(); }
  bool IsEmpty() const { return m_entries.isEmpty(); }
  TPluginRef const& MissingAt(int index) const { return m_entries[index].missing; }
  TPluginRef const& ReplacementAt(int index) const { return m_entries[index].replacement; }
  // Some entry has no replacement.
  bool HasUnreplaced() const;

private:
  struct TEntry
  {
    TPluginRef missing;
    TPluginRef replacement;
  };
  QList<TEntry> m_entries;
  QHash<QByteArray, int> m_index;
};

using TMissingPluginsDialogHook =
    std::function<bool(QWidget* parent, QString const& montageFileName, TPluginRemappingTable& remapping,
                       TPluginUsageTable const& usage)>;
// The user interface's dialog; none by default, and none again with an empty hook.
void SetMissingPluginsDialogHook(TMissingPluginsDialogHook hook);

// True when the user accepted, after filling the remapping's replacements. Accepted at once when
// nothing is missing, without a user interface or without the dialog's hook.
bool RunMissingPluginsDialog(QWidget* parent, QString const& montageFileName,
                             TPluginRemappingTable& remapping, TPluginUsageTable const& usage);
