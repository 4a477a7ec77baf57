// The placement of a finished take for the record window: the take's file, closed and complete, opens
// in a new audio file window or goes into the active audio file at the position the window captured.
// A destination that cannot take it (none active, busy, a montage track: montages cannot hold clips
// yet) gives the take a window of its own. Main thread only.
#pragma once

// Installs the placement into the record window (SetRecordTakePlacer).
void InstallRecordTakePlacement();
