// The live levels of the Master Section's channel meters, moved one display tick at a time: the
// displayed level falls smoothly towards a lower reading and jumps up to a higher one, the maximum
// peak only rises (until reset), and the held peak stays for a while before it sinks towards the
// displayed level. Values are linear peak amplitudes, 1.0 full scale. Main thread.
#pragma once

namespace ChannelMetering
{
constexpr int kMaxChannels = 8;
// Ticks a new held peak stays before it starts to sink.
constexpr int kHoldTicks = 50;
// Share of the old displayed level kept per tick while it falls.
constexpr float kDecay = 0.7f;
// Share of the old held peak kept per tick once the hold ran out.
constexpr float kHoldDecay = 0.9f;

struct TChannelLevels
{
  float displayed = 0;
  float maximum = 0;
  float held = 0;
  int holdTicks = 0;
};

// One tick of one channel with its reading v; true when the maximum rose (its readout changes).
// A reading that is not a number or infinite is no level: the channel moves as without a reading.
bool Step(TChannelLevels& channel, float v);

// One tick of the shown channels. With fresh readings (the element answered) the values are taken
// from readings, else each channel's own displayed level is read, and written into readings. With a
// single channel, the second channel copies the first. Bit i of the result: channel i's maximum rose.
unsigned StepChannels(TChannelLevels* channels, float* readings, int shownCount, int channelCount,
                      bool fresh);

// Displayed levels and held peaks become 0 (metering starts or stops).
void ResetLevels(TChannelLevels* channels, int count);
// Maximum and held peaks become 0 (the user resets the peaks).
void ResetPeaks(TChannelLevels* channels, int count);
} // namespace ChannelMetering
