/*
 * Tests the blocking primitives for threads: a manual-reset event, waits on several events, a
 * counting semaphore and synchronizers pairing a reader with a writer. Short time-outs check that
 * a wait expires, while long ones turn a lost wake-up into a failure. The threads need no start
 * order, because events keep their state until it is changed and a signal given early is still
 * seen. Two streaming tests pass numbered items between threads and verify both the order and the
 * sum.
 */
#include "core/runtime/TThreadEvent.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TSemaphore.h"
#include "core/runtime/TThreadSynchronizer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned long kGenerousMs = 10000;

TEST(TThreadEventTest, StateIsManualResetAndWaitingNeverClearsIt)
{
  TThreadEvent clear(false);
  EXPECT_FALSE(clear.IsSet());
  // A time-out of 0 only looks at the state and returns at once.
  EXPECT_FALSE(clear.WaitForIt(0));

  TThreadEvent set(true);
  EXPECT_TRUE(set.WaitForIt(0));
  // A second wait succeeds too: the first did not consume the signal.
  EXPECT_TRUE(set.WaitForIt(0));
  EXPECT_TRUE(set.IsSet());

  set.Set(false);
  EXPECT_FALSE(set.WaitForIt(0));
  set.Set_cached(true);
  EXPECT_TRUE(set.IsSet());
  // Repeating a value must leave the state as it is, and the following change to false must still
  // get through.
  set.Set_cached(true);
  EXPECT_TRUE(set.IsSet());
  set.Set_cached(false);
  EXPECT_FALSE(set.IsSet());
}

TEST(TThreadEventTest, TimedWaitReallyExpires)
{
  TThreadEvent event(false);
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(event.WaitForIt(100));
  // The 5 ms of tolerance allow for timer granularity.
  EXPECT_GE(timer.elapsed(), 95);
}

TEST(TThreadEventTest, SetOnAnotherThreadWakesEveryWaiter)
{
  TThreadEvent event(false);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back(
        [&]
        {
          if (event.WaitForIt(ULONG_MAX))
            ++woken;
        });
  // Some threads may not be waiting yet at this moment. They still pass, because the event stays
  // set.
  event.SetTrue();
  for (auto& t : waiters)
    t.join();
  EXPECT_EQ(woken.load(), 4);
  EXPECT_TRUE(event.IsSet());
}

TEST(TThreadEventTest, WaitForAll)
{
  {
    TThreadEvent a(true), b(true), c(true), d(true), e(true);
    // Events that are already set succeed even with no time to wait.
    EXPECT_EQ(WaitForAll(a, b, 0), 0);
    EXPECT_EQ(WaitForAll(a, b, c, 0), 0);
    EXPECT_EQ(WaitForAll(a, b, c, d, 0), 0);
    EXPECT_EQ(WaitForAll(a, b, c, d, e, 0), 0);
  }
  {
    // The first one never comes: the whole time-out is spent on it.
    TThreadEvent a(false), b(true);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(WaitForAll(a, b, 100), kWaitTimeout);
    EXPECT_GE(timer.elapsed(), 95);
  }
  {
    // The time spent on the first is taken from the second's share.
    TThreadEvent a(false), b(false), c(true);
    std::thread setter([&] { a.SetTrue(); });
    QElapsedTimer timer;
    timer.start();
    // The event b is never set, so the call fails although a and c are. The 150 ms cover the whole
    // call, not each event.
    EXPECT_EQ(WaitForAll(a, b, c, 150), kWaitTimeout);
    EXPECT_GE(timer.elapsed(), 140);
    setter.join();
  }
  {
    TThreadEvent a(false), b(false);
    // Signals in the reverse of the waiting order: b is already set when the wait on a ends, and
    // must still count.
    std::thread setter(
        [&]
        {
          b.SetTrue();
          a.SetTrue();
        });
    EXPECT_EQ(WaitForAll(a, b, kGenerousMs), 0);
    setter.join();
  }
  {
    TThreadEvent a(false), b(false);
    std::thread setter(
        [&]
        {
          a.SetTrue();
          b.SetTrue();
        });
    EXPECT_EQ(WaitForAll(a, b, ULONG_MAX), 0);
    setter.join();
  }
}

