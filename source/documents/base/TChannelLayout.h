// TChannelLayout: the channels of a channel-layout type (0 mono, 1 stereo, 10000 an open layout that
// takes whatever channels the mask selects). A plain value; any thread.
#pragma once

#include <cstdint>

class TChannelLayout
{
public:
  void SetType(int32_t type) { m_type = type; }
  int32_t GetType() const { return m_type; }
  // Mono 1, stereo 2, the open layout the channels of the mask, any other type 0.
  int CountChannels(uint64_t mask) const;

private:
  int32_t m_type = 0;
};

// The default layout type of a channel count: 0 for one channel, 1 for any other count. Either out
// pointer may be null; value receives the same type.
int32_t GetDefaultLayoutType(int32_t channelCount, int32_t* value, int32_t* layoutType);
