/*
 * Checks the recursive lock, its scoped lockers and what copying does to it. Most checks ask a
 * second thread whether it could take the section, because the thread that holds a recursive lock
 * can take it again and would learn nothing. The parameterised test at the end runs one holder
 * against one contender, ordered by two promises, for each polling interval.
 */
#include "core/runtime/TCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
// Whether another thread could take the section right now (it releases it again at once).
bool FreeForAnotherThread(TCriticalSection& section)
{
  // The launch policy forces a real new thread; a deferred task would run inside get() on the
  // calling thread, where TryLock succeeds even while that thread holds the section. Unlock has to
  // happen in the same task, since the thread that took the lock must release it.
  return std::async(std::launch::async,
                    [&section]
                    {
                      if (!section.TryLock())
                        return false;
                      section.Unlock();
                      return true;
                    })
      .get();
}
} // namespace

TEST(TCriticalSection, RecursiveLockNeedsAsManyUnlocks)
{
  TCriticalSection& global = GetGlobalCriticalSection();
  EXPECT_EQ(&global, &GetGlobalCriticalSection());
  EXPECT_EQ(&global, std::async(std::launch::async, [] { return &GetGlobalCriticalSection(); }).get());

  global.Lock();
  global.Lock();
  // A successful TryLock counts as a level too: two locks plus this one need three unlocks, so
  // after two the section is still held.
  EXPECT_TRUE(global.TryLock());
  global.Unlock();
  global.Unlock();
  EXPECT_FALSE(FreeForAnotherThread(global));
  global.Unlock();
  EXPECT_TRUE(FreeForAnotherThread(global));
}

TEST(TCriticalSection, ScopedLockerReleasesAtScopeEnd)
{
  TCriticalSection section;
  {
    TScopedCriticalSection lock(section);
    EXPECT_FALSE(FreeForAnotherThread(section));
  }
  EXPECT_TRUE(FreeForAnotherThread(section));
}

TEST(TCriticalSection, CopiesGetTheirOwnUnlockedMutex)
{
  TCriticalSection source;
  source.Lock();
  // Copied while locked on purpose: a copy that shared the mutex or its state would not be free
  // for another thread.
  TCriticalSection copy(source);
  EXPECT_NE(copy.GetMutex(), source.GetMutex());
  EXPECT_TRUE(FreeForAnotherThread(copy));

  TCriticalSection assigned;
  assigned = source;
  EXPECT_NE(assigned.GetMutex(), source.GetMutex());
  EXPECT_TRUE(FreeForAnotherThread(assigned));
  EXPECT_FALSE(FreeForAnotherThread(source));
  source.Unlock();
}

TEST(TCriticalSection, CopyOfAMultithreadedObjectLocksIndependently)
{
  TMultithreadedObjectIndirect source;
  source.Lock();
  TMultithreadedObjectIndirect copy(source);
  EXPECT_NE(&copy.GetCriticalSection(), &source.GetCriticalSection());
  EXPECT_TRUE(FreeForAnotherThread(copy.GetCriticalSection()));
  EXPECT_FALSE(FreeForAnotherThread(source.GetCriticalSection()));
  source.Unlock();
}

class TRelaxedSection : public testing::TestWithParam<int>
{
};

TEST_P(TRelaxedSection, WaitsUntilTheHolderReleases)
{
  TCriticalSection section;
  std::promise<void> held;
  std::promise<void> contenderStarted;
  std::atomic<bool> released{false};

  std::thread holder(
      [&]
      {
        section.Lock();
        held.set_value();
        contenderStarted.get_future().wait();
        // Give the contender time to poll at least once; the check below holds either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before Unlock, so a contender that gets the section properly must read true; one
        // that got in early would read false.
        released = true;
        section.Unlock();
      });
  held.get_future().wait();

  // A plain bool is enough, because it is read after the contender has been joined.
  bool releasedWhenAcquired = false;
  std::thread contender(
      [&]
      {
        contenderStarted.set_value();
        TScopedRelaxedCriticalSection lock(section, GetParam());
        releasedWhenAcquired = released;
      });
  contender.join();
  holder.join();
  EXPECT_TRUE(releasedWhenAcquired);
  EXPECT_TRUE(FreeForAnotherThread(section));
}

// Polling every 5 ms, and blocking in the mutex.
INSTANTIATE_TEST_SUITE_P(PollingOrBlocking, TRelaxedSection, testing::Values(5, 0, -1));
