// The start-up plug-in scan. Main thread. Starts the audio engine and registers the built-in
// elements; plug-in discovery is not here yet: the scan finds nothing.
#pragma once

void InitPlugIns();
// At quit: resets the Master Section, waits while its playback queue runs (99 steps of 20 ms at
// most) and has the audio engine kill every queue.
void ExitPlugIns();
