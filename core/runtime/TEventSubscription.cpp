#include "core/runtime/TEventSubscription.h"

#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"

TEventSubscription::TEventSubscription(EType kind_, int event, bool deleteWithPublisher_)
    : eventId(event), kind(kind_), deleteWithPublisher(deleteWithPublisher_)
{
}

int TEventSubscription::Compare(TObject const& other, long mode) const
{
  auto const& that = static_cast<TEventSubscription const&>(other);
  if (that.eventId != eventId)
    return 1;
  if (mode == TEventPublisher::EUniversalFindMode || HasSameIdentity(that))
    return 0;
  return 1;
}

bool TEventSubscription::HasSameIdentity(TEventSubscription const& other) const
{
  return other.kind == kind;
}

void TEventSubscription::SendNotificationToOneSubscriber(long, double, void*, TEventSubscriber const*,
                                                         TEventPublisher*, int)
{
}

void TEventSubscription::SendNotificationToOneSubscriber(TEventObject const&, TEventSubscriber const*) {}

void TEventSubscription::CB_Enable(TEventSubscription& subscription, void* flag)
{
  subscription.enabled = flag != nullptr;
}

TStaticCallbackNotificationSubscription::TStaticCallbackNotificationSubscription(
    int event, TNotificationCallback callback_, void* userData_)
    : TEventSubscription(EStaticCallback, event, false), callback(callback_), userData(userData_)
{
}

TStaticCallbackNotificationSubscription::TStaticCallbackNotificationSubscription(
    int event, TObjectNotificationCallback callback_, void* userData_)
    : TEventSubscription(EStaticCallback, event, false), objectCallback(callback_), userData(userData_)
{
}

void TStaticCallbackNotificationSubscription::SendNotificationToOneSubscriber(
    long value, double number, void* data, TEventSubscriber const*, TEventPublisher* publisher, int extra)
{
  if (callback)
    callback(eventId, value, number, data, userData, publisher, extra);
}

void TStaticCallbackNotificationSubscription::SendNotificationToOneSubscriber(TEventObject const& object,
                                                                              TEventSubscriber const*)
{
  if (objectCallback)
    objectCallback(object, userData);
}

bool TStaticCallbackNotificationSubscription::HasSameIdentity(TEventSubscription const& other) const
{
  if (other.kind != kind)
    return false;
  auto const& that = static_cast<TStaticCallbackNotificationSubscription const&>(other);
  return that.callback == callback && that.objectCallback == objectCallback && that.userData == userData;
}

TVirtualNotificationSubscription::TVirtualNotificationSubscription(int event, TEventSubscriber& subscriber_,
                                                                   bool deleteWithPublisher_)
    : TEventSubscription(ESubscriberObject, event, deleteWithPublisher_), subscriber(&subscriber_)
{
}

void TVirtualNotificationSubscription::SendNotificationToOneSubscriber(long value, double number, void* data,
                                                                       TEventSubscriber const* excluded,
                                                                       TEventPublisher* publisher, int extra)
{
  if (subscriber != excluded)
    subscriber->OnNotification(eventId, value, number, data, publisher, extra);
}

void TVirtualNotificationSubscription::SendNotificationToOneSubscriber(TEventObject const& object,
                                                                       TEventSubscriber const* excluded)
{
  if (subscriber != excluded)
    subscriber->OnObjectNotification(object);
}

bool TVirtualNotificationSubscription::HasSameIdentity(TEventSubscription const& other) const
{
  return other.kind == kind &&
         static_cast<TVirtualNotificationSubscription const&>(other).subscriber == subscriber;
}

void TSubscriptionGroup::AddMember(TEventSubscription* subscription)
{
  subscription->nextInGroup = m_head;
  m_head = subscription;
}

void TSubscriptionGroup::Enable(bool enable)
{
  for (TEventSubscription* s = m_head; s; s = s->nextInGroup)
    TEventSubscription::CB_Enable(*s, enable ? s : nullptr);
}

void TSubscriptionGroup::Unsubscribe()
{
  TEventSubscription* s = m_head;
  m_head = nullptr;
  while (s)
  {
    TEventSubscription* const next = s->nextInGroup;
    if (m_publisher)
      m_publisher->Unsubscribe(s);
    s = next;
  }
}
