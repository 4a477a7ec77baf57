/*
 * Runs stereo buffers through the splitter and back and compares the samples. SplitChannels either
 * returns the caller's own pointer array or fills separate mid and side buffers, depending on the
 * mode. MergeChannels takes no mode, so what it does depends on the split made before it on the
 * same object.
 */
#include "platform/fendrel/TAudioStreamSplitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
struct TStereo
{
  std::vector<float> left{0.5f, -0.25f, 1.0f, 0.0f};
  std::vector<float> right{0.25f, 0.75f, -1.0f, 0.125f};
  float* pointers[2] = {left.data(), right.data()};
};
} // namespace

TEST(AudioStreamSplitter, PassThroughHandsTheInputsOnAndMergeLeavesTheOutputs)
{
  TAudioStreamSplitter splitter;
  splitter.Init(64);
  EXPECT_EQ(splitter.Latency(), 64);
  TStereo in;
  // Getting the same pointer array back proves that nothing was copied.
  for (int mode : {0, 7})
    EXPECT_EQ(splitter.SplitChannels(in.pointers, 4, 4, mode), in.pointers) << mode;
  TStereo out;
  splitter.MergeChannels(out.pointers, 4);
  EXPECT_EQ(out.left, TStereo().left);
  EXPECT_EQ(out.right, TStereo().right);
}

TEST(AudioStreamSplitter, MidSideSplitOfAnIdentityProcessorMergesBackToTheInput)
{
  TAudioStreamSplitter splitter;
  splitter.Init(0);
  splitter.Reserve(4);
  TStereo in;
  float** split = splitter.SplitChannels(in.pointers, 4, 4, TAudioStreamSplitter::EMidSide);
  ASSERT_NE(split, in.pointers);
  EXPECT_FLOAT_EQ(split[0][0], 0.375f); // (L + R) / 2
  EXPECT_FLOAT_EQ(split[1][1], -0.5f);  // (L - R) / 2
  // The processor copies its inputs to its outputs.
  TStereo out;
  std::memcpy(out.left.data(), split[0], 4 * sizeof(float));
  std::memcpy(out.right.data(), split[1], 4 * sizeof(float));
  // Frame 1 has mid 0.25 and side -0.5: their sum restores left -0.25 and their difference
  // restores right 0.75.
  splitter.MergeChannels(out.pointers, 4);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_FLOAT_EQ(out.left[i], in.left[i]) << i;
    EXPECT_FLOAT_EQ(out.right[i], in.right[i]) << i;
  }
  // The inputs themselves are left as they were.
  EXPECT_EQ(in.left, TStereo().left);
}
