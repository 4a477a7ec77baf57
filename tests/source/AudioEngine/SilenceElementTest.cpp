// The silence element: its parameter block, the leading zeros pushed ahead of the first running
// block in pieces of the queue's block, the trailing zeros pushed at stop, a queue that is not
// running or refuses pushes, and a block path that never allocates.
#include "AllocationHooks.h"
#include "ElementChain.h"

#include "source/AudioEngine/TSilencePlugin.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Runs the silence element inside a small chain whose queue records pushes, and checks where the
// zeros before and after the sound end up. The fixture fills a parameter block, adds the element
// and opens the chain; a test then runs input through it, stops it and compares the pushes, the
// block results and the joined output. Silence is given in milliseconds and counted in frames at
// the opened rate. The queue's kind, running flag and push answer, held by the chain, decide
// whether zeros are pushed, put into the block or kept pending.
struct TSilenceFixture
{
  TSilenceFixture(int beforeMs, int afterMs, int rate, int channels, int kind = 2) : chain(kind)
  {
    TSilenceOpcodes block;
    block.SetParameter(0, beforeMs);
    block.SetParameter(1, afterMs);
    // The parameter block is local to this constructor, which works because the element keeps its
    // own copy.
    handle = chain.Add(TSilencePlugin::Create(&TElementChain::Callback, &chain, block.GetRef()));
    EXPECT_EQ(0, chain.Open(rate, channels));
  }

  std::vector<int> PushedFrames() const
  {
    std::vector<int> frames;
    for (TPushedSamples const& p : chain.pushes)
      frames.push_back(p.frames);
    return frames;
  }

  TElementChain chain;
  TPlugin* handle;
};

// Counting starts at 1 so that no input sample is 0 and none can pass for silence. The factor per
// channel makes the channels differ, so swapped channels would show.
TChannels Ramp(int channels, int frames)
{
  TChannels in(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      in[c][i] = static_cast<float>(c + 1) * 0.001f * static_cast<float>(i + 1);
  return in;
}

// Looks only at the samples from `from` up to `from + count`, which must lie within the vector; a
// count of 0 gives true.
bool AllZero(std::vector<float> const& v, size_t from, size_t count)
{
  return std::all_of(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count),
                     [](float x) { return x == 0.0f; });
}
} // namespace

TEST(SilenceElement, ParameterBlockStoresWholeMillisecondsAndDescribesThem)
{
  TSilenceOpcodes block;
  EXPECT_EQ(SilencePluginRef(), block.GetPluginRef());
  EXPECT_EQ(1, SilencePluginRef().GetKind());
  // The fraction is dropped, not rounded: 12.9 is stored as 12.
  block.SetParameter(0, 12.9);
  block.SetParameter(1, 60000.0);
  // Setting a value marks it and reading the value clears the mark, so the mark has to be checked
  // before GetParameter.
  EXPECT_TRUE(block.IsMarked(0));
  EXPECT_EQ(12.0, block.GetParameter(0));
  EXPECT_FALSE(block.IsMarked(0));
  EXPECT_EQ(60000.0, block.GetParameter(1));
  EXPECT_STREQ("Before", block.GetParameterKey(0));
  EXPECT_STREQ("After", block.GetParameterKey(1));
  EXPECT_EQ(nullptr, block.GetParameterKey(2));
  EXPECT_EQ(QStringLiteral("Start"), block.GetParameterName(0));
  EXPECT_EQ(QStringLiteral("End"), block.GetParameterName(1));
  EXPECT_TRUE(block.GetParameterName(-1).isEmpty());
  EXPECT_EQ(0.0, block.GetParameter(5));
  // An index outside the two parameters is ignored: the clone below still holds 12 and 60000.
  block.SetParameter(5, 3.0);

  TParameterRange range, untouched;
  block.GetParameterRange(1, &range);
  EXPECT_EQ(TParameterRange::EReal, range.kind);
  EXPECT_EQ(0.0, range.minimum);
  EXPECT_EQ(60000.0, range.maximum);
  EXPECT_EQ(1.0, range.step);
  EXPECT_STREQ("ms", range.unit);
  // For an unknown index the range is left as it was constructed, with its maximum of 1.
  block.GetParameterRange(2, &untouched);
  EXPECT_EQ(1.0, untouched.maximum);

  TRefOpcodes* clone = block.Clone();
  auto* copy = static_cast<TSilenceOpcodes*>(clone->opcodes);
  EXPECT_EQ(12, copy->beforeMs);
  EXPECT_EQ(60000, copy->afterMs);
  EXPECT_EQ(SilencePluginRef(), copy->GetPluginRef());
  // The clone is a separate block that belongs to the caller, so it is released here.
  copy->Release();

  // The element keeps a copy; reading it back fills the target block.
  TElementChain chain;
  TPlugin* handle = chain.Add(TSilencePlugin::Create(&TElementChain::Callback, &chain, block.GetRef()));
  TSilenceOpcodes read;
  handle->GetOpcodes(read.GetRef(), -1);
  EXPECT_EQ(12, read.beforeMs);
  EXPECT_EQ(60000, read.afterMs);
}

