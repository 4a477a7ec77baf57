#include "source/AudioEngine/FadeDefaults.h"

#include <cmath>

TFadeDefaults g_fadeDefaults;

int64_t DefaultFadeFrames(double sampleRate)
{
  double const frames = sampleRate * g_fadeDefaults.timeAsMs.load() / 1000.0;
  return std::isfinite(frames) && frames > 0 ? static_cast<int64_t>(frames) : 0;
}
