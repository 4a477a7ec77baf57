// The record window, and the recording state it shows (RecordingState.h). The window does not exist yet:
// there is never a window, so the window operations find nothing to do and no recording ever runs. Window
// operations on the main thread only; the flags are read anywhere.
#pragma once

#include "source/transport/RecordingState.h"

// Closes the record window, stopping and finishing a running recording first.
void CloseRecordDialog();
// At quit, deletes the record window when it exists.
void DeleteRecordDialog();
// When the record window exists, stops a running recording, finishes its file and closes the window.
void StopAndCloseRecordDialog();
// Raises the record window when it exists and is visible; false when there is none.
bool RaiseRecordDialog();