TEST(SilenceElement, NoSilencePassesBlocksUnchangedAndPushesNothing)
{
  TSilenceFixture f(0, 0, 44100, 2);
  TChannels const in = Ramp(2, 3000);
  f.chain.Run(in);
  EXPECT_EQ(0, f.chain.Stop());
  EXPECT_EQ(in, f.chain.output);
  EXPECT_TRUE(f.chain.pushes.empty());
  // Even with nothing to insert the element stays in the chain as a plain pass-through, with no
  // delay and a single pass.
  EXPECT_EQ(0, f.handle->Dispatch(EOpGetDelay));
  EXPECT_EQ(1, f.handle->Dispatch(EOpGetPassCount));
}

TEST(SilenceElement, LeadingSilenceGoesAheadOfTheFirstBlockInQueueBlocks)
{
  TSilenceFixture f(100, 0, 48000, 2);
  TChannels const in = Ramp(2, 1024);
  f.chain.Run(in, 512);
  // 100 ms at 48000 Hz are 4800 frames, pushed as 2048 + 2048 + 704 before the first block of 512
  // goes out.
  EXPECT_EQ((std::vector<int>{2048, 2048, 704}), f.PushedFrames());
  // Every block leaves with its own frame count; no block grows beyond the queue's.
  EXPECT_EQ((std::vector<int>{512, 512}), f.chain.results);
  ASSERT_EQ(2u, f.chain.output.size());
  for (size_t c = 0; c < 2; ++c)
  {
    ASSERT_EQ(4800u + 1024u, f.chain.output[c].size());
    EXPECT_TRUE(AllZero(f.chain.output[c], 0, 4800));
    EXPECT_TRUE(std::equal(in[c].begin(), in[c].end(), f.chain.output[c].begin() + 4800));
  }
  // All of it went ahead of the first block: the stop pushes nothing more.
  f.chain.Stop();
  EXPECT_EQ(3u, f.chain.pushes.size());
}

TEST(SilenceElement, StopPushesTheTrailingAndAnyUnsentLeadingSilence)
{
  struct TCase
  {
    int beforeMs, afterMs;
    bool runBlock;
    std::vector<int> pushedAtStop;
  } const cases[] = {
      {0, 1000, true, {32768, 11332}},
      // Stopped before any block: both silences at stop.
      {50, 50, false, {4410}},
      {0, 60000, false, std::vector<int>(80, 32768)},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.afterMs);
    TSilenceFixture f(c.beforeMs, c.afterMs, 44100, 2);
    if (c.runBlock)
      f.chain.Run(Ramp(2, 100));
    // Pushes made while the block ran are left out, so only those of the stop are compared.
    size_t const before = f.chain.pushes.size();
    EXPECT_EQ(0, f.chain.Stop());
    std::vector<int> atStop = f.PushedFrames();
    atStop.erase(atStop.begin(), atStop.begin() + static_cast<long>(before));
    std::vector<int> expected = c.pushedAtStop;
    if (c.afterMs == 60000)
      expected.push_back(2646000 - 80 * 32768);
    EXPECT_EQ(expected, atStop);
    int const total = std::accumulate(expected.begin(), expected.end(), 0);
    ASSERT_EQ(2u, f.chain.output.size());
    EXPECT_EQ(static_cast<size_t>(total + (c.runBlock ? 100 : 0)), f.chain.output[1].size());
    // When a block ran, its 100 frames come first and the trailing zeros start right behind them.
    EXPECT_TRUE(AllZero(f.chain.output[1], c.runBlock ? 100 : 0, static_cast<size_t>(total)));
  }
}

