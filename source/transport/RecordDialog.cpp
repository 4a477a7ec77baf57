#include "source/transport/RecordDialog.h"

std::atomic<bool> g_recordingRuns{false};
std::atomic<bool> g_recordingFinishing{false};

// The record window is never created yet, so there is nothing to stop, close, raise or delete.

void CloseRecordDialog() {}

void DeleteRecordDialog() {}

void StopAndCloseRecordDialog() {}

void RaiseRecordDialog() {}
