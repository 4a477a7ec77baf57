/*
 * Sets up the window buffer that the readers of one montage stream share and deals out its channel
 * slots in consecutive runs.
 */
#include "source/montage/TMontageReadIterator.h"

#include "source/montage/TMontage.h"

#include <algorithm>

namespace
{
constexpr unsigned long kPlaybackCacheKey = 3;
} // namespace

TMontageReadIterator::TMontageReadIterator(TMontage* montage, TChannelSet const& selection,
                                           TSampleReadOptions const& readOptions, int extraSlots)
{
  channels = selection;
  options = readOptions;
  int const slotCount = std::max({2, int(selection.m_channelCount), extraSlots});
  int const tracks = montage ? montage->GetTrackCount() : 1;
  unsigned long const key =
      (readOptions.flags & 2) ? kPlaybackCacheKey : TMultiFileBuffer::kPerThreadCacheKey;
  m_buffer =
      std::make_unique<TMultiFileBuffer>(TMultiFileBuffer::EReadMode, slotCount, 3 * std::max(tracks, 1),
                                         TFile::ECacheMode(readOptions.cacheMode), key, kReadAheadKeepMs);
}

TMontageReadIterator::~TMontageReadIterator() = default;

int TMontageReadIterator::ReserveSlots(int count)
{
  // A request that does not fit takes nothing: with 6 slots and 4 used, asking for 3 gives -1 and
  // the count stays 4, so a request for 2 still succeeds. Slots are not given back.
  if (count <= 0 || m_slotsUsed + count > m_buffer->GetChannelCount())
    return -1;
  int const first = m_slotsUsed;
  m_slotsUsed += count;
  return first;
}

void TMontageReadIterator::CountAccess()
{
  m_buffer->SetGeneration(m_buffer->GetGeneration() + 1);
}
