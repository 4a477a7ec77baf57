// The audio engine: its thread, the registry, element and parameter-block creation, queue commands,
// the Master Section's playback queue and the kill at quit.
#include "QueueTestElements.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TSilencePlugin.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "support/IsolatedPluginScan.h"

#include <QPointer>

#include <future>

using TAudioEngineTest = TQueueFixture;

TEST_F(TAudioEngineTest, StartRegistersMasterSectionVolumeOnceAndCreatesItThroughCreatePlugIn)
{
  // Taken before Start, to prove that starting does not move the engine object to another thread.
  QThread* const thread = g_audioEngine->thread();
  g_audioEngine->Start();
  EXPECT_EQ(thread, g_audioEngine->thread());
  EXPECT_TRUE(g_audioEngine->IsStarted());
  TPluginInfo info;
  ASSERT_TRUE(g_audioEngine->FindRegistered(MasterVolumePluginRef(), &info));
  EXPECT_EQ(QStringLiteral("Tolvarine"), info.vendor);
  EXPECT_EQ(QStringLiteral("Master Section built-in"), info.group);
  EXPECT_EQ(QStringLiteral("Master Section built-in"), info.category);

  TPlugin* element =
      g_audioEngine->CreatePlugIn(MasterVolumePluginRef(), nullptr, nullptr, nullptr, nullptr, 0, 2048, 1);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(MasterVolumePluginRef(), element->ref);
  // Elements are ended by this opcode and not by delete; the pointer is not used afterwards.
  element->Dispatch(EOpDestroy);

  // Starts as true, so the check below passes only if CreateOpcodes writes the flag.
  bool failed = true;
  TRefOpcodes* block = g_audioEngine->CreateOpcodes(MasterVolumePluginRef(), nullptr, &failed, 1);
  ASSERT_NE(nullptr, block);
  EXPECT_FALSE(failed);
  g_audioEngine->ReleaseOpcodes(block);

  // Its editor is an information message, no window and no warning.
  static QStringList shown;
  // The list is static so that the lambda can use it without a capture; clearing it drops texts
  // kept from an earlier run of the test in the same process.
  shown.clear();
  SetMasterVolumeInfoMessage([](QString const& text) { shown << text; });
  ASSERT_TRUE(info.createEditor);
  EXPECT_EQ(nullptr, info.createEditor(nullptr, MasterVolumePluginRef()));
  // Takes the message function away again, so later tests do not write into this list.
  SetMasterVolumeInfoMessage(nullptr);
  ASSERT_EQ(1, shown.size());
  EXPECT_EQ(
      QStringLiteral("This plug-in is used to control the Master Section faders. The fader gain cannot be "
                     "edited in the Batch Processor. Instead, the gain values saved in the preset are used."),
      shown.first());
}

TEST_F(TAudioEngineTest, StartRegistersTheSilenceElementInTheSpecialGroup)
{
  g_audioEngine->Start();
  TPluginInfo info;
  ASSERT_TRUE(g_audioEngine->FindRegistered(SilencePluginRef(), &info));
  EXPECT_EQ(QStringLiteral("Special"), info.group);
  TPlugin* element =
      g_audioEngine->CreatePlugIn(SilencePluginRef(), nullptr, nullptr, nullptr, nullptr, 0, 2048, 1);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(SilencePluginRef(), element->ref);
  element->Dispatch(EOpDestroy);
  bool failed = true;
  TRefOpcodes* block = g_audioEngine->CreateOpcodes(SilencePluginRef(), nullptr, &failed, 1);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(2, block->count);
  g_audioEngine->ReleaseOpcodes(block);
}

