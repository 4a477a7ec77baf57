// The range processor and the scanner on a sox-made document, through a progress display that records
// what it is shown: the blocks and the end call, margins, passes and their captions, a repeated call,
// cancels, a failing callback, and a callback that answers the end call as if more input came.
#include "source/waveeditor/RangeProcessor.h"

#include "platform/ambrel/TScopedProgressBar.h"
#include "source/waveeditor/support/EditFixture.h"

namespace
{
// Drives ProcessWaveRange, ScanWaveRange and ReadWaveRange over a 5000-frame stereo document and
// checks which calls the callback gets, in what order, and what the document holds afterwards. A
// test sets the answers it wants in a TCallRecord, Args turns that into arguments for a run, and
// RecordingBlock reads the answers from the same record in which it logs the calls. The display is
// installed from SetUp to TearDown, so captions and window cancels pass through m_display. Some
// tests swap in a callback of their own.
struct TRecordingDisplay : TScopedProgressBar::TDisplay
{
  void Show(QObject*, QString const& text, int64_t total, int, bool) override
  {
    captions << text;
    totals.push_back(total);
  }
  // The count goes up before the comparison, so cancelAt = 2 makes the second call since the
  // display was built answer false. The default of -1 is out of reach, because advances starts at
  // 0 and rises.
  bool Advance(int64_t) override { return ++advances != cancelAt; }
  void Hide() override {}

  QStringList captions;
  std::vector<int64_t> totals;
  int advances = 0;
  int cancelAt = -1;
};

// Records the calls and passes the input through; the answers are chosen per test.
struct TCallRecord
{
  std::vector<int> frames;
  std::vector<int> kinds;
  std::vector<float> firstSamples;
  int pass = 0;
  int endAnswer = kBlockDone;
  bool firstPassOnlyScans = false;
  bool splitBlocks = false;
  int calls = 0;
};

int RecordingBlock(void* state, TSampleFifo& input, TSampleFifo& output, int kind)
{
  auto& r = *static_cast<TCallRecord*>(state);
  // Bounds the run: a processor that kept calling back without moving on would hang the test, so
  // past 100000 calls the block reports failure instead.
  if (++r.calls > 100000)
    return kBlockFailed;
  // A repeated call is logged as -1, which tells it apart from a fresh block; other calls log the
  // frames on offer, 0 for the end call.
  r.frames.push_back(kind == kBlockAgain ? -1 : input.first);
  r.kinds.push_back(kind);
  if (kind == kBlockInput)
    r.firstSamples.push_back(input.channels[0][0]);
  if (kind == kBlockEnd)
  {
    // The increment sits behind the flag, so pass moves only in scanning runs. The first end call
    // finds 0, makes it 1 and asks for another pass; the second finds 1 and falls through to
    // endAnswer.
    if (r.firstPassOnlyScans && r.pass++ == 0)
      return kBlockAnotherPass;
    return r.endAnswer;
  }
  if (r.firstPassOnlyScans && r.pass == 0)
    return kBlockContinue;
  // With splitBlocks a block leaves in two parts: 2048 frames go out as 0..1023, then 1024..2047.
  // An odd count still comes out whole, as 5 would give 2 and then 3. The second part is read from
  // the same input, so the caller must keep that input unchanged for the repeat.
  int const half = input.first / 2;
  int const from = r.splitBlocks && kind == kBlockAgain ? half : 0;
  int const to = r.splitBlocks && kind == kBlockInput ? half : input.first;
  for (int c = 0; c < output.channelCount; ++c)
    std::memcpy(output.channels[c], input.channels[c] + from, size_t(to - from) * sizeof(float));
  output.first = to - from;
  return r.splitBlocks && kind == kBlockInput ? kBlockReadyCallAgain : kBlockReady;
}

class RangeProcessorTest : public EditFixture
{
protected:
  // ASSERT_TRUE leaves SetUp when the document fails to open, so the line after it cannot
  // dereference a null pointer, and the test body is then skipped.
  void SetUp() override
  {
    TScopedProgressBar::InstallDisplay(&m_display);
    m_document = OpenDocument(StereoSource(5000));
    ASSERT_TRUE(m_document);
    m_original = DocumentSamples(*m_document);
  }
  // The display is uninstalled because the installed pointer leads to a member that dies with the
  // fixture.
  void TearDown() override
  {
    TScopedProgressBar::InstallDisplay(nullptr);
    m_document.reset();
    DeleteCondemnedAudioFiles();
  }

