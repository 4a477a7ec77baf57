/*
 * Scales single channels with an optional gain ramp and mixes many channels down to two. For the
 * downmix, each channel's 4-bit role is cut out of layout and DownmixFactorPair turns it into two
 * factor indices, looked up once before the sample loop.
 */
#include "source/AudioEngine/MasterVolumeProcessing.h"

#include <algorithm>

void MasterVolumeGain(float const* in, float* out, int frames, float current, float target)
{
  if (frames <= 0)
    return;
  if (current == target)
  {
    for (int k = 0; k < frames; ++k)
      out[k] = in[k] * target;
    return;
  }
  // From 0 to 1 over 4 frames the gains are 0.25, 0.5, 0.75 and 1.
  float const step = (target - current) / static_cast<float>(frames);
  float gain = current;
  for (int k = 0; k < frames - 1; ++k)
  {
    gain += step;
    out[k] = in[k] * gain;
  }
  // Summed steps may miss the target by a rounding; the next block starts exactly there.
  out[frames - 1] = in[frames - 1] * target;
}

void DownmixFactorPair(int channel, int role, int& leftIndex, int& rightIndex)
{
  switch (role)
  {
  case 1:
    leftIndex = 2;
    rightIndex = 3;
    break;
  case 2:
    leftIndex = 4;
    rightIndex = 5;
    break;
  case 3:
    leftIndex = 10;
    rightIndex = 11;
    break;
  case 4:
  case 5:
    leftIndex = 6;
    rightIndex = 7;
    break;
  case 6:
    leftIndex = 8;
    rightIndex = 9;
    break;
  case 7:
    // Role 7 selects a pair by channel position: channel 3 uses factors 6 and 7.
    leftIndex = 2 * channel;
    rightIndex = 2 * channel + 1;
    break;
  default:
    leftIndex = 0;
    rightIndex = 1;
    break;
  }
}

void MasterVolumeDownmix(float const* const* channels, int channelCount, int layout, float const* factors,
                         float* left, float* right, int frames)
{
  int const count = std::min(channelCount, kDownmixChannels);
  float lf[kDownmixChannels];
  float rf[kDownmixChannels];
  for (int j = 0; j < count; ++j)
  {
    int li = 0;
    int ri = 1;
    // With layout 0x21, channel 0 has role 1 and channel 1 has role 2.
    DownmixFactorPair(j, (static_cast<unsigned>(layout) >> (4 * j)) & 15u, li, ri);
    lf[j] = factors[li];
    rf[j] = factors[ri];
  }
  for (int k = 0; k < frames; ++k)
  {
    float l = 0.0f;
    float r = 0.0f;
    for (int j = 0; j < count; ++j)
    {
      float const s = channels[j][k];
      l += lf[j] * s;
      r += rf[j] * s;
    }
    left[k] = l;
    right[k] = r;
  }
}
