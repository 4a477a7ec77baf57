#include "platform/ambrel/ApplicationEvents.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class TSlotTarget : public QObject
{
  Q_OBJECT

public:
  int calls = 0;
  qint64 calledAfterMs = -1;
  QElapsedTimer clock;

public slots:
  void _Ping()
  {
    ++calls;
    calledAfterMs = clock.elapsed();
  }
  void _WithArgument(int) {}
};

class TCountingTarget : public QObject
{
  Q_OBJECT

public:
  explicit TCountingTarget(int* shared) : m_shared(shared) {}
  int calls = 0;

public slots:
  void _Ping()
  {
    ++calls;
    ++*m_shared;
  }

private:
  int* m_shared;
};

} // namespace

TEST(ApplicationEventsTest, SlotRunsAfterTheCurrentEventNotDuringTheCall)
{
  TSlotTarget target;
  ASSERT_TRUE(CallSlotAsync(&target, "_Ping"));
  ASSERT_TRUE(CallSlotAsync(&target, "_Ping()"));
  EXPECT_EQ(target.calls, 0);
  EXPECT_TRUE(ProcessUntil([&] { return target.calls == 2; }));
}

TEST(ApplicationEventsTest, DelayedSlotWaitsAtLeastItsDelay)
{
  TSlotTarget target;
  target.clock.start();
  ASSERT_TRUE(CallSlotAsync(&target, "_Ping", 200));
  EXPECT_TRUE(ProcessUntil([&] { return target.calls == 1; }));
  EXPECT_GE(target.calledAfterMs, 200);
}

TEST(ApplicationEventsTest, UnknownSlotsAndSlotsWithArgumentsAreRefused)
{
  TSlotTarget target;
  EXPECT_FALSE(CallSlotAsync(&target, "_Missing"));
  EXPECT_FALSE(CallSlotAsync(&target, "_WithArgument"));
  EXPECT_FALSE(CallSlotAsync(nullptr, "_Ping"));
}

TEST(ApplicationEventsTest, NothingIsCalledOnATargetThatIsGone)
{
  // The slot counts into shared storage, so a call on the freed target would show in the count even
  // where no sanitizer watches the memory.
  int calls = 0;
  auto* gone = new TCountingTarget(&calls);
  TCountingTarget kept(&calls);
  ASSERT_TRUE(CallSlotAsync(gone, "_Ping"));
  ASSERT_TRUE(CallSlotAsync(gone, "_Ping", 50));
  ASSERT_TRUE(CallSlotAsync(&kept, "_Ping"));
  ASSERT_TRUE(CallSlotAsync(&kept, "_Ping", 50));
  delete gone;
  // The kept target's calls were asked for after the others with the same delays: once both have
  // run, the gone target's would have come due too.
  EXPECT_TRUE(ProcessUntil([&] { return kept.calls == 2; }));
  EXPECT_EQ(calls, 2);
}

TEST(ApplicationEventsTest, ProcessesPostedEventsCountTimesOnTheMainThreadOnly)
{
  TSlotTarget target;
  QMetaObject::invokeMethod(&target, "_Ping", Qt::QueuedConnection);
  ProcessApplicationEvents("test", 0);
  EXPECT_EQ(target.calls, 0);

  std::thread worker([] { ProcessApplicationEvents("worker", 1); });
  worker.join();
  EXPECT_EQ(target.calls, 0);

  ProcessApplicationEvents("test", 1, QEventLoop::ExcludeUserInputEvents);
  EXPECT_EQ(target.calls, 1);
}

TEST(ApplicationEventsTest, AWaitRunsTheThreadsMessagesForItsTimeAndSleepsWithoutAnEventLoop)
{
  TSlotTarget target;
  QMetaObject::invokeMethod(&target, "_Ping", Qt::QueuedConnection);
  QElapsedTimer waited;
  waited.start();
  WaitWhileProcessingApplicationEvents(50);
  EXPECT_GE(waited.elapsed(), 50);
  EXPECT_EQ(target.calls, 1) << "a message posted before the wait ran during it";

  // A thread of its own without an event loop only sleeps; the main thread's message stays queued.
  QMetaObject::invokeMethod(&target, "_Ping", Qt::QueuedConnection);
  std::thread worker([] { WaitWhileProcessingApplicationEvents(5); });
  worker.join();
  EXPECT_EQ(target.calls, 1);
  WaitWhileProcessingApplicationEvents(0);
  EXPECT_EQ(target.calls, 1) << "no time, no wait";
}

#include "ApplicationEventsTest.moc"