  // Both ends are inclusive, so the default 0..4999 covers 5000 frames. The arguments hold the
  // address of the record, which must therefore outlive the run.
  TProcessRangeArgs Args(TCallRecord& record, frame_t start = 0, frame_t end = 4999)
  {
    TProcessRangeArgs args;
    args.document = m_document.get();
    args.outputFormat = TAudioFileFormatConfig(*m_document, 1);
    args.inputChannels = TChannelSet(2, 3, 0, 0);
    args.start = start;
    args.end = end;
    args.callback = RecordingBlock;
    args.state = &record;
    args.caption = "Gain";
    return args;
  }

  TRecordingDisplay m_display;
  std::unique_ptr<TWave> m_document;
  TPlanar m_original;
};
} // namespace

TEST_F(RangeProcessorTest, BlocksOf2048ThenTheEndCallAndTheRangeReplaced)
{
  TCallRecord record;
  // Starts at a value that no successful run reports, so the 5000 expected below must have been
  // stored by the processor.
  int64_t written = -1;
  TProcessRangeArgs args = Args(record);
  args.framesWritten = &written;
  ASSERT_TRUE(ProcessWaveRange(args));
  // 5000 frames split into 2048 + 2048 + 904; the end call follows with no frames of its own.
  EXPECT_EQ(record.frames, (std::vector<int>{2048, 2048, 904, 0}));
  EXPECT_EQ(record.kinds, (std::vector<int>{0, 0, 0, 2}));
  EXPECT_EQ(written, 5000);
  EXPECT_EQ(m_display.captions, QStringList{"Gain"});
  EXPECT_EQ(m_display.totals, (std::vector<int64_t>{4999}));
  // The audio now comes from the written file, unchanged, as one undo step.
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
  EXPECT_EQ(m_document->GetUndoList().GetCount(), 1);
  ASSERT_TRUE(m_document->UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
}

TEST_F(RangeProcessorTest, AMarginReadsZerosBeforeTheFile)
{
  TCallRecord record;
  TProcessRangeArgs args = Args(record, 50, 4999);
  // Reading begins at 50 - 100 = -50, so half of the margin lies before the file.
  args.margin = 100;
  args.newDocument = false;
  // The block callback sees 50 zeros, then frame 0 of the file.
  struct TFirst
  {
    std::vector<float> samples;
  } first;
  // State and callback are replaced together: the lambda casts the pointer to TFirst, so the
  // TCallRecord that Args stored must not reach it.
  args.state = &first;
  args.callback = [](void* state, TSampleFifo& input, TSampleFifo&, int kind) -> int
  {
    auto& f = *static_cast<TFirst*>(state);
    // The empty check keeps the first block only. Its 60 samples span the 50 zeros and the first
    // 10 frames of the file.
    if (kind == kBlockInput && f.samples.empty())
      f.samples.assign(input.channels[0], input.channels[0] + 60);
    return kind == kBlockEnd ? kBlockDone : kBlockContinue;
  };
  args.commit = false;
  EXPECT_FALSE(ProcessWaveRange(args)); // nothing written, nothing to take over
  ASSERT_EQ(first.samples.size(), 60u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(first.samples[size_t(i)], 0.0f) << i;
  for (int i = 50; i < 60; ++i)
    EXPECT_EQ(first.samples[size_t(i)], m_original[0][size_t(i - 50)]) << i;
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());
}

TEST_F(RangeProcessorTest, ATargetFileGetsTheRangeWithItsLoops)
{
  // A loop over 1000..2000 and one over 4000..4800 that the range cuts.
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  markers.Insert(new TMarker(1000, "Loop", QString(), EMarkerLoopStart, 0, 0));
  // The end marker stands one past the last looped frame, so 2001 closes a loop over 1000..2000.
  markers.Insert(new TMarker(2001, "Loop end", QString(), EMarkerLoopEnd, 0, 0));
  markers.Insert(new TMarker(4000, "Cut", QString(), EMarkerLoopStart, 0, 0));
  markers.Insert(new TMarker(4801, "Cut end", QString(), EMarkerLoopEnd, 0, 0));
  markers.UpdateRegions();
  TCallRecord record;
  TProcessRangeArgs args = Args(record, 500, 4499);
  TFileName const target(Path("target.wav"));
  args.targetFile = &target;
  ASSERT_TRUE(ProcessWaveRange(args));
  TSavedMarks const saved = ReadSavedMarks(target.qString());
  // Positions are counted from the start of the range and the end is inclusive: 1000 - 500 = 500
  // and 2000 - 500 = 1500. The second loop runs to 4800, past the range's last frame 4499, and is
  // left out rather than shortened.
  EXPECT_EQ(saved.loops, (std::vector<std::pair<frame_t, frame_t>>{{500, 1500}}));
  TPlanar const written = FileSamples(target.qString());
  ASSERT_EQ(written.size(), 2u);
  ASSERT_EQ(written[0].size(), 4000u);
  EXPECT_TRUE(SameSamples(written,
                          TPlanar{{m_original[0].begin() + 500, m_original[0].begin() + 4500},
                                  {m_original[1].begin() + 500, m_original[1].begin() + 4500}},
                          false));
}

TEST_F(RangeProcessorTest, AnotherPassShowsItsNumber)
{
  TCallRecord record;
  record.firstPassOnlyScans = true;
  ASSERT_TRUE(ProcessWaveRange(Args(record)));
  EXPECT_EQ(m_display.captions, (QStringList{"Gain", "Gain (pass #2)"}));
  // The second pass reads the range again from its start, so the same four calls come twice.
  EXPECT_EQ(record.frames, (std::vector<int>{2048, 2048, 904, 0, 2048, 2048, 904, 0}));
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
}

TEST_F(RangeProcessorTest, ARepeatedCallKeepsItsInputAndCountsItOnce)
{
  TCallRecord record;
  record.splitBlocks = true;
  int64_t written = 0;
  TProcessRangeArgs args = Args(record);
  args.framesWritten = &written;
  ASSERT_TRUE(ProcessWaveRange(args));
  // Each of the three blocks comes fresh (0) and then repeated (1), and the end call (2) comes
  // once. The halves add up to 4 * 1024 + 2 * 452 = 5000 frames written.
  EXPECT_EQ(record.kinds, (std::vector<int>{0, 1, 0, 1, 0, 1, 2}));
  EXPECT_EQ(written, 5000);
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
}

TEST_F(RangeProcessorTest, AnEndCallAnsweredAsIfMoreCameEndsThePass)
{
  for (int answer : {kBlockContinue, kBlockReady})
  {
    SCOPED_TRACE(answer);
    TCallRecord record;
    record.endAnswer = answer;
    // The second answer runs on the document that the first run has already rewritten; as the
    // samples pass through unchanged, the block sequence is the same.
    EXPECT_TRUE(ProcessWaveRange(Args(record)));
    EXPECT_EQ(record.kinds, (std::vector<int>{0, 0, 0, 2}));
  }
}

TEST_F(RangeProcessorTest, CancelsAndFailuresChangeNothing)
{
  // A progress callback that cancels at once.
  TCallRecord record;
  TProcessRangeArgs args = Args(record);
  args.progress = [](double, void*, int64_t, int64_t) { return false; };
  EXPECT_FALSE(ProcessWaveRange(args));
  // The progress callback is asked before the first block is handed over, so a cancel there leaves
  // no call on record.
  EXPECT_TRUE(record.kinds.empty());
  // The window's cancel raises through the caller.
  m_display.cancelAt = 2;
  TCallRecord second;
  // The two cancels end differently: a progress callback that returns false makes the run return
  // false, while the display's cancel leaves it as an exception.
  EXPECT_THROW(ProcessWaveRange(Args(second)), TException);
  m_display.cancelAt = -1;
  // A failing callback.
  TProcessRangeArgs failing = Args(record);
  failing.callback = [](void*, TSampleFifo&, TSampleFifo&, int) { return kBlockFailed; };
  EXPECT_FALSE(ProcessWaveRange(failing));
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());
}

