// Delayed notifications and the queues that hold them until their owner runs them. Each thread has
// one queue in its per-thread data; a publisher may have its own. Every queue is guarded by the one
// process-wide recursive pending-notification mutex, which is taken before a publisher's lock.
// A queue runs only when its owner calls ProcessThreadPendingEvents / ProcessPendingEvents.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class QRecursiveMutex;
class TEventObject;
class TEventPublisher;
class TEventSubscriber;

class TDelayedNotification : public TListElement
{
public:
  TDelayedNotification(TEventPublisher* publisher, TEventSubscriber* excluded, int event);
  ~TDelayedNotification() override;

  // Delivers the notification through the publisher's SendNotification.
  virtual void Execute() = 0;

  TEventPublisher* publisher;
  TEventSubscriber* excluded;
  int32_t eventId;
};

class TDelayedSimpleNotification : public TDelayedNotification
{
public:
  TDelayedSimpleNotification(TEventPublisher* publisher, TEventSubscriber* excluded, int event, long value,
                             double number, void* data, int extra);
  void Execute() override;

  int64_t value;
  double number;
  void* data;
  int32_t extra;
};

// Owns its event object.
class TDelayedObjectNotification : public TDelayedNotification
{
public:
  TDelayedObjectNotification(TEventPublisher* publisher, TEventSubscriber* excluded, TEventObject* object);
  ~TDelayedObjectNotification() override;
  void Execute() override;

  TEventObject* object;
};

// An owning list of delayed notifications in posting order. Use it only under the pending-
// notification mutex.
class TNotificationQueue : public TFlexList<TDelayedNotification>
{
public:
  TNotificationQueue();
  ~TNotificationQueue() override;
  TNotificationQueue(TNotificationQueue const&) = delete;
  TNotificationQueue& operator=(TNotificationQueue const&) = delete;

  // Whether notifications wait (including ones taken out for a run that has not reached them yet);
  // readable without the mutex.
  bool HasPending() const { return m_pendingCount.load(std::memory_order_acquire) != 0; }

  // Keeps HasPending right after a change of the list.
  void UpdatePendingCount();
  // Deletes the publisher's notifications that have not run yet.
  void DropNotificationsOf(TEventPublisher const* publisher);
  // Notifications of a run in progress that it has not reached yet: a run takes the whole queue
  // out first, so that handlers can post into the queue while it runs.
  TFlexList<TDelayedNotification>& GetRunList() { return m_running; }

private:
  TFlexList<TDelayedNotification> m_running;
  std::atomic<int> m_pendingCount{0};
};

// The process-wide recursive mutex of every queue; created at load, never destroyed.
QRecursiveMutex& PendingNotificationMutex();

// Runs the calling thread's queue, if anything waits in it, in posting order.
void ProcessThreadPendingEvents();
void ProcessPendingEvents(TNotificationQueue& queue);
// Drop without running.
void FlushThreadPendingEvents();
void FlushPendingEvents(TNotificationQueue& queue);

// Deletes the pending notifications of a publisher from every queue; its destructor calls it.
void DropPendingNotificationsOf(TEventPublisher const* publisher);

#pragma GCC visibility pop
