#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TPacedTimer.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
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

namespace
{
// The beat's schedule as it was counted before the notifier skipped idle beats: each rate and each
// paced timer counted every beat. The notifier must tell and call on exactly the same beats.
class TCountingModel
{
public:
  struct TRate
  {
    int beats = 0;
    QList<int> subscribers;
  };
  struct TTimer
  {
    int id;
    int periodBeats;
    int beats = 0;
  };
  std::function<void(int subscriber, int rate)> told;
  std::function<void(int timer)> called;

  void Subscribe(int subscriber, int rate)
  {
    if (!rates.contains(rate))
      rates[rate] = TRate();
    rates[rate].subscribers.append(subscriber);
  }
  void Unsubscribe(int subscriber, int rate)
  {
    if (!rates.contains(rate))
      return;
    rates[rate].subscribers.removeAll(subscriber);
    if (rates[rate].subscribers.isEmpty())
      rates.remove(rate);
  }
  void AddTimer(int id, int periodBeats) { timers.append({id, periodBeats}); }
  void RemoveTimer(int id)
  {
    for (int i = 0; i < timers.size(); ++i)
      if (timers[i].id == id)
        timers.removeAt(i--);
  }
  void Beat()
  {
    QList<int> due;
    for (auto it = rates.begin(); it != rates.end(); ++it)
      if (++it->beats >= it.key() * 4)
      {
        it->beats = 0;
        due.append(it.key());
      }
    for (int const rate : due)
      if (rates.contains(rate))
        for (int const subscriber : QList<int>(rates[rate].subscribers))
          if (rates.contains(rate) && rates[rate].subscribers.contains(subscriber))
            told(subscriber, rate);
    QList<int> ids;
    for (TTimer const& timer : timers)
      ids.append(timer.id);
    for (int const id : ids)
      for (TTimer& timer : timers)
        if (timer.id == id && ++timer.beats >= timer.periodBeats)
        {
          timer.beats = 0;
          called(id);
          break;
        }
  }

  // A hash like the notifier's: rates due on the same beat are told in the same order.
  QHash<int, TRate> rates;
  QList<TTimer> timers;
};

class TNumberedSubscriber : public IDisplaySubscriber
{
public:
  TNumberedSubscriber(int number, std::function<void(int, int)> told)
      : m_number(number), m_told(std::move(told))
  {
  }
  void DisplayNotification(int code) override { m_told(m_number, code); }
  void DisplayNotifierGone() override {}

private:
  int const m_number;
  std::function<void(int, int)> m_told;
};
} // namespace

TEST(TDisplayNotifierTest, TheBeatTellsAndCallsOnTheSameBeatsAsCountingEveryBeat)
{
  TDisplayNotifier notifier;
  TDisplayNotifier::SetApplicationNotifier(&notifier);
  notifier.SetBeat(10);
  TCountingModel model;
  int beat = 0;
  QList<QString> heard;
  QList<QString> expected;
  // Subscribers 0..99 and paced timers 0..59 on both sides. What each one does when told or called
  // depends only on who it is, the beat and its own side's state, so that both sides, if they agree,
  // make the same changes at the same moments: in the rates' turn and in the timers' turn of a beat.
  std::vector<std::unique_ptr<TNumberedSubscriber>> subscribers;
  std::map<int, std::unique_ptr<TPacedTimer>> timers;
  std::function<void(bool, int)> react;
  auto const periodOf = [](int timer) { return 10 * (1 + (timer * 7) % 60); };
  auto const hasTimer = [&](bool ours, int id)
  {
    if (ours)
      return timers.count(id) != 0;
    return std::any_of(model.timers.begin(), model.timers.end(),
                       [id](TCountingModel::TTimer const& timer) { return timer.id == id; });
  };
  auto const addTimer = [&](bool ours, int id)
  {
    if (hasTimer(ours, id))
      return;
    if (!ours)
    {
      model.AddTimer(id, periodOf(id) / 10);
      return;
    }
    timers[id] = std::make_unique<TPacedTimer>(periodOf(id),
                                               [&, id]
                                               {
                                                 heard << QStringLiteral("%1 timer %2").arg(beat).arg(id);
                                                 react(true, 1000 + id);
                                               });
  };
  auto const removeTimer = [&](bool ours, int id)
  {
    if (ours)
      timers.erase(id);
    else
      model.RemoveTimer(id);
  };
  auto const isSubscribed = [&](bool ours, int subscriber, int rate)
  {
    if (ours)
      return notifier.IsSubscribed(subscribers[size_t(subscriber)].get(), rate);
    return model.rates.contains(rate) && model.rates[rate].subscribers.contains(subscriber);
  };
  auto const subscribe = [&](bool ours, int subscriber, int rate)
  {
    if (isSubscribed(ours, subscriber, rate))
      return;
    if (ours)
      notifier.Subscribe(subscribers[size_t(subscriber)].get(), rate);
    else
      model.Subscribe(subscriber, rate);
  };
  auto const unsubscribe = [&](bool ours, int subscriber, int rate)
  {
    if (ours)
      notifier.Unsubscribe(subscribers[size_t(subscriber)].get(), rate);
    else
      model.Unsubscribe(subscriber, rate);
  };
  for (int n = 0; n < 100; ++n)
    subscribers.push_back(std::make_unique<TNumberedSubscriber>(
        n,
        [&](int subscriber, int rate)
        {
          heard << QStringLiteral("%1 rate %2 to %3").arg(beat).arg(rate).arg(subscriber);
          react(true, subscriber);
        }));
  model.told = [&](int subscriber, int rate)
  {
    expected << QStringLiteral("%1 rate %2 to %3").arg(beat).arg(rate).arg(subscriber);
    react(false, subscriber);
  };
  model.called = [&](int id)
  {
    expected << QStringLiteral("%1 timer %2").arg(beat).arg(id);
    react(false, 1000 + id);
  };
  react = [&](bool ours, int who)
  {
    if (beat % 37 == 0)
    {
      int const id = (who * 13 + beat) % 60;
      if (hasTimer(ours, id))
        removeTimer(ours, id);
      else
        addTimer(ours, id);
    }
    if (beat % 23 == 0)
    {
      int const subscriber = (who * 11 + beat) % 100;
      int const rate = 1 + (who + beat) % TDisplayNotifier::kMaxRate;
      if (isSubscribed(ours, subscriber, rate))
        unsubscribe(ours, subscriber, rate);
      else
        subscribe(ours, subscriber, rate);
    }
  };
  for (bool const ours : {true, false})
  {
    // Every rate from 1 to the largest, and a third of the timers.
    for (int rate = 1; rate <= TDisplayNotifier::kMaxRate; ++rate)
      subscribe(ours, rate % 100, rate);
    for (int id = 0; id < 60; id += 3)
      addTimer(ours, id);
  }
  for (beat = 1; beat <= 6000; ++beat)
  {
    for (bool const ours : {true, false})
    {
      // Changes between beats too.
      if (beat % 101 == 0)
        subscribe(ours, (beat / 101) % 100, 1 + beat % TDisplayNotifier::kMaxRate);
      if (beat % 211 == 0)
        removeTimer(ours, (beat / 211) % 60);
      if (beat % 97 == 0)
        addTimer(ours, (beat / 97) % 60);
      if (ours)
        notifier.Beat();
      else
        model.Beat();
    }
  }
  timers.clear();
  for (auto& subscriber : subscribers)
    notifier.UnsubscribeAll(subscriber.get());
  TDisplayNotifier::SetApplicationNotifier(nullptr);
  ASSERT_GT(heard.size(), 10000);
  EXPECT_EQ(heard, expected);
}
