#include "source/documents/base/TChannelLayout.h"

int TChannelLayout::CountChannels(uint64_t mask) const
{
  switch (m_type)
  {
  case 0:
    return 1;
  case 1:
    return 2;
  case 10000:
    return __builtin_popcountll(mask);
  default:
    return 0;
  }
}

int32_t GetDefaultLayoutType(int32_t channelCount, int32_t* value, int32_t* layoutType)
{
  int32_t const type = channelCount == 1 ? 0 : 1;
  if (value)
    *value = type;
  if (layoutType)
    *layoutType = type;
  return type;
}
