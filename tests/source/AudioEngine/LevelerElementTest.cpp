// The leveler element through the opcode protocol: defaults, link, the mix to mono and the queue's
// re-arrangement it asks for, texts and the refusal of more than two channels.
#include "AllocationHooks.h"
#include "ElementChain.h"

#include "source/AudioEngine/LevelerProcessing.h"
#include "source/AudioEngine/TLevelerPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace
{
struct TLevelerFixture
{
  explicit TLevelerFixture(int channels = 2, TRefOpcodes* initial = nullptr)
  {
    // The element has to be in the chain before Open, which negotiates the format. The result is
    // stored instead of asserted so that tests can also expect a refusal.
    handle = chain.Add(CreateLevelerElement(&TElementChain::Callback, &chain, initial));
    openResult = chain.Open(44100, channels);
  }

  // Sends just the listed index and value pairs. All four parameters are unmarked first and
  // SetParameter marks the ones it sets, so with ETargetMarked the rest of the element's state
  // stays as it was.
  void Apply(std::initializer_list<std::pair<int, double>> values)
  {
    TLevelerOpcodes block;
    block.targetIndex = TOpcodes::ETargetMarked;
    for (int i = 0; i < 4; ++i)
      block.MarkUnset(i);
    for (auto const& v : values)
      block.SetParameter(v.first, v.second);
    handle->SetOpcodes(block.GetRef(), -1);
  }

  TElementChain chain;
  TPlugin* handle;
  int openResult;
};

// The preset text survives when GetParameterData writes nothing, which lets a test tell no text
// from an empty one. Passing 79 leaves one byte of the buffer spare.
std::string Text(TLevelerOpcodes& block, int index)
{
  char buffer[80] = "untouched";
  block.GetParameterData(index, buffer, 79);
  return buffer;
}
} // namespace

TEST(LevelerElement, DefaultBlockPassesStereoUnchanged)
{
  TLevelerFixture f;
  ASSERT_EQ(f.openResult, 0);
  TChannels const in{{0.5f, -0.25f, 1.0f}, {0.125f, 0.75f, -1.0f}};
  f.chain.Run(in);
  EXPECT_EQ(f.chain.output, in);
  TLevelerOpcodes block;
  TParameterRange left, right;
  block.GetParameterRange(0, &left);
  block.GetParameterRange(1, &right);
  EXPECT_EQ(left.kind, 2);
  EXPECT_EQ(right.kind, 5);
  // The step is 0.1f widened to double, which differs from the double 0.1, so the expected value
  // takes the same route.
  EXPECT_EQ(left.step, static_cast<double>(0.1f));
  EXPECT_EQ(left.flagA, 1);
  EXPECT_STREQ(left.unit, "dB");
  EXPECT_EQ(block.GetPluginRef().GetKind(), 1);
}

TEST(LevelerElement, LinkDecidesWhetherTheRightVolumeApplies)
{
  TLevelerFixture f;
  // The gains applied, left and right: what a full-scale frame comes out as.
  auto gains = [&f]
  {
    // Earlier output is dropped so that index 0 is the frame from this run.
    f.chain.output.clear();
    f.chain.Run(TChannels{{1.0f}, {1.0f}});
    return std::make_pair(f.chain.output[0][0], f.chain.output[1][0]);
  };
  // The link is on by default, so the right volume alone changes nothing. The left volume set next
  // governs both channels.
  f.Apply({{1, -6.0}});
  EXPECT_EQ(gains().second, 1.0f);
  f.Apply({{0, -6.0}});
  EXPECT_EQ(gains(), std::make_pair(LevelerGainFromDb(-6.0), LevelerGainFromDb(-6.0)));
  // Switching the link off applies the right volume the block holds at that moment.
  TLevelerOpcodes block;
  block.targetIndex = TOpcodes::ETargetMarked;
  for (int i = 0; i < 4; ++i)
    block.MarkUnset(i);
  // Written straight into values, so index 1 stays unmarked and the link switch is the one marked
  // parameter. The right gain must still become -3.5 dB when the link goes off.
  block.values[1] = -3.5f;
  block.SetParameter(2, 0.0);
  f.handle->SetOpcodes(block.GetRef(), -1);
  EXPECT_EQ(gains(), std::make_pair(LevelerGainFromDb(-6.0), LevelerGainFromDb(-3.5)));
  TLevelerOpcodes read;
  f.handle->GetOpcodes(read.GetRef(), -3);
  EXPECT_NEAR(read.values[1], -3.5f, 1e-5);
  EXPECT_EQ(read.values[2], 0.0f);
}

