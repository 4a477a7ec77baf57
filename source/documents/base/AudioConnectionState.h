// What the sample code needs to know of the current audio connection: whether the device engine has
// applied one with its device library loaded, and the connection's transfer-width setting. The
// device engine writes both; any thread reads them.
#pragma once

#include <atomic>

// Raised by the device engine when it applies an audio connection with its library loaded.
extern std::atomic<bool> g_audioConnectionApplied;

// The transfer-width setting of the current audio connection (1 by default).
int GetAudioConnectionTransferWidth();
void SetAudioConnectionTransferWidth(int width);