TEST_F(TAudioEngineTest, UnregisteredAndVstReferencesMakeNothing)
{
  for (TPluginRef const& ref :
       {TPluginRef("Nil Output", 2), TPluginRef("EQ-1", 1),
        TPluginRef::Create("Remove plug-in slot", 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"),
        TPluginRef::Create("Some VST", 7, "abcd")})
  {
    SCOPED_TRACE(ref.GetName().toStdString());
    EXPECT_EQ(nullptr, g_audioEngine->CreatePlugIn(ref, nullptr, nullptr, nullptr, nullptr, 0, 2048, 1));
  }
  struct TCase
  {
    TPluginRef ref;
    bool failed;
  };
  // Both outcomes give a null block, and the flag tells them apart: "EQ-1" of kind 1 gives none
  // without counting as a failure, while the other two report one.
  TCase const cases[] = {
      {TPluginRef("File Reader", 2), true},
      {TPluginRef("EQ-1", 1), false},
      {TPluginRef::Create("Some VST", 7, "abcd"), true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.ref.GetName().toStdString());
    // Set to the opposite of what is expected, so a flag left unwritten fails the test.
    bool failed = !c.failed;
    EXPECT_EQ(nullptr, g_audioEngine->CreateOpcodes(c.ref, nullptr, &failed, 1));
    EXPECT_EQ(c.failed, failed);
  }
}

TEST_F(TAudioEngineTest, RegistryTextsFollowTheKind)
{
  // A registry of its own, so these made-up entries do not reach the engine's.
  TPluginRegistry registry;
  // With vendor and group empty, the vendor becomes "Other vendor", and kind 10 supplies the
  // category "Offline Meta-Pass".
  registry.RegisterBuiltIn(TPluginRef("A", 10), QString(), QString(), nullptr, nullptr, nullptr, QString());
  // The category is the text after the bar: "Fx|Delay" gives "Delay". "FxReverb" below has no bar
  // and falls back to "Other category".
  registry.RegisterBuiltIn(TPluginRef("B", 1), QString(), QStringLiteral("Fx|Delay"), nullptr, nullptr,
                           nullptr, QString());
  registry.RegisterBuiltIn(TPluginRef("C", 1), QString(), QStringLiteral("FxReverb"), nullptr, nullptr,
                           nullptr, QString());
  TPluginInfo info;
  ASSERT_TRUE(registry.Find(TPluginRef("A", 10).GetKey(), &info));
  EXPECT_EQ(QStringLiteral("Other vendor"), info.vendor);
  EXPECT_EQ(QStringLiteral("Offline Meta-Pass"), info.category);
  ASSERT_TRUE(registry.Find(TPluginRef("B", 1).GetKey(), &info));
  EXPECT_EQ(QStringLiteral("Delay"), info.category);
  ASSERT_TRUE(registry.Find(TPluginRef("C", 1).GetKey(), &info));
  EXPECT_EQ(QStringLiteral("Other category"), info.category);
  // An empty key must find nothing, even in a registry that has entries.
  EXPECT_FALSE(registry.Find(QByteArray(), &info));
}

TEST_F(TAudioEngineTest, InitPlugInsRegistersTheBuiltInsThatExist)
{
  // Made before InitPlugIns and kept until the test ends, so it is alive through the whole
  // registration.
  TIsolatedPluginScan const isolated;
  InitPlugIns();
  for (TPluginRef const& ref :
       {DitherPluginRef(), TPluginRef("PostReaderPlugin", 64), TPluginRef("PrePlaybackPlugin", 64),
        TPluginRef("Leveler", 1), TPluginRef("Ravu Ruzuzo", 1)})
  {
    SCOPED_TRACE(ref.GetName().toStdString());
    TPluginInfo info;
    ASSERT_TRUE(g_audioEngine->FindRegistered(ref, &info));
    EXPECT_EQ(QStringLiteral("Tolvarine"), info.vendor);
    TPlugin* element = g_audioEngine->CreatePlugIn(ref, nullptr, nullptr, nullptr, nullptr, 0, 2048, 1);
    ASSERT_NE(nullptr, element);
    element->Dispatch(EOpDestroy);
  }
}

TEST_F(TAudioEngineTest, SendQueueCommandAnswers)
{
  Register("TestReader", 2);
  Register("TestSink", 2);
  TThreadUniqueId id;
  g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {"TestSink", 2}}),
                                       EQueueOffline, EAbstractThreadPriorityNormal, 2048, nullptr, 0);
  ASSERT_NE(0, int(id));
  // Asked before the run and again after the kill: a queue that has left the map answers as
  // failed.
  EXPECT_FALSE(g_audioEngine->HasQueueFailed(id));
  // An id that belongs to no queue is answered with 0, as is a second kill of the same queue at
  // the end.
  EXPECT_EQ(0, g_audioEngine->SendQueueCommand(TThreadUniqueId(-5), 1, nullptr, 0, false));
  EXPECT_EQ(1, g_audioEngine->SendQueueCommand(id, 4, nullptr, 0, false));
  EXPECT_EQ(TAudioQueue::EStatusRunning, g_audioEngine->SendQueueCommand(id, 1, nullptr, 0, false));
  // A kill that waits returns once the engine has taken the queue out of its map.
  EXPECT_EQ(1, g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, false));
  EXPECT_FALSE(g_audioEngine->IsQueueAlive(id));
  EXPECT_TRUE(g_audioEngine->HasQueueFailed(id));
  EXPECT_EQ(0, g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, false));
}

