// TChannelSet: which channels a stream of samples carries: a 64-bit channel mask (bit i = channel i),
// the channel count, the channel class and the channel type. A plain value, copied member-wise.
#pragma once

#include <cstdint>

class TChannelSet
{
public:
  // Channel types.
  enum : int32_t
  {
    ETypeMono = 0,
    ETypeStereo = 1,
    ETypeOther = 10000
  };

  TChannelSet() = default;

  // The stored type; with automatic and class 0 (the type follows the count) the type that the count
  // gives instead: mono for one channel, stereo for two, other for any other count.
  int32_t GetType(bool automatic = true) const;

  uint64_t m_channelMask = 0;
  int32_t m_channelCount = 0;
  // 0: the type follows the count; any other value: the type was chosen explicitly.
  int32_t m_channelClass = 0;
  int32_t m_channelType = 0;
};
