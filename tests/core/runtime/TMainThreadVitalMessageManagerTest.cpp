/*
 * Exercises the queue through which worker threads have messages and procedures run on the main
 * thread. A worker's post queues the message and sends an event; the test thread plays the main
 * thread and pumps events through a host object that counts them. An execution lock holds queued
 * messages back until it is lowered, and a sender may withdraw a message that has not begun.
 * Messages often live on the stack of their test, so deletion, time-out and completion events are
 * checked along with the order of execution.
 */
#include "core/runtime/TMainThreadVitalMessageManager.h"

#include "MainThreadHost.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <atomic>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A time limit far beyond what the pumping takes, for calls whose time-out is not under test.
constexpr unsigned long kGenerousMs = 10000;

// Appends its tag to a shared record when it runs on the main thread.
class TRecordingMessage : public TAbstractMainThreadVitalMessage
{
public:
  // Keeps a reference to the record, so the record must outlive the message, also while it is
  // still queued.
  TRecordingMessage(std::string tag, std::vector<std::string>& record, EAutoDelete autoDelete)
      : TAbstractMainThreadVitalMessage(autoDelete), m_tag(std::move(tag)), m_record(record)
  {
  }
  ~TRecordingMessage() override { ++s_deleted; }
  void OnReception() override
  {
    ranOnMain = IsMainThread();
    // Needs no lock, since messages run on the main thread and the tests read the record there
    // too.
    m_record.push_back(m_tag);
  }

  bool ranOnMain = false;
  // Counts over the whole run of the program and is not reset, so tests compare differences.
  static std::atomic<int> s_deleted;

private:
  std::string m_tag;
  std::vector<std::string>& m_record;
};
std::atomic<int> TRecordingMessage::s_deleted{0};

TEST(TMainThreadVitalMessageManagerTest, WorkerMessagesRunInOrderOnTheFirstExecuteEvent)
{
  TMainThreadHost host;
  std::vector<std::string> record;
  int const deletedBefore = TRecordingMessage::s_deleted;
  std::thread worker(
      [&]
      {
        for (char const* tag : {"A", "B", "C"})
          g_mainThreadVitalMessageManager.PostOrExecute(new TRecordingMessage(tag, record, EAutoDeleteItems));
      });
  worker.join();
  // The worker is done and joined, so posting did not wait for execution; nothing runs until this
  // thread handles events.
  EXPECT_TRUE(record.empty());
  // Each of the three posts sends an event of its own.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.executeEvents == 3; }));
  EXPECT_EQ(record, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(TRecordingMessage::s_deleted - deletedBefore, 3);
}

TEST(TMainThreadVitalMessageManagerTest, PostAloneQueuesWithoutAnEvent)
{
  TMainThreadHost host;
  std::vector<std::string> record;
  // Lives on the stack and is therefore marked as not to be deleted by the manager.
  TRecordingMessage message("P", record, ENoAutoDelete);
  g_mainThreadVitalMessageManager.Post(&message);
  // Delivers whatever events are pending, which shows that Post sent none. A caller of Post has to
  // see to the execution itself.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(host.executeEvents, 0);
  EXPECT_TRUE(record.empty());
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(record, (std::vector<std::string>{"P"}));
  EXPECT_TRUE(message.ranOnMain);
}

// Fails in its handler, as a message whose work meets a full disk would.
class TFailingMessage : public TAbstractMainThreadVitalMessage
{
public:
  explicit TFailingMessage(EAutoDelete autoDelete) : TAbstractMainThreadVitalMessage(autoDelete) {}
  ~TFailingMessage() override { ++s_deleted; }
  void OnReception() override { throw std::runtime_error("handler failed"); }
  static std::atomic<int> s_deleted;
};
std::atomic<int> TFailingMessage::s_deleted{0};

// An exception from a handler must not leave the manager. The completion event is set all the
// same, or a waiting sender would hang, and an auto-deleted message is still deleted.
TEST(TMainThreadVitalMessageManagerTest, FailingHandlerStillReleasesItsSenderAndIsDeleted)
{
  TMainThreadHost host;
  TThreadEvent done(false);
  TFailingMessage waited(ENoAutoDelete);
  waited.completionEvent = &done;
  EXPECT_NO_THROW(g_mainThreadVitalMessageManager.Execute(&waited));
  EXPECT_TRUE(done.IsSet());

  int const deletedBefore = TFailingMessage::s_deleted;
  std::thread worker(
      [] { g_mainThreadVitalMessageManager.PostOrExecute(new TFailingMessage(EAutoDeleteItems)); });
  worker.join();
  EXPECT_TRUE(TMainThreadHost::PumpUntil([&] { return TFailingMessage::s_deleted == deletedBefore + 1; }));
}

TEST(TMainThreadVitalMessageManagerTest, OnTheMainThreadPostOrExecuteRunsAtOnceEvenWhenLocked)
{
  TMainThreadHost host;
  std::vector<std::string> record;
  TThreadEvent done(false);
  {
    TMainThreadVitalMessageManager::TScopedLock lock(g_mainThreadVitalMessageManager);
    TRecordingMessage message("M", record, ENoAutoDelete);
    message.completionEvent = &done;
    // On the main thread the message runs inside this call, lock or no lock, and its completion
    // event is set before the call returns. Queueing it here could block a caller that waits on
    // its own thread.
    g_mainThreadVitalMessageManager.PostOrExecute(&message);
    EXPECT_EQ(record, (std::vector<std::string>{"M"}));
    EXPECT_TRUE(done.IsSet());
  }
  // Ending the guard does not free the lock at once; that happens when the event it sends is
  // handled.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.unlockEvents == 1; }));
  EXPECT_EQ(host.executeEvents, 0);
  // The lock is free again: a queued message runs.
  TRecordingMessage after("N", record, ENoAutoDelete);
  g_mainThreadVitalMessageManager.Post(&after);
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(record, (std::vector<std::string>{"M", "N"}));
}

TEST(TMainThreadVitalMessageManagerTest, ScopedLockHoldsWorkerMessagesUntilItsUnlockEvent)
{
  TMainThreadHost host;
  std::vector<std::string> record;
  // Held by pointer so that the guard can be ended in the middle of the test.
  auto lock = std::make_unique<TMainThreadVitalMessageManager::TScopedLock>(g_mainThreadVitalMessageManager);
  std::thread worker(
      [&] {
        g_mainThreadVitalMessageManager.PostOrExecute(new TRecordingMessage("W", record, EAutoDeleteItems));
      });
  worker.join();
  // The execute event is handled while the lock is up, so it finds the message and leaves it
  // queued.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.executeEvents == 1; }));
  EXPECT_TRUE(record.empty());

  lock.reset();
  // The guard's end has merely sent the unlock event. Handling that event lowers the lock and runs
  // what was held back, with no further execute event.
  EXPECT_TRUE(record.empty());
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.unlockEvents == 1; }));
  EXPECT_EQ(record, (std::vector<std::string>{"W"}));
}

