#include "source/transport/RecordDialog.h"

// The record window is never created yet, so there is nothing to stop, close or delete.

void CloseRecordDialog() {}

void DeleteRecordDialog() {}

void StopAndCloseRecordDialog() {}
