/*
 * Tests a thread class built on Qt threads: unique ids, a registry that finds a thread by id,
 * starting, waiting and adopting threads made elsewhere. Most tests drive a probe whose body
 * reports what it sees and then holds until released, which fixes the moments when the thread is
 * surely running. An id exists from construction on, while the registry entry comes with starting,
 * adopting or an explicit call and ends at the latest with the object. Two table tests at the end
 * cover plain mappings.
 */
#include "core/runtime/TThread.h"

#include "core/runtime/TThreadEvent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThreadPool>

#include <atomic>
#include <climits>

namespace
{
constexpr unsigned long kGenerousMs = 10000;

// Its body begins, reports its id and waits to be released.
class TProbeThread : public TThread
{
public:
  TProbeThread() : TThread("ProbeThread") {}
  // Releasing and waiting must happen here, not in a base class: the body uses both events, and
  // they are destroyed as soon as this destructor returns. It also lets a test leave early without
  // a stuck thread.
  ~TProbeThread() override
  {
    release.SetTrue();
    WaitForEnd(ULONG_MAX);
  }

  int MainLoop() override
  {
    seenId = CurrentThreadUniqueId();
    seenIsMain = IsMainThread();
    // Signalled after the two fields are stored, so whoever waits for begun can read them.
    begun.SetTrue();
    release.WaitForIt(kGenerousMs);
    return 5;
  }

  TThreadEvent begun;
  TThreadEvent release;
  // Both starting values contradict what the tests expect, so a body that never ran cannot pass.
  std::atomic<int> seenId{-1};
  std::atomic<bool> seenIsMain{true};
};

TEST(TThreadTest, IdsAreUniqueIncreasingAndNeverReused)
{
  int first;
  {
    // The thread is never started; construction alone assigns the id.
    TThread a("A");
    first = a.GetUniqueId();
    EXPECT_GT(first, 0);
  }
  TThread b("B");
  TThread c("C");
  // The destroyed thread's id is not given out again. The exact step of 1 holds as long as no
  // other TThread is made in between.
  EXPECT_EQ(b.GetUniqueId(), first + 1);
  EXPECT_EQ(c.GetUniqueId(), first + 2);
  EXPECT_STREQ(b.GetName(), "B");
  EXPECT_EQ(b.objectName(), QStringLiteral("B"));
}

TEST(TThreadTest, RunningThreadIsListedAndKnowsItself)
{
  TThreadUniqueId id;
  {
    TProbeThread thread;
    id = thread.GetUniqueId();
    EXPECT_EQ(thread.GetSystemThreadId(), nullptr);
    // An unstarted thread has an id but cannot be looked up by it yet.
    EXPECT_EQ(TThread::ThreadFromUniqueId(id), nullptr);

    ASSERT_TRUE(thread.SetupAndRun());
    ASSERT_TRUE(thread.WaitStarted());
    EXPECT_NE(thread.GetSystemThreadId(), nullptr);
    EXPECT_EQ(TThread::ThreadFromUniqueId(id), &thread);
    ASSERT_TRUE(thread.begun.WaitForIt(kGenerousMs));
    EXPECT_EQ(thread.seenId.load(), id.GetValue());
    EXPECT_FALSE(thread.seenIsMain.load());

    thread.release.SetTrue();
    EXPECT_TRUE(thread.WaitForEnd(kGenerousMs));
    EXPECT_TRUE(thread.IsTerminated());
    // A finished thread stays listed until it is destroyed.
    EXPECT_EQ(TThread::ThreadFromUniqueId(id), &thread);
  }
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), nullptr);
}

// Qt names a new thread (through the locale's codec) before its body; a process ending in that
// window destroyed the codec under the thread. Starting returns only once the body runs, past any
// slow part of Qt's own start-up, stood for here by a slow receiver of `started`.
TEST(TThreadTest, StartingReturnsOnceTheThreadIsPastQtsOwnStartUp)
{
  TProbeThread thread;
  std::atomic<bool> startUpDone{false};
  // The signal is emitted on the new thread, and the direct connection runs the lambda there,
  // where its sleep delays the start-up. A queued call would need an event loop, which the test
  // does not run.
  QObject::connect(
      &thread, &QThread::started, &thread,
      [&startUpDone]
      {
        QThread::msleep(100);
        startUpDone = true;
      },
      Qt::DirectConnection);
  ASSERT_TRUE(thread.SetupAndRun());
  // SetupAndRun returning before the 100 ms have passed would find this still false.
  EXPECT_TRUE(startUpDone.load());
}

