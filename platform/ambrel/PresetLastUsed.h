// The hidden last-used preset of a preset kind: the preset's hidden name (".LastUsed.dat") in the kind's
// folder of user presets, which a program reads at start and writes when the user's current choice changed.
#pragma once

#include "core/files/TFileName.h"

class TAbstractPreset;

TFileName GetLastUsedPresetFile(TAbstractPreset const& preset);
// False, the preset unchanged, when there is none or it cannot be read. The preset keeps no file.
bool LoadLastUsedPreset(TAbstractPreset& preset, bool takeTitle);
bool SaveAsLastUsedPreset(TAbstractPreset& preset);
