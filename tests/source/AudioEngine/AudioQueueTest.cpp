// Audio queues on their threads: building, passes, processing results, re-arrangements, deletions
// and commands from several threads while the chain runs.
#include "QueueTestElements.h"

#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"

#include <algorithm>

using TAudioQueueTest = TQueueFixture;

namespace
{
// The state starts from -1, so the result is defined even if GetStatus were to leave the variable
// alone.
int Status(TAudioQueue* queue)
{
  int state = -1;
  queue->GetStatus(&state);
  return state;
}
} // namespace

// Runs a whole chain of four elements from start to deletion without a kill from the test. The
// reader supplies 10000 frames, and everything checked afterwards comes from the test records,
// which stay readable once the elements are gone.
TEST_F(TAudioQueueTest, BackgroundQueueRunsItsPassAndIsDeletedByTheEngineAfterItsEnd)
{
  TTestConfig reader;
  reader.framesPerPass = 10000;
  TTestRecord& readerRecord = Register("TestReader", 2, reader);
  TTestRecord& sink = Register("TestSink", 2);
  g_audioEngine->RegisterBuiltInPlugins(PostReaderPluginRef(), QString(), QString(), &CreatePostReaderElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PrePlaybackPluginRef(), QString(), QString(),
                                        &CreatePrePlaybackElement, nullptr, nullptr, QString());
  auto entries =
      Entries({{"TestReader", 2}, {"PostReaderPlugin", 64}, {"PrePlaybackPlugin", 64}, {"TestSink", 2}});
  TThreadUniqueId id;
  // The test keeps the id rather than a pointer, because the engine deletes this queue by itself
  // when the pass is over. Asking by id stays valid after that.
  g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, entries, EQueueOffline, EAbstractThreadPriorityNormal,
                                       2048, nullptr, 0);
  ASSERT_NE(0, int(id));
  // The queue object is looked up only before command 1 sets it going. After that the engine may
  // delete it at any moment, so the returned pointer must not be kept across the next line.
  EXPECT_EQ(EQueueOffline, g_audioEngine->FindQueue(id)->GetKind());
  EXPECT_NE(0, g_audioEngine->SendQueueCommand(id, 1, nullptr, 0, false));
  // The end of the pass reports "Finished", the status sink kills the queue, the engine deletes it.
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  EXPECT_EQ(10000, sink.frames.load());
  EXPECT_EQ(10000, readerRecord.frames.load());
  EXPECT_EQ(1, CountReports("Finished"));
  // The queue leaves the engine's map a little before its elements are destroyed, so their
  // destruction needs a wait of its own and cannot be read off directly.
  EXPECT_TRUE(WaitFor([&] { return sink.destroyed.load() == 1 && readerRecord.destroyed.load() == 1; }));
  {
    std::lock_guard<std::mutex> lock(sink.mutex);
    // 10000 frames make four full blocks, 4 * 2048 = 8192, and a last short one of 10000 - 8192 =
    // 1808. The short block must reach the sink with its real length, neither padded nor dropped.
    EXPECT_EQ((std::vector<int>{2048, 2048, 2048, 2048, 1808}), sink.blockFrames);
  }
  EXPECT_EQ(1, CountReports("Created"));
}

namespace
{
// Every sample is its own position.
class TPositionDocument : public TSampleReadSource
{
public:
  std::recursive_mutex& GetReadMutex() override { return mutex; }
  // Mask 3 has bits 0 and 1 set: a stereo document.
  uint64_t GetChannelMask() const override { return 3; }
  TSampleReadAgent* CreateReadAgent(uint64_t, int count, TSampleReadOptions const&) override
  {
    return new TSampleReadAgent(count);
  }
  // Writes from offset on, so a caller can fill one block from several ranges: with offset 952 and
  // position 1000, sample 952 becomes 1000. It delivers the full number of frames wherever the
  // position lies. A float holds integers exactly up to 16777216, so the positions used here can
  // be compared without tolerance.
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const&, bool, int, bool) override
  {
    for (int c = 0; c < agent->GetChannelCount(); ++c)
    {
      for (int i = 0; i < frames; ++i)
        buffers[c][offset + i] = float(position + i);
    }
    return frames;
  }
  std::recursive_mutex mutex;
};
} // namespace

