#include "core/runtime/TCommandThread.h"

#include "core/runtime/TThreadEvent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned int kGenerousMs = 10000;

enum ECommand : int
{
  // Returns the first argument.
  EEcho = 1,
  // Waits until released (at most the generous bound), then returns the first argument.
  EBlock = 2,
  // Adds the first argument to the sum and returns the running call count.
  EAdd = 3
};

class TTestCommandThread : public TCommandThread
{
public:
  explicit TTestCommandThread(std::atomic<int>* callCounter = nullptr)
      : TCommandThread("TestCommands"), m_callCounter(callCounter)
  {
  }
  ~TTestCommandThread() override
  {
    release.SetTrue();
    StopCommandLoop();
  }

  int OnCommand(int message, long first, long) override
  {
    int const inside = ++m_inside;
    if (inside > 1)
      overlapped = true;
    ++calls;
    if (m_callCounter)
      ++*m_callCounter;
    int result = static_cast<int>(first);
    switch (message)
    {
    case EBlock:
      blocking.SetTrue();
      release.WaitForIt(kGenerousMs);
      break;
    case EAdd:
      sum += first;
      result = calls;
      break;
    default:
      break;
    }
    --m_inside;
    return result;
  }

  std::atomic<int> calls{0};
  std::atomic<long long> sum{0};
  std::atomic<bool> overlapped{false};
  TThreadEvent blocking;
  TThreadEvent release;

private:
  std::atomic<int> m_inside{0};
  std::atomic<int>* m_callCounter;
};

TEST(TCommandThreadTest, ResultIsTheHandlersValueSignExtended)
{
  TTestCommandThread thread;
  ASSERT_TRUE(thread.StartThread());
  struct TCase
  {
    long argument;
    unsigned long expected;
  };
  TCase const cases[] = {{7, 7}, {0, 0}, {-1, ULONG_MAX}, {-2, ULONG_MAX - 1}, {INT_MAX, INT_MAX}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "handler returns " << c.argument);
    unsigned long result = 12345;
    EXPECT_TRUE(thread.SendMessageTimeOut(EEcho, c.argument, 0, kGenerousMs, &result));
    EXPECT_EQ(result, c.expected);
  }
  EXPECT_TRUE(thread.SendMessageTimeOut(EEcho, 3, 0, kGenerousMs, nullptr));
}

// A sender that gave up must find its storage untouched: the late result goes nowhere it owns.
TEST(TCommandThreadTest, TimedOutSenderGetsFalseAndItsStorageStaysUntouched)
{
  TTestCommandThread thread;
  ASSERT_TRUE(thread.StartThread());

  auto abandoned = std::make_unique<unsigned long>(111);
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(thread.SendMessageTimeOut(EBlock, 42, 0, 100, abandoned.get()));
  EXPECT_GE(timer.elapsed(), 95);
  EXPECT_LT(timer.elapsed(), static_cast<qint64>(kGenerousMs));
  EXPECT_TRUE(thread.blocking.IsSet());
  EXPECT_EQ(*abandoned, 111u);
  // Freed at once: a late write would be caught as a use after free.
  abandoned.reset();

  // The abandoned command still holds the mailbox: a sender that cannot get it in time hands
  // nothing over.
  unsigned long refused = 5;
  timer.restart();
  EXPECT_FALSE(thread.SendMessageTimeOut(EEcho, 8, 0, 100, &refused));
  EXPECT_GE(timer.elapsed(), 95);
  EXPECT_EQ(refused, 5u);

  // The next sender waits for the mailbox until the abandoned command has finished.
  std::thread releaser([&] { thread.release.SetTrue(); });
  unsigned long result = 0;
  EXPECT_TRUE(thread.SendMessageTimeOut(EEcho, 9, 0, kGenerousMs, &result));
  EXPECT_EQ(result, 9u);
  EXPECT_EQ(thread.calls.load(), 2);
  releaser.join();
}

