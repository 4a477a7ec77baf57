// The master volume arithmetic: the gain ramp and the downmix factor pairs.
#include "source/AudioEngine/MasterVolumeProcessing.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MasterVolumeProcessing, RampReachesTheTargetOnTheLastFrame)
{
  float in[] = {1, 1, 1, 1};
  float out[4];
  MasterVolumeGain(in, out, 4, 1.0f, 0.5f);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f}));
  MasterVolumeGain(in, out, 4, 0.5f, 0.5f);
  EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  // A step that does not add up exactly still ends on the target.
  std::vector<float> ones(2047, 1.0f);
  std::vector<float> res(2047);
  MasterVolumeGain(ones.data(), res.data(), 2047, 0.1f, 0.7f);
  EXPECT_EQ(res.back(), 0.7f);
  EXPECT_NEAR(res[1023], 0.1f + 1024 * (0.6f / 2047), 1e-5);
}

TEST(MasterVolumeProcessing, FactorPairsFollowTheSpeakerRole)
{
  struct Case
  {
    int channel;
    int role;
    int left;
    int right;
  } const cases[] = {{0, 0, 0, 1}, {3, 8, 0, 1}, {5, 15, 0, 1}, {1, 1, 2, 3}, {2, 2, 4, 5},   {3, 3, 10, 11},
                     {4, 4, 6, 7}, {4, 5, 6, 7}, {5, 6, 8, 9},  {0, 7, 0, 1}, {5, 7, 10, 11}, {7, 7, 14, 15}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.channel << " " << c.role);
    int l = -1, r = -1;
    DownmixFactorPair(c.channel, c.role, l, r);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
  }
}

TEST(MasterVolumeProcessing, DownmixWeighsEachChannelAndIgnoresThoseAfterTheEighth)
{
  int const channels = 10;
  std::vector<std::vector<float>> data(channels, std::vector<float>(3));
  std::vector<float const*> ptrs;
  for (int j = 0; j < channels; ++j)
  {
    for (int k = 0; k < 3; ++k)
      data[j][k] = static_cast<float>(1 << j) * static_cast<float>(k + 1);
    ptrs.push_back(data[j].data());
  }
  float factors[16];
  for (int i = 0; i < 16; ++i)
    factors[i] = 1.0f;
  factors[1] = 0.0f; // left on the right output
  factors[2] = 0.0f; // right on the left output
  float left[3], right[3];
  // Roles: L, R, then undefined speakers; channels 8 and 9 have no pair.
  int const layout = 0x77777710;
  MasterVolumeDownmix(ptrs.data(), channels, layout, factors, left, right, 3);
  // Left: channel 0 and 2..7; right: 1..7.
  float const l = 1 + 4 + 8 + 16 + 32 + 64 + 128;
  float const r = 2 + 4 + 8 + 16 + 32 + 64 + 128;
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_EQ(left[k], l * static_cast<float>(k + 1));
    EXPECT_EQ(right[k], r * static_cast<float>(k + 1));
  }
}