TEST_F(TAudioQueueTest, BackgroundQueueReadsADocumentThroughTheCollectorWithItsLoop)
{
  // The document must outlive the collector that refers to it, and both must outlive the queue.
  // The declaration order takes care of the first, the wait for the queue's end of the second.
  TPositionDocument document;
  TSampleCollector collector(false, &document, 262417, 3, {});
  {
    // The range list is edited under its own mutex, and the scope releases it before the queue
    // exists, so the queue's thread never finds it held by the test.
    std::lock_guard<std::recursive_mutex> lock(collector.GetRangeList().GetMutex());
    collector.GetRangeList().Append(0, 3000);
    collector.GetRangeList().Append(10000, 12500);
    // The 2 counts extra rounds: 1000 to 3000 is heard once as part of the first range and then
    // twice more.
    ASSERT_TRUE(collector.GetRangeList().InsertLoop(1000, 3000, 2));
    collector.GetRangeList().Seek(0, true, true);
  }
  TTestConfig reader;
  reader.collector = &collector;
  TTestConfig recording;
  recording.recordSamples = true;
  Register("TestReader", 2, reader);
  TTestRecord& sink = Register("TestSink", 2, recording);
  TThreadUniqueId id;
  g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {"TestSink", 2}}),
                                       EQueueOffline, EAbstractThreadPriorityNormal, 2048, nullptr, 0);
  ASSERT_NE(0, int(id));
  g_audioEngine->SendQueueCommand(id, 1, nullptr, 0, false);
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  std::vector<float> expected;
  // The ranges in the order they are played, ends excluded: 3000 + 2000 + 2000 + 2500 = 9500
  // samples. The seams lie at 3000, 5000 and 7000, none of them a multiple of 2048, so every jump
  // falls inside what would be a full block. A sample lost or doubled at a seam would shift all
  // that follow.
  for (auto range : {std::make_pair(0, 3000), {1000, 3000}, {1000, 3000}, {10000, 12500}})
  {
    for (int i = range.first; i < range.second; ++i)
      expected.push_back(float(i));
  }
  std::lock_guard<std::mutex> lock(sink.mutex);
  EXPECT_EQ(expected, sink.samples);
}

// Kind 0x21 carries bit 0x20, which marks the input here. Of three entries two elements remain,
// with the input in front.
TEST_F(TAudioQueueTest, AudioInputKindTakesThePlaceOfTheReaderWhichIsDestroyedUnopened)
{
  TTestRecord& reader = Register("TestReader", 2);
  TTestRecord& input = Register("TestInput", 0x20 | 1);
  Register("TestSink", 2);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestInput", 0x21}, {"TestSink", 2}}), EQueueOffline);
  ASSERT_EQ(2u, queue->Elements().size());
  EXPECT_EQ(QStringLiteral("TestInput"), queue->Elements().front()->ref.GetName());
  // The reader has been created, since it counts as destroyed once, but it never got as far as
  // being opened. All this has happened by the time Launch returns, hence no wait.
  EXPECT_EQ(0, reader.opened.load());
  EXPECT_EQ(1, reader.destroyed.load());
  EXPECT_EQ(1, input.opened.load());
  EXPECT_TRUE(KillAndWait(queue));
}

