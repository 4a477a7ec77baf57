#include "AllocationHooks.h"
#include "RecordingElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// An element opened with the format, its block of the given channels and frames.
struct TFixture
{
  explicit TFixture(TRecordingConfig config = {}, int channels = 2, int blockChannels = 8, int frames = 64)
      : element(config), block(44100, frames, blockChannels, TElementBuffers::EInPlace)
  {
    int format[4] = {44100, channels, 0, channels <= 2 ? 16 : 0};
    EXPECT_EQ(element.handle.Dispatch(3, format), 0);
    EXPECT_EQ(element.handle.Dispatch(6), 0);
  }

  int Run() { return ProcessElementBlock(&element.handle, &block); }
  void Silence()
  {
    for (int c = 0; c < block.inChannels; ++c)
      std::fill(block.inPtrs[c], block.inPtrs[c] + block.frameCapacity, 0.0f);
  }
  std::vector<float> OutputPeaks(int count)
  {
    std::vector<float> peaks(static_cast<size_t>(count), -1.0f);
    element.handle.Dispatch(21, peaks.data(), count);
    return peaks;
  }

  TRecordingElement element;
  TElementBuffers block;
};
} // namespace

TEST(ElementBlockTest, ProcessRunsUnderTheWrapperAndFeedsBothTaps)
{
  TFixture f;
  ASSERT_EQ(f.element.handle.Dispatch(17), 0);
  ASSERT_EQ(f.element.handle.Dispatch(23), 0);
  ASSERT_EQ(f.element.handle.Dispatch(19), 0);
  f.block.inPtrs[0][3] = -0.5f;
  f.block.inPtrs[1][7] = 1.5f;
  f.block.inPtrs[1][8] = -2.0f;
  EXPECT_EQ(f.Run(), 64);
  EXPECT_EQ(f.element.log.back(), "Process 64");

  float in[2] = {};
  EXPECT_EQ(f.element.handle.Dispatch(15, in, 2), 1);
  EXPECT_EQ(in[0], 0.5f);
  EXPECT_EQ(in[1], 2.0f);
  int overs[2] = {-1, -1};
  EXPECT_EQ(f.element.handle.Dispatch(16, overs, 2), 1);
  EXPECT_EQ(overs[0], 0);
  EXPECT_EQ(overs[1], 2);
  // New levels are announced once; a read resets the measurement.
  std::vector<float> out(2);
  EXPECT_EQ(f.element.handle.Dispatch(21, out.data(), 2), 1);
  EXPECT_EQ(out, std::vector<float>({0.5f, 2.0f}));
  EXPECT_EQ(f.element.handle.Dispatch(21, out.data(), 2), 0);
  EXPECT_EQ(out, std::vector<float>({0.0f, 0.0f}));
  EXPECT_EQ(f.element.handle.Dispatch(16, overs, 2), 1);
  EXPECT_EQ(overs[1], 0);
}

TEST(ElementBlockTest, AnOffTapReadsValueZeros)
{
  TFixture f;
  f.block.inPtrs[0][0] = 0.9f;
  f.Run();
  float peaks[12];
  std::fill(std::begin(peaks), std::end(peaks), 7.0f);
  EXPECT_EQ(f.element.handle.Dispatch(21, peaks, 11), 1);
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(peaks[i], 0.0f) << i;
  EXPECT_EQ(peaks[11], 7.0f);
}

