// Runs the dither processor over one channel given in units of the 16-bit step, for the processor's
// and the element's tests.
#pragma once

#include "source/AudioEngine/TDitherProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr double kLsb16 = 1.0 / 32768.0;

// Runs one channel of samples given in units of the 16-bit step and answers the output in the same units.
inline std::vector<double> RunLsb(EDitherRoutine routine, std::vector<double> const& in, int rate = 44100,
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
