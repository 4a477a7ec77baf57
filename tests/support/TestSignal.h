// The signal the recording tests feed: a 997 Hz sine on the 16-bit grid, which every output
// resolution down to 16 bits holds exactly, so every conversion must give it back unchanged.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Sample k of channel c at the rate.
inline float GridSine(int64_t k, int c, int rate)
{
  double const x = 0.5 * std::sin(2.0 * M_PI * 997.0 * double(k) / rate + 0.7 * c);
  return float(std::lround(x * 32768.0) / 32768.0);
}

// Sample k of channel c as the 32-bit word sox reads back for it.
inline int64_t GridSineWord(int64_t k, int c, int rate)
{
  return std::llround(double(GridSine(k, c, rate)) * 2147483648.0);
}

// The largest distance of the interleaved words of the frames from expected(k, c).
template<typename TExpected>
int64_t WorstWordError(std::vector<int32_t> const& words, int64_t frames, int channels, TExpected expected)
{
  int64_t worst = 0;
  for (int64_t k = 0; k < frames; ++k)
    for (int c = 0; c < channels; ++c)
      worst = std::max<int64_t>(worst, std::llabs(int64_t(words[size_t(k * channels + c)]) - expected(k, c)));
  return worst;
}