// Raises the lock while it runs: the rest of the queue waits for the lock to fall again.
class TLockingMessage : public TAbstractMainThreadVitalMessage
{
public:
  explicit TLockingMessage(std::vector<std::string>& record)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), m_record(record)
  {
  }
  void OnReception() override
  {
    m_record.push_back("lock");
    // Raised without a guard, so the test has to lower it again itself, or messages of later tests
    // would stay queued.
    g_mainThreadVitalMessageManager.IncrementExecutionLock();
  }

private:
  std::vector<std::string>& m_record;
};

TEST(TMainThreadVitalMessageManagerTest, MessageThatRaisesTheLockStopsTheRun)
{
  TMainThreadHost host;
  std::vector<std::string> record;
  // Declared before the posts and kept on the stack, so it must be out of the queue before the
  // test ends; the withdrawal takes care of that.
  TRecordingMessage withdrawn("withdrawn", record, ENoAutoDelete);
  g_mainThreadVitalMessageManager.Post(new TLockingMessage(record));
  g_mainThreadVitalMessageManager.Post(&withdrawn);
  g_mainThreadVitalMessageManager.Post(new TRecordingMessage("after", record, EAutoDeleteItems));
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(record, (std::vector<std::string>{"lock"}));
  // Held back by the lock, it has not begun: its sender can still take it back.
  EXPECT_TRUE(g_mainThreadVitalMessageManager.Withdraw(&withdrawn));
  // Lowering the lock to zero runs the rest of the queue within the call, without any event being
  // pumped.
  g_mainThreadVitalMessageManager.DecrementExecutionLock();
  EXPECT_EQ(record, (std::vector<std::string>{"lock", "after"}));
}

