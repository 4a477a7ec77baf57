/*
 * Derives a bit mask from the channel count.
 */
#include "source/documents/ActiveChannels.h"

#include "source/documents/TAudioObject.h"

uint64_t GetActiveChannels(TAudioObject const& document)
{
  // Six channels give 3, one gives 1, none 0.
  uint64_t const present = document.m_channelCount >= 2 ? 3 : document.m_channelCount == 1 ? 1 : 0;
  return present;
}
