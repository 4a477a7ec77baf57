// TChannelLayout: the channels of a channel-layout type (0 mono, 1 stereo, 10000 an open layout that
// takes whatever channels the mask selects): which channel sits at which display place, which
// channels form a pair and what each is called. A plain value; any thread.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class TChannelLayout
{
public:
  static constexpr int kPlaces = 8;

  // The type, its channel count and places: mono {0, -1, ...}, stereo {0, 1, -1, ...}, others all -1.
  void SetType(int32_t type);
  int32_t GetType() const { return m_type; }
  // Mono 1, stereo 2, the open layout the channels of the mask, any other type 0.
  int CountChannels(uint64_t mask) const;
  int ChannelCount(uint64_t mask) const { return CountChannels(mask); }
  // -1 for channel -1; the channel itself on the open layout; else 0 or 1 at the first or second place.
  int PositionOfChannel(int channel) const;
  // Stereo: channels 0 and 1 are group 0 (size 2); mono: channel 0 is group 0 (size 1); else -1.
  int GroupOfChannel(int channel, int& position, int& groupSize) const;
  // The channels at the places of a group, -1 where there is none.
  void ChannelsOfGroup(int group, int& first, int& second) const;
  // "L", "R", "M", "Lf", "Rf", or empty.
  QString ChannelName(int channel) const;

private:
  int32_t m_type = 0;
  int32_t m_channelCount = 1;
  std::array<int32_t, kPlaces> m_places{{0, -1, -1, -1, -1, -1, -1, -1}};
};

// The default layout type of a channel count: 0 for one channel, 1 for any other count. Either out
// pointer may be null; value receives the same type.
int32_t GetDefaultLayoutType(int32_t channelCount, int32_t* value, int32_t* layoutType);
inline int32_t TypeForChannelCount(int32_t channelCount)
{
  return GetDefaultLayoutType(channelCount, nullptr, nullptr);
}
