// The leveler arithmetic: gains from volumes and the three channel cases.
#include "source/AudioEngine/LevelerProcessing.h"

#include <gtest/gtest.h>

TEST(LevelerProcessing, GainsAreTenToTheVolumeOverTwenty)
{
  // Gains worked out beforehand, not with the formula under test.
  struct
  {
    double dB;
    float gain;
  } const cases[] = {{0.0, 1.0f},   {-6.0, 0.50118723f}, {12.0, 3.9810717f}, {-20.0, 0.1f},
                     {20.0, 10.0f}, {-40.0, 0.01f},      {6.0206, 2.0f},     {-96.0, 1.5848932e-5f}};
  for (auto const& c : cases)
    EXPECT_FLOAT_EQ(c.gain, LevelerGainFromDb(c.dB)) << c.dB;
  EXPECT_NEAR(-20.0, LevelerDbFromGain(0.1f), 1e-5);
  EXPECT_NEAR(6.0206, LevelerDbFromGain(2.0f), 1e-4);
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
