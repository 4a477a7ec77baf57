// The leveler arithmetic: gains from volumes and the three channel cases.
#include "source/AudioEngine/LevelerProcessing.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LevelerProcessing, GainsAreTenToTheVolumeOverTwenty)
{
  EXPECT_EQ(LevelerGainFromDb(0.0), 1.0f);
  EXPECT_EQ(LevelerGainFromDb(-6.0), static_cast<float>(std::pow(10.0, -0.3)));
  EXPECT_EQ(LevelerGainFromDb(12.0), static_cast<float>(std::pow(10.0, 0.6)));
  EXPECT_NEAR(LevelerDbFromGain(LevelerGainFromDb(-3.5)), -3.5, 1e-6);
}

TEST(LevelerProcessing, ChannelCases)
{
  float l[] = {1.0f, 0.5f};
  float r[] = {1.0f, -0.25f};
  float const* in[] = {l, r};
  float o0[2], o1[2];
  float* out[] = {o0, o1};

  LevelerProcess(in, 2, out, 1, 2, 1.0f, 1.0f, false);
  EXPECT_EQ(o0[0], 2.0f); // two full-scale channels mixed, no halving
  EXPECT_EQ(o0[1], 0.25f);

  LevelerProcess(in, 2, out, 2, 2, 0.5f, 2.0f, false);
  EXPECT_EQ(o0[1], 0.25f);
  EXPECT_EQ(o1[1], -0.5f);

  LevelerProcess(in, 1, out, 1, 2, 0.5f, 2.0f, false);
  EXPECT_EQ(o0[0], 0.5f);

  // Flushed samples add to what the output holds.
  LevelerProcess(in, 2, out, 2, 2, 1.0f, 1.0f, true);
  EXPECT_EQ(o0[0], 1.5f);
  EXPECT_EQ(o1[1], -0.75f);
}
