/*
 * Gives each accessor its own slot in one table and passes the slot's address and the event's name
 * to the core library, which returns the event number.
 */
#include "source/documents/base/CustomEventTypes.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"

namespace
{
// The values index s_entries, so EEntryCount stays last. A new entry also needs its own -1 there:
// an element left out of the initialiser would start at 0, which does not mean unallocated.
enum EEntry : int
{
  EEntryAudioFileToDelete,
  EEntryRecordLevelHint,
  EEntrySplitRecord,
  EEntryRecordError,
  EEntryRearrangeAudioQueue,
  EEntryRearrangeAudioQueue2,
  EEntryKillAudioQueue,
  EEntryStopAudioQueue,
  EEntryCount
};

// -1: not allocated yet.
int s_entries[EEntryCount] = {-1, -1, -1, -1, -1, -1, -1, -1};

int Entry(EEntry entry, char const* name)
{
  return RegisterNewCustomEventType(&s_entries[entry], name);
}
} // namespace

int EvAudioFileToDelete()
{
  return Entry(EEntryAudioFileToDelete, "EvAudioFileToDelete");
}

int EvRecordLevelHint()
{
  return Entry(EEntryRecordLevelHint, "EvRecordLevelHint");
}

int EvSplitRecord()
{
  return Entry(EEntrySplitRecord, "EvSplitRecord");
}

int EvRecordError()
{
  return Entry(EEntryRecordError, "EvRecordError");
}

int EvRearrangeAudioQueue()
{
  return Entry(EEntryRearrangeAudioQueue, "EvRearrangeAudioQueue");
}

int EvRearrangeAudioQueue2()
{
  return Entry(EEntryRearrangeAudioQueue2, "EvRearrangeAudioQueue2");
}

int EvKillAudioQueue()
{
  return Entry(EEntryKillAudioQueue, "EvKillAudioQueue");
}

int EvStopAudioQueue()
{
  return Entry(EEntryStopAudioQueue, "EvStopAudioQueue");
}
