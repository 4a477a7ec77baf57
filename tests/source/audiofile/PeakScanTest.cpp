#include "source/audiofile/PeakScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Packed little-endian 24-bit samples.
std::vector<uint8_t> Pack24(std::vector<int32_t> const& samples)
{
  std::vector<uint8_t> bytes;
  for (int32_t v : samples)
    for (int b = 0; b < 3; ++b)
      bytes.push_back(uint8_t(uint32_t(v) >> (8 * b)));
  return bytes;
}

// The plain rule: sign-extended samples compared one by one, each extreme scaled once.
void PlainExtremes24(std::vector<int32_t> const& samples, int channels, float* high, float* low)
{
  for (int c = 0; c < channels; ++c)
  {
    int32_t hi = samples[size_t(c)], lo = hi;
    for (size_t i = size_t(c); i < samples.size(); i += size_t(channels))
    {
      hi = samples[i] > hi ? samples[i] : hi;
      lo = samples[i] < lo ? samples[i] : lo;
    }
    high[c] = float(hi) / 8388608.0f;
    low[c] = float(lo) / 8388608.0f;
  }
}
} // namespace

// Both forms (the best the machine has, and SSE2), every length around the scans' steps and the full
// block, with the extreme codes (full scale both ways, -1, 0, 1, the sign bit's neighbours) planted at
// each position in turn, and the buffer ending exactly after the last sample, so that a read past it
// shows under ASan.
TEST(PeakScanTest, Int24ExtremesEqualThePlainRuleForEveryLengthAndPosition)
{
  int32_t const edges[] = {8388607, -8388608, -1, 0, 1, 8388606, -8388607, 0x7FFF00, -0x100};
  for (int channels : {1, 2})
    for (int frames : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 255, 256})
    {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(frames) + " frames");
      int const count = channels * frames;
      uint32_t state = 12345;
      std::vector<int32_t> samples(static_cast<size_t>(count));
      for (int32_t& v : samples)
      {
        state = state * 1664525u + 1013904223u;
        // Small values, so that each planted edge decides the result.
        v = int32_t(state >> 8) % 1000 - 500;
      }
      for (int at = 0; at < count; ++at)
        for (int32_t edge : edges)
        {
          std::vector<int32_t> planted = samples;
          planted[size_t(at)] = edge;
          planted[size_t(count - 1 - at)] = -edge - 1; // the mirrored code, also in range
          std::vector<uint8_t> const packed = Pack24(planted);
          float wantHigh[2], wantLow[2];
          PlainExtremes24(planted, channels, wantHigh, wantLow);
          for (auto scan : {&ScanInt24Extremes, &ScanInt24ExtremesSse2})
          {
            float high[2], low[2];
            scan(packed.data(), channels, frames, high, low);
            for (int c = 0; c < channels; ++c)
            {
              ASSERT_EQ(high[c], wantHigh[c]) << "at " << at << " edge " << edge << " channel " << c;
              ASSERT_EQ(low[c], wantLow[c]) << "at " << at << " edge " << edge << " channel " << c;
            }
          }
        }
    }
}

TEST(PeakScanTest, Int16ExtremesKeepEachChannel)
{
  int16_t const samples[] = {-32768, 32767, 5, -6, 32767, -32768, 0, 0};
  float high[2], low[2];
  ScanInt16Extremes(reinterpret_cast<uint8_t const*>(samples), 2, 4, high, low);
  EXPECT_EQ(high[0], 32767.0f / 32768.0f);
  EXPECT_EQ(low[0], -1.0f);
  EXPECT_EQ(high[1], 32767.0f / 32768.0f);
  EXPECT_EQ(low[1], -1.0f);
  ScanInt16Extremes(reinterpret_cast<uint8_t const*>(samples + 2), 1, 2, high, low);
  EXPECT_EQ(high[0], 5.0f / 32768.0f);
  EXPECT_EQ(low[0], -6.0f / 32768.0f);
}