TEST_F(TAudioQueueTest, MultiPassElementAddsPassesAndLaterElementsRunOnlyInTheLastPass)
{
  TTestConfig reader;
  // One block per pass, so each pass leaves a single entry with frames in a record.
  reader.framesPerPass = 2048;
  TTestConfig b;
  b.passCount = 3;
  TTestConfig a;
  // Never asked: kind 1 without bit 8.
  a.passCount = 7;
  TTestRecord& readerRecord = Register("TestReader", 2, reader);
  TTestRecord& aRecord = Register("TestA", 1, a);
  TTestRecord& bRecord = Register("TestB", 2, b);
  TTestRecord& cRecord = Register("TestC", 1);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestA", 1}, {"TestB", 2}, {"TestC", 1}}), EQueueOffline);
  // Taken before the start, because the queue may already be deleted when the wait below first
  // asks for it.
  int const id = queue->GetUniqueId();
  // Only the 3 of TestB counts. If TestA were asked as well, its 7 would show here.
  EXPECT_EQ(3, queue->GetPassCount());
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  // Lists the pass number of each block that carried frames. The two vectors of a record run in
  // parallel, one entry per block, and empty blocks are left out because they say nothing about
  // which passes delivered audio.
  auto passesOf = [](TTestRecord& r)
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<int> passes;
    for (size_t i = 0; i < r.passes.size(); ++i)
    {
      if (r.blockFrames[i] > 0)
        passes.push_back(r.passes[i]);
    }
    return passes;
  };
  EXPECT_EQ((std::vector<int>{1, 2, 3}), passesOf(readerRecord));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), passesOf(aRecord));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), passesOf(bRecord));
  // TestC stands behind the multi-pass element, so passes 1 and 2 end before it. TestA stands in
  // front and has to feed all three.
  EXPECT_EQ((std::vector<int>{3}), passesOf(cRecord));
  EXPECT_EQ(1, CountReports("2 of 3"));
  EXPECT_EQ(1, CountReports("3 of 3"));
  EXPECT_EQ(1, CountReports("Finished"));
}

// Puts an element with a fixed result in the middle of the chain and checks whether the queue goes
// on, ends quietly or ends with an error.
TEST_F(TAudioQueueTest, ProcessingResultsDecideTheQueuesState)
{
  struct TCase
  {
    int result;
    bool throws;
    int lastError;
    int reported;
    bool finished;
  };
  // -16 is the one row that keeps the queue running, and -2 ends it without an error. For -17 and
  // -25 the error reported is the result with its sign turned, 17 and 25, while the last error is
  // 1000 for both. An exception also leaves 1000 but is reported as 1017.
  TCase const cases[] = {
      {-16, false, 0, 0, false}, {-17, false, 1000, 17, true}, {-25, false, 1000, 25, true},
      {-2, false, 0, 0, true},   {0, true, 1000, 1017, true},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.result);
    // Both lists are emptied for each row. Otherwise the "Finished" of one row would be counted
    // again in the next.
    reports.clear();
    errors.clear();
    Register("TestReader", 2);
    TTestConfig failing;
    failing.fixedResult = c.result;
    // The result sets in only at block 2, so the chain is already working normally when it meets
    // it.
    failing.fixedFromBlock = 2;
    failing.throwInProcess = c.throws;
    TTestRecord& element = Register("TestFailing", 1, failing);
    TTestRecord& sink = Register("TestSink", 2);
    // Real-time, so that the end of the queue is not the status sink's kill.
    lastErrorAtFinish = -1;
    TAudioQueue* queue =
        Launch(Entries({{"TestReader", 2}, {"TestFailing", 1}, {"TestSink", 2}}), EQueueOffline);
    int const id = queue->GetUniqueId();
    queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
    if (c.finished)
    {
      // "Finished" makes the status sink kill the queue; the engine deletes it.
      ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
      EXPECT_EQ(1, CountReports("Finished"));
      // The variable was set to -1 before the launch, a value no row expects, so a 0 here proves
      // that the end was seen and that it carried no error.
      EXPECT_EQ(c.lastError, lastErrorAtFinish);
      EXPECT_EQ(c.reported != 0 ? 1 : 0, CountReports("Error during processing!"));
      if (c.reported)
      {
        EXPECT_TRUE(HasError(c.reported));
      }
    }
    else
    {
      // Six blocks of the element mean that it has been called again after returning its fixed
      // result, so the queue did not merely fail to report its end yet.
      ASSERT_TRUE(WaitFor([&] { return element.blocks.load() >= 6; }));
      EXPECT_EQ(TAudioQueue::EStatusRunning, Status(queue));
      EXPECT_EQ(0, CountReports("Finished"));
      EXPECT_LE(2, sink.blocks.load());
      EXPECT_TRUE(KillAndWait(queue));
    }
  }
}

