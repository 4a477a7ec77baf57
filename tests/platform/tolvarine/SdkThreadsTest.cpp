/*
 * Drives real threads through the SDK's thread, semaphore, lock and atomic wrappers and compares
 * the results with what the system reports. A probe thread publishes its name and scheduling once
 * per round, with one semaphore ending a round and another starting the next. Two more thread
 * types check destruction while the body still runs, from another thread and from the body itself.
 * Expectations for real-time levels depend on a permission tried at run time, and those for
 * self-destruction on NDEBUG.
 */
#include "platform/tolvarine/SdkThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <sched.h>
#include <thread>

using namespace Tolvarine;

namespace
{
// Waits for a go, then reports the scheduling it runs under, until told to stop.
class TProbeThread : public FThread
{
public:
  explicit TProbeThread(char8 const* name = "probe") : FThread(name) {}
  // The flag is set before the signal, so the woken body sees it and returns. The join has to
  // happen here, because the members the body uses are destroyed once this destructor's own body
  // ends.
  ~TProbeThread() override
  {
    m_stop = true;
    m_go.signal(1);
    waitDead();
  }

  // The first round needs no go, so it shows the scheduling in force when the body begins. After
  // m_done is signalled the fields hold still until Next.
  int32 entry() override
  {
    for (;;)
    {
      pthread_getname_np(pthread_self(), m_name, sizeof(m_name));
      sched_param parameter{};
      pthread_getschedparam(pthread_self(), &m_policy, &parameter);
      m_schedulingPriority = parameter.sched_priority;
      m_done.signal(1);
      if (!m_go.wait(-1) || m_stop)
        return 7;
    }
  }

  // The scheduling the thread reports at its next round.
  void Probe(int& policy, int& priority)
  {
    // Each round gives one count, so a second Probe without Next in between would run into the
    // time limit. A failed ASSERT_TRUE leaves only this function, not the test that called it.
    ASSERT_TRUE(m_done.wait(60000));
    policy = m_policy;
    priority = m_schedulingPriority;
  }
  void Next() { m_go.signal(1); }

  FSemaphore m_go, m_done;
  std::atomic<bool> m_stop{false};
  int m_policy = -1;
  int m_schedulingPriority = -1;
  char m_name[32] = {};

  // Creates both semaphores while the probe is constructed, so they exist before run can start the
  // body. It must stay declared after them, since members are initialized in declaration order.
  struct TCreate
  {
    TCreate(FSemaphore& a, FSemaphore& b)
    {
      a.create(0);
      b.create(0);
    }
  } m_create{m_go, m_done};
};

// Whether this process may put a thread under SCHED_RR (CAP_SYS_NICE or a real-time limit).
bool MayUseRealTime()
{
  bool permitted = false;
  // Tried on a thread of its own, so a granted policy ends with that thread and the test's thread
  // keeps its scheduling.
  std::thread(
      [&]
      {
        sched_param wanted{};
        wanted.sched_priority = 35;
        permitted = pthread_setschedparam(pthread_self(), SCHED_RR, &wanted) == 0;
      })
      .join();
  return permitted;
}
} // namespace

