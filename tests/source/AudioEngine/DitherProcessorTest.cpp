// The dither arithmetic sample by sample: the generator, the grid, the three noises and the shaper.
#include "DitherRun.h"
#include "source/AudioEngine/TDitherProcessor.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The expected draws are written to nine decimals, hence the tolerance of 5e-10. The noise tests
// below depend on this same starting sequence.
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
  // Values count 16-bit steps. Ties move outwards, 2.5 to 3 and -0.5 to -1. An input of 1.2 times
  // full scale is 39321.6 steps and must give 39322, although a 16-bit sample ends at 32767.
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
  // Silence leaves only the noise, rounded to whole steps. RunLsb builds a new processor per call,
  // so both routines start from the same seed and exact values can be expected.
  EXPECT_EQ(RunLsb(EDitherTriangular, {0, 0, 0, 0}), (std::vector<double>{1, -1, 0, 0}));
  EXPECT_EQ(RunLsb(EDitherHighPass, {0, 0, 0, 0}), (std::vector<double>{1, 0, -2, 0}));
}

TEST(DitherProcessor, ShapedPlainFeedsTheErrorBack)
{
  // Without feedback each 0.3 would round to 0. The carried error lifts three of the eight samples
  // to 1, a total of 3 against an input total of 2.4.
  std::vector<double> const in(8, 0.3);
  EXPECT_EQ(RunLsb(EDitherPlainShaped, in, 44100, 0, 1), (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(DitherProcessor, EightBitGrid)
{
  TDitherProcessor p;
  ASSERT_TRUE(p.Allocate(1));
  p.SetBits(8);
  // At 8 bits the step is 1/128: 0.2 is 25.6 steps and becomes 26/128 = 0.203125, and 0.004 is
  // 0.512 steps and becomes 1/128.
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
  // Scaling by 2^23 is exact in a double, so the result equals its own truncation only if the
  // sample lies on the 24-bit grid. A float of this size has finer spacing than that grid, so x
  // can lie between two steps.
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
    // Setting 12 first gives the case with 0 bits a step to keep, one that differs from both
    // clamping limits, 8 and 24. The step is 1/2^(bits-1), so 12 bits give 1/2048.
    p.SetBits(12);
    EXPECT_EQ(p.SetBits(c.bits), c.applied);
    EXPECT_EQ(p.Step(), 1.0 / static_cast<double>(1 << (c.applied - 1)));
  }
}

TEST(DitherProcessor, CoefficientsAreTheStoredFloatsWidened)
{
  // Error feedback with no noise, worked out here from the stored table widened to doubles: the
  // processor's output must match it sample for sample, which fails for a wrong set, shape or order.
  auto reference = [](float const* taps, int order, std::vector<double> const& in)
  {
    // Past errors, newest first: taps[0] weights the error of the sample just before.
    std::vector<double> h(static_cast<size_t>(order), 0.0);
    std::vector<double> out;
    double e = 0.0;
    for (double x : in)
    {
      // The shift runs from the oldest entry down, so each error is moved on before its place is
      // overwritten.
      for (int k = order - 1; k >= 1; --k)
        h[size_t(k)] = h[size_t(k - 1)];
      h[0] = e;
      double d = 0.0;
      for (int k = 0; k < order; ++k)
        d += static_cast<double>(taps[k]) * h[size_t(k)];
      // The input passes through a float because RunLsb stores it as one; without the cast the
      // reference would round a slightly different number.
      double const v = static_cast<double>(static_cast<float>(x * kLsb16)) - d;
      // Adding half a step with the sign of v and truncating rounds halves away from zero: -9.1
      // becomes -9.6, then -9.
      double const y = std::trunc(v / kLsb16 + std::copysign(0.5, v)) * kLsb16;
      e = y - v;
      out.push_back(static_cast<double>(static_cast<float>(y)) / kLsb16);
    }
    return out;
  };
  std::vector<double> in;
  for (int i = 0; i < 64; ++i)
    in.push_back(0.37 * i - 9.1);
  struct Case
  {
    int rate;
    int noise;
    int shape;
    int set;
  } const cases[] = {{48000, 2, 3, 1}, {44100, 1, 2, 0}, {44100, 0, 1, 0}, {48000, 0, 3, 0}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.rate + c.noise + c.shape);
    float const* taps = kDitherShapingCoefficients[DitherRateIndex(c.rate)][c.set][c.shape];
    // Each shape number stands for three taps, so shape 3 runs with order 9 and shape 1 with order
    // 3.
    EXPECT_EQ(RunLsb(EDitherPlainShaped, in, c.rate, c.noise, c.shape), reference(taps, 3 * c.shape, in));
  }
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
  // 0.3 is 9830.4 steps, so the channel that has state becomes 9830 steps while the second keeps
  // its input bit for bit.
  EXPECT_EQ(a[0], static_cast<float>(9830 * kLsb16));
  EXPECT_EQ(b[0], 0.3f);
}

namespace
{
// Appends the lowest byte first, as RIFF requires: 48000 (0xBB80) becomes 80 BB 00 00.
void Put32(std::string& s, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, uint32_t v)
{
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A 24-bit PCM WAV of the interleaved float frames (full scale 2^23), written by hand.
bool Write24BitWav(QString const& path, std::vector<std::vector<float>> const& ch, int rate)
{
  auto const channels = static_cast<uint32_t>(ch.size());
  auto const frames = static_cast<uint32_t>(ch[0].size());
  uint32_t const data = frames * channels * 3;
  std::string s = "RIFF";
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk with its
  // header, 8 for the data header, then the samples.
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);
  Put16(s, channels);
  Put32(s, static_cast<uint32_t>(rate));
  Put32(s, static_cast<uint32_t>(rate) * channels * 3);
  Put16(s, channels * 3);
  Put16(s, 24);
  s += "data";
  Put32(s, data);
  for (uint32_t k = 0; k < frames; ++k)
    for (uint32_t c = 0; c < channels; ++c)
    {
      // The upper limit is one less than 2^23 because a sample of 1.0 would not fit a signed
      // 24-bit integer.
      double const v =
          std::clamp(std::round(static_cast<double>(ch[c][k]) * 8388608.0), -8388608.0, 8388607.0);
      // Going through int32_t gives negative values their two's complement bits, so -1 is stored
      // as FF FF FF.
      auto const i = static_cast<uint32_t>(static_cast<int32_t>(v));
      s.push_back(static_cast<char>(i & 0xFF));
      s.push_back(static_cast<char>((i >> 8) & 0xFF));
      s.push_back(static_cast<char>((i >> 16) & 0xFF));
    }
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write(s.data(), static_cast<qint64>(s.size())) == static_cast<qint64>(s.size());
}

QString SoxStats(QString const& path)
{
  // The null output -n makes sox analyse without writing audio, and it prints the statistics on
  // standard error. The sox program must be on the path.
  QProcess sox;
  sox.start("sox", {path, "-n", "stats"});
  EXPECT_TRUE(sox.waitForFinished(120000));
  return QString::fromUtf8(sox.readAllStandardError());
}
} // namespace

// sox, not our own reader, judges that every 16-bit routine leaves 16 significant bits in a 24-bit file
// (near full scale, so that sox counts all 16).
TEST(DitherProcessor, SoxSeesSixteenBitsInTheOutput)
{
  struct Case
  {
    EDitherRoutine routine;
    int noise;
    int shape;
  } const cases[] = {{EDitherPlain, 0, 0},
                     {EDitherTriangular, 1, 0},
                     {EDitherHighPass, 2, 0},
                     {EDitherTriangularShaped, 1, 3},
                     {EDitherHighPassShaped, 2, 2}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (auto const& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.routine));
    int const rate = 48000;
    std::vector<std::vector<float>> ch(2, std::vector<float>(48000));
    for (int k = 0; k < 48000; ++k)
    {
      ch[0][k] = static_cast<float>(0.9 * std::sin(2 * M_PI * 997.0 * k / rate));
      ch[1][k] = static_cast<float>(0.8 * std::sin(2 * M_PI * 311.0 * k / rate));
    }
    TDitherProcessor p;
    ASSERT_TRUE(p.Allocate(2));
    p.SetBits(16);
    if (c.shape)
      p.LoadShaping(DitherRateIndex(rate), c.noise, c.shape);
    float* ptrs[] = {ch[0].data(), ch[1].data()};
    for (int pos = 0; pos < 48000; pos += 2048)
    {
      // One processor serves all blocks of a case, so noise and shaper state run on across block
      // borders. The last block has 896 frames.
      float* block[] = {ptrs[0] + pos, ptrs[1] + pos};
      p.Process(c.routine, block, 2, std::min(2048, 48000 - pos));
    }
    QString const path = dir.filePath("d.wav");
    ASSERT_TRUE(Write24BitWav(path, ch, rate));
    QString const stats = SoxStats(path);
    // The three columns are overall, left and right. A 16-bit step is 256 steps of the 24-bit
    // file, so correctly quantised samples have a zero low byte and sox counts 16 bits.
    EXPECT_TRUE(stats.contains(QRegularExpression("Bit-depth\\s+16/16\\s+16/16\\s+16/16")))
        << stats.toStdString();
  }
}
