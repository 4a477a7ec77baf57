/*
 * Loads and saves a preset through one hidden file, whose path comes from the preset's own root
 * folder and hidden name.
 */
#include "platform/ambrel/PresetLastUsed.h"

#include "platform/ambrel/TAbstractPreset.h"

TFileName GetLastUsedPresetFile(TAbstractPreset const& preset)
{
  TFileName const folder = preset.GetRootFolder();
  return folder.IsEmpty() ? TFileName() : TFileName(folder, preset.GetLastUsedHiddenName());
}

bool LoadLastUsedPreset(TAbstractPreset& preset, bool takeTitle)
{
  if (!preset.Load(GetLastUsedPresetFile(preset), takeTitle, 0, false))
    return false;
  // Later changes belong to the user's current choice, not to the hidden file.
  preset.ReleaseOriginalPreset();
  return true;
}

bool SaveAsLastUsedPreset(TAbstractPreset& preset)
{
  bool const saved = preset.Save(GetLastUsedPresetFile(preset));
  // Done whether or not the save succeeded; the result reports the save alone.
  preset.ReleaseOriginalPreset();
  return saved;
}
