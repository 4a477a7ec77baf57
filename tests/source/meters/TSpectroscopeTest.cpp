/*
 * Checks the 60-band map of TSpectroscope and the levels it shows for sines, noise, silence and
 * broken samples. ExpectedBands works out the bin range and weight of each band independently, and
 * the tests use it both to check BuildSpectroscopeBands and to find the band a tone belongs to. In
 * the meter tests Start sets the format, Feed passes blocks that may complete FFT windows, and
 * Animate takes up the kept results, so levels are read only after an Animate call.
 */
#include "source/meters/TSpectroscope.h"
#include "tests/source/meters/support/QuietMeterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The band map as the definition gives it, in double precision where it does not matter.
struct TBand
{
  int first, last;
  double weight;
};
std::vector<TBand> ExpectedBands(int n, int rate)
{
  std::vector<TBand> bands;
  auto const& f = TSpectroscope::CentreFrequencies();
  for (int j = 0; j < 60; ++j)
  {
    // A band ends at its centre times 1.0583 and the next one begins there. The square of that
    // factor is about 1.12, the step between neighbouring centres (19999 / 17857), so the edge
    // lies midway on a logarithmic scale. Both edges are cut to whole hertz.
    int const low = j == 0 ? 25 : int(f[size_t(j - 1)] * 1.058284554025097);
    int const high = int(f[size_t(j)] * 1.058284554025097);
    double const binsPerHz = double(n) / rate;
    int const a = int(std::ceil(float(low * binsPerHz))), b = int(std::floor(float(high * binsPerHz)));
    // A band narrower than a bin can have a above b; swapping them gives it the bins on either
    // side. At 44100 Hz and 2048 points band 0 runs from 25 to 26 Hz, or bins 1.16 to 1.21, so a =
    // 2, b = 1 and the range is 1 to 2.
    int first = std::min(a, b), last = std::max(a, b);
    if (first >= n / 2)
    {
      bands.push_back({-1, -1, 0.0});
      continue;
    }
    // Only bins below n / 2 exist in the spectrum, so a band that reaches past them is cut short.
    // One that starts past them was marked with -1 above.
    last = std::min(last, n / 2 - 1);
    auto closeness = [&](int bin)
    {
      // Frequency ratio between band centre and bin, turned over when above 1, so 1 is an exact
      // hit and smaller means further off.
      double const ratio = f[size_t(j)] / (bin * double(rate) / n);
      return ratio > 1 ? 1 / ratio : ratio;
    };
    // The better of the two end bins decides. An exact hit gives exp(0) = 1. For band 0 at 44100
    // Hz, bin 1 lies at 21.53 Hz, so m = 0.861 and the weight is 0.568; the factor for low bands,
    // 25 x 25 / 10000 = 0.0625, brings it to 0.0355.
    double const m = std::max(closeness(first), closeness(last));
    double weight = std::exp(1.0 - 1.0 / (m * m * m));
    if (f[size_t(j)] < 100)
      weight *= double(f[size_t(j)]) * f[size_t(j)] / 10000.0;
    bands.push_back({first, last, weight});
  }
  return bands;
}

class TSpectroscopeTest : public testing::Test
{
protected:
  // Also used in the middle of a test to begin again with a fresh state before the next scenario.
  void Start(int stream, int rate, int channels)
  {
    TSamplePattern const format(EFormatFloat32, channels, true, rate);
    manager.SetMeteredStream(stream, true);
    manager.StartFeeding(&format, stream, true, 0);
  }
  void Feed(std::vector<float> const& samples, int64_t position)
  {
    // Both rows point to the same samples, so the two channels of a stereo stream must show equal
    // levels.
    float const* rows[2] = {samples.data(), samples.data()};
    meter.AnalyseBlock(rows, int(samples.size()), position);
  }

  TSpectroscopeTest() { manager.AddRawMeter(&meter); }
  // The body runs before the members are destroyed, so the manager lets go of the meter while both
  // still exist.
  ~TSpectroscopeTest() override { manager.RemoveRawMeter(&meter); }

