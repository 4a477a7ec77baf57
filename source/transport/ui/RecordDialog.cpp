#include "source/transport/ui/RecordDialog.h"

// The record window is never created yet, so there is nothing to stop, close, raise or delete.

void CloseRecordDialog() {}

void DeleteRecordDialog() {}

void StopAndCloseRecordDialog() {}

bool RaiseRecordDialog()
{
  return false;
}
