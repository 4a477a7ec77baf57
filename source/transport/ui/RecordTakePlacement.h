// The placement of a finished take for the record window: the take's file, closed and complete, opens
// in a new audio file window, goes into the active audio file at the position the window captured, or
// is handed over for the selected track of a montage (the captured one, the active one or a new one).
// A destination that cannot take it (none active, busy) gives the take a window of its own. Main
// thread only.
#pragma once

// Installs the placement into the record window (SetRecordTakePlacer).
void InstallRecordTakePlacement();
