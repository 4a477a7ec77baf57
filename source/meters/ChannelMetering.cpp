/*
 * Moves channel levels one tick at a time, in place, in arrays the caller owns. StepChannels picks
 * each channel's reading and passes it to Step, which updates displayed level, maximum and held
 * peak. The resets clear only some of these: ResetLevels leaves the maximum, ResetPeaks the
 * displayed level.
 */
#include "source/meters/ChannelMetering.h"

#include <algorithm>
#include <cmath>

namespace ChannelMetering
{
bool Step(TChannelLevels& channel, float v)
{
  // A broken reading would stick in every value it reaches (0.7 of infinity stays infinite).
  if (!std::isfinite(v))
    v = channel.displayed;
  channel.displayed = channel.displayed > v ? kDecay * channel.displayed + (1.0f - kDecay) * v : v;
  bool const rose = v > channel.maximum;
  if (rose)
    channel.maximum = v;
  if (v > channel.held)
  {
    channel.held = v;
    // The counter is tested before it is decremented, so with 50 the peak stays for 50 lower ticks
    // and sinks on the 51st.
    channel.holdTicks = kHoldTicks;
  }
  else if (channel.holdTicks-- <= 0)
    channel.held = kHoldDecay * channel.held + (1.0f - kHoldDecay) * channel.displayed;
  return rose;
}

unsigned StepChannels(TChannelLevels* channels, float* readings, int shownCount, int channelCount, bool fresh)
{
  unsigned risen = 0;
  int const count = std::clamp(shownCount, 0, kMaxChannels);
  for (int i = 0; i < count; ++i)
  {
    // Reading back its own displayed level leaves a channel where it is, while its held peak goes
    // on ageing.
    if (!fresh)
      readings[i] = channels[i].displayed;
    if (Step(channels[i], readings[i]))
      risen |= 1u << i;
  }
  if (channelCount == 1)
  {
    channels[1].displayed = channels[0].displayed;
    channels[1].maximum = channels[0].maximum;
    channels[1].held = channels[0].held;
  }
  return risen;
}

void ResetLevels(TChannelLevels* channels, int count)
{
  for (int i = 0; i < std::clamp(count, 0, kMaxChannels); ++i)
  {
    channels[i].displayed = 0;
    channels[i].held = 0;
  }
}

void ResetPeaks(TChannelLevels* channels, int count)
{
  for (int i = 0; i < std::clamp(count, 0, kMaxChannels); ++i)
  {
    channels[i].maximum = 0;
    channels[i].held = 0;
  }
}
} // namespace ChannelMetering
