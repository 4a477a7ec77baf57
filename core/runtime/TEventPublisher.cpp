/*
 * Keeps subscriptions by event id in a hash map and all-event subscribers in a separate list; a
 * delivery serves the map's matches first and the list after them. Sending calls the recipients
 * under the publisher's lock, while posting wraps the arguments in a delayed notification and puts
 * it in a queue. The map's compare context is shared state that decides which subscriptions count
 * as equal, so adding, finding, deleting by key and sending set it for a scope, inside the lock.
 * Posting and changing the queue take the pending-notification mutex before that lock.
 */
#include "core/runtime/TEventPublisher.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TNotificationQueue.h"
#include "core/runtime/TThreadGlobalData.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>

// Holds the publisher's lock, when it has one, for a scope; straight on the section's recursive
// mutex, since every notification takes it.
class TEventPublisher::TLock
{
public:
  // A null section, as in a publisher not built thread-safe, leaves m_mutex null and makes both
  // ends of the scope do nothing.
  explicit TLock(TCriticalSection* section) : m_mutex(section ? section->GetMutex() : nullptr)
  {
    if (m_mutex)
      m_mutex->lock();
  }
  ~TLock()
  {
    if (m_mutex)
      m_mutex->unlock();
  }
  // A copy would unlock the mutex a second time.
  TLock(TLock const&) = delete;
  TLock& operator=(TLock const&) = delete;

private:
  QMutex* m_mutex;
};

namespace
{
// Restores the map's find mode at the end of a scope, also when a recipient throws.
class TFindModeScope
{
public:
  // Saves the mode it finds rather than assuming a default, so scopes can nest: a recipient that
  // unsubscribes during a delivery switches to subscriber mode and gets back to universal mode
  // afterwards. Declare it after the TLock, so that it is destroyed first and the mode is restored
  // while the lock is still held.
  TFindModeScope(TFlexHashMap<TEventSubscription>& map, long mode)
      : m_map(map), m_saved(map.GetCompareContext())
  {
    m_map.SetCompareContext(mode);
  }
  ~TFindModeScope() { m_map.SetCompareContext(m_saved); }
  TFindModeScope(TFindModeScope const&) = delete;
  TFindModeScope& operator=(TFindModeScope const&) = delete;

private:
  TFlexHashMap<TEventSubscription>& m_map;
  long m_saved;
};

void ReportThrowingRecipient(TEventPublisher const& publisher, int event)
{
  qCWarning(LogEvents()) << "A recipient of notification" << event << "of" << publisher.GetName()
                         << "threw; the recipients after it were skipped";
}

// Calls deliver(subscription) for every enabled subscription of the event, in the order of its
// bucket. The next member is taken before each call: a recipient may delete its own subscription.
template<class TDeliver> void ForEachEnabledSubscription(TFlexHashMapImp& map, int event, TDeliver deliver)
{
  if (!map.buckets)
    return;
  // The unsigned casts keep the index in range for negative ids: with 16 buckets, event -1 becomes
  // 4294967295 % 16 = 15, where a signed remainder would be -1. The result has to agree with the
  // bucket the map itself picks, or the subscriptions would not be found.
  int const bucket = static_cast<int>(static_cast<uint32_t>(event) % static_cast<uint32_t>(map.bucketCount));
  // The members of a bucket are a run in a linked list that may go on into another bucket, so the
  // walk stops where bucketIndex changes and not only at the end of the list.
  for (TListElement* p = map.buckets[bucket]; p && static_cast<THashableElement*>(p)->bucketIndex == bucket;)
  {
    auto* const subscription = static_cast<TEventSubscription*>(p);
    p = p->next;
    // Different ids can share a bucket, such as 3 and 19 with 16 buckets, so the id is compared
    // again.
    if (subscription->eventId == event && subscription->enabled)
      deliver(*subscription);
  }
}
} // namespace

TEventPublisher::TEventPublisher(QByteArray const& name, int size, bool threadSafe)
    : m_name(name), m_subscriptions(size, EAutoDeleteItems), m_allEventSubscriptions(EAutoDeleteItems),
      m_lock(threadSafe ? new TCriticalSection() : nullptr)
{
  // Outside a TFindModeScope, lookups go by identity unless a caller has changed the mode with the
  // setters below.
  m_subscriptions.SetCompareContext(ESubscriberFindMode);
}

