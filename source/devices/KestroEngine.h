// The audio device engine on the "Kestro" device library. It is not created yet: there is no engine,
// no device is ever opened, and the flags below stay false.
#pragma once

#include <atomic>

// At quit: kills the device engine, unloads the device library and deletes the streaming engine.
void DeleteKestroEngine();
// When the application became inactive and the device mode asks for it, releases the audio device.
void ReleaseAudioDeviceWhenInactive(bool active);
// Makes sure an audio device is open; false when there is no device engine (always, for now).
bool EnsureAudioDevice();

// Set by the device engine; read and cleared by the application's regular tasks.
extern std::atomic<bool> g_audioConnectionChanged;
extern std::atomic<bool> g_deviceResetRequested;