TEST(LevelerElement, MixToMonoAsksTheQueueToRearrange)
{
  TLevelerFixture f;
  // Forgets the calls made while opening, so the count covers this change alone.
  f.chain.calls.clear();
  f.Apply({{3, 1.0}});
  EXPECT_EQ(std::count(f.chain.calls.begin(), f.chain.calls.end(), int(EQueueRearrange)), 1);
  // The channel count changes only through the re-arrangement's format negotiation.
  EXPECT_EQ(f.handle->Dispatch(EOpGetOutputChannels), 2);
  // format[1] carries the channel count: the element receives 2 and writes back 1, and from then
  // on reports one output channel.
  int format[4] = {44100, 2, 0, 16};
  EXPECT_EQ(f.handle->Dispatch(EOpFormatChange, format), 0);
  EXPECT_EQ(format[1], 1);
  EXPECT_EQ(f.handle->Dispatch(EOpGetOutputChannels), 1);
  f.chain.Run(TChannels{{1.0f, 0.5f}, {1.0f, -0.25f}});
  ASSERT_EQ(f.chain.output.size(), 1u);
  // Mono is the plain sum, not the average: 1 + 1 = 2 and 0.5 - 0.25 = 0.25.
  EXPECT_EQ(f.chain.output[0], (std::vector<float>{2.0f, 0.25f}));
  // The same value again asks for nothing.
  f.chain.calls.clear();
  f.Apply({{3, 1.0}});
  EXPECT_EQ(std::count(f.chain.calls.begin(), f.chain.calls.end(), int(EQueueRearrange)), 0);
}

TEST(LevelerElement, MoreThanTwoChannelsAreRefused)
{
  TLevelerFixture f(3);
  EXPECT_EQ(f.openResult, 1002);
  // An element that opened successfully with one channel must still refuse a later change to six.
  TLevelerFixture mono(1);
  ASSERT_EQ(mono.openResult, 0);
  int format[4] = {44100, 6, 0, 0};
  EXPECT_EQ(mono.handle->Dispatch(EOpFormatChange, format), 1002);
}

TEST(LevelerElement, Texts)
{
  TLevelerOpcodes block;
  // While linked, the right volume shows a word instead of its number; once the link is off it
  // prints with two decimals. Index 0 supplies no text, so the buffer keeps its preset.
  EXPECT_EQ(Text(block, 1), "LINKED");
  EXPECT_EQ(Text(block, 2), "ON");
  EXPECT_EQ(Text(block, 3), "OFF");
  EXPECT_EQ(Text(block, 0), "untouched");
  block.SetParameter(2, 0.0);
  block.SetParameter(1, -3.5);
  EXPECT_EQ(Text(block, 1), "-3.50");
  EXPECT_TRUE(block.IsMarked(1));
  TRefOpcodes* clone = block.Clone();
  EXPECT_EQ(static_cast<TLevelerOpcodes*>(clone->opcodes)->values[1], -3.5f);
  EXPECT_EQ(clone->ref, LevelerPluginRef());
  // The clone is held by a raw pointer here, so the test releases it itself.
  clone->opcodes->Release();
}

TEST(LevelerElement, FlushedSamplesAddToTheOutput)
{
  TLevelerFixture f;
  f.Apply({{0, -6.0}});
  // The block has eight channels although the element was opened with two, and the samples sit in
  // the first two.
  TElementBuffers block(44100, 4, 8, TElementBuffers::EInPlace);
  block.inPtrs[0][0] = 1.0f;
  block.inPtrs[1][0] = 0.5f;
  EXPECT_EQ(ProcessFlushedBlock(f.handle, &block), 4);
  float const g = LevelerGainFromDb(-6.0);
  // The block works in place, so the old sample is both input and existing output: about 1 + 0.501
  // for the left channel and 0.5 + 0.251 for the right.
  EXPECT_EQ(block.inPtrs[0][0], 1.0f + g * 1.0f);
  EXPECT_EQ(block.inPtrs[1][0], 0.5f + g * 0.5f);
}

TEST(LevelerElement, NoAllocationPerBlock)
{
  TLevelerFixture f;
  TElementBuffers block(44100, 2048, 8, TElementBuffers::EInPlace);
  // One block runs before the counter exists, so anything set up on first use is not counted.
  ProcessElementBlock(f.handle, &block);
  TAllocationCounter counter;
  for (int i = 0; i < 10; ++i)
    ProcessElementBlock(f.handle, &block);
  EXPECT_EQ(counter.Count(), 0);
}