TEST(TThreadTest, MainThreadAndForeignThreads)
{
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(QThread::currentThread(), g_qtMainThread);

  TThreadUniqueId const mainId = CurrentThreadUniqueId();
  EXPECT_NE(mainId.GetValue(), 0);
  EXPECT_EQ(CurrentThreadUniqueId(), mainId);
  // The object for the current thread must really be a TThread here, as the cast is unchecked.
  auto* mainThread = static_cast<TThread*>(TThread::CurrentThread());
  EXPECT_EQ(mainThread->GetUniqueId(), mainId);
  EXPECT_STREQ(mainThread->GetName(), "MainThread");
  EXPECT_EQ(TThread::ThreadFromUniqueId(mainId), mainThread);

  // A thread of a Qt pool is no TThread.
  std::atomic<int> poolId{-1};
  std::atomic<bool> poolIsMain{true};
  QThreadPool pool;
  pool.start(
      [&]
      {
        poolId = CurrentThreadUniqueId().GetValue();
        poolIsMain = IsMainThread();
      });
  ASSERT_TRUE(pool.waitForDone(static_cast<int>(kGenerousMs)));
  // Threads that are no TThread get 0, which no object can have because ids start above it; the
  // initial -1 tells this from a task that did not run.
  EXPECT_EQ(poolId.load(), 0);
  EXPECT_FALSE(poolIsMain.load());
}

TEST(TThreadTest, AdoptedThreadIsListedAtOnceAndNotWaitedFor)
{
  TThread* adopted = nullptr;
  TThreadUniqueId id;
  QThreadPool pool;
  std::atomic<int> seenInside{-1};
  pool.start(
      [&]
      {
        adopted = new TThread(nullptr);
        // Takes over the running pool thread, gives it the name left null at construction, and
        // lists it without a start or a separate Register.
        adopted->InitAsCurrentThread("Adopted");
        id = adopted->GetUniqueId();
        seenInside = CurrentThreadUniqueId().GetValue();
      });
  // The plain variables adopted and id are written on the pool thread, so they may be read only
  // after this wait.
  ASSERT_TRUE(pool.waitForDone(static_cast<int>(kGenerousMs)));
  EXPECT_EQ(seenInside.load(), id.GetValue());
  EXPECT_STREQ(adopted->GetName(), "Adopted");
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), adopted);
  // The adopted thread is still alive in the pool: the destructor must not wait for it.
  delete adopted;
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), nullptr);
}

TEST(TThreadTest, RegisterAppendsAndUnregisterRemovesOne)
{
  TThread thread("Listed");
  TThreadUniqueId const id = thread.GetUniqueId();
  // Removing a thread that is not listed has no effect.
  thread.Unregister();
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), nullptr);
  thread.Register();
  // The second call adds a second entry instead of being ignored, so one removal leaves the thread
  // findable and only the next one takes it out.
  thread.Register();
  thread.Unregister();
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), &thread);
  thread.Unregister();
  EXPECT_EQ(TThread::ThreadFromUniqueId(id), nullptr);
}

TEST(TThreadTest, WorkThreadRunsItsCallbackOnce)
{
  std::atomic<int> calls{0};
  int first = 1;
  int second = 2;
  struct TSeen
  {
    std::atomic<int>* calls;
    void* first = nullptr;
    void* second = nullptr;
  } seen{&calls};
  // The callback is a plain function pointer, so its lambda can capture nothing and reaches the
  // local struct through this static pointer.
  static TSeen* s_seen;
  s_seen = &seen;
  TWorkThread thread(
      [](void* a, void* b)
      {
        s_seen->first = a;
        s_seen->second = b;
        ++*s_seen->calls;
      },
      &first, &second);
  EXPECT_STREQ(thread.GetName(), "WorkThread");
  ASSERT_TRUE(thread.SetupAndRun(QThread::NormalPriority, 0));
  // The callback's results are read only after the thread has ended.
  ASSERT_TRUE(thread.WaitForEnd(kGenerousMs));
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(seen.first, &first);
  EXPECT_EQ(seen.second, &second);
}