  TAudioMeterManager manager{1};
  TQuietView view;
  TSpectroscope meter{manager, &view};
};
} // namespace

TEST(SpectroscopeBands, CentreFrequenciesRunFrom25HzTo19999Hz)
{
  auto const& f = TSpectroscope::CentreFrequencies();
  struct TCase
  {
    int band, hertz;
  };
  for (TCase const c : {TCase{0, 25}, TCase{1, 27}, TCase{2, 31}, TCase{9, 69}, TCase{56, 14236},
                        TCase{57, 15944}, TCase{58, 17857}, TCase{59, 19999}})
    EXPECT_EQ(f[size_t(c.band)], c.hertz) << c.band;
}

TEST(SpectroscopeBands, BinRangesAndWeightsFollowTheDefinition)
{
  struct TCase
  {
    int rate, n;
  };
  for (TCase const c : {TCase{44100, 2048}, TCase{48000, 2048}, TCase{8000, 512}, TCase{96000, 4096}})
  {
    SCOPED_TRACE(c.rate);
    TSpectroscope::TBandRanges ranges{};
    TSpectroscope::TBands weights{};
    BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), c.n, ranges, weights, c.rate);
    std::vector<TBand> const expected = ExpectedBands(c.n, c.rate);
    for (int j = 0; j < 60; ++j)
    {
      EXPECT_EQ(ranges[size_t(j)][0], expected[size_t(j)].first) << j;
      EXPECT_EQ(ranges[size_t(j)][1], expected[size_t(j)].last) << j;
      EXPECT_NEAR(weights[size_t(j)], expected[size_t(j)].weight, 1e-5) << j;
    }
  }
  TSpectroscope::TBandRanges ranges{};
  TSpectroscope::TBands weights{};
  BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), 2048, ranges, weights, 44100);
  EXPECT_EQ(ranges[0][0], 1);
  EXPECT_EQ(ranges[0][1], 2);
  EXPECT_NEAR(weights[0], 0.035, 0.001) << "a band below 100 Hz, damped";
  // The upper edge is 21164 Hz, or bin 982.9, rounded down; it lies below the last bin, 1023, so
  // nothing is cut.
  EXPECT_EQ(ranges[59][1], 982);
  BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), 512, ranges, weights, 8000);
  for (int j = 0; j < 60; ++j)
  {
    // At 8000 Hz the spectrum ends at 4000 Hz, so bands well above it have no bins. Centres from
    // 3700 to 4300 Hz are left out, as there the band edges decide.
    bool const dark = ranges[size_t(j)][0] == -1 && ranges[size_t(j)][1] == -1;
    if (TSpectroscope::BandCentre(j) > 4300 || TSpectroscope::BandCentre(j) < 3700)
    {
      EXPECT_EQ(dark, TSpectroscope::BandCentre(j) > 4300) << j;
    }
  }
  BuildSpectroscopeBands(TSpectroscope::CentreFrequencies(), 16, ranges, weights, 0);
  EXPECT_EQ(ranges[0][0], -1) << "no rate: no band has bins";
}

