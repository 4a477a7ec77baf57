// The true-peak meter judged by libebur128's true peak and by the closed case of a quarter-rate sine
// whose samples fall halfway up its crests, on signals whose peaks lie between samples; the block
// split must not matter, silence reads 0, and the channel set-up rules.
#include "source/render/TruePeak.h"

#include "support/Ebur128Judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Feeds the channels in blocks of the given sizes, repeated until the end.
void Measure(TruePeak& meter, std::vector<std::vector<float>>& channels, std::vector<int> const& blocks)
{
  size_t const length = channels[0].size();
  size_t position = 0;
  for (size_t b = 0; position < length; ++b)
  {
    int const frames = int(std::min<size_t>(size_t(blocks[b % blocks.size()]), length - position));
    std::vector<float*> rows;
    for (auto& row : channels)
      rows.push_back(row.data() + position);
    meter.Process(rows.data(), frames);
    position += size_t(frames);
  }
}

std::unique_ptr<TruePeak> MakeMeter(int channels)
{
  auto meter = std::make_unique<TruePeak>(2048, EThreadPoolByPriority, 44100.0, 4.0f);
  meter->Initialize();
  meter->Reset();
  EXPECT_EQ(meter->SetChannels(channels, channels), 0);
  return meter;
}
} // namespace

TEST(TruePeak, ReadsAsLibebur128WhateverTheBlocks)
{
  // A tone just below a quarter of the rate whose samples miss its crests, and a hard-edged square
  // burst whose interpolation overshoots full scale.
  size_t const frames = 5000;
  std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i)
  {
    channels[0][i] = float(0.9 * std::sin(2 * M_PI * 10900.0 * double(i) / 44100.0 + 0.7));
    channels[1][i] = i >= 3000 && i < 3040 ? ((i / 4) % 2 ? 1.0f : -1.0f) : 0.0f;
  }
  std::vector<double> const expected = Ebur128TruePeaks(channels, 44100);
  ASSERT_EQ(expected.size(), 2u);

  float peaks[2][2] = {};
  std::vector<std::vector<int>> const splits = {{2048}, {1000, 7, 2048, 333}};
  for (size_t s = 0; s < splits.size(); ++s)
  {
    auto meter = MakeMeter(2);
    Measure(*meter, channels, splits[s]);
    for (int c = 0; c < 2; ++c)
    {
      peaks[s][c] = meter->GetChannelPeak(c);
      EXPECT_LT(DbApart(peaks[s][c], expected[size_t(c)]), 0.2)
          << "split " << s << " " << c << ": " << peaks[s][c] << " against " << expected[size_t(c)];
    }
    EXPECT_EQ(meter->GetMaxPeak(), std::max(peaks[s][0], peaks[s][1]));
  }
  EXPECT_GT(peaks[0][0], 0.89f);
  EXPECT_GT(peaks[0][1], 1.0f);
  EXPECT_EQ(std::memcmp(peaks[0], peaks[1], sizeof peaks[0]), 0);
}

TEST(TruePeak, QuarterRateSineAtFortyFiveDegreesReadsFullScale)
{
  std::vector<std::vector<float>> channels(1, std::vector<float>(8192));
  for (size_t i = 0; i < channels[0].size(); ++i)
    channels[0][i] = float(std::sin(M_PI / 2 * double(i) + M_PI / 4));
  auto meter = MakeMeter(1);
  Measure(*meter, channels, {2048});
  EXPECT_NEAR(channels[0][0], 0.7071f, 1e-4f);
  // The filter rings a little at the abrupt start.
  EXPECT_NEAR(meter->GetChannelPeak(0), 1.0f, 0.015f);
  EXPECT_LT(DbApart(meter->GetChannelPeak(0), Ebur128TruePeaks(channels, 44100)[0]), 0.2);
}

TEST(TruePeak, SilenceAndChannelSetUp)
{
  auto meter = MakeMeter(2);
  std::vector<std::vector<float>> zeros(2, std::vector<float>(2048, 0.0f));
  Measure(*meter, zeros, {2048});
  EXPECT_EQ(meter->GetMaxPeak(), 0.0f);
  EXPECT_EQ(meter->GetChannelPeak(1), 0.0f);
  // Another count on each side is refused and keeps the set-up; the same count keeps the filters,
  // so a tone's tail from the last block still comes out.
  EXPECT_EQ(meter->SetChannels(1, 2), 1);
  EXPECT_EQ(meter->GetChannelCount(), 2);
  zeros[0][2047] = 0.5f;
  Measure(*meter, zeros, {2048});
  EXPECT_EQ(meter->SetChannels(2, 2), 0);
  EXPECT_LT(meter->GetChannelPeak(0), 1e-3f); // the centre tap's delay: not out yet
  zeros[0][2047] = 0.0f;
  Measure(*meter, zeros, {2048});
  EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 0.5f);
  EXPECT_EQ(meter->GetChannelPeak(5), 0.0f);
}