TEventPublisher::~TEventPublisher()
{
  // Nothing may run for this publisher once it is gone.
  DropPendingNotificationsOf(this);

  // Subscriptions marked deleteWithPublisher are expected to last until now and go first, so that
  // the dump below reports only those that nobody unsubscribed.
  for (TEventSubscription* s = m_subscriptions.GetHead(); s;)
  {
    TEventSubscription* const next = TFlexHashMap<TEventSubscription>::GetNext(s);
    if (s->deleteWithPublisher)
      m_subscriptions.Delete(s);
    s = next;
  }
  if (!m_subscriptions.IsEmpty())
    DumpSubscription();
  delete m_lock;
  m_lock = nullptr;
}

void TEventPublisher::DumpSubscription()
{
  qWarning() << "DumpSubscription" << m_name;
  for (TEventSubscription* s : m_subscriptions)
    qInfo() << s->eventId;
}

// The change lasts until someone sets the mode again. The caller keeps the returned value and
// hands it to ResetOriginalFindMode.
long TEventPublisher::SetUniversalFindMode()
{
  long const previous = m_subscriptions.GetCompareContext();
  m_subscriptions.SetCompareContext(EUniversalFindMode);
  return previous;
}

long TEventPublisher::SetSubscriberFindMode()
{
  long const previous = m_subscriptions.GetCompareContext();
  m_subscriptions.SetCompareContext(ESubscriberFindMode);
  return previous;
}

void TEventPublisher::ResetOriginalFindMode(long mode)
{
  m_subscriptions.SetCompareContext(mode);
}

void TEventPublisher::AddSubscription(TSubscriptionGroup* group, TEventSubscription* subscription)
{
  TLock lock(m_lock);
  {
    // The inner block limits the find mode to the map insertion; the lock stays held until the
    // group, if there is one, has the subscription too.
    TFindModeScope mode(m_subscriptions, ESubscriberFindMode);
    m_subscriptions.Add(subscription);
  }
  if (group)
    group->AddMember(subscription);
}

TStaticCallbackNotificationSubscription* TEventPublisher::Subscribe(TSubscriptionGroup* group, int event,
                                                                    TNotificationCallback callback,
                                                                    void* userData)
{
  auto* subscription = new TStaticCallbackNotificationSubscription(event, callback, userData);
  AddSubscription(group, subscription);
  return subscription;
}

TStaticCallbackNotificationSubscription* TEventPublisher::Subscribe(TSubscriptionGroup* group, int event,
                                                                    TObjectNotificationCallback callback,
                                                                    void* userData)
{
  auto* subscription = new TStaticCallbackNotificationSubscription(event, callback, userData);
  AddSubscription(group, subscription);
  return subscription;
}

TVirtualNotificationSubscription* TEventPublisher::Subscribe(TSubscriptionGroup* group, int event,
                                                             TEventSubscriber& subscriber,
                                                             bool autoUnsubscribe)
{
  auto* subscription = new TVirtualNotificationSubscription(event, subscriber, autoUnsubscribe);
  AddSubscription(group, subscription);
  return subscription;
}

// The event id 0 is a filler, since delivery to this list does not look at it. The subscription is
// not in the map, so Find and the Unsubscribe forms that take an event do not see it; it is
// removed by its pointer or by UnsubscribeAll.
TVirtualNotificationSubscription* TEventPublisher::SubscribeAll(TEventSubscriber& subscriber)
{
  auto* subscription = new TVirtualNotificationSubscription(0, subscriber, false);
  TLock lock(m_lock);
  m_allEventSubscriptions.Append(subscription);
  return subscription;
}

// The callers pass a temporary subscription as the key, built from the same event and identity as
// the one to remove. Subscriber mode is essential here: with callbacks A and B both on event 7, a
// key for A leaves B in place, while universal mode would delete both.
template<class TKey> int TEventPublisher::DeleteMatching(TKey const& key)
{
  TLock lock(m_lock);
  TFindModeScope mode(m_subscriptions, ESubscriberFindMode);
  return m_subscriptions.DeleteAllEqual(key);
}

int TEventPublisher::Unsubscribe(TEventSubscription const& key)
{
  return DeleteMatching(key);
}

int TEventPublisher::Unsubscribe(int event, TNotificationCallback callback, void* userData)
{
  return DeleteMatching(TStaticCallbackNotificationSubscription(event, callback, userData));
}

int TEventPublisher::Unsubscribe(int event, TObjectNotificationCallback callback, void* userData)
{
  return DeleteMatching(TStaticCallbackNotificationSubscription(event, callback, userData));
}

int TEventPublisher::Unsubscribe(int event, TEventSubscriber& subscriber)
{
  return DeleteMatching(TVirtualNotificationSubscription(event, subscriber, false));
}