TEST(TCommandThreadTest, SenderThatCannotGetTheMailboxHandsNothingOver)
{
  TTestCommandThread thread;
  ASSERT_TRUE(thread.StartThread());
  // The first command keeps the mailbox busy.
  std::thread first([&] { thread.SendMessageTimeOut(EBlock, 1, 0, kGenerousMs, nullptr); });
  ASSERT_TRUE(thread.blocking.WaitForIt(kGenerousMs));

  // The first sender still waits: a second one cannot take the sender lock in time.
  unsigned long result = 77;
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(thread.SendMessageTimeOut(EEcho, 5, 0, 100, &result));
  EXPECT_GE(timer.elapsed(), 95);
  EXPECT_EQ(result, 77u);

  thread.release.SetTrue();
  first.join();
  // Only the first command ran; the refused one was never handed over.
  EXPECT_TRUE(thread.SendMessageTimeOut(EEcho, 6, 0, kGenerousMs, &result));
  EXPECT_EQ(result, 6u);
  EXPECT_EQ(thread.calls.load(), 2);
}

TEST(TCommandThreadTest, SeveralSendersAgainstOneCommandThread)
{
  constexpr int kSenders = 4;
  constexpr int kCommandsEach = 300;
  TTestCommandThread thread;
  ASSERT_TRUE(thread.StartThread());
  std::atomic<int> succeeded{0};
  std::atomic<bool> resultsDistinct{true};
  std::vector<std::vector<unsigned long>> seen(kSenders);
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back(
        [&, s]
        {
          for (int i = 0; i < kCommandsEach; ++i)
          {
            unsigned long result = 0;
            if (thread.SendMessageTimeOut(EAdd, s * 1000 + i, 0, kGenerousMs, &result))
            {
              ++succeeded;
              seen[s].push_back(result);
            }
          }
        });
  for (auto& t : senders)
    t.join();
  EXPECT_EQ(succeeded.load(), kSenders * kCommandsEach);
  EXPECT_FALSE(thread.overlapped.load());
  long long expectedSum = 0;
  for (int s = 0; s < kSenders; ++s)
    for (int i = 0; i < kCommandsEach; ++i)
      expectedSum += s * 1000 + i;
  EXPECT_EQ(thread.sum.load(), expectedSum);
  // Each sender got the call count of its own command: strictly increasing per sender.
  for (auto const& results : seen)
    for (size_t i = 1; i < results.size(); ++i)
      if (results[i] <= results[i - 1])
        resultsDistinct = false;
  EXPECT_TRUE(resultsDistinct.load());
}

TEST(TCommandThreadTest, CommandSentBeforeStartRunsOnceTheThreadStarts)
{
  TTestCommandThread thread;
  unsigned long result = 5;
  EXPECT_FALSE(thread.SendMessageTimeOut(EEcho, 8, 0, 50, &result));
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(thread.calls.load(), 0);
  ASSERT_TRUE(thread.StartThread());
  // The pending command runs first; this one waits for the mailbox behind it.
  EXPECT_TRUE(thread.SendMessageTimeOut(EEcho, 9, 0, kGenerousMs, &result));
  EXPECT_EQ(result, 9u);
  EXPECT_EQ(thread.calls.load(), 2);
  EXPECT_EQ(result, 9u);
}

TEST(TCommandThreadTest, IdleThreadEndsPromptlyWithoutRunningACommand)
{
  std::atomic<int> calls{0};
  auto thread = std::make_unique<TTestCommandThread>(&calls);
  ASSERT_TRUE(thread->StartThread());
  EXPECT_TRUE(thread->WaitStarted());
  QElapsedTimer timer;
  timer.start();
  thread.reset();
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(calls.load(), 0);
}

TEST(TCommandThreadTest, FailedStartIsReported)
{
  TTestCommandThread thread;
  // Below the system's minimum stack: the thread cannot be created.
  thread.setStackSize(1024);
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(thread.StartThread());
  EXPECT_FALSE(thread.WaitStarted());
  EXPECT_LT(timer.elapsed(), 5000);
  unsigned long result = 3;
  EXPECT_FALSE(thread.SendMessageTimeOut(EEcho, 1, 0, 20, &result));
  EXPECT_EQ(result, 3u);
}
} // namespace
