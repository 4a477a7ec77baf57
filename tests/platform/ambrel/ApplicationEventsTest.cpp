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
  auto* target = new TSlotTarget;
  ASSERT_TRUE(CallSlotAsync(target, "_Ping"));
  ASSERT_TRUE(CallSlotAsync(target, "_Ping", 50));
  delete target;
  // Long enough for both calls to have come due; a call on the freed target is a fault ASan reports.
  QDeadlineTimer const deadline(300);
  while (!deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  SUCCEED();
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

#include "ApplicationEventsTest.moc"