void TEventPublisher::Unsubscribe(TEventSubscription* subscription)
{
  if (!subscription)
    return;
  TLock lock(m_lock);
  m_subscriptions.Delete(subscription);
}

// Serves the pointers handed out by SubscribeAll and searches only the all-event list.
void TEventPublisher::Unsubscribe(TVirtualNotificationSubscription* allEventSubscription)
{
  if (!allEventSubscription)
    return;
  TLock lock(m_lock);
  m_allEventSubscriptions.Delete(allEventSubscription);
}

// The map is organised by event id, so finding one subscriber takes a walk over all of it. A
// subscriber on events 3 and 5 that also used SubscribeAll gives a result of 3.
int TEventPublisher::UnsubscribeAll(TEventSubscriber const& subscriber)
{
  TLock lock(m_lock);
  int deleted = 0;
  for (TEventSubscription* s = m_subscriptions.GetHead(); s;)
  {
    // Taken before the deletion, because s cannot be followed once it is gone.
    TEventSubscription* const next = TFlexHashMap<TEventSubscription>::GetNext(s);
    // The kind is tested before the cast: a callback subscription is a different class, without
    // this subscriber member.
    if (s->kind == TEventSubscription::ESubscriberObject &&
        static_cast<TVirtualNotificationSubscription*>(s)->subscriber == &subscriber)
    {
      m_subscriptions.Delete(s);
      ++deleted;
    }
    s = next;
  }
  for (TVirtualNotificationSubscription* s = m_allEventSubscriptions.GetHead(); s;)
  {
    TVirtualNotificationSubscription* const next = TFlexList<TVirtualNotificationSubscription>::GetNext(s);
    if (s->subscriber == &subscriber)
    {
      m_allEventSubscriptions.Delete(s);
      ++deleted;
    }
    s = next;
  }
  return deleted;
}

TStaticCallbackNotificationSubscription* TEventPublisher::Find(int event, TNotificationCallback callback,
                                                               void* userData)
{
  TLock lock(m_lock);
  TFindModeScope mode(m_subscriptions, ESubscriberFindMode);
  // The cast relies on subscriber mode: the match has the key's callback identity, so it is a
  // callback subscription as well.
  return static_cast<TStaticCallbackNotificationSubscription*>(
      m_subscriptions.FindEqual(TStaticCallbackNotificationSubscription(event, callback, userData)));
}

TStaticCallbackNotificationSubscription*
TEventPublisher::Find(int event, TObjectNotificationCallback callback, void* userData)
{
  TLock lock(m_lock);
  TFindModeScope mode(m_subscriptions, ESubscriberFindMode);
  return static_cast<TStaticCallbackNotificationSubscription*>(
      m_subscriptions.FindEqual(TStaticCallbackNotificationSubscription(event, callback, userData)));
}

TVirtualNotificationSubscription* TEventPublisher::Find(int event, TEventSubscriber& subscriber)
{
  TLock lock(m_lock);
  TFindModeScope mode(m_subscriptions, ESubscriberFindMode);
  return static_cast<TVirtualNotificationSubscription*>(
      m_subscriptions.FindEqual(TVirtualNotificationSubscription(event, subscriber, false)));
}

// A recipient that throws ends the notification: the exception is dropped (and logged) and the
// recipients after it are skipped, as callers of a throwing recipient have always seen it.
void TEventPublisher::SendNotification(int event, long value, double number, void* data,
                                       TEventSubscriber* excluded, int extra)
{
  // Held for the whole delivery. Other threads that subscribe or unsubscribe wait until the last
  // recipient returns, while a recipient on this thread can call back into the publisher because
  // the mutex is recursive.
  TLock lock(m_lock);
  // The bucket walk compares event ids itself; this mode is what a recipient's own lookups meet
  // unless they set another.
  TFindModeScope mode(m_subscriptions, EUniversalFindMode);
  try
  {
    ForEachEnabledSubscription(
        m_subscriptions.GetImp(), event,
        [&](TEventSubscription& subscription)
        { subscription.SendNotificationToOneSubscriber(value, number, data, excluded, this, extra); });
    for (TVirtualNotificationSubscription* s = m_allEventSubscriptions.GetHead(); s;)
    {
      // Taken first: a recipient may delete its own subscription.
      TVirtualNotificationSubscription* const next = TFlexList<TVirtualNotificationSubscription>::GetNext(s);
      // Here the exclusion is tested directly; for the map's subscriptions it is passed on to
      // SendNotificationToOneSubscriber.
      if (s->subscriber != excluded)
        s->subscriber->OnNotification(event, value, number, data, this, extra);
      s = next;
    }
  }
  catch (...)
  {
    ReportThrowingRecipient(*this, event);
  }
}

