#include "source/audiofile/TVirtualFileIterator.h"

#include <algorithm>

namespace
{
void PrepareSource(TVirtualFileIterator& it, bool backward, frame_t framesExpected)
{
  // Cleared first: a source that cannot give a window (a failed read) leaves silence, not the old
  // window's pointer at the new window's offsets.
  it.framePointer = nullptr;
  it.samplePointer = nullptr;
  it.formatFlags = -1;
  it.mappedWindow = false;
  TAbstractAudioFileSegment const* const segment = it.GetCurrentSegment();
  if (segment && segment->source)
    segment->source->PrepareIterator(it, it.sampleSize, backward, framesExpected);
}

// The sources read the derived segment type; the walk only needs the base, which sits at the same
// address (single inheritance).
void SetWindow(TVirtualFileIterator& it, TAbstractAudioFileSegment const* segment, frame_t position)
{
  it.segment = reinterpret_cast<TAudioFileSegment const*>(segment);
  it.windowStart = std::max(segment->start, it.rangeStart);
  it.windowEnd = std::min(segment->end, it.rangeEnd);
  it.windowSpan = it.windowEnd - it.windowStart;
  it.offset = position - it.windowStart;
}
} // namespace

bool TVirtualFileIterator::SeekSegment(frame_t position, TAbstractAudioFileSegment const* from,
                                       frame_t framesExpected)
{
  valid = false;
  if (!from || position > rangeEnd || position < rangeStart)
    return false;
  while (from && from->end < position)
    from = from->next;
  if (!from)
    return false;
  SetWindow(*this, from, position);
  PrepareSource(*this, false, framesExpected);
  valid = true;
  return true;
}

bool TVirtualFileIterator::SeekSegmentBackward(frame_t position, TAbstractAudioFileSegment const* from,
                                               bool backward)
{
  valid = false;
  if (!from || position < rangeStart || position > rangeEnd)
    return false;
  while (from && from->start > position)
    from = from->prev;
  if (!from)
    return false;
  SetWindow(*this, from, position);
  PrepareSource(*this, backward, 0);
  valid = true;
  return true;
}
