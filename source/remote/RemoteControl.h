// Remote control by MIDI devices. Not here yet: no remote device and no MIDI client is ever set up.
// Main thread.
#pragma once

#include <atomic>
#include <cstdint>

// Starts remote control once the main window's layout is restored (with a user interface only):
// registers the program's parameters in the manager's registry (once per process), lets montages
// refresh their controls when their nudge target changes, and sends the first feedback for the
// active document.
void StartRemoteControl();
// Ends the remote-control devices (a scoped log block "EndRemoteControlSupport").
void EndRemoteControlSupport();
// Disposes of the MIDI client ("EndMidi" traced with the quit diagnostics).
void EndMidi();

// Written by the MIDI input: the last received message word (0: none since it was last read), and
// the request to refresh the devices of the context "CorvaneEqContext". Read and cleared by the
// application's regular tasks.
extern std::atomic<uint32_t> g_lastMidiInputWord;
extern std::atomic<bool> g_corvaneEqUpdatePending;
