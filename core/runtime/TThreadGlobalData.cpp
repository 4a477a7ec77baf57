#include "core/runtime/TThreadGlobalData.h"

#include "core/runtime/TNotificationQueue.h"

#include <QThreadStorage>

namespace
{
// Entries are deleted by Qt when their thread ends. Never destroyed itself: threads may still end
// while the process exits.
QThreadStorage<TThreadGlobalData*>& ThreadDataStorage()
{
  static auto* const storage = new QThreadStorage<TThreadGlobalData*>();
  return *storage;
}
} // namespace

TThreadGlobalData::TThreadGlobalData() : notificationQueue(new TNotificationQueue()) {}

TThreadGlobalData::~TThreadGlobalData()
{
  delete notificationQueue;
}

TThreadGlobalData* CoreThreadData()
{
  QThreadStorage<TThreadGlobalData*>& storage = ThreadDataStorage();
  if (!storage.hasLocalData())
    storage.setLocalData(new TThreadGlobalData());
  return storage.localData();
}
