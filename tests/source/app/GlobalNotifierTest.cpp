/*
 * Checks that g_globalNotifier passes an event to a subscriber registered for that event number,
 * naming itself as the publisher, and that a notifier without subscribers can send and be deleted.
 * TRecorder keeps the last call's arguments and a count, so one look after several sends shows
 * what arrived.
 */
#include "source/app/TGlobalNotifier.h"

#include "core/runtime/TEventSubscriber.h"

#include <QObject>
#include <gtest/gtest.h>

namespace
{
class TRecorder : public TEventSubscriber
{
public:
  TRecorder() : TEventSubscriber("recorder") {}
  void OnNotification(int event, long value, double, void*, TEventPublisher* publisher, int) override
  {
    lastEvent = event;
    lastValue = value;
    lastPublisher = publisher;
    ++count;
  }

  int lastEvent = 0;
  long lastValue = 0;
  TEventPublisher* lastPublisher = nullptr;
  int count = 0;
};
} // namespace

TEST(GlobalNotifierTest, DeliversLikeAnyPublisher)
{
  EXPECT_EQ(QByteArray("GlobalNotifier"), g_globalNotifier.GetName());
  TRecorder recorder;
  g_globalNotifier.Subscribe(nullptr, 77, recorder, false);
  g_globalNotifier.SendNotification(77, 5);
  // Nobody subscribed to 78: had it arrived, count would be 2 and lastValue 6.
  g_globalNotifier.SendNotification(78, 6);
  EXPECT_EQ(1, recorder.count);
  EXPECT_EQ(77, recorder.lastEvent);
  EXPECT_EQ(5, recorder.lastValue);
  EXPECT_EQ(&g_globalNotifier, recorder.lastPublisher);
  // The notifier outlives the local recorder, so the subscription has to end here.
  EXPECT_EQ(1, g_globalNotifier.Unsubscribe(77, recorder));
}

TEST(GlobalNotifierTest, OwnNotifierWithoutSubscribers)
{
  auto* notifier = new TGlobalNotifier;
  notifier->SendNotification(1);
  delete notifier;
}
