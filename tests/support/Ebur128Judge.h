// What libebur128 makes of a signal: the reference the loudness meter is judged against. Tests link
// it through pkg-config; the program never does.
#pragma once

#include <ebur128.h>

#include <cmath>
#include <vector>

struct TEbur128Reading
{
  double integrated = -HUGE_VAL;
  double range = 0;
  double momentary = -HUGE_VAL; // of the last 400 ms
  double shortTerm = -HUGE_VAL; // of the last 3 s
  double truePeak = 0;          // linear, the largest of the channels
};

// Interleaved float frames of the given channels; the default channel map (the fifth and later
// channels as surround) unless weights of 1.41 or 0 are asked for through the map.
inline TEbur128Reading Ebur128Measure(std::vector<float> const& interleaved, unsigned channels,
                                      unsigned long sampleRate, std::vector<int> const& channelMap = {})
{
  TEbur128Reading reading;
  ebur128_state* state = ebur128_init(channels, sampleRate,
                                      EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S |
                                          EBUR128_MODE_TRUE_PEAK);
  if (!state)
    return reading;
  for (unsigned c = 0; c < channelMap.size() && c < channels; ++c)
    ebur128_set_channel(state, c, channelMap[c]);
  ebur128_add_frames_float(state, interleaved.data(), interleaved.size() / channels);
  ebur128_loudness_global(state, &reading.integrated);
  ebur128_loudness_range(state, &reading.range);
  ebur128_loudness_momentary(state, &reading.momentary);
  ebur128_loudness_shortterm(state, &reading.shortTerm);
  for (unsigned c = 0; c < channels; ++c)
  {
    double peak = 0;
    ebur128_true_peak(state, c, &peak);
    reading.truePeak = std::max(reading.truePeak, peak);
  }
  ebur128_destroy(&state);
  return reading;
}
