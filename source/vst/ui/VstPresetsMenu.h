// The Presets menu of a VST2 plug-in editor: banks and single programs loaded and saved through file
// dialogs, the module's default bank, the rename of the current program and the choice of a program.
// Saved files are replaced whole or not at all. Main thread only; the effect mutex (the instance's)
// is taken only around the plug-in calls.
#pragma once

#include "core/files/TFileName.h"
#include "platform/tolvarine/Vst2Abi.h"

class QMutex;
class QWidget;
class TVstProgramNameList;

// Menu results besides a program number (0 or more).
constexpr int kVstPresetsNothing = -3;
constexpr int kVstPresetsRename = -2;
constexpr int kVstPresetsLoaded = -1;

int ExecVstPresetsMenu(QWidget* parent, TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect,
                       QMutex* mutex);

// "Load Bank...", "Save Bank...", "Load Effect...", "Save Effect...": false when cancelled or when the
// file could not be opened or written (then warned).
bool LoadVstBankFile(QWidget* parent, Tolvarine::Vst2::AEffect* effect, TFileName const& modulePath,
                     TVstProgramNameList* names, QMutex* mutex);
bool SaveVstBankFile(QWidget* parent, Tolvarine::Vst2::AEffect* effect, TFileName const& modulePath,
                     QMutex* mutex);
bool LoadVstProgramFile(QWidget* parent, Tolvarine::Vst2::AEffect* effect, TFileName const& modulePath,
                        TVstProgramNameList* names, QMutex* mutex);
bool SaveVstProgramFile(QWidget* parent, Tolvarine::Vst2::AEffect* effect, TFileName const& modulePath,
                        QMutex* mutex);
// False when there is none (warned about with warnWhenMissing) or it cannot be opened.
bool LoadDefaultVstBank(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect,
                        TVstProgramNameList* names, bool warnWhenMissing, QMutex* mutex);
// Asks first; true in every case.
bool SaveDefaultVstBank(TFileName const& modulePath, Tolvarine::Vst2::AEffect* effect, QMutex* mutex);

// The first folder of the dialogs: the user's documents without an effect, else the plug-in's user
// preset folder "Presets/Plugins/<vendor>/<plug-in>" below the settings root.
TFileName GetVstPresetFolder(Tolvarine::Vst2::AEffect* effect, TFileName const& modulePath);