TEST_F(TAudioQueueTest, NotReadyElementPutsTheQueueIntoWaitingUntilARearrangement)
{
  Register("TestReader", 2);
  TTestConfig waiting;
  waiting.fixedResult = EResNotReady;
  TTestRecord& element = Register("TestWaiting", 1, waiting);
  Register("TestSink", 2);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestWaiting", 1}, {"TestSink", 2}}), EQueueRealTime);
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Status(queue) == TAudioQueue::EStatusWaiting; }));
  // With no element and an empty reference nothing is inserted. The pointer value 1 only says that
  // the call succeeded: it is not an element and must not be dereferenced or deleted.
  EXPECT_EQ(reinterpret_cast<TPlugin*>(intptr_t(1)),
            queue->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0));
  // Both states are right here. The re-arrangement gets the queue running again, but the element
  // still answers "not ready" and sends it back to waiting with the next block, at a moment the
  // test cannot control.
  EXPECT_TRUE(Status(queue) == TAudioQueue::EStatusRunning || Status(queue) == TAudioQueue::EStatusWaiting);
  EXPECT_LE(1, element.blocks.load());
  EXPECT_TRUE(KillAndWait(queue));
}

TEST_F(TAudioQueueTest, RedundantStartAndStopChangeNothing)
{
  Register("TestReader", 2);
  Register("TestSink", 2);
  TAudioQueue* queue = Launch(Entries({{"TestReader", 2}, {"TestSink", 2}}), EQueueRealTime);
  // The command returns the state the queue is in afterwards. The stop finds it idle already, so
  // the single "Idle" report is the one from before this call.
  EXPECT_EQ(TAudioQueue::EStatusIdle, queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr));
  EXPECT_EQ(1, CountReports("Idle"));
  EXPECT_EQ(TAudioQueue::EStatusRunning, queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr));
  EXPECT_EQ(TAudioQueue::EStatusRunning, queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr));
  EXPECT_EQ(2, CountReports("Running"));
  EXPECT_TRUE(KillAndWait(queue));
}

// Each refused change must return null, report its own error and leave three elements in the
// chain. The same running queue serves for all cases, so damage from one would show in the next.
TEST_F(TAudioQueueTest, RearrangementErrorsLeaveTheChainAsItWas)
{
  Register("TestReader", 2);
  Register("TestDevice", 0x10 | 1);
  TTestConfig wide;
  wide.outputChannels = 10;
  TTestRecord& wideRecord = Register("TestWide", 1, wide);
  Register("TestSink", 2);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestDevice", 0x11}, {"TestSink", 2}}), EQueueOffline);
  // The entries get their index as location: reader 0, device 1, sink 2.
  TPlugin* sink = queue->FindByLocation(2);
  ASSERT_NE(nullptr, sink);

  // The chain already holds an element with bit 0x10, and a second one is refused with 2033.
  EXPECT_EQ(nullptr, queue->RearrangeQueue(sink, TPluginRef("TestDevice", 0x11), nullptr, nullptr, 7, 0));
  EXPECT_TRUE(HasError(2033));
  EXPECT_EQ(3u, queue->Elements().size());

  // More than 8 channels in the chain.
  EXPECT_EQ(nullptr, queue->RearrangeQueue(sink, TPluginRef("TestWide", 1), nullptr, nullptr, 7, 0));
  EXPECT_TRUE(HasError(EErrInputChannels));
  EXPECT_EQ(3u, queue->Elements().size());
  // The element has to be made before its 10 channels can be known, so the refusal must also
  // destroy it. Equal counts show that nothing is left behind.
  EXPECT_EQ(wideRecord.created.load(), wideRecord.destroyed.load());

  // Until plug-in hosting exists a VST reference makes no element.
  EXPECT_EQ(nullptr,
            queue->RearrangeQueue(sink, TPluginRef::Create("Some VST", 7, "id"), nullptr, nullptr, 7, 0));
  EXPECT_TRUE(HasError(EErrUnknownPlugin));
  EXPECT_EQ(3u, queue->Elements().size());

  // A position that is no longer in the chain inserts nothing and leaks nothing.
  TPlugin* missing = reinterpret_cast<TPlugin*>(intptr_t(16));
  errors.clear();
  // The address 16 belongs to no object. The queue may compare it with its elements but must never
  // follow it.
  EXPECT_EQ(nullptr, queue->RearrangeQueue(missing, TPluginRef("TestWide", 1), nullptr, nullptr, 7, 0));
  EXPECT_TRUE(HasError(EErrNotInQueue));
  EXPECT_EQ(3u, queue->Elements().size());
  // Emptied again, so that the same error code has to come from the deletion and not from the
  // insertion above.
  errors.clear();

  EXPECT_EQ(0, queue->DeletePlugIn(missing, false));
  EXPECT_TRUE(HasError(EErrNotInQueue));
  EXPECT_EQ(0, queue->DeletePlugIn(nullptr, false));
  EXPECT_TRUE(KillAndWait(queue));
}

