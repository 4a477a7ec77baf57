// The workspace's handlers of the commands made from presets ("ActExplicitGain",
// "ActExplicitNormalize", "ActExplicitSilence", "ActExplicitLevelEnvelope", "ActExplicitNewWave": each
// runs the preset file of the triggered custom action). They act on the active audio file, edit mode 0
// (the level envelope takes the mid/side mode of the file's view). "ActEditWaveProperties"
// has no handler here: the audio file window's slot _ActEditWaveProperties answers it. Main thread.
#pragma once

class QWidget;
class TActionRegistry;

// Creates the actions where the registry lacks them and sets their handlers; owner parents the
// processing's progress and dialogs.
void InstallExplicitProcessingActions(TActionRegistry& registry, QWidget* owner);
