/*
 * Keeps a channel count, mask, class and type in step whenever one of them is set. The setters
 * derive the missing values from the given ones, through the default mask, the bit count or a
 * TChannelLayout. Class 0 lets the type follow the count, while class 1 takes it from a layout.
 * The fields are public, so code that writes them directly has to keep them consistent itself.
 */
#include "source/documents/base/TChannelSet.h"

#include "source/documents/base/TChannelLayout.h"

int CountChannelsInMask(uint64_t mask)
{
  return __builtin_popcountll(mask);
}

int CountBits8(uint64_t mask)
{
  return __builtin_popcountll(mask & 0xFFu);
}

uint64_t TChannelSet::DefaultMask(int32_t count)
{
  // Handled apart because shifting a 64-bit value by 64 is undefined, and the masked shift below
  // would give 0.
  if (count == 64)
    return ~uint64_t(0);
  // Count 2 gives (1 << 2) - 1 = 3, channels 0 and 1; count 0 gives an empty mask.
  return (uint64_t(1) << (static_cast<uint32_t>(count) & 63u)) - 1;
}

int32_t TChannelSet::TypeForCount(int32_t count)
{
  switch (count)
  {
  case 1:
    return ETypeMono;
  case 2:
    return ETypeStereo;
  default:
    return ETypeOther;
  }
}

void TChannelSet::Set(int32_t count, uint64_t mask, int32_t channelClass, int32_t type)
{
  m_channelCount = count;
  m_channelMask = mask;
  m_channelClass = channelClass;
  m_channelType = type;
  // Count -1 with mask 0x05 stores count 2; count 2 with mask 0 stores mask 3. A count and a
  // non-zero mask given together are stored as they are, even if they differ.
  if (count < 0)
    m_channelCount = CountChannelsInMask(mask);
  else if (mask == 0)
    m_channelMask = DefaultMask(count);
}

void TChannelSet::SetNumChannels(int32_t count, int32_t channelClass, int32_t type)
{
  m_channelCount = count;
  m_channelMask = DefaultMask(count);
  if (channelClass == -1)
    return;
  m_channelClass = channelClass;
  m_channelType = channelClass == 0 ? TypeForCount(count) : type;
}

void TChannelSet::SetMask(uint64_t mask, int32_t channelClass, int32_t type)
{
  m_channelMask = mask;
  m_channelCount = CountChannelsInMask(mask);
  if (channelClass == -1)
    return;
  m_channelClass = channelClass;
  m_channelType = channelClass != 0 ? type : TypeForCount(m_channelCount);
}

void TChannelSet::SetClassAndType(int32_t channelClass, int32_t type, int32_t count)
{
  m_channelClass = channelClass;
  m_channelType = type;
  if (count <= 0 || channelClass != 1)
    return;
  // Example: the open type counts 8 over 0xFF, so with count 6 the type becomes stereo, while with
  // count 8 it stays.
  TChannelLayout layout;
  layout.SetType(type);
  // The layout service counts an open layout over the mask of eight channels.
  if (layout.CountChannels(0xFF) != count)
    m_channelType = TypeForChannelCount(count);
}

void TChannelSet::SetLayoutType(int32_t type)
{
  TChannelLayout layout;
  layout.SetType(type);
  m_channelClass = 1;
  m_channelType = type;
  // The open type therefore gets 8 channels and mask 0xFF; a type unknown to the layout gets none
  // and an empty mask.
  m_channelCount = layout.CountChannels(0xFF);
  m_channelMask = DefaultMask(m_channelCount);
}

int32_t TChannelSet::GetType(bool automatic) const
{
  if (!automatic || m_channelClass != 0)
    return m_channelType;
  return TypeForCount(m_channelCount);
}

int TChannelSet::CountChannels(uint64_t mask) const
{
  return CountChannelsInMask(GetMaskWithin(mask));
}