TEST_F(TAudioQueueTest, QueueWithAnUnknownElementEndsAtOnceWith2003)
{
  Register("TestReader", 2);
  TQueueDescription description;
  description.entries = Entries({{"TestReader", 2}, {"Nobody", 1}});
  description.kind = EQueueOffline;
  description.owner = g_audioEngine;
  TThreadUniqueId id;
  g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, description.entries, EQueueOffline,
                                       EAbstractThreadPriorityNormal, 2048, nullptr, 0);
  // The error is there as soon as the call returns. No start command is sent either: the failed
  // setup alone brings the queue to its end.
  EXPECT_TRUE(HasError(EErrPluginNotLoaded));
  EXPECT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  // The answer is asked for by id after the queue has left the map, so the engine must remember
  // the failure beyond the life of the queue.
  EXPECT_TRUE(g_audioEngine->HasQueueFailed(id));
}

// The engine deletes a queue that failed its setup as soon as it hears of the end: the queue must not
// count as running by then, or the delete waits for a loop that never comes.
TEST_F(TAudioQueueTest, QueuesFailingTheirSetupAreAllDeletedByTheEngine)
{
  Register("TestReader", 2);
  std::vector<TThreadUniqueId> ids;
  // Whether the end and the delete collide depends on timing. 200 queues in quick succession give
  // the collision many chances to occur, where a single queue would mostly miss it.
  for (int i = 0; i < 200; ++i)
  {
    TThreadUniqueId id;
    g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, Entries({{"TestReader", 2}, {"Nobody", 1}}),
                                         EQueueOffline, EAbstractThreadPriorityNormal, 2048, nullptr, 0);
    ids.push_back(id);
  }
  EXPECT_TRUE(WaitFor(
      [&]
      {
        return std::none_of(ids.begin(), ids.end(),
                            [](TThreadUniqueId id) { return g_audioEngine->IsQueueAlive(id); });
      }));
  // The engine thread still serves: a queue launched now ends on its kill.
  TAudioQueue* queue = Launch(Entries({{"TestReader", 2}}), EQueueOffline);
  // A delete that waited forever would block the engine thread, and this kill would then never
  // complete.
  EXPECT_TRUE(KillAndWait(queue));
}

TEST_F(TAudioQueueTest, PushedSamplesPassInBlocksOf2048OnOfflineQueuesOnly)
{
  for (int kind : {EQueueOffline, EQueueRealTime})
  {
    SCOPED_TRACE(kind);
    TTestConfig pusher;
    // 5000 frames are split into 2048 + 2048 + 904, the last block being what is left.
    pusher.pushFrames = 5000;
    Register("TestReader", 2);
    TTestRecord& pushRecord = Register("TestPusher", 1, pusher);
    TTestRecord& sink = Register("TestSink", 2);
    TAudioQueue* queue = Launch(Entries({{"TestReader", 2}, {"TestPusher", 1}, {"TestSink", 2}}), kind);
    queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
    // Waiting on the pusher and not on the sink works for both kinds: on the real-time queue the
    // sink receives nothing at all, so a wait for its blocks would time out.
    ASSERT_TRUE(WaitFor([&] { return pushRecord.blocks.load() >= 3; }));
    queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
    std::vector<int> frames;
    {
      // Copied under the record's mutex, because the queue's thread writes to this vector, and
      // compared outside it.
      std::lock_guard<std::mutex> lock(sink.mutex);
      frames = sink.blockFrames;
    }
    if (kind == EQueueOffline)
      EXPECT_EQ((std::vector<int>{2048, 2048, 904}), frames);
    else
      EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(KillAndWait(queue));
  }
}