TEST_F(TSpectroscopeTest, AFullScaleSineLandsInItsBandAtTheWindowsLevel)
{
  Start(TAudioMeterManager::EStreamRecording, 48000, 2);
  manager.SetMeteredStream(0, true);
  meter.Reset(true); // not live: a band shows each result as it is
  // The meter's value is its FFT size, so one block of 2048 frames below completes exactly one
  // window.
  ASSERT_EQ(meter.GetMeterValue(), 2048);
  int const n = 2048;
  std::vector<float> sine(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    sine[size_t(i)] = float(std::sin(2 * M_PI * 1000.0 * i / 48000.0));
  Feed(sine, 0);
  meter.Animate(0);
  // The band that holds the bin nearest to 1 kHz.
  std::vector<TBand> const bands = ExpectedBands(n, 48000);
  // 1000 x 2048 / 48000 = 42.67, so the tone lies between two bins and 43 is the nearest.
  int const nearest = int(std::lround(1000.0 * n / 48000.0));
  int band = -1;
  for (int j = 0; j < 60; ++j)
    if (bands[size_t(j)].first <= nearest && nearest <= bands[size_t(j)].last)
      band = j;
  ASSERT_GE(band, 0);
  int loudest = 0;
  for (int j = 0; j < 60; ++j)
    if (meter.GetLevels(0)[size_t(j)] > meter.GetLevels(0)[size_t(loudest)])
      loudest = j;
  EXPECT_EQ(loudest, band);
  // The level from the definition: the largest windowed DFT power over the band's bins, scaled by
  // gain * 4 / N^2 and the band's weight.
  double largest = 0;
  for (int k = bands[size_t(band)].first; k <= bands[size_t(band)].last; ++k)
  {
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i)
    {
      // A Hamming window over a period of n. The sums below are a plain DFT of the weighted sine,
      // so the expected level does not rest on the FFT under test.
      double const w = 0.54 - 0.46 * std::cos(2 * M_PI * i / n);
      re += w * sine[size_t(i)] * std::cos(2 * M_PI * k * i / n);
      im -= w * sine[size_t(i)] * std::sin(2 * M_PI * k * i / n);
    }
    largest = std::max(largest, re * re + im * im);
  }
  double const expected = largest * 3.4291632 * 4.0 / (double(n) * n) * bands[size_t(band)].weight;
  EXPECT_NEAR(meter.GetLevels(0)[size_t(band)], expected, expected * 1e-3);
  EXPECT_NEAR(meter.GetLevels(1)[size_t(band)], expected, expected * 1e-3);
  // After a single result the peak has nothing older to hold and equals the level.
  EXPECT_EQ(meter.GetPeaks(0)[size_t(band)], meter.GetLevels(0)[size_t(band)]);
}

TEST_F(TSpectroscopeTest, LevelsFallTenDecibelsASecondWhileTheTransportRests)
{
  Start(TAudioMeterManager::EStreamRecording, 44100, 1);
  std::vector<float> noise(2048);
  uint32_t seed = 3;
  for (float& v : noise)
  {
    seed = seed * 1664525u + 1013904223u;
    // The signed reading of the 32 bits divided by 2^31 gives noise between -1 and 1, which puts
    // energy into all the bands compared below.
    v = float(int32_t(seed)) / 2147483648.0f;
  }
  Feed(noise, 0);
  meter.Animate(0);
  std::array<float, 60> const held = meter.GetLevels(0);
  meter.Animate(1000);
  for (int j = 5; j < 50; ++j)
  {
    // A level above 1e-9 can lose 10 dB and still stay clear of the 1e-12 floor, which would
    // otherwise cut the measured fall short.
    ASSERT_GT(held[size_t(j)], 1e-9f);
    // Levels are powers, so decibels are 10 log10 of their ratio.
    EXPECT_NEAR(10.0 * std::log10(double(held[size_t(j)]) / double(meter.GetLevels(0)[size_t(j)])), 10.0,
                1e-5);
  }
  // 41 seconds at 10 dB each would be 410 dB, far beyond the floor, so the level must rest exactly
  // on it.
  for (int i = 0; i < 40; ++i)
    meter.Animate(1000);
  EXPECT_EQ(meter.GetLevels(0)[20], 1e-12f) << "down to -120 dB";
}

