// The Master Section's user preferences: its panel, its window and the plug-in windows of its slots.
// One process-wide record, kept in the setting group "MasterSection" (section "sta") and changed in
// memory by its readers. Main thread only.
#pragma once

#include <QByteArray>
#include <QList>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TMasterSectionOptions
{
  int VisibleSlots = 3;
  bool LockedFaders = false;
  bool OpenOptionBoxOnLoad2 = true;
  bool HidePluginsWithMasterSection = false;
  bool pluginControlsInPluginWindow2 = true;
  int pgCommandBarPos = 4;
  // Kept and written back; after reading it holds exactly eight entries.
  QList<QByteArray> Geo;
  bool ReplaceEffects = true;
  bool InsertEffects = false;
  bool ReplaceMasterLevel = true;
  bool ReplaceDithering = true;
  bool ReplacePlaybackProcessing = true;
  bool OpenPluginWindowsAlongPreset = true;
  bool MovePluginsWithMasterSection = false;
  bool RestoreLastMasterSection = true;

  // Whether a drag of the Master Section window by the user moves the slot plug-in windows too.
  bool MovesPluginWindows(bool controlHeld) const { return MovePluginsWithMasterSection != controlHeld; }
};

// The record; the first call builds it with its defaults.
TMasterSectionOptions* GetMasterSectionOptions();

// The group's reader and writer (a missing "sta" keeps the record as it is).
void LoadMasterSectionOptions(TTaggedInputStream& stream);
void SaveMasterSectionOptions(TTaggedOutputStream& stream);
