// The dither arithmetic sample by sample: the generator, the grid, the three noises and the shaper.
#include "source/AudioEngine/TDitherProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double kLsb16 = 1.0 / 32768.0;

// Runs one channel of samples given in units of the 16-bit step and answers the output in the same units.
std::vector<double> RunLsb(EDitherRoutine routine, std::vector<double> const& in, int rate = 44100,
                           int noise = 0, int shape = 0, int bits = 16)
{
  TDitherProcessor p;
  EXPECT_TRUE(p.Allocate(1));
  p.SetBits(bits);
  if (shape)
    p.LoadShaping(DitherRateIndex(rate), noise, shape);
  std::vector<float> data;
  for (double v : in)
    data.push_back(static_cast<float>(v * kLsb16));
  float* channels[] = {data.data()};
  p.Process(routine, channels, 1, static_cast<int>(data.size()));
  std::vector<double> out;
  for (float v : data)
    out.push_back(static_cast<double>(v) / kLsb16);
  return out;
}
} // namespace

TEST(DitherProcessor, GeneratorStartsFromItsFixedSeed)
{
  TDitherProcessor p;
  double const expected[] = {0.296297167, 0.343578672, -0.454161448, -0.355007116};
  for (double e : expected)
    EXPECT_NEAR(p.Draw(), e, 5e-10);
  // Two processors built alike give the same sequence.
  TDitherProcessor a, b;
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(a.Draw(), b.Draw());
}

TEST(DitherProcessor, PlainRoundsHalvesAwayFromZeroAndNeverClips)
{
  struct Case
  {
    double in;
    double out;
  } const cases[] = {{0.50001, 1},
                     {-0.5, -1},
                     {0.5, 1},
                     {0.49999, 0},
                     {-0.49999, 0},
                     {2.5, 3},
                     {1.2 * 32768, 39322},
                     {-1.7 * 32768, -55706}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RunLsb(EDitherPlain, {c.in}), std::vector<double>{c.out});
  }
}

TEST(DitherProcessor, NoisesOnSilence)
{
  EXPECT_EQ(RunLsb(EDitherTriangular, {0, 0, 0, 0}), (std::vector<double>{1, -1, 0, 0}));
  EXPECT_EQ(RunLsb(EDitherHighPass, {0, 0, 0, 0}), (std::vector<double>{1, 0, -2, 0}));
}

TEST(DitherProcessor, ShapedPlainFeedsTheErrorBack)
{
  std::vector<double> const in(8, 0.3);
  EXPECT_EQ(RunLsb(EDitherPlainShaped, in, 44100, 0, 1), (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(DitherProcessor, EightBitGrid)
{
  TDitherProcessor p;
  ASSERT_TRUE(p.Allocate(1));
  p.SetBits(8);
  float data[] = {0.2f, 0.004f};
  float* channels[] = {data};
  p.Process(EDitherPlain, channels, 1, 2);
  EXPECT_EQ(data[0], 0.203125f);
  EXPECT_EQ(data[1], 0.0078125f);
}

TEST(DitherProcessor, TwentyFourBitsPlainKeepsSamplesShapedQuantises)
{
  float const x = 0.1234567f;
  TDitherProcessor p;
  ASSERT_TRUE(p.Allocate(1));
  p.SetBits(24);
  float data[] = {x};
  float* channels[] = {data};
  p.Process(EDitherPlain, channels, 1, 1);
  EXPECT_EQ(data[0], x);
  p.LoadShaping(0, 0, 3);
  p.Process(EDitherPlainShaped, channels, 1, 1);
  double const steps = static_cast<double>(data[0]) * 8388608.0;
  EXPECT_EQ(steps, static_cast<double>(static_cast<long long>(steps)));
  EXPECT_NE(data[0], x);
}

TEST(DitherProcessor, BitsOutsideTheRangeAreClampedAndZeroKeepsTheStep)
{
  struct Case
  {
    int bits;
    int applied;
  } const cases[] = {{0, 12}, {7, 8}, {8, 8}, {32, 24}, {33, 24}, {-5, 8}, {20, 20}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.bits);
    TDitherProcessor p;
    p.SetBits(12);
    EXPECT_EQ(p.SetBits(c.bits), c.applied);
    EXPECT_EQ(p.Step(), 1.0 / static_cast<double>(1 << (c.applied - 1)));
  }
}

TEST(DitherProcessor, CoefficientsAreTheStoredFloatsWidened)
{
  TDitherProcessor p;
  ASSERT_TRUE(p.Allocate(2));
  p.LoadShaping(1, 2, 3);
  EXPECT_EQ(p.Order(), 9);
  EXPECT_EQ(p.Coefficient(0), static_cast<double>(2.793f));
  EXPECT_EQ(p.Coefficient(8), static_cast<double>(0.3767f));
  p.LoadShaping(0, 1, 2);
  EXPECT_EQ(p.Order(), 6);
  EXPECT_EQ(p.Coefficient(5), static_cast<double>(-0.4687f));
  EXPECT_EQ(p.Coefficient(6), 0.0);
  EXPECT_EQ(DitherRateIndex(44100), 0);
  EXPECT_EQ(DitherRateIndex(48000), 1);
  EXPECT_EQ(DitherRateIndex(96000), -1);
}

TEST(DitherProcessor, ChannelsBeyondTheStateAreLeftAlone)
{
  TDitherProcessor p;
  ASSERT_TRUE(p.Allocate(1));
  float a[] = {0.3f};
  float b[] = {0.3f};
  float* channels[] = {a, b};
  p.Process(EDitherPlain, channels, 2, 1);
  EXPECT_EQ(a[0], static_cast<float>(9830 * kLsb16));
  EXPECT_EQ(b[0], 0.3f);
}