TEST(SdkThreadsTest, PriorityLevels)
{
  bool const realTime = MayUseRealTime();
  std::printf("real-time priorities %s on this machine\n", realTime ? "permitted" : "refused (EPERM)");

  TProbeThread thread;
  // Without a thread the call returns false, yet the level is kept and takes effect at run.
  EXPECT_FALSE(thread.setPriority(3)) << "no thread yet";
  EXPECT_EQ(thread.getPriority(), 3);
  thread.run();
  int policy = 0, priority = 0;
  thread.Probe(policy, priority);
  if (realTime)
  {
    EXPECT_EQ(policy, SCHED_RR) << "applied before the body runs";
    EXPECT_EQ(priority, 35);
  }
  else
    EXPECT_EQ(policy, SCHED_OTHER);

  struct Level
  {
    int32 level;
    int policy, priority;
  };
  // The order moves from real-time to ordinary and back, so the last entry checks that SCHED_RR
  // can be regained. Under SCHED_OTHER, Linux allows only the static priority 0.
  Level const levels[] = {{5, SCHED_RR, 48},   {4, SCHED_RR, 39},   {1, SCHED_OTHER, 0},
                          {2, SCHED_OTHER, 0}, {0, SCHED_OTHER, 0}, {3, SCHED_RR, 35}};
  for (Level const& level : levels)
  {
    bool const applied = thread.setPriority(level.level);
    thread.Next();
    thread.Probe(policy, priority);
    if (level.policy == SCHED_OTHER || realTime)
    {
      EXPECT_TRUE(applied) << level.level;
      EXPECT_EQ(policy, level.policy) << level.level;
      EXPECT_EQ(priority, level.priority) << level.level;
    }
    else
    {
      EXPECT_FALSE(applied) << level.level;
      EXPECT_EQ(policy, SCHED_OTHER) << level.level;
    }
  }
}

TEST(SdkThreadsTest, NamesAreCutToFifteenBytesAndAnEmptyNameNamesNothing)
{
  char parentName[32] = {};
  pthread_getname_np(pthread_self(), parentName, sizeof(parentName));
  struct Case
  {
    char const* name;
    std::string seen;
  };
  // Linux holds 15 bytes and a NUL, so the 20 letters end at O. An unnamed thread inherits its
  // creator's name, hence parentName.
  Case const cases[] = {
      {"LRThread", "LRThread"}, {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}, {"", parentName}};
  for (Case const& c : cases)
  {
    TProbeThread thread(c.name);
    thread.run();
    int policy = 0, priority = 0;
    thread.Probe(policy, priority);
    EXPECT_EQ(std::string(thread.m_name), c.seen) << c.name;
  }
}

TEST(SdkThreadsTest, WaitDeadAndTheExitValue)
{
  FThread never("never");
  EXPECT_TRUE(never.waitDead());
  EXPECT_FALSE(never.isStarted());

  FThread empty("empty");
  empty.run();
  EXPECT_TRUE(empty.isStarted());
  EXPECT_TRUE(empty.waitDead());
  EXPECT_TRUE(empty.waitDead()) << "joined once; the handle is gone";
  // Still true after the join: it tells that the thread was started, not that it is running.
  EXPECT_TRUE(empty.isStarted());
}

TEST(SdkThreadsTest, SemaphoreCounts)
{
  FSemaphore never;
  EXPECT_FALSE(never.wait(0));
  never.signal(1);

  FSemaphore one;
  one.create(1);
  EXPECT_TRUE(one.wait(0));
  EXPECT_FALSE(one.wait(0));
  EXPECT_FALSE(one.wait(5)) << "expired";
  // Three counts serve the next three waits, so even the unlimited wait(-1) returns; the poll
  // after them finds 0.
  one.signal(3);
  EXPECT_TRUE(one.wait(0));
  EXPECT_TRUE(one.wait(1000));
  EXPECT_TRUE(one.wait(-1));
  EXPECT_FALSE(one.wait(0));
  one.destroy();
  EXPECT_FALSE(one.wait(0));
}

TEST(SdkThreadsTest, SignalZeroReleasesEveryWaiter)
{
  FSemaphore semaphore;
  semaphore.create(0);
  std::atomic<int> released{0};
  std::thread waiters[3];
  for (std::thread& waiter : waiters)
    waiter = std::thread(
        [&]
        {
          if (semaphore.wait(-1))
            ++released;
        });
  // Only releases-all are sent, never a count: every waiter that ends was released by one of them.
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // A release-all reaches only those already waiting, so it is repeated until the slowest waiter
  // has arrived and been counted.
  while (released < 3 && std::chrono::steady_clock::now() < deadline)
  {
    semaphore.signal(0);
    std::this_thread::yield();
  }
  EXPECT_EQ(released, 3);
  for (std::thread& waiter : waiters)
    if (released == 3)
      waiter.join();
    else
      waiter.detach();
  EXPECT_FALSE(semaphore.wait(0)) << "a release-all leaves no count behind";
}