// The taps hold 8 channels: a 10-channel element is metered on 1-8, and a read writes exactly the
// entries asked for, never more (the arrays are not overrun, which ASan would report).
TEST(ElementBlockTest, TenChannelsAreMeteredOnTheFirstEightAndReadsWriteExactlyValueEntries)
{
  TFixture f({}, 10, 10, 32);
  for (int tap : {17, 19, 23, 25})
    ASSERT_EQ(f.element.handle.Dispatch(tap), 0);
  ASSERT_EQ(f.element.handle.Dispatch(9, nullptr, 5), 1);
  for (int c = 0; c < 10; ++c)
    f.block.inPtrs[c][0] = 0.1f * static_cast<float>(c + 1) + (c == 9 ? 1.0f : 0.0f);
  f.Run();
  f.Silence();
  f.Run();

  std::vector<float> peaks = f.OutputPeaks(10);
  for (int c = 0; c < 8; ++c)
    EXPECT_FLOAT_EQ(peaks[static_cast<size_t>(c)], 0.1f * static_cast<float>(c + 1)) << c;
  EXPECT_EQ(peaks[8], 0.0f);
  EXPECT_EQ(peaks[9], 0.0f);

  float few[5] = {-1, -1, -1, -1, -1};
  f.element.handle.Dispatch(15, few, 4);
  EXPECT_EQ(few[4], -1.0f);
  int overs[12];
  std::fill(std::begin(overs), std::end(overs), -1);
  f.element.handle.Dispatch(22, overs, 12);
  for (int c = 0; c < 12; ++c)
    EXPECT_EQ(overs[c], 0) << c;
}

TEST(ElementBlockTest, ADelayedPeakTapShowsAnImpulseDelayFramesLater)
{
  // Delays below, equal to and above the block size, and one that spans several blocks.
  for (int delay : {10, 64, 100, 200})
  {
    TFixture f;
    ASSERT_EQ(f.element.handle.Dispatch(23), 0);
    ASSERT_EQ(f.element.handle.Dispatch(9, nullptr, delay), 1);
    int const impulse = 5;
    f.block.inPtrs[1][impulse] = -0.75f;
    int const shownAt = impulse + delay;
    for (int b = 0; b < 8; ++b)
    {
      f.Run();
      if (b == 0)
        f.Silence();
      std::vector<float> peaks = f.OutputPeaks(2);
      bool const shown = shownAt >= b * 64 && shownAt < (b + 1) * 64;
      EXPECT_EQ(peaks[0], 0.0f) << "delay " << delay << " block " << b;
      EXPECT_EQ(peaks[1], shown ? 0.75f : 0.0f) << "delay " << delay << " block " << b;
    }
  }
}

// Blocks longer than the scratch buffers are measured in pieces, with the ring wrapping inside them.
TEST(ElementBlockTest, ALongBlockIsMeasuredThroughTheDelayInPieces)
{
  TFixture f({}, 2, 2, 5000);
  ASSERT_EQ(f.element.handle.Dispatch(17), 0);
  ASSERT_EQ(f.element.handle.Dispatch(9, nullptr, 3000), 1);
  f.block.inPtrs[0][100] = 0.75f;
  f.block.inPtrs[0][4900] = -0.5f;
  f.Run();
  float peaks[2];
  f.element.handle.Dispatch(15, peaks, 2);
  EXPECT_EQ(peaks[0], 0.75f);
  f.Silence();
  f.Run();
  f.element.handle.Dispatch(15, peaks, 2);
  EXPECT_EQ(peaks[0], 0.5f);
  f.Run();
  f.element.handle.Dispatch(15, peaks, 2);
  EXPECT_EQ(peaks[0], 0.0f);
}

TEST(ElementBlockTest, ABypassedElementWithOneInputAndTwoOutputsCopiesChannelZero)
{
  TRecordingConfig config;
  config.outputChannels = 2;
  TFixture f(config, 1, 8, 64);
  ASSERT_EQ(f.element.handle.Dispatch(31, nullptr, 1), 0);
  for (int i = 0; i < 64; ++i)
  {
    f.block.inPtrs[0][i] = static_cast<float>(i);
    f.block.inPtrs[1][i] = -9.0f;
  }
  f.block.SetFrameCount(40);
  int const processed = f.element.processCalls;
  EXPECT_EQ(f.Run(), 40);
  EXPECT_EQ(f.element.processCalls, processed);
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(f.block.inPtrs[1][i], static_cast<float>(i)) << i;
  EXPECT_EQ(f.block.inPtrs[1][40], -9.0f);
  EXPECT_EQ(f.block.inPtrs[2][0], 0.0f);
}

