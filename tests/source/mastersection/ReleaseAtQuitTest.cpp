// The plug-in side of the quit: every queue is killed and waited for a bounded time while the main
// thread's messages go on, so a queue that waits for the main thread ends, and one that never ends
// is abandoned instead of holding the quit.
#include "tests/source/AudioEngine/QueueTestElements.h"
#include "tests/source/PlugIns/RecordingPluginFramework.h"

#include "source/AudioEngine/AudioQueueStatus.h"

#include "source/mastersection/PluginScan.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <future>

namespace
{
class ReleaseAtQuitTest : public TQueueFixture
{
protected:
  // An engine of the test's own, as the application's at its end; the shared one stays.
  void SetUp() override
  {
    TQueueFixture::SetUp();
    global = g_audioEngine;
    engine = new TAudioEngine();
    engine->Start();
    g_audioEngine = engine;
    Register("TestReader", 2);
  }
  void TearDown() override
  {
    g_audioEngine = global;
    delete engine;
    TQueueFixture::TearDown();
  }

  // A started offline queue from the reader to the sink.
  QPointer<TAudioQueue> StartQueue(char const* sink)
  {
    TThreadUniqueId id;
    engine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {sink, 2}}), EQueueOffline,
                                  EAbstractThreadPriorityNormal, 2048, nullptr, 0);
    EXPECT_NE(0, int(id));
    EXPECT_NE(0, engine->SendQueueCommand(id, 1, nullptr, 0, true));
    return QPointer<TAudioQueue>(engine->FindQueue(id));
  }

  TAudioEngine* global = nullptr;
  TAudioEngine* engine = nullptr;
};
} // namespace

TEST_F(ReleaseAtQuitTest, AQueueWhoseEndWaitsForTheMainThreadEndsDuringTheWait)
{
  // The sink's end waits for a message of the main thread: the quit must keep them flowing.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TTestConfig waiting;
  waiting.onDestroy = [released] { released.wait(); };
  TTestRecord& sink = Register("WaitingSink", 2, waiting);
  QPointer<TAudioQueue> const queue = StartQueue("WaitingSink");
  ASSERT_FALSE(queue.isNull());
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&release] { release.set_value(); }, Qt::QueuedConnection);

  // A clock that stands still: only the queue's end can end this wait, however slow the machine.
  ReleasePluginsAtQuit([] { return int64_t(0); });
  EXPECT_TRUE(queue.isNull()) << "ended and deleted";
  EXPECT_EQ(1, sink.destroyed.load());
  EXPECT_EQ(0, engine->DeleteEndedKilledQueues());
  EXPECT_FALSE(engine->IsStarted());
}

TEST_F(ReleaseAtQuitTest, TheWaitForAKilledQueueIsWokenByItsOwnEnd)
{
  // Each wait of the quit, as the framework is asked for it.
  struct TWaitingFramework : TRecordingPluginFramework
  {
    void WaitWhileProcessingApplicationEvents(int milliseconds) override
    {
      timedWaits.push_back(milliseconds);
      THeadlessPluginFramework::WaitWhileProcessingApplicationEvents(milliseconds);
    }
    void WaitForThreadWhileProcessingApplicationEvents(QThread* thread, int milliseconds) override
    {
      threads.push_back(thread);
      THeadlessPluginFramework::WaitForThreadWhileProcessingApplicationEvents(thread, milliseconds);
    }
    std::vector<int> timedWaits;
    std::vector<QThread*> threads;
  } framework;
  TScopedPluginFramework const install(&framework);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TTestConfig waiting;
  waiting.onDestroy = [released] { released.wait(); };
  Register("WaitingSink", 2, waiting);
  QPointer<TAudioQueue> const queue = StartQueue("WaitingSink");
  ASSERT_FALSE(queue.isNull());
  QThread* const thread = queue.data();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&release] { release.set_value(); }, Qt::QueuedConnection);

  ReleasePluginsAtQuit([] { return int64_t(0); });
  EXPECT_TRUE(queue.isNull()) << "ended and deleted";
  // The killed queues' wait took no step of time alone, and it waited on that queue's end, or on
  // none once the queue had ended between two looks.
  EXPECT_EQ(std::count(framework.timedWaits.begin(), framework.timedWaits.end(), 10), 0);
  EXPECT_NE(std::count(framework.threads.begin(), framework.threads.end(), thread), 0);
  for (QThread* waited : framework.threads)
    EXPECT_TRUE(waited == thread || waited == nullptr);
}

TEST_F(ReleaseAtQuitTest, APlaybackQueueThatKeepsRunningIsWaitedFor99StepsOf20MsThenKilledAnyway)
{
  struct TCountingFramework : TRecordingPluginFramework
  {
    void WaitWhileProcessingApplicationEvents(int milliseconds) override
    {
      waits.push_back(milliseconds);
      THeadlessPluginFramework::WaitWhileProcessingApplicationEvents(0);
    }
    std::vector<int> waits;
  } framework;
  TScopedPluginFramework const install(&framework);
  g_playbackQueueRunning.store(true);
  int64_t now = 0;
  ReleasePluginsAtQuit([&now] { return ++now; });
  g_playbackQueueRunning.store(false);
  EXPECT_EQ(std::vector<int>(99, 20), framework.waits);
  EXPECT_FALSE(engine->IsStarted()) << "the queues were killed";
}

// In a child process: its queue never ends and is left running when the process exits.
TEST_F(ReleaseAtQuitTest, AQueueThatNeverEndsIsAbandonedAfter3000MsAndTheProcessExits)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TTestConfig stuck;
        auto never = std::make_shared<std::promise<void>>();
        std::shared_future<void> endless = never->get_future().share();
        stuck.onDestroy = [endless] { endless.wait(); };
        Register("StuckSink", 2, stuck);
        QPointer<TAudioQueue> const queue = StartQueue("StuckSink");
        // Each look at the clock moves it 100 ms on.
        int64_t now = 0;
        int reads = 0;
        ReleasePluginsAtQuit(
            [&]
            {
              ++reads;
              return now += 100;
            });
        bool const waitedItsTime = reads >= kQuitQueueWaitMs / 100 + 1 && now >= kQuitQueueWaitMs;
        bool const abandoned = !queue.isNull() && engine->DeleteEndedKilledQueues() == 0;
        std::exit(waitedItsTime && abandoned ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "1 audio queue\\(s\\) did not end within 3000 ms: abandoned");
}
