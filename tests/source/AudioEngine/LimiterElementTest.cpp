// The limiter element through the opcode protocol: its block and conversions, latency, the frames a
// block loses to the look-ahead, and the tail that a background queue gets pushed downstream at stop.
#include "AllocationHooks.h"
#include "ElementChain.h"

#include "source/AudioEngine/TVarneloLimiter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The channel number is added to the phase in radians, so the channels differ and a swap or a copy
// between them would be noticed.
TChannels Sine(int frames, double amp, int channels = 2)
{
  TChannels s(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int k = 0; k < frames; ++k)
      s[c][k] = static_cast<float>(amp * std::sin(2 * M_PI * 440.0 * k / 44100 + c));
  return s;
}

// The block is fresh, so its other parameters hold defaults. Passing the index limits the change
// to that one, so the calls below can build on each other.
void ApplyOne(TPlugin* handle, int index, double value)
{
  TLimiterOpcodes block;
  block.SetParameter(index, value);
  handle->SetOpcodes(block.GetRef(), index);
}
} // namespace

TEST(LimiterElement, BlockDefaultsAndConversions)
{
  TLimiterOpcodes block;
  EXPECT_EQ(block.GetPluginRef().GetName(), "Ravu Ruzuzo");
  EXPECT_EQ(block.GetParameter(0), 0.0);
  EXPECT_EQ(block.GetParameter(2), 0.0);
  EXPECT_STREQ(block.name, "Init");
  EXPECT_STREQ(block.GetParameterKey(1), "MaxOutputLevel");
  TParameterRange range;
  block.GetParameterRange(0, &range);
  EXPECT_EQ(range.minimum, -12);
  EXPECT_EQ(range.maximum, 24);
  EXPECT_EQ(range.flagA, 1);
  block.switchA = 1;
  std::snprintf(block.name, sizeof block.name, "Mine");
  TRefOpcodes* clone = block.Clone();
  EXPECT_EQ(static_cast<TLimiterOpcodes*>(clone->opcodes)->switchA, 1);
  EXPECT_STREQ(static_cast<TLimiterOpcodes*>(clone->opcodes)->name, "Mine");
  clone->opcodes->Release();

  TElementChain chain;
  TPlugin* h = chain.Add(CreateLimiterElement(&TElementChain::Callback, &chain, nullptr));
  // Reaches the element itself, because the checks below concern the converted values it computes
  // with, not the ones in the block.
  auto* lim = static_cast<TVarneloLimiter*>(h->element);
  ASSERT_EQ(chain.Open(44100, 2), 0);
  EXPECT_EQ(lim->inputGain, 1.0f);
  EXPECT_EQ(lim->ceiling, 1.0f);
  EXPECT_EQ(lim->softness, 0.007f);
  EXPECT_EQ(h->Dispatch(EOpGetLatency), 5511);
  EXPECT_EQ(h->Dispatch(EOpGetDelay), 0);
  // The softness does not come back as given: -4.5 is applied as 0.1 and reads back as -5 further
  // down.
  ApplyOne(h, 2, -4.5);
  EXPECT_EQ(lim->softness, 0.1f);
  ApplyOne(h, 1, -6.0);
  // A ceiling of -6 dB is the linear factor 10^(-6 / 20), about 0.501; likewise +6 dB of input
  // gain gives about 1.995.
  EXPECT_EQ(lim->ceiling, 0.50118721f);
  ApplyOne(h, 0, 6.0);
  EXPECT_EQ(lim->inputGain, 1.9952623f);
  TLimiterOpcodes read;
  h->GetOpcodes(read.GetRef(), -3);
  EXPECT_EQ(read.softness, -5.0f);
  EXPECT_NEAR(read.ceiling, -6.0f, 1e-5);
  // A damaged block is brought into range, never into the arithmetic as it stands.
  ApplyOne(h, 1, 40.0);
  EXPECT_EQ(lim->ceiling, 1.0f);
  // NaN fails every ordered comparison, so a simple range test can let it through. The gain was
  // 1.995 before this call, so reading 1 shows a reset and not a leftover value.
  ApplyOne(h, 0, std::nan(""));
  EXPECT_EQ(lim->inputGain, 1.0f);
}