TEST(SilenceElement, QueueNotRunningKeepsTheSilencePending)
{
  // The leading 441 frames stay pending: a stop with the queue running again pushes them with the
  // trailing ones.
  for (bool runningAtStop : {false, true})
  {
    SCOPED_TRACE(runningAtStop);
    TSilenceFixture f(10, 10, 44100, 1);
    // The flag is cleared after opening but before the first block, so the element meets a queue
    // that is not running and lets the input through unchanged.
    f.chain.launchFlag = 0;
    TChannels const in = Ramp(1, 700);
    f.chain.Run(in);
    EXPECT_EQ(in, f.chain.output);
    f.chain.launchFlag = runningAtStop ? 1 : 0;
    EXPECT_EQ(0, f.chain.Stop());
    // 10 ms at 44100 Hz are 441 frames, so with the queue running again both silences leave as one
    // push of 882. With the queue still not running, the stop succeeds but pushes nothing.
    EXPECT_EQ(runningAtStop ? std::vector<int>{882} : std::vector<int>{}, f.PushedFrames());
  }
}

TEST(SilenceElement, QueueRefusingPushesGetsTheZerosInsideTheFirstBlock)
{
  TSilenceFixture f(100, 0, 48000, 2, 1);
  f.chain.pushAnswer = 0;
  TChannels const in = Ramp(2, 1024);
  f.chain.Run(in, 512);
  // The first block grows to 4800 + 512 = 5312 frames, and the second is back to its own 512
  // because the silence is inserted once.
  EXPECT_EQ((std::vector<int>{5312, 512}), f.chain.results);
  for (size_t c = 0; c < 2; ++c)
  {
    ASSERT_EQ(5312u + 512u, f.chain.output[c].size());
    EXPECT_TRUE(AllZero(f.chain.output[c], 0, 4800));
    EXPECT_TRUE(std::equal(in[c].begin(), in[c].end(), f.chain.output[c].begin() + 4800));
  }
}

namespace
{
// A queue that takes pushes into a fixed count, so that nothing but the element may allocate.
struct TCountingQueue
{
  // Reports a running queue of kind 2 and accepts each push by counting its frames without storing
  // them; other requests are answered with 0.
  static intptr_t Callback(void* userData, TPlugin*, int opcode, void* ptr, int, void*)
  {
    auto* self = static_cast<TCountingQueue*>(userData);
    if (opcode == EQueueKind)
      return 2;
    if (opcode == EQueueLaunchFlag)
      return 1;
    if (opcode == EQueuePushSamples)
    {
      self->pushed += static_cast<TPushedSamples*>(ptr)->frames;
      return 1;
    }
    return 0;
  }
  long pushed = 0;
};
} // namespace

TEST(SilenceElement, BlockPathAllocatesNothingWhileTheLeadingSilenceLeaves)
{
  TCountingQueue queue;
  TSilenceOpcodes params;
  params.SetParameter(0, 1000.0);
  TPlugin* handle = TSilencePlugin::Create(&TCountingQueue::Callback, &queue, params.GetRef());
  int format[4] = {44100, 2, 0, 16};
  ASSERT_EQ(0, handle->Dispatch(EOpOpen, format));
  ASSERT_EQ(0, handle->Dispatch(EOpStart));
  // The buffers are created before counting starts, so their own memory is not charged to the
  // element.
  TElementBuffers block(44100, 2048, 8, TElementBuffers::EInPlace);
  block.SetFrameCount(2048);
  {
    // The counter lives only in this scope: opening, starting and closing may allocate, processing
    // a block may not.
    TAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(2048, ProcessElementBlock(handle, &block));
    EXPECT_EQ(0, counter.Count());
  }
  // 1000 ms at 44100 Hz are 44100 frames. The check stands before the stop, so it shows that all
  // of them left while blocks were being processed.
  EXPECT_EQ(44100, queue.pushed);
  handle->Dispatch(EOpStop);
  handle->Dispatch(EOpClose);
  handle->Dispatch(EOpDestroy);
}