TEST(TMainThreadVitalMessageManagerTest, WaitForExecutionRoundsUpToWholeSlices)
{
  struct TCase
  {
    unsigned long ms;
    qint64 atLeast;
  };
  // The wait goes in slices of about 100 ms. 0 ms still takes one slice and 250 ms takes three,
  // about 300 ms. The bounds lie 5 and 10 ms lower to allow for timer tolerance.
  TCase const cases[] = {{0, 95}, {250, 290}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.ms << " ms");
    TThreadEvent never(false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TMainThreadVitalMessageManager::WaitForExecution(never, c.ms));
    EXPECT_GE(timer.elapsed(), c.atLeast);
  }
  TThreadEvent set(true);
  EXPECT_TRUE(TMainThreadVitalMessageManager::WaitForExecution(set, 0));
  TThreadEvent later(false);
  std::thread setter([&] { later.SetTrue(); });
  // Rounding the largest value up must not wrap round to a small one, which would end the wait
  // early with false. The setter may come before or after the start of the wait; both must give
  // true.
  EXPECT_TRUE(TMainThreadVitalMessageManager::WaitForExecution(later, ULONG_MAX));
  setter.join();
}

// Returns 42 whatever the argument holds; the argument serves to count the calls.
int Triple(void* argument)
{
  auto* value = static_cast<std::atomic<int>*>(argument);
  ++*value;
  return 3 * 14;
}

TEST(TMainThreadVitalMessageManagerTest, ProcOnTheMainThreadRunsAtOnceWithoutPosting)
{
  TMainThreadHost host;
  std::atomic<int> calls{0};
  bool executed = false;
  // A time limit of 0 does no harm here, as the procedure is called directly and nothing is waited
  // for.
  EXPECT_EQ(ExecuteMainThreadProc(&Triple, &calls, 0, &executed), 42);
  EXPECT_TRUE(executed);
  EXPECT_EQ(calls.load(), 1);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(host.executeEvents, 0);
}

TEST(TMainThreadVitalMessageManagerTest, ProcFromAWorkerRunsOnTheMainThread)
{
  TMainThreadHost host;
  std::atomic<int> calls{0};
  std::atomic<int> result{0};
  std::atomic<bool> executed{false};
  std::atomic<bool> finished{false};
  std::thread worker(
      [&]
      {
        bool flag = false;
        result = ExecuteMainThreadProc(
            [](void* argument)
            {
              EXPECT_TRUE(IsMainThread());
              return Triple(argument);
            },
            &calls, kGenerousMs, &flag);
        executed = flag;
        // Set last, so that result and executed are already stored when the main thread sees it.
        finished = true;
      });
  // Events must be pumped before the join. Joining first would keep this thread from running the
  // procedure its worker is waiting for.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_TRUE(executed.load());
  EXPECT_EQ(calls.load(), 1);
}

// The message lives on the worker's stack and its argument too: once the worker has given up,
// neither may be touched again.
TEST(TMainThreadVitalMessageManagerTest, TimedOutProcIsWithdrawnAndNeverRuns)
{
  TMainThreadHost host;
  // Static so that the lambda can reach it without a capture, which a plain function pointer does
  // not allow. It is set to zero separately because the initialiser runs just once, even if the
  // test is repeated.
  static std::atomic<int> s_calls{0};
  s_calls = 0;
  std::atomic<int> result{-1};
  std::atomic<bool> executed{false};
  QElapsedTimer timer;
  timer.start();
  // The main thread handles no events meanwhile.
  std::thread worker(
      [&]
      {
        auto argument = std::make_unique<int>(5);
        bool flag = false;
        result = ExecuteMainThreadProc(
            [](void* a)
            {
              ++s_calls;
              return *static_cast<int*>(a);
            },
            argument.get(), 150, &flag);
        executed = flag;
      });
  // Joining without pumping is what makes the worker run out of time.
  worker.join();
  EXPECT_GE(timer.elapsed(), 150);
  // The start value -1 shows that the worker really stored the 0 returned on time-out.
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(executed.load());
  // Its execute event still arrives and finds nothing to run.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.executeEvents == 1; }));
  EXPECT_EQ(s_calls.load(), 0);
}

