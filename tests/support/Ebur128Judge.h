// What libebur128 makes of a signal: the reference the loudness meter is judged against. Tests link
// it through pkg-config; the program never does.
#pragma once

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

struct TEbur128Reading
{
  double integrated = -HUGE_VAL;
  double range = 0;
  double momentary = -HUGE_VAL; // of the last 400 ms
  double shortTerm = -HUGE_VAL; // of the last 3 s
  double truePeak = 0;          // linear, the largest of the channels
  // Read every extremesStep frames once the first 400 ms window (3 s) is whole, when asked for.
  double maxMomentary = -HUGE_VAL;
  double minMomentary = HUGE_VAL;
  double maxShortTerm = -HUGE_VAL;
  double minShortTerm = HUGE_VAL;
};

enum EEbur128Extremes : unsigned
{
  kEbur128NoExtremes = 0,
  kEbur128MomentaryExtremes = 1,
  kEbur128ShortTermExtremes = 2
};

// Interleaved float frames of the given channels; the default channel map (the fifth and later
// channels as surround) unless weights of 1.41 or 0 are asked for through the map. The extremes
// asked for are read every extremesStep frames (each reading sums a whole window: ask only where
// needed).
inline TEbur128Reading Ebur128Measure(std::vector<float> const& interleaved, unsigned channels,
                                      unsigned long sampleRate, std::vector<int> const& channelMap = {},
                                      unsigned extremes = kEbur128NoExtremes, size_t extremesStep = 240)
{
  TEbur128Reading reading;
  ebur128_state* state = ebur128_init(channels, sampleRate,
                                      EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_M | EBUR128_MODE_S |
                                          EBUR128_MODE_TRUE_PEAK);
  if (!state)
    return reading;
  for (unsigned c = 0; c < channelMap.size() && c < channels; ++c)
    ebur128_set_channel(state, c, channelMap[c]);
  size_t const frames = interleaved.size() / channels;
  if (extremes == kEbur128NoExtremes || extremesStep == 0)
    extremesStep = frames;
  for (size_t at = 0; at < frames; at += extremesStep)
  {
    size_t const n = std::min(extremesStep, frames - at);
    ebur128_add_frames_float(state, interleaved.data() + at * channels, n);
    double value = 0;
    if ((extremes & kEbur128MomentaryExtremes) && double(at + n) >= 0.4 * double(sampleRate) &&
        ebur128_loudness_momentary(state, &value) == EBUR128_SUCCESS && std::isfinite(value))
    {
      reading.maxMomentary = std::max(reading.maxMomentary, value);
      reading.minMomentary = std::min(reading.minMomentary, value);
    }
    if ((extremes & kEbur128ShortTermExtremes) && double(at + n) >= 3.0 * double(sampleRate) &&
        ebur128_loudness_shortterm(state, &value) == EBUR128_SUCCESS && std::isfinite(value))
    {
      reading.maxShortTerm = std::max(reading.maxShortTerm, value);
      reading.minShortTerm = std::min(reading.minShortTerm, value);
    }
  }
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

// libebur128's true peak of each channel (planar rows of equal length), linear.
inline std::vector<double> Ebur128TruePeaks(std::vector<std::vector<float>> const& channels,
                                            unsigned long sampleRate)
{
  std::vector<double> peaks;
  if (channels.empty())
    return peaks;
  size_t const frames = channels[0].size();
  std::vector<float> interleaved(frames * channels.size());
  for (size_t c = 0; c < channels.size(); ++c)
    for (size_t f = 0; f < frames; ++f)
      interleaved[f * channels.size() + c] = channels[c][f];
  ebur128_state* state = ebur128_init(unsigned(channels.size()), sampleRate, EBUR128_MODE_TRUE_PEAK);
  if (!state)
    return peaks;
  ebur128_add_frames_float(state, interleaved.data(), frames);
  for (unsigned c = 0; c < channels.size(); ++c)
  {
    double peak = 0;
    ebur128_true_peak(state, c, &peak);
    peaks.push_back(peak);
  }
  ebur128_destroy(&state);
  return peaks;
}

// The ratio of two levels in dB, for judging against libebur128 within a tolerance in dB.
inline double DbApart(double a, double b)
{
  return std::fabs(20 * std::log10(a / b));
}