TEST_F(TAudioEngineTest, PlaybackQueueIsNeverKilledThroughSendQueueCommandAndReleaseWaitsAtMost3000Ms)
{
  Register("TestReader", 2);
  TTestRecord& sink = Register("TestSink", 2);
  // The dither and resampler are registered here because InitMasterSection puts both into the
  // playback chain checked below.
  g_audioEngine->RegisterBuiltInPlugins(DitherPluginRef(), QString(), QString(), &CreateDitherElement,
                                        nullptr, &CreateDitherOpcodes, QString());
  g_audioEngine->RegisterBuiltInPlugins(ResamplerPluginRef(), QString(), QString(), &CreateResamplerPlugin,
                                        nullptr, &CreateResamplerOpcodes, QString());
  // Names just the two ends; the resampler, the volume and the dither found between them are added
  // by InitMasterSection.
  std::vector<TQueueEntry> entries{{TPluginRef("TestReader", 2), 0}, {TPluginRef("TestSink", 2), 6}};
  auto* section = new TMasterSection();
  TThreadUniqueId id;
  g_audioEngine->InitMasterSection(&id, section, entries, 2048, 0, 0);
  ASSERT_NE(0, int(id));
  EXPECT_EQ(int(id), g_audioEngine->GetPlaybackQueueId());
  TAudioQueue* queue = section->GetPlaybackQueue();
  ASSERT_NE(nullptr, queue);
  std::vector<QString> names;
  for (TPlugin* p : queue->Elements())
    names.push_back(p->ref.GetName());
  EXPECT_EQ((std::vector<QString>{"TestReader", "Resampler", "Master Section Volume", "Dither & NoiseShaping",
                                  "TestSink"}),
            names);

  EXPECT_EQ(1, g_audioEngine->SendQueueCommand(id, 1, nullptr, 0, false));
  // Waits for real blocks at the sink, so the refused kill below meets a queue that is processing.
  ASSERT_TRUE(WaitFor([&] { return sink.blocks.load() > 2; }));
  EXPECT_TRUE(g_playbackQueueRunning.load());
  // The answer 0 alone could also mean an unknown id, so the next check shows that the queue is
  // still there.
  EXPECT_EQ(0, g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, false));
  EXPECT_TRUE(g_audioEngine->IsQueueAlive(id));

  // The engine thread is busy: the playback queue cannot leave the map in time. The release gives up
  // after 3000 ms and keeps the Master Section, whose elements the queue may still use.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The wait is bounded to 20 s, so a failed assertion cannot block the engine thread for good.
  QMetaObject::invokeMethod(
      g_audioEngine, [released] { released.wait_for(std::chrono::seconds(20)); }, Qt::QueuedConnection);
  auto const before = std::chrono::steady_clock::now();
  EXPECT_FALSE(g_audioEngine->ReleaseMasterSection());
  auto const waited = std::chrono::steady_clock::now() - before;
  // The lower bound shows that the release used its full time. The upper one leaves room for slow
  // machines yet stays under the 20 s block, so the return came from the timeout and not from a
  // freed engine thread.
  EXPECT_GE(waited, std::chrono::milliseconds(3000));
  EXPECT_LT(waited, std::chrono::milliseconds(15000));
  // A release that gave up must keep the id too, so that it can be tried again.
  EXPECT_EQ(int(id), g_audioEngine->GetPlaybackQueueId());
  release.set_value();
  // The kill asked for by the failed release is still pending; once the engine thread is free it
  // goes through without another request.
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  // The queue was killed while it ran: once gone it no longer counts as running.
  EXPECT_FALSE(g_playbackQueueRunning.load());
  EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
  EXPECT_EQ(0, g_audioEngine->GetPlaybackQueueId());
}

TEST_F(TAudioEngineTest, KillAllQueuesWithoutQueuesOnlyQuitsTheEngineThread)
{
  // A local engine, so that quitting it leaves the fixture's global one running.
  TAudioEngine engine;
  engine.Start();
  // A second Start must change nothing.
  engine.Start();
  EXPECT_TRUE(engine.IsStarted());
  engine.KillAllQueues();
  EXPECT_FALSE(engine.IsStarted());
  EXPECT_TRUE(engine.WaitForEnd(10000));
  // With its thread ended, the engine must answer a command with 0 and not wait for a reply.
  EXPECT_EQ(0, engine.SendQueueCommand(TThreadUniqueId(1), 1, nullptr, 0, true));
}