// A procedure the main thread has begun when its caller's time runs out is waited for: the caller
// gets its result and its argument stays alive until the end.
TEST(TMainThreadVitalMessageManagerTest, ProcAlreadyRunningAtTimeOutIsWaitedFor)
{
  TMainThreadHost host;
  std::atomic<int> result{-1};
  std::atomic<bool> executed{false};
  std::atomic<bool> finished{false};
  std::thread worker(
      [&]
      {
        auto argument = std::make_unique<int>(17);
        bool flag = false;
        result = ExecuteMainThreadProc(
            [](void* a)
            {
              // Long enough for the caller's 100 ms to pass while it runs.
              TThreadEvent never(false);
              // Nobody sets this event, so the wait simply takes its 600 ms, well past the
              // caller's limit.
              never.WaitForIt(600);
              return *static_cast<int*>(a);
            },
            argument.get(), 100, &flag);
        executed = flag;
        finished = true;
      });
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return finished.load(); }));
  worker.join();
  // The argument is freed when the worker's lambda ends. Reading 17 from it shows that the caller
  // was still waiting, and executed is true although the time limit had passed.
  EXPECT_EQ(result.load(), 17);
  EXPECT_TRUE(executed.load());
}

TEST(TMainThreadVitalMessageManagerTest, WithdrawTakesOnlyQueuedMessages)
{
  std::vector<std::string> record;
  TRecordingMessage queued("Q", record, ENoAutoDelete);
  TRecordingMessage other("O", record, ENoAutoDelete);
  g_mainThreadVitalMessageManager.Post(&queued);
  g_mainThreadVitalMessageManager.Post(&other);
  EXPECT_TRUE(g_mainThreadVitalMessageManager.Withdraw(&queued));
  // The first call took the message out, so there is nothing left to withdraw. The last check does
  // the same for a message that has already run. A false result thus tells the sender that the
  // message is not in the queue, not why.
  EXPECT_FALSE(g_mainThreadVitalMessageManager.Withdraw(&queued));
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(record, (std::vector<std::string>{"O"}));
  EXPECT_FALSE(g_mainThreadVitalMessageManager.Withdraw(&other));
}

// Messages of different workers may mix freely; what must hold is the order within each worker.
TEST(TMainThreadVitalMessageManagerTest, ManyWorkersEachKeepTheirOrder)
{
  constexpr int kWorkers = 4;
  constexpr int kEach = 200;
  TMainThreadHost host;
  std::vector<std::string> record;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back(
        [&, w]
        {
          for (int i = 0; i < kEach; ++i)
            g_mainThreadVitalMessageManager.PostOrExecute(
                new TRecordingMessage(std::to_string(w) + ":" + std::to_string(i), record, EAutoDeleteItems));
        });
  // Every message sends one event, so 800 events mean that all posts have been made and handled.
  ASSERT_TRUE(TMainThreadHost::PumpUntil([&] { return host.executeEvents == kWorkers * kEach; }));
  for (auto& t : workers)
    t.join();
  ASSERT_EQ(record.size(), static_cast<size_t>(kWorkers * kEach));
  // Holds the index expected next from each worker. The tag 2:17 means worker 2, message 17, and
  // is right if next[2] is 17.
  std::vector<int> next(kWorkers, 0);
  for (std::string const& tag : record)
  {
    int const w = std::stoi(tag.substr(0, tag.find(':')));
    int const i = std::stoi(tag.substr(tag.find(':') + 1));
    EXPECT_EQ(i, next[w]);
    // Continues from the index found, so a single gap is reported once and not for every message
    // after it.
    next[w] = i + 1;
  }
}

TEST(TMainThreadVitalMessageManagerTest, CustomEventTypesAreAllocatedOnce)
{
  // The slot remembers the type: -1 stands for none yet, and a filled slot makes the next call
  // return the same number. A different slot gets a different type.
  int slot = -1;
  int const type = RegisterNewCustomEventType(&slot, "EvTest");
  EXPECT_GE(type, QEvent::User);
  EXPECT_EQ(slot, type);
  EXPECT_EQ(RegisterNewCustomEventType(&slot, "EvTest"), type);
  int other = -1;
  EXPECT_NE(RegisterNewCustomEventType(&other, "EvOther"), type);

  EXPECT_EQ(EvExecuteMainThreadVitalMessages::Type(), EvExecuteMainThreadVitalMessages::Type());
  EXPECT_NE(EvExecuteMainThreadVitalMessages::Type(), EvDecreaseMainThreadVitalMessageLock::Type());
  EXPECT_EQ(EvExecuteMainThreadVitalMessages().type(), EvExecuteMainThreadVitalMessages::Type());

  EXPECT_STREQ(LogCustomEvent().categoryName(), "Log.CustomEvent");
  EXPECT_TRUE(LogCustomEvent().isWarningEnabled());
  EXPECT_FALSE(LogCustomEvent().isDebugEnabled());
}
} // namespace