TEST(LimiterElement, BackgroundQueueGetsTheTailAtStop)
{
  TElementChain chain(2);
  TPlugin* h = chain.Add(CreateLimiterElement(&TElementChain::Callback, &chain, nullptr));
  ASSERT_EQ(chain.Open(44100, 2), 0);
  TChannels const in = Sine(20000, 0.5);
  chain.Run(in);
  ASSERT_EQ(chain.output.size(), 2u);
  // The first 5511 frames of look-ahead produce no output, so 20000 - 5511 = 14489 come out while
  // running. Stop then pushes the missing 5511 as one block that is not marked final.
  EXPECT_EQ(chain.output[0].size(), 14489u);
  EXPECT_EQ(chain.Stop(), 0);
  ASSERT_EQ(chain.pushes.size(), 1u);
  EXPECT_EQ(chain.pushes[0].frames, 5511);
  EXPECT_EQ(chain.pushes[0].channelCount, 2);
  EXPECT_FALSE(chain.pushes[0].final);
  EXPECT_EQ(chain.pushes[0].source, h);
  // Nothing peaks: the whole stream comes out unchanged, delayed.
  chain.output.clear();
  // Two limiters in series hold back 2 * 5511 = 11022 frames. The tail of the first has to pass
  // through the second before that one gives up its own, otherwise the output would be short or
  // out of order.
  TElementChain again(2);
  again.Add(CreateLimiterElement(&TElementChain::Callback, &again, nullptr));
  again.Add(CreateLimiterElement(&TElementChain::Callback, &again, nullptr));
  ASSERT_EQ(again.Open(44100, 2), 0);
  again.Run(in);
  EXPECT_EQ(again.Stop(), 0);
  ASSERT_EQ(again.output[0].size(), in[0].size());
  EXPECT_EQ(again.output, in);
}

TEST(LimiterElement, RealTimeQueueDropsTheTail)
{
  TElementChain chain(1);
  chain.Add(CreateLimiterElement(&TElementChain::Callback, &chain, nullptr));
  ASSERT_EQ(chain.Open(44100, 2), 0);
  // 3000 frames do not fill the 5511 of look-ahead, so nothing comes out. That is not an error:
  // the recorded results are 0, and Stop succeeds without pushing what is held.
  chain.Run(Sine(3000, 0.5));
  EXPECT_TRUE(chain.output.empty());
  EXPECT_EQ(chain.results, (std::vector<int>{0, 0}));
  EXPECT_EQ(chain.Stop(), 0);
  EXPECT_TRUE(chain.pushes.empty());
}

TEST(LimiterElement, FailuresAtStartAndStop)
{
  TElementChain tooSlow;
  tooSlow.Add(CreateLimiterElement(&TElementChain::Callback, &tooSlow, nullptr));
  // At a sample rate of 8 the element fails to start, and the chain's Open passes on its code.
  EXPECT_EQ(tooSlow.Open(8, 1), 1012);

  TElementChain refused(2);
  // The queue declines the pushed tail, and Stop must report that as 1009 rather than lose the
  // frames silently. Even 100 frames, far fewer than the look-ahead, leave a tail to push.
  refused.pushAnswer = 0;
  refused.Add(CreateLimiterElement(&TElementChain::Callback, &refused, nullptr));
  ASSERT_EQ(refused.Open(44100, 1), 0);
  refused.Run(Sine(100, 0.5, 1));
  EXPECT_EQ(refused.Stop(), 1009);
}

TEST(LimiterElement, NoAllocationPerBlock)
{
  TElementChain chain(1);
  TPlugin* h = chain.Add(CreateLimiterElement(&TElementChain::Callback, &chain, nullptr));
  ASSERT_EQ(chain.Open(48000, 2), 0);
  TElementBuffers block(48000, 2048, 8, TElementBuffers::EInPlace);
  TChannels const in = Sine(2048, 0.9);
  long allocations = 0;
  for (int i = 0; i < 10; ++i)
  {
    // The limiter can shorten the block and works in place, so both the frame count and the
    // samples are restored before each pass.
    block.SetFrameCount(2048);
    std::copy(in[0].begin(), in[0].end(), block.inPtrs[0]);
    std::copy(in[1].begin(), in[1].end(), block.inPtrs[1]);
    // Created after the refill and inside the loop, so it covers the processing call alone. The
    // very first block counts too, so the element must have its memory ready once opened.
    TAllocationCounter counter;
    ProcessElementBlock(h, &block);
    allocations += counter.Count();
  }
  EXPECT_EQ(allocations, 0);
}