// A bounded queue on two semaphores: several producers against one consumer.
TEST(TThreadEventTest, SemaphoreCarriesSeveralProducersToOneConsumer)
{
  constexpr int kProducers = 4;
  constexpr int kItemsEach = 2000;
  constexpr int kSlots = 8;
  TSemaphore freeSlots(kSlots);
  TSemaphore usedSlots(kSlots);
  // Takes all 8 units so that usedSlots starts at zero. From then on each unit stands for one
  // queued item.
  usedSlots.WaitForAccess(kSlots);
  QMutex mutex;
  std::deque<int> queue;

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back(
        [&, p]
        {
          for (int i = 0; i < kItemsEach; ++i)
          {
            // Taking a free slot before pushing keeps the queue at 8 items or fewer. It happens
            // outside the mutex, as a producer blocked here while holding it would stop the
            // consumer from freeing a slot.
            freeSlots.WaitForAccess(1);
            {
              QMutexLocker lock(&mutex);
              // The value carries producer and item number: producer 2 with item 321 pushes 4321.
              queue.push_back(p * kItemsEach + i);
            }
            // Released only after the push, so a consumer that gets a unit finds an item and
            // front() never meets an empty queue.
            usedSlots.ReleaseAccess(1);
          }
        });

  std::vector<int> lastSeen(kProducers, -1);
  long long sum = 0;
  bool ordered = true;
  for (int n = 0; n < kProducers * kItemsEach; ++n)
  {
    usedSlots.WaitForAccess(1);
    int value;
    {
      QMutexLocker lock(&mutex);
      value = queue.front();
      queue.pop_front();
    }
    freeSlots.ReleaseAccess(1);
    // Undoes the packing: 4321 / 2000 = 2 and 4321 % 2000 = 321. Order is checked per producer, as
    // the interleaving between producers is arbitrary.
    int const producer = value / kItemsEach;
    ordered = ordered && value % kItemsEach == lastSeen[producer] + 1;
    lastSeen[producer] = value % kItemsEach;
    sum += value;
  }
  for (auto& t : producers)
    t.join();
  long long const total = static_cast<long long>(kProducers) * kItemsEach;
  // The values are 0 to 7999, each once, so the sum is 8000 * 7999 / 2 = 31996000.
  EXPECT_EQ(sum, total * (total - 1) / 2);
  EXPECT_TRUE(ordered);
  EXPECT_TRUE(queue.empty());

  // Every unit is free again: the exclusive holder takes all and gives all back.
  freeSlots.WaitForAccess(kSlots);
  freeSlots.ReleaseExclusiveAccess();
  // Blocks unless the exclusive release before it gave back all 8 units.
  freeSlots.WaitForAccess(kSlots);
  freeSlots.ReleaseExclusiveAccess();
}

// Counts its live instances through a reference, so the test can see the deletion without touching
// the freed object.
class TCountedSynchronizer : public TThreadSynchronizer
{
public:
  explicit TCountedSynchronizer(std::atomic<int>& alive) : m_alive(alive) { ++m_alive; }
  ~TCountedSynchronizer() override { --m_alive; }

private:
  std::atomic<int>& m_alive;
};

TEST(TThreadEventTest, LastOfThePairFreesTheSynchronizerAndTheSection)
{
  std::atomic<int> alive{0};
  auto* synchronizer = new TCountedSynchronizer(alive);
  auto* section = new TCriticalSection();
  // The first side to end gets false and frees nothing. The second gets true, and by then the
  // synchronizer is deleted, so neither side may use it after that; both objects therefore come
  // from new.
  EXPECT_FALSE(synchronizer->SetThreadEndCode(EWriteThread, 3, section));
  EXPECT_EQ(alive.load(), 1);
  std::atomic<bool> freed{false};
  std::thread reader([&] { freed = synchronizer->SetThreadEndCode(EReadThread, 4, section); });
  reader.join();
  EXPECT_TRUE(freed.load());
  EXPECT_EQ(alive.load(), 0);
}

TEST(TThreadEventTest, ReadWriteSynchronizerStartsAndEnds)
{
  struct TCase
  {
    bool writerWaits;
    bool readerWaits;
  };
  TCase const cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "writer waits " << c.writerWaits << ", reader waits "
                                    << c.readerWaits);
    // Each flag makes its side start blocked, with its event clear. A reader that has to wait
    // means nothing is there to read, so the empty event starts set exactly then.
    TReadWriteSynchronizer sync(c.writerWaits, c.readerWaits);
    EXPECT_EQ(sync.CanWriteEvent().IsSet(), !c.writerWaits);
    EXPECT_EQ(sync.CanReadEvent().IsSet(), !c.readerWaits);
    EXPECT_EQ(sync.EmptyEvent().IsSet(), c.readerWaits);
    EXPECT_EQ(sync.GetEndReason(), 0);
  }

  TReadWriteSynchronizer sync(true, true);
  std::atomic<int> released{0};
  std::thread reader(
      [&]
      {
        if (sync.CanReadEvent().WaitForIt(kGenerousMs))
          ++released;
      });
  std::thread writer(
      [&]
      {
        if (sync.CanWriteEvent().WaitForIt(kGenerousMs))
          ++released;
      });
  // Cancelling has to release both sides, whatever each was waiting for.
  sync.NotifyCancelledProcess();
  reader.join();
  writer.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_EQ(sync.GetEndReason(), TReadWriteSynchronizer::EEndCancelled);
  // A later notification replaces the recorded reason.
  sync.NotifyNaturalEnd();
  EXPECT_EQ(sync.GetEndReason(), TReadWriteSynchronizer::EEndNatural);
}

