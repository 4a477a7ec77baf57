// Start and end of remote control with the application, and the MIDI input's last word. Main thread.
#pragma once

#include <atomic>
#include <cstdint>

// Starts remote control once the main window's layout is restored (with a user interface only):
// registers the program's parameters in the manager's registry (once per process), points the
// montages' nudge-target feedback at the manager, and sends the first feedback for the active
// document. The devices of the port settings come with the MIDI devices.
void StartRemoteControlSupport();
// Removes every remote device (a scoped log block "EndRemoteControlSupport").
void EndRemoteControlSupport();

// Written by the MIDI input: the last received message word (0: none since it was last read). Read
// and cleared by the application's regular tasks.
extern std::atomic<uint32_t> g_lastMidiInputWord;
