// Purging a document's undo history: what it would free (the mementos' memory and the temporary audio
// files that only this history still reads), the question shown before, and the purge. Main thread.
#pragma once

#include <QString>

#include <cstdint>

class TWave;

struct TUndoPurgeInfo
{
  int undoCount = 0;
  int redoCount = 0;
  int64_t memoryBytes = 0;
  int files = 0;
  int64_t fileBytes = 0;
};

// Counts under the open-file list's mutex: a temporary file counts when the history's segments hold
// every use of it.
TUndoPurgeInfo CollectUndoPurgeInfo(TWave const& document);
// The OK / Cancel question, in decimal kilobytes and megabytes with three decimals.
QString UndoPurgeQuestion(TUndoPurgeInfo const& info);
// Unless the document is being processed: asks, then clears both lists under the document's mutex;
// the document counts as changed when undo stages went. True when purged.
bool PurgeUndoHistory(TWave& document);