// One producer and one consumer stream through a ring buffer, each waiting on its event.
TEST(TThreadEventTest, ReadWriteSynchronizerDrivesARingBuffer)
{
  constexpr int kItems = 20000;
  constexpr int kSize = 16;
  // The buffer starts empty: the producer may write at once, the consumer has to wait.
  TReadWriteSynchronizer sync(false, true);
  QMutex mutex;
  int ring[kSize];
  int head = 0;
  int count = 0;

  std::thread producer(
      [&]
      {
        for (int i = 0; i < kItems; ++i)
        {
          // Waits without holding the mutex, so the consumer can make room. The room seen here
          // cannot vanish before the lock is taken, since this thread alone adds items.
          while (!sync.CanWriteEvent().WaitForIt(kGenerousMs))
          {
          }
          QMutexLocker lock(&mutex);
          // The write position wraps: head 14 with 5 items gives 19 % 16 = 3.
          ring[(head + count) % kSize] = i;
          ++count;
          // The 16th item clears the event, which stops the producer until the consumer takes one
          // out. Changing the events under the mutex keeps them in step with count.
          sync.CanWriteEvent().Set(count < kSize);
          sync.CanReadEvent().SetTrue();
          sync.EmptyEvent().SetFalse();
        }
        // Under the mutex the end cannot slip in between the consumer's check of the reason and
        // its clearing of the read event.
        QMutexLocker lock(&mutex);
        sync.NotifyNaturalEnd();
      });

  long long sum = 0;
  int received = 0;
  bool ordered = true;
  for (;;)
  {
    ASSERT_TRUE(sync.CanReadEvent().WaitForIt(kGenerousMs));
    QMutexLocker lock(&mutex);
    // The count is looked at before the end reason, so items still in the buffer after the end are
    // read before the loop stops.
    if (count == 0)
    {
      if (sync.GetEndReason() == TReadWriteSynchronizer::EEndNatural)
        break;
      sync.CanReadEvent().SetFalse();
      continue;
    }
    int const value = ring[head];
    head = (head + 1) % kSize;
    --count;
    ordered = ordered && value == received;
    ++received;
    sum += value;
    if (count == 0)
    {
      sync.EmptyEvent().SetTrue();
      // Once the end has been announced the event must stay set. Nobody would set it again, and
      // the next wait would time out.
      if (sync.GetEndReason() == 0)
        sync.CanReadEvent().SetFalse();
    }
    sync.CanWriteEvent().SetTrue();
  }
  producer.join();
  EXPECT_EQ(received, kItems);
  EXPECT_TRUE(ordered);
  // The items are 0 to 19999, so the sum is 20000 * 19999 / 2 = 199990000.
  EXPECT_EQ(sum, static_cast<long long>(kItems) * (kItems - 1) / 2);
  EXPECT_TRUE(sync.EmptyEvent().IsSet());
}

TEST(TThreadEventTest, ExtendedSynchronizerWaitsEndOnDataOrOnTheProcessEnd)
{
  {
    TReadWriteSynchronizerEx sync(true, true);
    std::thread setter([&] { sync.CanReadEvent().SetTrue(); });
    EXPECT_TRUE(sync.WaitCancelOrEmptyProviderOrCanRead());
    setter.join();
  }
  for (bool const cancel : {true, false})
  {
    SCOPED_TRACE(testing::Message() << "cancel " << cancel);
    TReadWriteSynchronizerEx sync(true, true);
    std::atomic<int> results{0};
    // A wait ended by data would add 10 and one ended by the process adds 1. A total of 2
    // therefore proves that both sides returned false.
    std::thread reader([&] { results += sync.WaitCancelOrEmptyProviderOrCanRead() ? 10 : 1; });
    std::thread writer([&] { results += sync.WaitCancelOrCanWrite() ? 10 : 1; });
    if (cancel)
      sync.NotifyCancelledProcess();
    else
      sync.NotifyEmptyProvider();
    reader.join();
    writer.join();
    EXPECT_EQ(results.load(), 2);
  }
}
} // namespace