TEST_F(TSpectroscopeTest, RecordingKeepsTheTwoNewestResultsAndAFlushAddsOne)
{
  // Windows of 2048 frames, each a sine of its own frequency (0: silence); a tick shows what was kept.
  auto windows = [](std::vector<double> const& hertz)
  {
    std::vector<float> samples;
    // The phase starts at 0 in each window and 2048 frames fill exactly one, so no tone spills
    // into its neighbour.
    for (double f : hertz)
      for (int i = 0; i < 2048; ++i)
        samples.push_back(float(std::sin(2 * M_PI * f * i / 44100.0)));
    return samples;
  };
  std::vector<TBand> const bands = ExpectedBands(2048, 44100);
  auto level = [&](double hertz)
  {
    // 1000 Hz falls on bin 46 and 5000 Hz on bin 232. Where bands share a bin, the first one is
    // read.
    int const bin = int(std::lround(hertz * 2048 / 44100.0));
    for (int j = 0; j < 60; ++j)
      if (bands[size_t(j)].first <= bin && bin <= bands[size_t(j)].last)
        return meter.GetLevels(0)[size_t(j)];
    return -1.0f;
  };
  Start(TAudioMeterManager::EStreamRecording, 44100, 2);
  Feed(windows({1000, 5000, 0}), 0);
  meter.Animate(0);
  EXPECT_LT(level(1000), 1e-6f) << "the third window overwrote the oldest";
  EXPECT_GT(level(5000), 0.01f) << "the two newest are kept";

  Start(TAudioMeterManager::EStreamRecording, 44100, 2);
  std::vector<float> samples = windows({1000, 5000});
  // 100 silent frames stay in an unfinished window. The null block then flushes them, and neither
  // tone is left at the next tick.
  samples.resize(samples.size() + 100, 0.0f);
  Feed(samples, 0);
  meter.AnalyseBlock(nullptr, 0, 0);
  meter.Animate(0);
  EXPECT_LT(level(1000), 1e-6f);
  EXPECT_LT(level(5000), 1e-6f) << "the flushed partial window is the newest";

  Start(TAudioMeterManager::EStreamRecording, 44100, 2);
  Feed(windows({5000}), 0);
  // Drops the finished 5000 Hz result that was waiting for a tick, so Animate finds nothing to
  // show.
  meter.ClearPendingFrames();
  meter.Animate(0);
  EXPECT_LT(level(5000), 1e-6f) << "cleared before the tick";
  meter.TakeSnapshot();

  Start(TAudioMeterManager::EStreamPlayback, 44100, 2);
  // The silent window replaces the tone before any tick. In the recording above, a tone followed
  // by silence was still shown.
  Feed(windows({5000, 0}), 0);
  meter.Animate(0);
  EXPECT_LT(level(5000), 1e-6f) << "playback keeps only the newest";
  Feed(windows({5000}), 0);
  meter.Animate(0);
  EXPECT_GT(level(5000), 0.01f);
}

TEST_F(TSpectroscopeTest, ABrokenWindowShowsSilenceAndTheNextIsClean)
{
  Start(TAudioMeterManager::EStreamRecording, 44100, 2);
  manager.SetMeteredStream(0, true);
  meter.Reset(true);
  std::vector<float> clean(2048);
  for (int i = 0; i < 2048; ++i)
    clean[size_t(i)] = float(0.5 * std::sin(0.3 * i));
  // Each sample enters all the bins of a DFT, so a single NaN or infinity spoils the whole
  // spectrum. The levels must then read exactly 0 in all 60 bands.
  for (float poison : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()})
  {
    std::vector<float> broken = clean;
    broken[100] = poison;
    Feed(broken, 0);
    meter.Animate(0);
    for (int j = 0; j < 60; ++j)
    {
      EXPECT_EQ(meter.GetLevels(0)[size_t(j)], 0.0f) << j;
      // Peaks need only be finite here, since from the second round on they may still hold values
      // of an earlier clean window.
      EXPECT_TRUE(std::isfinite(meter.GetPeaks(0)[size_t(j)])) << j;
    }
    // The broken block filled exactly one window, so this one holds clean samples only; a value
    // that was not finite could come only from state kept inside the meter.
    Feed(clean, 2048);
    meter.Animate(0);
    float largest = 0;
    for (int j = 0; j < 60; ++j)
    {
      EXPECT_TRUE(std::isfinite(meter.GetLevels(0)[size_t(j)])) << j;
      largest = std::max(largest, meter.GetLevels(0)[size_t(j)]);
    }
    EXPECT_GT(largest, 0.01f);
  }
}