TEST_F(TAudioQueueTest, DelaySummaryAndDelayCompensation)
{
  TTestConfig a;
  a.delay = 100;
  TTestConfig b;
  b.delay = 50;
  TTestConfig writer;
  writer.delay = 8192;
  TTestRecord& readerRecord = Register("TestReader", 2);
  TTestRecord& aRecord = Register("TestA", 1, a);
  TTestRecord& bRecord = Register("TestB", 1, b);
  TTestRecord& writerRecord = Register("TestSink", 2, writer);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestA", 1}, {"TestB", 1}, {"TestSink", 2}}), EQueueOffline);
  // What an element asks the queue for (the render writer skips that many frames).
  EXPECT_EQ(8342, queue->QueueDispatcher(nullptr, EQueueTotalDelay, nullptr, 0, nullptr));
  // Each element sees its own delay plus that of everything behind it: 100 + 50 + 8192 = 8342 for
  // TestA, 50 + 8192 = 8242 for TestB and 8192 for the sink. The reader adds nothing and sees the
  // same as TestA.
  EXPECT_EQ(8342, readerRecord.tapDelay.load());
  EXPECT_EQ(8342, aRecord.tapDelay.load());
  EXPECT_EQ(8242, bRecord.tapDelay.load());
  EXPECT_EQ(8192, writerRecord.tapDelay.load());
  TDelaySummary summary;
  EXPECT_EQ(1, queue->QueueDispatcher(nullptr, EQueueDelaySummary, &summary, 0, nullptr));
  EXPECT_EQ(1.0, summary.ratio);
  EXPECT_EQ(8342, summary.delay);
  EXPECT_TRUE(KillAndWait(queue));

  TTestConfig half;
  half.rateRatio = 0.5;
  TTestConfig twice;
  twice.rateRatio = 2.0;
  Register("TestHalf", 1, half);
  Register("TestTwice", 1, twice);
  queue =
      Launch(Entries({{"TestReader", 2}, {"TestHalf", 1}, {"TestTwice", 1}, {"TestSink", 2}}), EQueueOffline);
  EXPECT_EQ(1, queue->QueueDispatcher(nullptr, EQueueDelaySummary, &summary, 0, nullptr));
  // The ratios 0.5 and 2.0 multiply to 1.0, yet the summary gives 0.999. A chain that changes the
  // rate and back can thus still be told from one that never changes it, which gave exactly 1.0
  // above.
  EXPECT_DOUBLE_EQ(0.999, summary.ratio);
  EXPECT_TRUE(KillAndWait(queue));
}

// A re-arrangement between two blocks skips at most a block: it never ends playback.
TEST_F(TAudioQueueTest, ThousandRearrangementsDuringRealTimeRunNeverReportFinished)
{
  TTestRecord& reader = Register("TestReader", 2);
  TTestRecord& sink = Register("TestSink", 2);
  TAudioQueue* queue = Launch(Entries({{"TestReader", 2}, {"TestSink", 2}}), EQueueRealTime);
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  ASSERT_TRUE(WaitFor([&] { return sink.blocks.load() > 0; }));
  for (int i = 0; i < 1000; ++i)
  {
    ASSERT_NE(nullptr, queue->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0));
    // Every hundredth round, ten times in all, waits for one more block at the sink. This shows
    // that the re-arrangements do not starve the queue's thread, which the state alone would not
    // reveal.
    if (i % 100 == 0)
    {
      int const seen = sink.blocks.load();
      ASSERT_TRUE(WaitFor([&] { return sink.blocks.load() > seen; }));
    }
  }
  EXPECT_EQ(TAudioQueue::EStatusRunning, Status(queue));
  EXPECT_EQ(0, CountReports("Finished"));
  EXPECT_LT(0, reader.blocks.load());
  EXPECT_TRUE(KillAndWait(queue));
}

