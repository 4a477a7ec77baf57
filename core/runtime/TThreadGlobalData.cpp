/*
 * Builds the calling thread's record on first use and returns that record on later calls; the
 * record creates its notification queue and deletes it with itself.
 */
#include "core/runtime/TThreadGlobalData.h"

#include "core/files/TCommonGlobal.h"
#include "core/runtime/TNotificationQueue.h"

namespace
{
TSmartGlobalInit const s_smartGlobalInit;
} // namespace

TThreadGlobalData::TThreadGlobalData() : notificationQueue(new TNotificationQueue()) {}

TThreadGlobalData::~TThreadGlobalData()
{
  delete notificationQueue;
}

TThreadGlobalData* CoreThreadData()
{
  TThreadDataStorage& storage = GetCommonGlobal().GetThreadStorage();
  if (!storage.hasLocalData())
    storage.setLocalData(new TThreadGlobalData());
  return storage.localData();
}
