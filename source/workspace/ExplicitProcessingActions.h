// The workspace's handlers of the commands made from presets ("ActExplicitGain",
// "ActExplicitNormalize", "ActExplicitSilence", "ActExplicitNewWave": each runs the preset file of the
// triggered custom action). They act on the active audio file, edit mode 0. "ActEditWaveProperties"
// reaches a slot _ActEditWaveProperties of the active view or the workspace, which calls
// EditWaveProperties (TAudioPropertiesDialog.h). Main thread.
#pragma once

class QWidget;
class TActionRegistry;

// Creates the actions where the registry lacks them and sets their handlers; owner parents the
// processing's progress and dialogs.
void InstallExplicitProcessingActions(TActionRegistry& registry, QWidget* owner);
