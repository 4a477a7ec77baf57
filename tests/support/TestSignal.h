// The signal the recording tests feed: a 997 Hz sine on the 16-bit grid, which every output
// resolution down to 16 bits holds exactly, so every conversion must give it back unchanged.
#pragma once

#include <cmath>
#include <cstdint>

// Sample k of channel c at the rate.
inline float GridSine(int64_t k, int c, int rate)
{
  double const x = 0.5 * std::sin(2.0 * M_PI * 997.0 * double(k) / rate + 0.7 * c);
  return float(std::lround(x * 32768.0) / 32768.0);
}
