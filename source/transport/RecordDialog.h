// The record window. It does not exist yet: there is never a window, so these find nothing to do.
// Main thread only.
#pragma once

// Closes the record window, stopping and finishing a running recording first.
void CloseRecordDialog();
// At quit, deletes the record window when it exists.
void DeleteRecordDialog();
// When the record window exists, stops a running recording, finishes its file and closes the window.
void StopAndCloseRecordDialog();