// Two threads that keep replacing the same element: no element is destroyed inside its Process, and
// the thread that comes second finds its position or its old element gone and changes nothing.
TEST_F(TAudioQueueTest, ConcurrentReplacementsNeverOverlapAProcess)
{
  Register("TestReader", 2);
  TTestRecord& middle = Register("TestMiddle", 1);
  TTestRecord& sink = Register("TestSink", 2);
  TAudioQueue* queue =
      Launch(Entries({{"TestReader", 2}, {"TestMiddle", 1}, {"TestSink", 2}}), EQueueRealTime);
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  ASSERT_TRUE(WaitFor([&] { return sink.blocks.load() > 0; }));
  std::atomic<int> replaced{0};
  // Each round inserts a fresh element before the old one, under the same location, and deletes the
  // old one: the next round finds the fresh one.
  auto replace = [&]
  {
    for (int i = 0; i < 150; ++i)
    {
      // The other thread may delete this element right after the lookup. The pointer is therefore
      // only handed back to the queue as an identity and never dereferenced here.
      TPlugin* old = queue->FindByLocation(1);
      if (!old)
        continue;
      TPlugin* fresh = queue->RearrangeQueue(old, TPluginRef("TestMiddle", 1), nullptr, nullptr, 1, 0);
      // The insertion may succeed and the deletion still fail, when the other thread has removed
      // the old element in between. That round is not counted, and its fresh element stays in the
      // chain until the queue is destroyed.
      if (fresh && queue->DeletePlugIn(old, false) == 1)
        replaced.fetch_add(1);
    }
  };
  std::thread a(replace);
  std::thread b(replace);
  a.join();
  b.join();
  EXPECT_LT(0, replaced.load());
  EXPECT_EQ(TAudioQueue::EStatusRunning, Status(queue));
  int const seen = sink.blocks.load();
  EXPECT_TRUE(WaitFor([&] { return sink.blocks.load() > seen; }));
  EXPECT_TRUE(KillAndWait(queue));
  // Covers the replaced elements as well as those still in the chain at the kill. The wait is
  // needed because the latter are destroyed with the queue.
  EXPECT_TRUE(WaitFor([&] { return middle.created.load() == middle.destroyed.load(); }));
  EXPECT_EQ(0, middle.overlaps.load());
}

