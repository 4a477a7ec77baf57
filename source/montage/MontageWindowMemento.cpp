/*
 * Carries a montage window's visible range and shown tracks from the live window into a tagged
 * stream and back. Writing and reading nest the base class state and the two pairs in one group,
 * so both sides must use the same tags. Values read back are checked before the window can use
 * them.
 */
#include "source/montage/MontageWindowMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/SampleRangeStreams.h"
#include "source/montage/IMontageWindow.h"

TMontageViewDelayedMemento::TMontageViewDelayedMemento(IMontageWindow const& window)
{
  window.GetVisibleRange(m_visibleRange.first, m_visibleRange.second);
  window.GetShownTracks(m_firstTrack, m_trackCount);
}

void TMontageViewDelayedMemento::WriteState(TTaggedOutputStream& stream, long argument, char const* tag,
                                            int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  TViewMemento::WriteState(stream, argument, tag, index);
  WriteSampleRange(stream, m_visibleRange, "vfr");
  WriteInt32Pair(stream, {m_firstTrack, m_trackCount}, "tsc");
}

bool TMontageViewDelayedMemento::RestoreState(TTaggedInputStream& stream, long argument, char const* tag,
                                              int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Leaves before any field is touched, so without the group the memento stays as it was.
  if (!group.Exists())
    return false;
  TViewMemento::RestoreState(stream, argument, tag, index);
  m_visibleRange = ReadSampleRange(stream, m_visibleRange, "vfr");
  TInt32Pair const tracks = ReadInt32Pair(stream, {m_firstTrack, m_trackCount}, "tsc");
  m_firstTrack = tracks.first;
  m_trackCount = tracks.second;
  // A damaged value gives the default part: the window then starts as a new one would.
  if (m_visibleRange.first < 0 || m_visibleRange.second < m_visibleRange.first)
    m_visibleRange = {0, -1};
  if (m_firstTrack < 0)
    m_firstTrack = 0;
  // -1 is a legal count and passes; 0 or anything below -1 becomes -1. A stored pair of -3 and 0
  // thus ends as first track 0, count -1.
  if (m_trackCount < -1 || m_trackCount == 0)
    m_trackCount = -1;
  return true;
}
