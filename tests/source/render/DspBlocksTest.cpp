// The block framework's stages: blocks handed on as soon as they are full, the one-block delay of
// block mode, the overlap windows with their start-up phase, and the channel rules.
#include "source/render/DspBlocks.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Records every block it is handed (first channel) and echoes it, negated, as the block's output.
class TRecorder : public DSP::SampleCollector
{
public:
  TRecorder(int channels, int blockLength) : DSP::SampleCollector(channels, 4096, blockLength, 0, 48000.0f) {}
  void ProcessBlock(float** in, float** out, int frames) override
  {
    blocks.emplace_back(in[0], in[0] + frames);
    for (int c = 0; c < m_channels; ++c)
      for (int i = 0; i < frames; ++i)
        out[c][i] = -in[c][i];
  }
  void AnalyseBlock(float** in, int frames) override { blocks.emplace_back(in[0], in[0] + frames); }
  std::vector<std::vector<float>> blocks;
};

// Records the windows with their lengths.
class TWindows : public DSP::Overlap
{
public:
  TWindows(int window, int overlap) : DSP::Overlap(1, 4096, window, overlap, 48000.0f) {}
  void ProcessWindow(float** window, int frames) override
  {
    windows.emplace_back(window[0], window[0] + frames);
  }
  std::vector<std::vector<float>> windows;
};

std::vector<float> Ramp(int frames, float first = 1.0f)
{
  std::vector<float> ramp(static_cast<size_t>(frames));
  std::iota(ramp.begin(), ramp.end(), first);
  return ramp;
}
} // namespace

TEST(DspBlocks, CollectInHandsOnFullBlocksAndKeepsTheRest)
{
  struct TRow
  {
    int frames;
    size_t blocks;
    int fill;
  };
  // Block length 100: nothing, one frame short, exactly one, two and a half.
  TRow const rows[] = {{0, 0, 0}, {99, 0, 99}, {100, 1, 0}, {250, 2, 50}};
  for (TRow const& row : rows)
  {
    TRecorder recorder(2, 100);
    recorder.Initialize();
    recorder.Reset();
    std::vector<float> left = Ramp(std::max(row.frames, 1)), right = left;
    float* in[] = {left.data(), right.data()};
    recorder.Analyse(in, row.frames);
    ASSERT_EQ(recorder.blocks.size(), row.blocks) << row.frames;
    EXPECT_EQ(recorder.GetFill(), row.fill) << row.frames;
    for (size_t b = 0; b < row.blocks; ++b)
      EXPECT_EQ(recorder.blocks[b],
                std::vector<float>(left.begin() + long(b) * 100, left.begin() + long(b + 1) * 100));
    recorder.Terminate();
  }
}

TEST(DspBlocks, BlockModeOutputLagsOneBlockAndStartsSilent)
{
  TRecorder recorder(1, 64);
  recorder.Initialize();
  recorder.Reset();
  EXPECT_EQ(recorder.GetLatency(), 64);
  std::vector<float> signal = Ramp(200);
  std::vector<float> out(200, 99.0f);
  // Uneven calls, in place for the second: the split must not matter.
  float* in1[] = {signal.data()};
  float* out1[] = {out.data()};
  recorder.Process(in1, out1, 70);
  std::vector<float> rest(signal.begin() + 70, signal.end());
  float* in2[] = {rest.data()};
  recorder.Process(in2, in2, 130);
  std::copy(rest.begin(), rest.end(), out.begin() + 70);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(out[size_t(i)], i < 64 ? 0.0f : -signal[size_t(i - 64)]) << i;
  recorder.SetCollectMode(1);
  EXPECT_EQ(recorder.GetLatency(), 0);
}

TEST(DspBlocks, ChannelChangesAreRefusedOrReallocate)
{
  TRecorder recorder(2, 10);
  recorder.Initialize();
  EXPECT_EQ(recorder.SetChannels(2, 1), 1);
  EXPECT_EQ(recorder.GetChannelCount(), 2);
  EXPECT_EQ(recorder.SetChannels(4, 4), 0);
  EXPECT_EQ(recorder.GetChannelCount(), 4);
  std::vector<std::vector<float>> rows(4, Ramp(10));
  float* in[] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data()};
  recorder.Analyse(in, 10);
  EXPECT_EQ(recorder.blocks.size(), 1u);
}

TEST(DspBlocks, OverlapWindowsGrowThroughStartUpThenSlide)
{
  // Window 4, overlap 3, hop 1: the start-up windows hold 1, 2, 3 frames of history plus the block.
  TWindows stage(4, 3);
  stage.Initialize();
  stage.Reset();
  EXPECT_EQ(stage.GetLatency(), 4);
  std::vector<float> signal = Ramp(6);
  float* in[] = {signal.data()};
  stage.Analyse(in, 6);
  std::vector<std::vector<float>> const expected = {{1},          {1, 2},       {1, 2, 3},
                                                    {1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}};
  EXPECT_EQ(stage.windows, expected);
  stage.SetBypass(1);
  stage.Analyse(in, 2);
  EXPECT_EQ(stage.windows.size(), expected.size());
}
