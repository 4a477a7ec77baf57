// What the sample code needs to know of the current audio connection: whether the device engine has
// applied one with its device library loaded, the connection's transfer-width setting and its
// playback resolution. The device engine writes or installs them; any thread reads them.
#pragma once

#include <atomic>

// Raised by the device engine when it applies an audio connection with its library loaded.
extern std::atomic<bool> g_audioConnectionApplied;

// The transfer-width setting of the current audio connection (1 by default).
int GetAudioConnectionTransferWidth();

// The playback resolution (bits) of the current audio connection, through the query the device
// engine installs before main; 16 without one.
int GetAudioConnectionPlaybackResolution();
void SetAudioConnectionPlaybackResolutionQuery(int (*query)());