TEST(TThreadTest, FailedStartIsReportedAndWaitStartedDoesNotHang)
{
  TProbeThread thread;
  // Below the system's minimum stack: the thread cannot be created.
  EXPECT_FALSE(thread.SetupAndRun(QThread::NormalPriority, 1024));
  // After a failed start this must return false at once, not wait for a body that will never run.
  EXPECT_FALSE(thread.WaitStarted());
  EXPECT_EQ(TThread::ThreadFromUniqueId(thread.GetUniqueId()), nullptr);

  // Never started at all. Its destructor waits without a limit, so that wait too has to return for
  // a thread that does not run.
  TProbeThread never;
  EXPECT_FALSE(never.WaitStarted());
}

TEST(TThreadTest, WaitForEndTimesOutWhileTheThreadRuns)
{
  TProbeThread thread;
  ASSERT_TRUE(thread.SetupAndRun());
  ASSERT_TRUE(thread.begun.WaitForIt(kGenerousMs));
  QElapsedTimer timer;
  timer.start();
  // The body holds on its release event for far longer than 100 ms, so the wait has to expire; the
  // destructor releases it afterwards.
  EXPECT_FALSE(thread.WaitForEnd(100));
  EXPECT_GE(timer.elapsed(), 95);
  EXPECT_FALSE(thread.IsTerminated());
}

TEST(TThreadTest, ThreadCountFromMode)
{
  struct TCase
  {
    int mode;
    int ideal;
    int expected;
  };
  // Negative modes are shares of the ideal count: on 8 cores -2 gives half, -3 three quarters, -4
  // all but one, -5 all and -6 a quarter. Shares round down, as 9 halves to 4, but never below 1.
  // Positive modes are direct counts capped at the ideal, so 12 becomes 8, while 0 and the
  // unassigned -8 give 1.
  TCase const cases[] = {
      {-1, 8, 1}, {-2, 8, 4}, {-3, 8, 6}, {-4, 8, 7}, {-5, 8, 8}, {-6, 8, 2},
      {-7, 8, 3}, {12, 8, 8}, {3, 8, 3},  {0, 8, 1},  {-8, 8, 1}, {-6, 2, 1},
      {-3, 2, 1}, {-7, 2, 1}, {-2, 1, 1}, {-5, 1, 1}, {-4, 1, 1}, {-2, 9, 4},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", ideal " << c.ideal);
    EXPECT_EQ(GetThreadCountFromMode(static_cast<EMultitaskingMode>(c.mode), c.ideal), c.expected);
  }
  int const ideal = QThread::idealThreadCount();
  EXPECT_EQ(GetThreadCountFromMode(EMultitaskingAllCores), ideal);
}

TEST(TThreadTest, PriorityAndStatusMappings)
{
  // In Qt's numbering 3 is NormalPriority and 0 is IdlePriority.
  EXPECT_EQ(LogicalToSystemPriority(EAbstractThreadPriorityNormal), 3);
  EXPECT_EQ(LogicalToSystemPriority(static_cast<EAbstractThreadPriority>(1)), 0);
  EXPECT_EQ(LogicalToSystemPriority(static_cast<EAbstractThreadPriority>(3)), 0);

  struct TCase
  {
    int status;
    int expected;
  };
  // The bit 0x20 is tested first: combined with 0x20000 it still gives 2. Alone, 0x20000 gives 1,
  // no bits give 0, and the other two values give 3.
  TCase const cases[] = {{0, 0}, {0x20, 2}, {0x20 | 0x20000, 2}, {0x20000, 1}, {0x1, 3}, {0x40000, 3}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "status " << c.status);
    EXPECT_EQ(StatusToCommand(static_cast<EProgress>(c.status)), c.expected);
  }
}
} // namespace
