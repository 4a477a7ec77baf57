// Loaded plug-in modules and the user's VST3 preset folders. Main thread. Plug-in hosting is not here
// yet: no module is ever loaded.
#pragma once

#include <QString>

class TFileName;

// At quit: releases every loaded plug-in module.
void CleanupVstDlls();

// The user's VST3 preset folder ("$HOME/.vst3/presets") followed by the vendor's folder, or the root
// alone for an empty vendor.
TFileName GetVst3UserPresetFolder(QString const& vendor = QString());
