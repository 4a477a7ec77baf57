// A render job's queue made by the engine: the controller follows the queue's thread, the job learns
// its queue, a second render of the same document finds the first while it lives, and once the queue
// is gone its elements have released every block and the controller goes too.
#include "source/renderjobs/RenderQueue.h"

#include "source/AudioEngine/QueueTestElements.h"

#include <QCoreApplication>

#include <memory>

namespace
{
class RenderQueueEngineTest : public TQueueFixture
{
protected:
  // A test element under the name that, like the render elements, owns the block it was given.
  void RegisterOwning(QString const& name, TTestConfig const& config)
  {
    records.emplace_back(new TTestRecord);
    TTestRecord* record = records.back().get();
    TPluginRef const ref(name, 2);
    g_audioEngine->RegisterBuiltInPlugins(
        ref, QStringLiteral("Tolvarine"), QString(),
        [ref, config, record, this](CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
        {
          TTestConfig own = config;
          TBackgroundQueueOpcodes* const block = TBackgroundQueueOpcodes::FromRef(params);
          if (block)
            ++blocksGiven;
          own.onDestroy = [block, this]()
          {
            if (block)
            {
              block->ReleaseBlock();
              ++blocksReleased;
            }
          };
          return &(new TTestElement(callback, userData, ref, own, record))->handle;
        },
        nullptr, nullptr, QString());
  }

  std::atomic<int> blocksGiven{0};
  std::atomic<int> blocksReleased{0};
};
} // namespace

TEST_F(RenderQueueEngineTest, TheQueueIsFollowedByItsControllerAndFoundByItsDocumentWhileItLives)
{
  RegisterOwning(QStringLiteral("File Reader"), TTestConfig());
  TTestConfig sink;
  sink.quiet = true;
  RegisterOwning(QStringLiteral("File Writer"), sink);
  auto job = QSharedPointer<TRenderingOpcodes>::create();
  QUuid const jobId = QUuid::createUuid();
  job->m_jobId = jobId;
  job->m_title = QStringLiteral("Take 1");
  job->m_newFile = true;
  job->m_fadeAtStart = true;
  auto builder = std::make_unique<TRenderQueueBuilder>(job);
  // One free place: the fade stage goes there, with a block of its own.
  TThreadUniqueId const id = builder->BuildRenderQueue({TQueueEntry(TPluginRef(), 1)}, 0);
  ASSERT_NE(0, int(id));
  ASSERT_TRUE(builder->GetController());
  EXPECT_EQ(int(id), builder->GetController()->GetThreadId());
  EXPECT_EQ(int(id), job->m_queueId);
  EXPECT_EQ(QStringLiteral("Take 1"), builder->GetController()->GetTitle());
  ASSERT_TRUE(WaitFor([this] { return blocksGiven.load() == 2; }));
  EXPECT_TRUE(ExistAudioQueuerControllerFor(job->m_jobId));

  // The builder's reference goes; the blocks keep the controller while the queue lives.
  QPointer<TAudioQueueController> const controller = builder->GetController().data();
  builder.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ExistAudioQueuerControllerFor(job->m_jobId));

  g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, true);
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  EXPECT_EQ(2, blocksReleased.load());
  EXPECT_FALSE(ExistAudioQueuerControllerFor(jobId));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(controller.isNull());
  // The job outlives its blocks only through this test's reference.
  QWeakPointer<TRenderingOpcodes> const weak = job;
  job.reset();
  EXPECT_TRUE(weak.isNull());
}