TEST_F(RangeProcessorTest, AScanRunsItsPassesAndEnds)
{
  struct TScan
  {
    int64_t frames = 0;
    int passes = 0;
    int ends = 0;
  } scan;
  auto callback = [](void* state, TSampleFifo& block, int kind) -> int
  {
    auto& s = *static_cast<TScan*>(state);
    if (kind == kBlockEnd)
      return ++s.ends < 2 ? kBlockAnotherPass : kBlockContinue; // the guard ends the second pass
    s.frames += block.first;
    return kBlockContinue;
  };
  EXPECT_TRUE(
      ScanWaveRange(*m_document, nullptr, 1, 0, 4999, 0, callback, &scan, 0, "Scan", nullptr, nullptr, 1));
  // Two passes over 5000 frames, added up because the counter is not reset between them.
  EXPECT_EQ(scan.frames, 10000);
  EXPECT_EQ(m_display.captions, (QStringList{"Scan", "Scan (pass #2)"}));
  // Past the file's end there is nothing to scan.
  EXPECT_FALSE(
      ScanWaveRange(*m_document, nullptr, 1, 6000, 7000, 0, callback, &scan, 0, "Scan", nullptr, nullptr, 1));
}

TEST_F(RangeProcessorTest, ReadWaveRangeReadsTheWholeRange)
{
  TSampleFifo record;
  ASSERT_TRUE(ReadWaveRange(*m_document, 2, 1000, 3999, record, 0));
  // Channel argument 2 picks the second channel, which lands at index 0 of a one-channel result
  // and is compared with m_original[1].
  EXPECT_EQ(record.channelCount, 1);
  EXPECT_EQ(record.first, 3000);
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(record.channels[0][i], m_original[1][size_t(1000 + i)]) << i;
}