TEST_F(TAudioEngineTest, StopThreadEndsTheEngineThreadAndDeletesTheQueuesWhoseEndWasNotServed)
{
  // What the application's end does before the globals go, on an engine of its own.
  TAudioEngine* const global = g_audioEngine;
  auto* engine = new TAudioEngine();
  engine->Start();
  // The global names this engine while its queue lives, and is put back before the engine is
  // deleted.
  g_audioEngine = engine;
  TTestConfig config;
  config.framesPerPass = 4096;
  TTestRecord& reader = Register("TestReader", 2, config);
  TTestRecord& sink = Register("TestSink", 2);
  TThreadUniqueId id;
  engine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {"TestSink", 2}}), EQueueOffline,
                                EAbstractThreadPriorityNormal, 2048, nullptr, 0);
  ASSERT_NE(0, int(id));
  TAudioQueue* const queue = engine->FindQueue(id);
  ASSERT_NE(nullptr, queue);

  // The engine thread serves an event of its own until released, so the queue's end waits behind it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> serving{false};
  QMetaObject::invokeMethod(
      engine,
      [&serving, released]
      {
        serving.store(true);
        released.wait_for(std::chrono::seconds(10));
      },
      Qt::QueuedConnection);
  // Without this wait the queue could finish before the blocking event is served, and its end
  // would no longer be held up.
  ASSERT_TRUE(WaitFor([&] { return serving.load(); }));
  EXPECT_NE(0, engine->SendQueueCommand(id, 1, nullptr, 0, true));
  // Asks the queue itself, because the engine cannot take note of the end yet. The pointer stays
  // valid as the queue is still in the map, which the next check confirms.
  ASSERT_TRUE(WaitFor([queue] { return queue->IsFinished() != 0; }));
  EXPECT_TRUE(engine->IsQueueAlive(id));

  // StopThread waits for the engine thread, which is blocked until the promise is set. Called
  // directly here, it would keep this thread from reaching set_value.
  std::thread stopper([engine] { engine->StopThread(); });
  release.set_value();
  stopper.join();
  EXPECT_TRUE(engine->isFinished());
  EXPECT_FALSE(engine->IsQueueAlive(id));
  EXPECT_EQ(0, engine->SendQueueCommand(id, 1, nullptr, 0, true));
  // Equal to the reader's framesPerPass, so the whole pass reached the sink before the engine
  // stopped.
  EXPECT_EQ(4096, sink.frames.load());
  // Exactly one destruction: the queue was deleted by the stop, and not a second time.
  EXPECT_EQ(1, reader.destroyed.load());
  // Stopping an engine that has already ended must simply return.
  engine->StopThread();
  g_audioEngine = global;
  delete engine;
}

TEST_F(TAudioEngineTest, QueuesKilledAtQuitAreDeletedOnceTheirThreadsEndAndAStuckOneDoesNotHoldTheEnd)
{
  TAudioEngine* const global = g_audioEngine;
  auto* engine = new TAudioEngine();
  engine->Start();
  g_audioEngine = engine;
  // The second queue's sink holds its thread in its end until released.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  TTestConfig stuck;
  // Holds for up to 20 s, longer than the 15 s limit checked below, so the measured wait cannot
  // pass just because this one ran out.
  stuck.onDestroy = [released] { released.wait_for(std::chrono::seconds(20)); };
  Register("TestReader", 2);
  Register("TestSink", 2);
  TTestRecord& stuckSink = Register("StuckSink", 2, stuck);
  // A QPointer turns null when its object is deleted, so the test can tell a deleted queue from a
  // living one without touching freed memory.
  std::vector<QPointer<TAudioQueue>> queues;
  std::vector<TThreadUniqueId> ids;
  for (char const* sink : {"TestSink", "StuckSink"})
  {
    TThreadUniqueId id;
    engine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {sink, 2}}), EQueueOffline,
                                  EAbstractThreadPriorityNormal, 2048, nullptr, 0);
    ASSERT_NE(0, int(id));
    EXPECT_NE(0, engine->SendQueueCommand(id, 1, nullptr, 0, true));
    // Taken now, because KillAllQueues empties the map that FindQueue looks in.
    queues.emplace_back(engine->FindQueue(id));
    ids.push_back(id);
  }
  engine->KillAllQueues();
  EXPECT_FALSE(engine->IsStarted());
  // Both queues leave the map at once, even the one whose thread is still held.
  for (TThreadUniqueId const& id : ids)
    EXPECT_FALSE(engine->IsQueueAlive(id));

  auto const before = std::chrono::steady_clock::now();
  engine->StopThread();
  auto const waited = std::chrono::steady_clock::now() - before;
  EXPECT_TRUE(queues[0].isNull()) << "its thread ended: deleted";
  EXPECT_FALSE(queues[1].isNull()) << "still running: left alive";
  // At least 3000 ms shows that the stuck queue was waited for before it was left alone.
  EXPECT_GE(waited, std::chrono::milliseconds(3000));
  EXPECT_LT(waited, std::chrono::milliseconds(15000));
  // The sink is still inside onDestroy, so its destruction has not been counted yet.
  EXPECT_EQ(0, stuckSink.destroyed.load());

  // Has to come before the delete, which also deletes the queue left over: its thread can end only
  // once the sink is let go.
  release.set_value();
  g_audioEngine = global;
  delete engine;
  // Deleting the engine removes the queue that StopThread left alive, and its sink is destroyed
  // once.
  EXPECT_TRUE(queues[1].isNull());
  EXPECT_EQ(1, stuckSink.destroyed.load());
}
