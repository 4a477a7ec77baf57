// One subscription of a TEventPublisher, filed in its hash map by event id: a static callback
// (kind 1) or a subscriber object (kind 2); kind 0 is a plain key for look-ups. Subscriptions of a
// TSubscriptionGroup are chained so that they can be enabled, disabled and removed together.
// Subscriptions are owned by their publisher and follow its locking.
#pragma once

#include "core/runtime/TObject.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TEventObject;
class TEventPublisher;
class TEventSubscriber;

using TNotificationCallback = void (*)(int event, long value, double number, void* data, void* userData,
                                       TEventPublisher* publisher, int extra);
using TObjectNotificationCallback = void (*)(TEventObject const& object, void* userData);

class TEventSubscription : public THashableElement
{
public:
  enum EType : int32_t
  {
    EKey = 0,
    EStaticCallback = 1,
    ESubscriberObject = 2
  };

  TEventSubscription(EType kind, int event, bool deleteWithPublisher);

  // Equal (0) when the event ids match and either the mode is 1 or the identities match; else 1.
  int Compare(TObject const& other, long mode) const override;
  uint32_t GetHashedValue() const override { return static_cast<uint32_t>(eventId); }

  virtual void SendNotificationToOneSubscriber(long value, double number, void* data,
                                               TEventSubscriber const* excluded, TEventPublisher* publisher,
                                               int extra);
  virtual void SendNotificationToOneSubscriber(TEventObject const& object, TEventSubscriber const* excluded);

  // Per-element function of a walk: enabled = (flag != null).
  static void CB_Enable(TEventSubscription& subscription, void* flag);

  int32_t eventId;
  EType kind;
  TEventSubscription* nextInGroup = nullptr;
  bool enabled = true;
  bool deleteWithPublisher;

protected:
  virtual bool HasSameIdentity(TEventSubscription const& other) const;
};

class TStaticCallbackNotificationSubscription : public TEventSubscription
{
public:
  TStaticCallbackNotificationSubscription(int event, TNotificationCallback callback, void* userData);
  TStaticCallbackNotificationSubscription(int event, TObjectNotificationCallback callback, void* userData);

  // The callback of the matching form is called; the excluded subscriber does not apply.
  void SendNotificationToOneSubscriber(long value, double number, void* data,
                                       TEventSubscriber const* excluded, TEventPublisher* publisher,
                                       int extra) override;
  void SendNotificationToOneSubscriber(TEventObject const& object, TEventSubscriber const* excluded) override;

  TNotificationCallback callback = nullptr;
  TObjectNotificationCallback objectCallback = nullptr;
  void* userData;

protected:
  bool HasSameIdentity(TEventSubscription const& other) const override;
};

class TVirtualNotificationSubscription : public TEventSubscription
{
public:
  TVirtualNotificationSubscription(int event, TEventSubscriber& subscriber, bool deleteWithPublisher);

  // Calls the subscriber unless it is the excluded one.
  void SendNotificationToOneSubscriber(long value, double number, void* data,
                                       TEventSubscriber const* excluded, TEventPublisher* publisher,
                                       int extra) override;
  void SendNotificationToOneSubscriber(TEventObject const& object, TEventSubscriber const* excluded) override;

  TEventSubscriber* subscriber;

protected:
  bool HasSameIdentity(TEventSubscription const& other) const override;
};

// Subscriptions taken together; new members go to the front of the chain. The group does not own
// them: Unsubscribe removes them from the publisher, which deletes them.
class TSubscriptionGroup
{
public:
  TSubscriptionGroup() = default;
  TSubscriptionGroup(TSubscriptionGroup const&) = delete;
  TSubscriptionGroup& operator=(TSubscriptionGroup const&) = delete;

  void SetPublisher(TEventPublisher* publisher) { m_publisher = publisher; }
  TEventPublisher* GetPublisher() const { return m_publisher; }
  TEventSubscription* GetHead() const { return m_head; }

  void AddMember(TEventSubscription* subscription);
  void Enable(bool enable);
  // Deletes every member from the publisher's hash map, each under the publisher's lock.
  void Unsubscribe();

private:
  TEventSubscription* m_head = nullptr;
  TEventPublisher* m_publisher = nullptr;
};

#pragma GCC visibility pop