// The same two passes for an event object, which supplies the event id. The object is lent for the
// duration of the call and stays with the caller.
void TEventPublisher::SendNotification(TEventObject const& object, TEventSubscriber* excluded)
{
  TLock lock(m_lock);
  TFindModeScope mode(m_subscriptions, EUniversalFindMode);
  try
  {
    ForEachEnabledSubscription(m_subscriptions.GetImp(), object.eventId,
                               [&](TEventSubscription& subscription)
                               { subscription.SendNotificationToOneSubscriber(object, excluded); });
    for (TVirtualNotificationSubscription* s = m_allEventSubscriptions.GetHead(); s;)
    {
      TVirtualNotificationSubscription* const next = TFlexList<TVirtualNotificationSubscription>::GetNext(s);
      if (s->subscriber != excluded)
        s->subscriber->OnObjectNotification(object);
      s = next;
    }
  }
  catch (...)
  {
    ReportThrowingRecipient(*this, object.eventId);
  }
}

// Holds the same two locks as posting, so the queue cannot change between the moment Enqueue picks
// it and the moment the notification is in. Notifications already waiting stay in the former
// queue, and the publisher does not delete the queue it is given.
void TEventPublisher::SetNotificationQueue(TNotificationQueue* queue)
{
  QMutexLocker pending(&PendingNotificationMutex());
  TLock lock(m_lock);
  m_queue = queue;
}

// The subscriber is dereferenced, so callers test it for null first; they also hold the lock
// already.
bool TEventPublisher::IsOnlySubscriber(int event, TEventSubscriber* subscriber)
{
  // Looked up in the current find mode, counted by event id alone.
  if (!m_subscriptions.FindEqual(TVirtualNotificationSubscription(event, *subscriber, false)))
    return false;
  TFindModeScope mode(m_subscriptions, EUniversalFindMode);
  // The key carries just an event id, which is enough in universal mode. A second subscription to
  // the event, a callback for instance, makes the count 2 and the answer false.
  return m_subscriptions.FindNumEqual(TEventSubscription(TEventSubscription::EKey, event, false)) == 1;
}

// Expects the caller to hold the pending mutex and the publisher's lock. It has no failing result
// of its own: trouble arrives as an exception, which the callers turn into false.
bool TEventPublisher::Enqueue(TDelayedNotification* notification, bool coalesce)
{
  TNotificationQueue& queue = m_queue ? *m_queue : *CoreThreadData()->notificationQueue;
  TDelayedNotification* replaced = nullptr;
  if (coalesce)
  {
    for (TDelayedNotification* n : queue)
    {
      // Only publisher and event id count, not the values or the excluded subscriber, so the
      // latest post wins: with value 10 pending, posting 20 leaves a single notification with 20.
      if (n->publisher == this && n->eventId == notification->eventId)
      {
        replaced = n;
        break;
      }
    }
  }
  if (replaced)
    queue.Replace(replaced, notification, true);
  else
    queue.Append(notification);
  queue.UpdatePendingCount();
  return true;
}

bool TEventPublisher::PostNotification(int event, long value, double number, void* data,
                                       TEventSubscriber* excluded, int extra, bool coalesce)
{
  QMutexLocker pending(&PendingNotificationMutex());
  TLock lock(m_lock);
  // Declared outside the try block so that the handler can free it; it is still null if the
  // allocation itself threw, and deleting null does nothing.
  TDelayedNotification* notification = nullptr;
  try
  {
    if (excluded && IsOnlySubscriber(event, excluded))
      return false;
    notification = new TDelayedSimpleNotification(this, excluded, event, value, number, data, extra);
    return Enqueue(notification, coalesce);
  }
  catch (...)
  {
    delete notification;
    return false;
  }
}

bool TEventPublisher::PostNotification(TEventObject* object, TEventSubscriber* excluded, bool coalesce)
{
  if (!object)
    return false;
  QMutexLocker pending(&PendingNotificationMutex());
  TLock lock(m_lock);
  TDelayedObjectNotification* notification = nullptr;
  try
  {
    if (excluded && IsOnlySubscriber(object->eventId, excluded))
      return false;
    notification = new TDelayedObjectNotification(this, excluded, object);
    return Enqueue(notification, coalesce);
  }
  catch (...)
  {
    // The test is needed because the pointer is dereferenced below, and it is null when the lookup
    // or the allocation threw.
    if (notification)
    {
      // Not posted: the object stays with the caller.
      notification->object = nullptr;
      delete notification;
    }
    return false;
  }
}
