// A named source of notifications. Subscribers are kept by event id; SendNotification calls them at
// once on the calling thread, PostNotification queues a delayed notification in the publisher's own
// queue or the posting thread's, which the owner of that queue runs later with
// ProcessThreadPendingEvents. A publisher built thread-safe guards every operation, including a
// whole delivery, with its recursive lock; otherwise it is used from one thread. Destroying a
// publisher drops its pending delayed notifications, so none of them runs afterwards.
#pragma once

#include "core/runtime/TEventSubscription.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"

#include <QByteArray>

#pragma GCC visibility push(default)

class TCriticalSection;
class TDelayedNotification;
class TEventObject;
class TEventSubscriber;
class TNotificationQueue;

class TEventPublisher
{
public:
  enum EFindMode : long
  {
    // Subscriptions match by event id and identity (callback and user data, or subscriber).
    ESubscriberFindMode = 0,
    // Subscriptions match by event id alone.
    EUniversalFindMode = 1
  };

  // size: initial size of the subscription map.
  TEventPublisher(QByteArray const& name, int size = 0, bool threadSafe = false);
  virtual ~TEventPublisher();
  TEventPublisher(TEventPublisher const&) = delete;
  TEventPublisher& operator=(TEventPublisher const&) = delete;

  // Delivers to every enabled subscription of the event, then to every all-event subscriber, in
  // order, skipping the excluded subscriber object. A recipient that throws is logged and
  // skipped; the others still receive the notification.
  virtual void SendNotification(int event, long value = 0, double number = 0, void* data = nullptr,
                                TEventSubscriber* excluded = nullptr, int extra = 0);
  virtual void SendNotification(TEventObject const& object, TEventSubscriber* excluded = nullptr);

  // Queues a delayed notification; with coalesce, a pending one of this publisher and event takes
  // its place instead. Nothing is posted when excluded is the event's only subscriber, or when
  // posting fails; the result says whether it was posted.
  bool PostNotification(int event, long value, double number, void* data, TEventSubscriber* excluded,
                        int extra, bool coalesce);
  // Takes over the object when posted; otherwise it stays with the caller.
  bool PostNotification(TEventObject* object, TEventSubscriber* excluded, bool coalesce);

  // The queue that takes this publisher's delayed notifications; null: the posting thread's.
  void SetNotificationQueue(TNotificationQueue* queue);

  TStaticCallbackNotificationSubscription* Subscribe(TSubscriptionGroup* group, int event,
                                                     TNotificationCallback callback, void* userData);
  TStaticCallbackNotificationSubscription* Subscribe(TSubscriptionGroup* group, int event,
                                                     TObjectNotificationCallback callback, void* userData);
  // With autoUnsubscribe the subscription is deleted with the publisher without being reported.
  TVirtualNotificationSubscription* Subscribe(TSubscriptionGroup* group, int event,
                                              TEventSubscriber& subscriber, bool autoUnsubscribe);
  // The subscriber receives every notification of this publisher, whatever its event id.
  TVirtualNotificationSubscription* SubscribeAll(TEventSubscriber& subscriber);

  // The counting forms return how many subscriptions they deleted.
  int Unsubscribe(TEventSubscription const& key);
  int Unsubscribe(int event, TNotificationCallback callback, void* userData);
  int Unsubscribe(int event, TObjectNotificationCallback callback, void* userData);
  int Unsubscribe(int event, TEventSubscriber& subscriber);
  void Unsubscribe(TEventSubscription* subscription);
  void Unsubscribe(TVirtualNotificationSubscription* allEventSubscription);
  int UnsubscribeAll(TEventSubscriber const& subscriber);

  TStaticCallbackNotificationSubscription* Find(int event, TNotificationCallback callback, void* userData);
  TStaticCallbackNotificationSubscription* Find(int event, TObjectNotificationCallback callback,
                                                void* userData);
  TVirtualNotificationSubscription* Find(int event, TEventSubscriber& subscriber);

  long SetUniversalFindMode();
  long SetSubscriberFindMode();
  void ResetOriginalFindMode(long mode);

  // Logs the subscriptions still in the map: a warning with the name, one line per event id.
  void DumpSubscription();

  QByteArray const& GetName() const { return m_name; }

private:
  class TLock;

  template<class TKey> int DeleteMatching(TKey const& key);
  void AddSubscription(TSubscriptionGroup* group, TEventSubscription* subscription);
  bool IsOnlySubscriber(int event, TEventSubscriber* subscriber);
  bool Enqueue(TDelayedNotification* notification, bool coalesce);

  QByteArray m_name;
  TFlexHashMap<TEventSubscription> m_subscriptions;
  TFlexList<TVirtualNotificationSubscription> m_allEventSubscriptions;
  TCriticalSection* m_lock;
  TNotificationQueue* m_queue = nullptr;
};

#pragma GCC visibility pop
