// Remote control by MIDI devices. Not here yet: no remote device and no MIDI client is ever set up.
// Main thread.
#pragma once

// Ends the remote-control devices (a scoped log block "EndRemoteControlSupport").
void EndRemoteControlSupport();
// Disposes of the MIDI client ("EndMidi" traced with the quit diagnostics).
void EndMidi();