TEST(ElementBlockTest, MuteZeroesTheOutputsInsteadOfProcessing)
{
  TFixture f;
  int context[4] = {0, 1, 0, 0};
  f.element.handle.Dispatch(27, context);
  for (int c = 0; c < 3; ++c)
    std::fill(f.block.inPtrs[c], f.block.inPtrs[c] + 64, 0.5f);
  int const processed = f.element.processCalls;
  EXPECT_EQ(f.Run(), 64);
  EXPECT_EQ(f.element.processCalls, processed);
  EXPECT_EQ(f.block.inPtrs[0][63], 0.0f);
  EXPECT_EQ(f.block.inPtrs[1][0], 0.0f);
  // Only the element's own outputs are touched.
  EXPECT_EQ(f.block.inPtrs[2][0], 0.5f);
}

TEST(ElementBlockTest, FlushedBlocksSkipTheMuteAndAnswerMinusOneForErrors)
{
  TFixture f;
  int context[4] = {0, 1, 0, 0};
  f.element.handle.Dispatch(27, context);
  f.element.flushedResult = 64;
  EXPECT_EQ(ProcessFlushedBlock(&f.element.handle, &f.block), 64);
  f.element.flushedResult = -1014;
  EXPECT_EQ(ProcessFlushedBlock(&f.element.handle, &f.block), -1);
  EXPECT_EQ(f.element.log.back(), "Flushed 64");
}

// A whole life through the opcode entry point: opened with {44100, 2, 0, 16}, started, fed blocks in
// place with both taps and a delay on, bypassed, muted, asked for its delay and parameters, stopped
// and closed. Once the first block has run, no block allocates on the queue's thread.
TEST(ElementBlockTest, AWholeLifeAllocatesNothingPerBlock)
{
  TRecordingConfig config;
  config.logProcess = false;
  config.delay = 33;
  TFixture f(config, 2, 8, 2048);
  for (int tap : {17, 19, 23, 25})
    ASSERT_EQ(f.element.handle.Dispatch(tap), 0);
  ASSERT_EQ(f.element.handle.Dispatch(9, nullptr, 300), 1);
  for (int i = 0; i < 2048; ++i)
    f.block.inPtrs[0][i] = f.block.inPtrs[1][i] = static_cast<float>(i % 100) / 45.0f - 1.1f;
  EXPECT_EQ(f.Run(), 2048);

  long blockAllocations = 0;
  auto runCounted = [&f, &blockAllocations](int blocks)
  {
    TAllocationCounter counter;
    for (int b = 0; b < blocks; ++b)
      EXPECT_EQ(f.Run(), 2048);
    blockAllocations += counter.Count();
  };
  runCounted(16);
  {
    // A level read between blocks, as the meters do, allocates nothing either.
    TAllocationCounter counter;
    float peaks[8];
    int overs[8];
    EXPECT_EQ(f.element.handle.Dispatch(21, peaks, 8), 1);
    EXPECT_EQ(f.element.handle.Dispatch(22, overs, 8), 1);
    EXPECT_GT(peaks[0], 1.0f);
    EXPECT_GT(overs[0], 0);
    blockAllocations += counter.Count();
  }
  int const processed = f.element.processCalls;
  ASSERT_EQ(f.element.handle.Dispatch(31, nullptr, 1), 0);
  runCounted(4);
  ASSERT_EQ(f.element.handle.Dispatch(31, nullptr, 0), 1);
  int mute[4] = {0, 1, 0, 0};
  ASSERT_EQ(f.element.handle.Dispatch(27, mute), 1);
  runCounted(4);
  EXPECT_EQ(f.element.processCalls, processed);
  EXPECT_EQ(f.block.inPtrs[1][100], 0.0f);
  mute[1] = 0;
  ASSERT_EQ(f.element.handle.Dispatch(27, mute), 1);
  runCounted(4);
  EXPECT_EQ(f.element.processCalls, processed + 4);
  EXPECT_EQ(blockAllocations, 0);

  EXPECT_EQ(f.element.handle.Dispatch(8), 33);
  TTestOpcodes parameters;
  EXPECT_EQ(f.element.handle.Dispatch(13, parameters.GetRef(), -3), 1);
  EXPECT_EQ(parameters.values[0], 0.5);
  EXPECT_EQ(f.element.handle.Dispatch(7), 0);
  EXPECT_EQ(f.element.IsProcessing(), 0);
  EXPECT_EQ(f.element.handle.Dispatch(4), 0);
  EXPECT_EQ(f.element.IsOpen(), 0);
}