// Commands, re-arrangements, deletions and a kill from three threads while the chain runs.
TEST_F(TAudioQueueTest, SurvivesCommandsFromThreeThreads)
{
  Register("TestReader", 2);
  TTestRecord& extra = Register("TestExtra", 1);
  TTestRecord& sink = Register("TestSink", 2);
  TQueueDescription description;
  description.entries = Entries({{"TestReader", 2}, {"TestSink", 2}});
  description.kind = EQueueOffline;
  // Owned by the test until all three threads are done.
  QObject owner;
  // With an owner other than the engine, the end of the queue does not lead to its deletion, so
  // the three threads can go on using the raw pointer after the kill.
  description.owner = &owner;
  auto* queue = new TAudioQueue(0, "Background Audio Queue", description);
  ASSERT_TRUE(queue->LaunchAudioQueue(QThread::NormalPriority));
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  std::atomic<bool> stop{false};
  std::thread commander(
      [&]
      {
        for (int i = 0; i < 200 && !stop.load(); ++i)
        {
          // Even rounds stop and odd rounds start, so the queue keeps changing state while the
          // other two threads work on it.
          queue->CommandToAudioQueue(i % 2 ? TAudioQueue::ECommandStart : TAudioQueue::ECommandStop, nullptr);
          queue->GetStatus(nullptr);
        }
      });
  std::thread arranger(
      [&]
      {
        for (int i = 0; i < 200; ++i)
        {
          // The new element gets location 50, so location 1 keeps meaning the sink and each
          // insertion lands in front of it.
          TPlugin* inserted = queue->RearrangeQueue(queue->FindByLocation(1), TPluginRef("TestExtra", 1),
                                                    nullptr, nullptr, 50, 0);
          // The value 1 means success without an element, so it must not be passed on to the
          // deletion.
          if (inserted && inserted != reinterpret_cast<TPlugin*>(intptr_t(1)))
            queue->DeletePlugIn(inserted, false);
        }
      });
  std::thread killer(
      [&]
      {
        // The result is not looked at: the kill is sent even if the sink never gets past 20
        // blocks, so the queue is ended in either case.
        WaitFor([&] { return sink.blocks.load() > 20; });
        queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
        stop.store(true);
      });
  // All three threads are joined before the first assertion that can leave the test. Destroying a
  // std::thread that is still joinable would end the whole program.
  commander.join();
  arranger.join();
  killer.join();
  ASSERT_TRUE(WaitFor([&] { return queue->IsFinished() != 0; }));
  // The engine deletes what its map holds.
  int const id = queue->GetUniqueId();
  // Qt takes ownership of a posted event, which is why it is made with new. Once it is posted the
  // engine may delete the queue at any time, so the id was read before and the pointer is not used
  // again.
  QCoreApplication::postEvent(g_audioEngine, new TArgEvent(EvKillAudioQueue(), id));
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  // The engine deletes it right after taking it out of the map.
  EXPECT_TRUE(WaitFor([&] { return extra.created.load() == extra.destroyed.load(); }));
}

// A killed queue is final: a start or stop sent after the kill neither runs it again nor clears the
// flag its loop waits on, so the loop still ends.
TEST_F(TAudioQueueTest, AStartOrStopAfterTheKillChangesNothing)
{
  Register("TestReader", 2);
  Register("TestSink", 2);
  TQueueDescription description;
  description.entries = Entries({{"TestReader", 2}, {"TestSink", 2}});
  description.kind = EQueueOffline;
  QObject owner;
  description.owner = &owner;
  auto* queue = new TAudioQueue(0, "Background Audio Queue", description);
  ASSERT_TRUE(queue->LaunchAudioQueue(QThread::NormalPriority));
  queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
  // Only "not running" is certain. Which other state comes back depends on how far the loop has
  // got with the kill.
  EXPECT_NE(TAudioQueue::EStatusRunning, queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr));
  queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
  EXPECT_NE(TAudioQueue::EStatusRunning, Status(queue));
  // This wait is the real proof: if the stop or start had cleared the kill, the loop would go on
  // and never finish.
  ASSERT_TRUE(WaitFor([&] { return queue->IsFinished() != 0; }));
  int const id = queue->GetUniqueId();
  QCoreApplication::postEvent(g_audioEngine, new TArgEvent(EvKillAudioQueue(), id));
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
}

TEST_F(TAudioQueueTest, QueueThreadMakesNoAllocationPerBlock)
{
  if (!MallocHooksAvailable())
    GTEST_SKIP() << "malloc is seen only in sanitizer builds";
  TTestConfig quiet;
  quiet.quiet = true;
  Register("TestReader", 2, quiet);
  TTestRecord& post = Register("TestProc", 1, quiet);
  TTestConfig counting;
  counting.countAllocations = true;
  TTestRecord& sink = Register("TestSink", 2, counting);
  TAudioQueue* queue = Launch(Entries({{"TestReader", 2}, {"TestProc", 1}, {"TestSink", 2}}), EQueueRealTime);
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  // The count stays negative until the sink has finished measuring, so reaching 0 or more is the
  // signal that the result is final.
  ASSERT_TRUE(WaitFor([&] { return sink.allocations.load() >= 0; }));
  EXPECT_EQ(0, sink.allocations.load());
  // At least 110 blocks must have passed through the chain by then, so the count does not rest on
  // a queue that hardly ran.
  EXPECT_LE(110, post.blocks.load());
  EXPECT_TRUE(KillAndWait(queue));
}
