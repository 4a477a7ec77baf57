// TChannelSet: which channels a stream of samples carries: a 64-bit channel mask (bit i = channel i),
// the channel count, the channel class and the channel type. A plain value, copied member-wise; no
// threads or locks of its own.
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

  constexpr TChannelSet() = default;
  TChannelSet(int32_t count, uint64_t mask, int32_t channelClass, int32_t type)
  {
    Set(count, mask, channelClass, type);
  }

  // Stores all four; a negative count becomes the number of bits in the mask, otherwise a zero mask
  // becomes the default mask for the count.
  void Set(int32_t count, uint64_t mask, int32_t channelClass, int32_t type);
  // Count and its default mask. Class -1 keeps class and type; class 0 derives the type from the
  // count; any other class stores class and type as given.
  void SetNumChannels(int32_t count, int32_t channelClass, int32_t type);
  // Mask and the count of its bits; class as for SetNumChannels.
  void SetMask(uint64_t mask, int32_t channelClass, int32_t type);
  // Stores class and type; an explicit layout (class 1) whose channel count differs from a positive
  // count falls back to mono (count 1) or stereo. Count and mask stay.
  void SetClassAndType(int32_t channelClass, int32_t type, int32_t count);
  // An explicit layout of the type, with its channel count and default mask.
  void SetLayoutType(int32_t type);

  // The stored type; with automatic and class 0 (the type follows the count) the type that the count
  // gives instead: mono for one channel, stereo for two, other for any other count.
  int32_t GetType(bool automatic = true) const;
  bool HasChannel(int index) const { return (m_channelMask >> (static_cast<unsigned>(index) & 63u)) & 1u; }
  // Own mask within the given one; -1 (all bits) gives the own mask.
  uint64_t GetMaskWithin(uint64_t mask) const { return m_channelMask & mask; }
  int CountChannels(uint64_t mask) const;
  // Stream layout flags for the audio engine's input elements: 16 for mono and stereo, else 0.
  int GetStreamLayoutFlags() const { return m_channelCount < 3 ? 16 : 0; }

  bool operator==(TChannelSet const& other) const
  {
    return m_channelCount == other.m_channelCount && m_channelMask == other.m_channelMask &&
           m_channelClass == other.m_channelClass && m_channelType == other.m_channelType;
  }
  bool operator!=(TChannelSet const& other) const { return !(*this == other); }

  // The n lowest bits; 64 gives all bits, other counts are taken modulo 64.
  static uint64_t DefaultMask(int32_t count);
  // Mono for 1, stereo for 2, other for any other count.
  static int32_t TypeForCount(int32_t count);

  uint64_t m_channelMask = 0;
  int32_t m_channelCount = 0;
  // 0: the type follows the count; 1: the type was chosen explicitly as a channel layout; other values
  // behave like 1 except in SetClassAndType.
  int32_t m_channelClass = 0;
  int32_t m_channelType = 0;

  // Member-wise construction for constant patterns (no rule applied).
  struct TMemberwise
  {
  };
  constexpr TChannelSet(TMemberwise, uint64_t mask, int32_t count, int32_t channelClass, int32_t type)
      : m_channelMask(mask), m_channelCount(count), m_channelClass(channelClass), m_channelType(type)
  {
  }
};

// Bits set in a 64-bit mask.
int CountChannelsInMask(uint64_t mask);
// Bits set among the low 8 bits of a mask.
int CountBits8(uint64_t mask);
