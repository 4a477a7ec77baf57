/*
 * Keeps one process-wide options record in step with the settings storage. A static setting object
 * hands the loader and the saver to the settings framework under "MasterSection", and both reach
 * the record through GetMasterSectionOptions. They use the same group "sta" and the same value
 * names, so a name changed on one side alone makes the loader fall back to its default for that
 * value. The list of binary entries has a nested group of its own, handled by ReadGeo and
 * WriteGeo.
 */
#include "source/mastersection/TMasterSectionOptions.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>

namespace
{
constexpr int kGeoEntries = 8;

// Replaces the list with what the nested group holds, then pads it. With "cnt" 3 the loop reads
// "itm" 0 to 2 and five empty arrays follow; without the group all eight entries are empty.
void ReadGeo(TTaggedInputStream& stream, QList<QByteArray>& list)
{
  list.clear();
  TTaggedInputStream::TScopedGroup group(stream, "Geo");
  if (group.Exists())
  {
    // A damaged count reads no more entries than are kept.
    int const count = std::clamp(stream.GetValue(0, "cnt"), 0, kGeoEntries);
    for (int i = 0; i < count; ++i)
      list.append(stream.GetBinary(QByteArray(), "itm", i));
  }
  // Padding runs outside the group check, so a missing group also gives the full length.
  while (list.size() < kGeoEntries)
    list.append(QByteArray());
}

void WriteGeo(TTaggedOutputStream& stream, QList<QByteArray> const& list)
{
  // A record that was never loaded from an existing "sta" can still have an empty list; then no
  // "Geo" group is written at all, which ReadGeo takes as eight empty entries.
  if (list.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, "Geo");
  stream.SetValue(static_cast<int>(list.size()), "cnt");
  for (int i = 0; i < list.size(); ++i)
    stream.SetBinary(list[i].constData(), static_cast<int>(list[i].size()), "itm", i);
}

// Constructed during static initialisation. The hooks get at the record through a function-local
// static, so they do not depend on the order in which other files' globals are built.
TAutoSetting s_masterSectionSetting("MasterSection", &LoadMasterSectionOptions, &SaveMasterSectionOptions);
} // namespace

TMasterSectionOptions* GetMasterSectionOptions()
{
  static TMasterSectionOptions options;
  return &options;
}

void LoadMasterSectionOptions(TTaggedInputStream& stream)
{
  TMasterSectionOptions& o = *GetMasterSectionOptions();
  TTaggedInputStream::TScopedGroup group(stream, "sta");
  if (!group.Exists())
    return;
  // Two kinds of fallback are used from here on. A literal resets the option when its value is
  // missing, while passing the field itself keeps what the record holds, for example 4 for
  // pgCommandBarPos on a first load.
  o.VisibleSlots = stream.GetValue(3, "VisibleSlots");
  o.LockedFaders = stream.GetValue(false, "LockedFaders");
  o.OpenOptionBoxOnLoad2 = stream.GetValue(true, "OpenOptionBoxOnLoad2");
  o.HidePluginsWithMasterSection =
      stream.GetValue(o.HidePluginsWithMasterSection, "HidePluginsWithMasterSection");
  o.pluginControlsInPluginWindow2 =
      stream.GetValue(o.pluginControlsInPluginWindow2, "pluginControlsInPluginWindow2");
  o.pgCommandBarPos = stream.GetValue(o.pgCommandBarPos, "pgCommandBarPos");
  ReadGeo(stream, o.Geo);
  o.ReplaceEffects = stream.GetValue(true, "ReplaceEffects");
  o.InsertEffects = stream.GetValue(false, "InsertEffects");
  o.ReplaceMasterLevel = stream.GetValue(true, "ReplaceMasterLevel");
  o.ReplaceDithering = stream.GetValue(true, "ReplaceDithering");
  o.ReplacePlaybackProcessing = stream.GetValue(true, "ReplacePlaybackProcessing");
  o.OpenPluginWindowsAlongPreset =
      stream.GetValue(o.OpenPluginWindowsAlongPreset, "OpenPluginWindowsAlongPreset");
  o.MovePluginsWithMasterSection = stream.GetValue(true, "MovePluginsWithMasterSection");
  o.RestoreLastMasterSection = stream.GetValue(true, "RestoreLastMasterSection");
}

void SaveMasterSectionOptions(TTaggedOutputStream& stream)
{
  TMasterSectionOptions const& o = *GetMasterSectionOptions();
  // The group must stay open until the last value is written, because the loader looks for all of
  // them inside "sta".
  TTaggedOutputStream::TScopedGroup group(stream, "sta");
  stream.SetValue(o.VisibleSlots, "VisibleSlots");
  stream.SetValue(o.LockedFaders, "LockedFaders");
  stream.SetValue(o.OpenOptionBoxOnLoad2, "OpenOptionBoxOnLoad2");
  stream.SetValue(o.HidePluginsWithMasterSection, "HidePluginsWithMasterSection");
  stream.SetValue(o.pluginControlsInPluginWindow2, "pluginControlsInPluginWindow2");
  stream.SetValue(o.pgCommandBarPos, "pgCommandBarPos");
  WriteGeo(stream, o.Geo);
  stream.SetValue(o.ReplaceEffects, "ReplaceEffects");
  stream.SetValue(o.InsertEffects, "InsertEffects");
  stream.SetValue(o.ReplaceMasterLevel, "ReplaceMasterLevel");
  stream.SetValue(o.ReplaceDithering, "ReplaceDithering");
  stream.SetValue(o.ReplacePlaybackProcessing, "ReplacePlaybackProcessing");
  stream.SetValue(o.OpenPluginWindowsAlongPreset, "OpenPluginWindowsAlongPreset");
  stream.SetValue(o.MovePluginsWithMasterSection, "MovePluginsWithMasterSection");
  stream.SetValue(o.RestoreLastMasterSection, "RestoreLastMasterSection");
}
