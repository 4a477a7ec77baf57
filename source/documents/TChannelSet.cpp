/*
 * Picks the channel type: the stored one, or one worked out from the channel count.
 */
#include "source/documents/TChannelSet.h"

int32_t TChannelSet::GetType(bool automatic) const
{
  // An explicit class wins over the count: class 1 with stored type stereo stays stereo even for
  // six channels.
  if (!automatic || m_channelClass != 0)
    return m_channelType;
  switch (m_channelCount)
  {
  case 1:
    return ETypeMono;
  case 2:
    return ETypeStereo;
  default:
    return ETypeOther;
  }
}