namespace
{
// Its body still writes to the object after the owner has started destroying it.
class TLateWriter : public FThread
{
public:
  TLateWriter(FSemaphore& go, std::atomic<bool>& entered) : FThread("late"), m_go(go), m_entered(entered) {}
  int32 entry() override
  {
    // Taken before the wait: the object's own destructor has run by the time the body goes on, but
    // its memory must still be there.
    int* scratch = m_scratch;
    FSemaphore& go = m_go;
    // Set after both copies, so the owner cannot start deleting while the members are still being
    // read.
    m_entered = true;
    go.wait(-1);
    for (int i = 0; i < 64; ++i)
      scratch[i] = i;
    return 0;
  }
  FSemaphore& m_go;
  std::atomic<bool>& m_entered;
  int m_scratch[64] = {};
};
} // namespace

TEST(SdkThreadsTest, DestroyingARunningThreadWaitsForIt)
{
  FSemaphore go;
  go.create(0);
  std::atomic<bool> entered{false};
  auto* thread = new TLateWriter(go, entered);
  thread->run();
  while (!entered)
    std::this_thread::yield();
  std::atomic<bool> deleting{false};
  // The go must come from another thread, because delete blocks this one until the body has ended.
  std::thread releaser(
      [&]
      {
        while (!deleting)
          std::this_thread::yield();
        go.signal(1);
      });
  deleting = true;
  delete thread; // joins: the body's writes land before the memory goes
  releaser.join();
}

namespace
{
// Runs its destructor on the very thread that the destructor would otherwise wait for. The body
// copies m_done first, since no member may be read after the delete.
class TSelfDestroying : public FThread
{
public:
  explicit TSelfDestroying(FSemaphore* done) : FThread("self"), m_done(done) {}
  int32 entry() override
  {
    FSemaphore* done = m_done;
    delete this;
    done->signal(1);
    return 0;
  }
  FSemaphore* m_done;
};
} // namespace

#ifndef NDEBUG
TEST(SdkThreadsDeathTest, DestroyingTheObjectFromItsOwnThreadIsRefused)
{
  // This style runs the test binary anew for the child instead of only forking, which suits a
  // death on a second thread. The wait keeps the child there until that happens.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        FSemaphore done;
        done.create(0);
        (new TSelfDestroying(&done))->run();
        done.wait(-1);
      },
      "destroyed by its own thread");
}
#else
TEST(SdkThreadsTest, DestroyingTheObjectFromItsOwnThreadDetachesIt)
{
  FSemaphore done;
  done.create(0);
  (new TSelfDestroying(&done))->run();
  // The signal comes after the delete, so it shows that the destructor returned to the body.
  EXPECT_TRUE(done.wait(60000));
}
#endif

TEST(SdkThreadsTest, LocksAndAtomics)
{
  FLock lock;
  lock.lock();
  EXPECT_TRUE(lock.trylock()) << "recursive";
  lock.unlock();
  bool takenElsewhere = true;
  // Two holds less one unlock leave the lock taken. Only another thread can show this, as the
  // owner would succeed again.
  std::thread([&] { takenElsewhere = lock.trylock(); }).join();
  EXPECT_FALSE(takenElsewhere);
  lock.unlock();

  int32 value = 5;
  // Both calls return the value from before the change: 5 becomes 6, then 5 again. The first swap
  // therefore matches and writes 9, and the second finds 9 and changes nothing.
  EXPECT_EQ(atomicIncrement(value), 5);
  EXPECT_EQ(atomicDecrement(value), 6);
  EXPECT_TRUE(AtomicCompareAndSwap32(value, 5, 9));
  EXPECT_FALSE(AtomicCompareAndSwap32(value, 5, 1));
  EXPECT_EQ(value, 9);
}