TEST(TruePeak, PoolSpreadReadsBitForBitAsTheCallingThreadAlone)
{
  // Six channels of different tones and a burst of NaN and infinity in one of them: the n - 1
  // channel tasks on the pool and the last channel on the caller give the sequential peaks exactly.
  size_t const frames = 6000;
  std::vector<std::vector<float>> channels(6, std::vector<float>(frames));
  for (size_t c = 0; c < channels.size(); ++c)
    for (size_t i = 0; i < frames; ++i)
      channels[c][i] = float((0.3 + 0.1 * double(c)) * std::sin(0.37 * double(c + 1) * double(i) + 0.2));
  channels[2][1000] = std::numeric_limits<float>::quiet_NaN();
  channels[2][1001] = std::numeric_limits<float>::infinity();
  struct TRow
  {
    EThreadPool pool;
    int channels;
  };
  TRow const rows[] = {{ENoThreadPool, 6}, {EThreadPoolByPriority, 6}, {EThreadPoolByPriority, 1}};
  std::vector<float> sequential;
  for (TRow const& row : rows)
  {
    TruePeak meter(2048, row.pool, 48000.0, 4.0f);
    meter.Initialize();
    meter.Reset();
    ASSERT_EQ(meter.SetChannels(row.channels, row.channels), 0);
    std::vector<std::vector<float>> used(channels.begin(), channels.begin() + row.channels);
    Measure(meter, used, {2048, 100});
    std::vector<float> peaks;
    for (int c = 0; c < row.channels; ++c)
      peaks.push_back(meter.GetChannelPeak(c));
    if (row.channels == 6 && sequential.empty())
    {
      sequential = peaks;
    }
    else if (row.channels == 6)
    {
      EXPECT_EQ(std::memcmp(peaks.data(), sequential.data(), peaks.size() * sizeof(float)), 0);
    }
    EXPECT_FALSE(std::isnan(meter.GetMaxPeak()));
    EXPECT_NEAR(meter.GetChannelPeak(0), 0.3f, 0.01f);
  }
}

TEST(TruePeak, PhaseFilteringGivesTheZeroStuffedFiltersValues)
{
  // The integer factor's phases against zero-stuffing and a Fir of the designed taps, block for block:
  // the windowed sinc of factor 4, 81 long, whole at the centre, tapered by a Blackman window.
  UpsamplerSinc upsampler(2048, 48000, 4);
  upsampler.Initialize();
  upsampler.Reset();
  std::vector<float> taps(81);
  for (int j = 0; j <= 80; ++j)
  {
    double const x = M_PI * (j - 40) / 4;
    double const window = 0.42 - 0.5 * std::cos(2 * M_PI * j / 80) + 0.08 * std::cos(4 * M_PI * j / 80);
    taps[size_t(j)] = float((j == 40 ? 1.0 : std::sin(x) / x) * window);
  }
  Fir fir(8192, int(taps.size()), taps.data(), 192000);
  std::vector<float> signal(5000);
  for (size_t i = 0; i < signal.size(); ++i)
    signal[i] = float(std::sin(0.9 * double(i)) * (i % 7 == 0 ? 1.0 : 0.5));
  size_t at = 0;
  for (int frames : {2048, 1, 333, 2048, 570})
  {
    std::vector<float> stuffed(size_t(frames) * 4, 0.0f);
    for (int i = 0; i < frames; ++i)
      stuffed[size_t(i) * 4] = signal[at + size_t(i)];
    fir.Filter(stuffed.data(), stuffed.data(), int(stuffed.size()));
    float const* const phases = upsampler.Upsample(signal.data() + at, frames);
    for (size_t k = 0; k < stuffed.size(); ++k)
      ASSERT_NEAR(phases[k], stuffed[k], 2e-5) << at << " " << k;
    at += size_t(frames);
  }
}
