#include "core/runtime/TNotificationQueue.h"

#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TThreadGlobalData.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <algorithm>
#include <vector>

namespace
{
// Every queue alive, so that a dying publisher can find its pending notifications. Guarded by the
// pending-notification mutex; never destroyed, like the mutex, because queues of threads that end
// during process exit still unregister.
std::vector<TNotificationQueue*>& AllQueues()
{
  static auto* const queues = new std::vector<TNotificationQueue*>();
  return *queues;
}

// Delayed notifications alive in the process: a publisher whose destruction finds none skips the
// search. Changed under the pending-notification mutex.
std::atomic<int> s_liveNotifications{0};

void DeleteOf(TFlexList<TDelayedNotification>& list, TEventPublisher const* publisher)
{
  for (TDelayedNotification* n = list.GetHead(); n;)
  {
    TDelayedNotification* const next = TFlexList<TDelayedNotification>::GetNext(n);
    if (n->publisher == publisher)
      list.Delete(n);
    n = next;
  }
}
} // namespace

QRecursiveMutex& PendingNotificationMutex()
{
  static auto* const mutex = new QRecursiveMutex();
  return *mutex;
}

TDelayedNotification::TDelayedNotification(TEventPublisher* publisher_, TEventSubscriber* excluded_,
                                           int event)
    : publisher(publisher_), excluded(excluded_), eventId(event)
{
  s_liveNotifications.fetch_add(1, std::memory_order_relaxed);
}

TDelayedNotification::~TDelayedNotification()
{
  s_liveNotifications.fetch_sub(1, std::memory_order_relaxed);
}

TDelayedSimpleNotification::TDelayedSimpleNotification(TEventPublisher* publisher_,
                                                       TEventSubscriber* excluded_, int event, long value_,
                                                       double number_, void* data_, int extra_)
    : TDelayedNotification(publisher_, excluded_, event), value(value_), number(number_), data(data_),
      extra(extra_)
{
}

void TDelayedSimpleNotification::Execute()
{
  publisher->SendNotification(eventId, static_cast<long>(value), number, data, excluded, extra);
}

TDelayedObjectNotification::TDelayedObjectNotification(TEventPublisher* publisher_,
                                                       TEventSubscriber* excluded_, TEventObject* object_)
    : TDelayedNotification(publisher_, excluded_, object_->eventId), object(object_)
{
}

TDelayedObjectNotification::~TDelayedObjectNotification()
{
  delete object;
}

void TDelayedObjectNotification::Execute()
{
  publisher->SendNotification(*object, excluded);
}

TNotificationQueue::TNotificationQueue()
    : TFlexList<TDelayedNotification>(EAutoDeleteItems), m_running(EAutoDeleteItems)
{
  QMutexLocker lock(&PendingNotificationMutex());
  AllQueues().push_back(this);
}

TNotificationQueue::~TNotificationQueue()
{
  QMutexLocker lock(&PendingNotificationMutex());
  auto& queues = AllQueues();
  queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());
  DeleteAll();
  m_running.DeleteAll();
  UpdatePendingCount();
}

void TNotificationQueue::UpdatePendingCount()
{
  m_pendingCount.store(GetCount() + m_running.GetCount(), std::memory_order_release);
}

void TNotificationQueue::DropNotificationsOf(TEventPublisher const* publisher)
{
  QMutexLocker lock(&PendingNotificationMutex());
  DeleteOf(*this, publisher);
  DeleteOf(m_running, publisher);
  UpdatePendingCount();
}

void ProcessPendingEvents(TNotificationQueue& queue)
{
  QMutexLocker lock(&PendingNotificationMutex());
  TFlexList<TDelayedNotification>& running = queue.GetRunList();
  // Handlers may post into the queue meanwhile: what they post waits for the next run. A nested
  // run finds the rest of this one at the front of the run list and keeps the order.
  running.Absorb(queue, nullptr);
  while (TDelayedNotification* notification = running.GetHead())
  {
    running.Detach(notification);
    queue.UpdatePendingCount();
    struct TDeleteAfter
    {
      TDelayedNotification* n;
      ~TDeleteAfter() { n->DeleteSelf(); }
    } const deleteAfter{notification};
    notification->Execute();
  }
}

void ProcessThreadPendingEvents()
{
  TNotificationQueue& queue = *CoreThreadData()->notificationQueue;
  if (!queue.HasPending())
    return;
  ProcessPendingEvents(queue);
}

void FlushPendingEvents(TNotificationQueue& queue)
{
  QMutexLocker lock(&PendingNotificationMutex());
  queue.DeleteAll();
  queue.GetRunList().DeleteAll();
  queue.UpdatePendingCount();
}

void FlushThreadPendingEvents()
{
  FlushPendingEvents(*CoreThreadData()->notificationQueue);
}

void DropPendingNotificationsOf(TEventPublisher const* publisher)
{
  if (s_liveNotifications.load(std::memory_order_relaxed) == 0)
    return;
  QMutexLocker lock(&PendingNotificationMutex());
  for (TNotificationQueue* queue : AllQueues())
    queue->DropNotificationsOf(publisher);
}
