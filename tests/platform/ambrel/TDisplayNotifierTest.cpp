#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TPacedTimer.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class TSubscriber : public IDisplaySubscriber
{
public:
  void DisplayNotification(int code) override
  {
    codes << code;
    if (onNotification)
      onNotification();
  }
  void DisplayNotifierGone() override { ++gone; }

  QList<int> codes;
  int gone = 0;
  std::function<void()> onNotification;
};

} // namespace

TEST(TDisplayNotifierTest, SubscribersHearTheirRateUntilTheyUnsubscribe)
{
  TDisplayNotifier notifier;
  TSubscriber a;
  TSubscriber b;
  EXPECT_TRUE(notifier.Subscribe(&a, 1));
  EXPECT_FALSE(notifier.Subscribe(&a, 1));
  EXPECT_FALSE(notifier.Subscribe(&a, 0));
  EXPECT_FALSE(notifier.Subscribe(&a, TDisplayNotifier::kMaxRate + 1));
  EXPECT_TRUE(notifier.Subscribe(&b, 1));
  // The first one told takes the second one off: the second is not told any more.
  a.onNotification = [&] { notifier.Unsubscribe(&b, 1); };
  EXPECT_TRUE(ProcessUntil([&] { return a.codes.size() >= 2; }));
  EXPECT_TRUE(b.codes.isEmpty());
  EXPECT_EQ(a.codes.first(), 1);

  a.onNotification = [&] { notifier.Unsubscribe(&a, 1); };
  int const heard = a.codes.size();
  EXPECT_TRUE(ProcessUntil([&] { return a.codes.size() > heard; }));
  QDeadlineTimer const deadline(200);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(a.codes.size(), heard + 1);
}

TEST(TDisplayNotifierTest, SubscribersStillThereAreToldWhenItEnds)
{
  TSubscriber a;
  {
    TDisplayNotifier notifier;
    notifier.Subscribe(&a, 5);
  }
  EXPECT_EQ(a.gone, 1);
}

TEST(TDisplayNotifierTest, APacedNotifierTellsEachRateOnItsBeatsOnly)
{
  // The subscribers outlive the notifier, which tells them when it goes.
  TSubscriber fast;
  TSubscriber slow;
  TSubscriber late;
  TDisplayNotifier notifier;
  notifier.Subscribe(&fast, 1);
  notifier.Subscribe(&slow, 5);
  // 10 ms beats: rate 1 (40 ms) every 4th, rate 5 (200 ms) every 20th.
  notifier.SetBeat(10);
  // The rates' own timers rest meanwhile: only beats tell.
  QDeadlineTimer const deadline(100);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(fast.codes.isEmpty());

  // A subscriber told may add a rate and take another one off in the same beat.
  fast.onNotification = [&]
  {
    if (fast.codes.size() == 2)
    {
      notifier.Subscribe(&late, 2);
      notifier.Unsubscribe(&slow, 5);
    }
  };
  for (int beat = 0; beat < 19; ++beat)
    notifier.Beat();
  EXPECT_EQ(fast.codes, QList<int>({1, 1, 1, 1}));
  EXPECT_TRUE(slow.codes.isEmpty());
  // The new rate counts from its subscription at the 8th beat: told at the 16th.
  EXPECT_EQ(late.codes, QList<int>({2}));
  notifier.Beat();
  EXPECT_EQ(fast.codes.size(), 5);
  EXPECT_TRUE(slow.codes.isEmpty());

  // A beat length that does not divide the period leaves the own timers running.
  TSubscriber own;
  TDisplayNotifier unpaced;
  unpaced.Subscribe(&own, 1);
  unpaced.SetBeat(15);
  unpaced.Beat();
  EXPECT_TRUE(own.codes.isEmpty());
  EXPECT_TRUE(ProcessUntil([&] { return !own.codes.isEmpty(); }));

  // Without the beat the own timers tell again.
  fast.onNotification = nullptr;
  notifier.SetBeat(0);
  int const heard = fast.codes.size();
  EXPECT_TRUE(ProcessUntil([&] { return fast.codes.size() > heard; }));
}

TEST(TDisplayNotifierTest, PacedTimersRunInTheApplicationNotifiersBeatWhileThereIsOne)
{
  auto notifier = std::make_unique<TDisplayNotifier>();
  TDisplayNotifier::SetApplicationNotifier(notifier.get());
  int blinks = 0;
  int others = 0;
  TPacedTimer blink(300, [&] { ++blinks; });
  TPacedTimer other(250, [&] { ++others; });
  TPacedTimer odd(255, [] {});
  // Before the beat each has a timer of its own.
  EXPECT_FALSE(blink.IsPaced());
  EXPECT_TRUE(ProcessUntil([&] { return blinks > 0; }));

  notifier->SetBeat(10);
  blinks = 0;
  others = 0;
  EXPECT_TRUE(blink.IsPaced());
  EXPECT_TRUE(other.IsPaced());
  // A period the beat does not divide keeps its own timer.
  EXPECT_FALSE(odd.IsPaced());
  for (int beat = 0; beat < 29; ++beat)
    notifier->Beat();
  EXPECT_EQ(blinks, 0);
  EXPECT_EQ(others, 1);
  notifier->Beat();
  EXPECT_EQ(blinks, 1);
  // A call may destroy a paced timer that comes later in the same beat: that one is not called.
  std::unique_ptr<TPacedTimer> victim;
  int victimCalls = 0;
  TPacedTimer destroyer(10, [&] { victim.reset(); });
  victim = std::make_unique<TPacedTimer>(10, [&] { ++victimCalls; });
  EXPECT_TRUE(victim->IsPaced());
  notifier->Beat();
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(victimCalls, 0);
  for (int beat = 0; beat < 29; ++beat)
    notifier->Beat();
  EXPECT_EQ(blinks, 2);
  EXPECT_EQ(others, 2);

  // Without the beat, and once the notifier goes, the own timer runs again.
  notifier->SetBeat(0);
  EXPECT_FALSE(blink.IsPaced());
  notifier->SetBeat(10);
  notifier.reset();
  EXPECT_EQ(TDisplayNotifier::GetApplicationNotifier(), nullptr);
  EXPECT_FALSE(blink.IsPaced());
  int const heard = blinks;
  EXPECT_TRUE(ProcessUntil([&] { return blinks > heard; }));
}