// Meters read and taps switched on another thread while blocks run: the block path never waits
// for them and never touches a ring that is being replaced.
TEST(ElementBlockTest, TapsChangeSafelyWhileBlocksRun)
{
  TRecordingConfig config;
  config.logProcess = false;
  TFixture f(config, 2, 2, 256);
  f.block.inPtrs[0][10] = 0.5f;
  std::atomic<bool> done{false};
  std::thread queue(
      [&f, &done]
      {
        for (int b = 0; b < 3000; ++b)
          EXPECT_EQ(f.Run(), 256);
        done = true;
      });
  float peaks[2];
  int overs[2];
  for (int i = 0; !done; ++i)
  {
    f.element.handle.Dispatch(i % 2 ? 23 : 24);
    f.element.handle.Dispatch(i % 3 ? 17 : 18);
    f.element.handle.Dispatch(9, nullptr, (i * 37) % 700);
    f.element.handle.Dispatch(21, peaks, 2);
    f.element.handle.Dispatch(15, peaks, 2);
    f.element.handle.Dispatch(i % 2 ? 25 : 26);
    f.element.handle.Dispatch(22, overs, 2);
  }
  queue.join();
  EXPECT_EQ(f.element.processCalls, 3000);
}

// The host-drawn editors send opcode 25 with value 1 when they open: the output over tap goes on,
// locked, with its counts zeroed, so that the meters' switch-off (26) leaves it counting.
TEST(ElementBlockTest, OutputOverTapOnWithALockCountsOversAndOutlivesTheSwitchOff)
{
  struct TCase
  {
    int lock;
    int oversAfterOff;
  } const cases[] = {
      {1, 2},
      {0, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.lock);
    TFixture f;
    // Overs counted before the switch-on are not kept.
    ASSERT_EQ(f.element.handle.Dispatch(EOpOutputOverTapOn), 0);
    f.Silence();
    f.block.inPtrs[0][1] = 1.25f;
    ASSERT_EQ(f.Run(), 64);
    EXPECT_EQ(f.element.handle.Dispatch(EOpOutputOverTapOn, nullptr, c.lock), 1);
    int overs[2] = {-1, -1};
    EXPECT_EQ(f.element.handle.Dispatch(EOpReadOutputOvers, overs, 2), 1);
    EXPECT_EQ(overs[0], 0);
    EXPECT_EQ(overs[1], 0);

    EXPECT_EQ(f.element.handle.Dispatch(EOpOutputOverTapOff), c.lock ? -1 : 1);
    f.Silence();
    f.block.inPtrs[1][2] = -1.5f;
    f.block.inPtrs[1][9] = 3.0f;
    ASSERT_EQ(f.Run(), 64);
    EXPECT_EQ(f.element.handle.Dispatch(EOpReadOutputOvers, overs, 2), 1);
    EXPECT_EQ(overs[0], 0);
    EXPECT_EQ(overs[1], c.oversAfterOff);
    // Only the output side counts; the input over tap stays off.
    EXPECT_EQ(f.element.handle.Dispatch(EOpInputOverTapOff), 0);
    EXPECT_EQ(f.element.handle.Dispatch(EOpOutputOverTapOn, nullptr, c.lock), c.lock ? -1 : 0);
  }
}
