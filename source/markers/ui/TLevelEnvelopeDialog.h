// The level envelope dialog's ties to the commands made from its presets. Main thread.
#pragma once

// Links "ActWaveLevelEnvelope" to "ActExplicitLevelEnvelope" and its preset; run at start-up.
void RegisterLevelEnvelopePresetLink();
