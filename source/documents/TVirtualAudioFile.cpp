/*
 * Edits one channel of audio by relinking a doubly linked list of segments, so the cost of an edit
 * depends on the number of segments and not on the number of frames. An edit by position finds the
 * segment there, splits it when the position falls inside, relinks, then renumbers the list and
 * joins neighbours. The lengths are what an edit changes; start and end are derived from them and
 * stay stale until Renumber has run. The list owns its segments, and a file handed in by non-const
 * pointer is taken over and deleted. The iterator functions at the end only read the list.
 */
#include "source/documents/TVirtualAudioFile.h"

#include "core/files/TFileName.h"

#include <algorithm>
#include <atomic>

namespace
{
// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// factory as it was set up before the store.
std::atomic<IAudioFileSegmentFactory*> s_segmentFactory{nullptr};

// The first source frame of a piece that starts `frames` into the segment. Silence reads no source
// frames and keeps 0, so that pieces of it compare equal however they were cut.
frame_t SourceStartAfter(TAbstractAudioFileSegment const& segment, frame_t frames)
{
  return segment.source ? segment.sourceStart + frames : segment.sourceStart;
}
} // namespace

IAudioFileSegmentFactory* GetSegmentFactory()
{
  return s_segmentFactory.load(std::memory_order_acquire);
}

void SetSegmentFactory(IAudioFileSegmentFactory* factory)
{
  s_segmentFactory.store(factory, std::memory_order_release);
}

TVirtualAudioFile* IAudioFileSegmentFactory::CloneFile(TVirtualAudioFile const& file)
{
  return new TVirtualAudioFile(file);
}

TVirtualAudioFile::TVirtualAudioFile(IAudioFileSegmentFactory* factory) : m_factory(factory) {}

TVirtualAudioFile::TVirtualAudioFile(TVirtualAudioFile const& other) : m_factory(other.m_factory)
{
  CopySegmentsOf(other);
}

TVirtualAudioFile& TVirtualAudioFile::operator=(TVirtualAudioFile const& other)
{
  if (this != &other)
  {
    // The old segments go first, and the factory is replaced before copying because CopySegmentsOf
    // makes its clones with m_factory.
    Clear();
    m_factory = other.m_factory;
    CopySegmentsOf(other);
  }
  return *this;
}

TVirtualAudioFile::~TVirtualAudioFile()
{
  Clear();
}

void TVirtualAudioFile::CopySegmentsOf(TVirtualAudioFile const& other)
{
  for (TAbstractAudioFileSegment const* s = other.m_head; s; s = s->next)
  {
    TAbstractAudioFileSegment* clone = m_factory->CloneSegment(*s);
    // Start and end are set again from the original, so the copy needs no Renumber: its segments
    // have the same lengths in the same order.
    clone->start = s->start;
    clone->end = s->end;
    Append(clone);
  }
}

void TVirtualAudioFile::Append(TAbstractAudioFileSegment* segment)
{
  // Only links and counts: start and end must already be right or be set by a later Renumber.
  // GetLength reads the tail's end, so a stale tail gives a wrong length.
  segment->next = nullptr;
  segment->prev = m_tail;
  if (m_tail)
    m_tail->next = segment;
  else
    m_head = segment;
  m_tail = segment;
  ++m_count;
}

void TVirtualAudioFile::InsertBefore(TAbstractAudioFileSegment* segment, TAbstractAudioFileSegment* before)
{
  segment->next = before;
  segment->prev = before->prev;
  if (before->prev)
    before->prev->next = segment;
  else
    m_head = segment;
  before->prev = segment;
  ++m_count;
}

void TVirtualAudioFile::Unlink(TAbstractAudioFileSegment* segment)
{
  if (segment->prev)
    segment->prev->next = segment->next;
  else
    m_head = segment->next;
  if (segment->next)
    segment->next->prev = segment->prev;
  else
    m_tail = segment->prev;
  segment->next = segment->prev = nullptr;
  --m_count;
}

void TVirtualAudioFile::Renumber()
{
  // Rebuilds the positions from the lengths alone. Lengths 30, 50 and 70 give 0..29, 30..79 and
  // 80..149; ends are inclusive.
  frame_t position = 0;
  for (TAbstractAudioFileSegment* s = m_head; s; s = s->next)
  {
    s->start = position;
    s->end = position + s->length - 1;
    position += s->length;
  }
}

void TVirtualAudioFile::InsertSegment(TAbstractAudioFileSegment* segment, frame_t position)
{
  position = std::max<frame_t>(position, 0);
  frame_t const length = GetLength();
  // AppendSilence comes back into this method with the position equal to the length, so the
  // recursion stops after one level.
  if (length < position)
    AppendSilence(position - length);
  segment->start = position;
  segment->end = position + segment->length - 1;
  if (!m_head)
  {
    Append(segment);
    return;
  }
  if (position >= GetLength())
    Append(segment);
  else
  {
    TAbstractAudioFileSegment* c = m_head;
    // Ends at a segment, since the position is below the length here and the segments leave no
    // gap.
    while (c->end < position)
      c = c->next;
    if (c->start == position)
      InsertBefore(segment, c);
    else
    {
      // Splitting 0..99 at 30 leaves 30 frames in c and puts 70 in rest, whose source start is 30
      // frames further on. With 50 new frames the list reads 0..29, 30..79, 80..149 after
      // Renumber.
      frame_t const firstLength = position - c->start;
      TAbstractAudioFileSegment* rest = m_factory->CloneSegment(*c);
      rest->sourceStart = SourceStartAfter(*c, firstLength);
      rest->length = c->length - firstLength;
      c->length = firstLength;
      if (c->next)
        InsertBefore(rest, c->next);
      else
        Append(rest);
      InsertBefore(segment, rest);
    }
    Renumber();
  }
  MergeAdjacent();
}

void TVirtualAudioFile::RemoveRange(frame_t a, frame_t b)
{
  a = std::max<frame_t>(a, 0);
  // An empty file gives b = -1 here, so the test below also covers it.
  b = std::min(b, GetLength() - 1);
  if (b < a)
    return;
  TAbstractAudioFileSegment* s = m_head;
  while (s && s->end < a)
    s = s->next;
  while (s && s->start <= b)
  {
    // Taken before the segment may be deleted. The tests in this loop use the old start and end,
    // which stay untouched until Renumber although the lengths change.
    TAbstractAudioFileSegment* const next = s->next;
    if (a <= s->start && s->end <= b)
    {
      Unlink(s);
      delete s;
    }
    else if (a <= s->start)
    {
      // The range takes the segment's beginning.
      frame_t const dropped = b - s->start + 1;
      s->sourceStart = SourceStartAfter(*s, dropped);
      s->length -= dropped;
    }
    else if (s->end <= b)
      s->length = a - s->start;
    else
    {
      // Inside: two pieces around the range.
      TAbstractAudioFileSegment* tail = m_factory->CloneSegment(*s);
      // Removing 30..49 from a segment 0..99 gives skip = 50: the tail keeps 50 frames from source
      // frame +50 and the first piece keeps 30. No later segment can be touched, so the loop ends.
      frame_t const skip = b + 1 - s->start;
      tail->sourceStart = SourceStartAfter(*s, skip);
      tail->length = s->length - skip;
      s->length = a - s->start;
      if (next)
        InsertBefore(tail, next);
      else
        Append(tail);
      break;
    }
    s = next;
  }
  Renumber();
  MergeAdjacent();
}

TVirtualAudioFile* TVirtualAudioFile::CopyRange(frame_t a, frame_t b) const
{
  // Tested before a is clamped, so null means only a reversed range; a range wholly outside the
  // audio gives an empty file instead.
  if (b < a)
    return nullptr;
  a = std::max<frame_t>(a, 0);
  auto* copy = new TVirtualAudioFile(m_factory);
  for (TAbstractAudioFileSegment const* s = m_head; s && s->start <= b; s = s->next)
  {
    if (s->end < a)
      continue;
    TAbstractAudioFileSegment* clone = m_factory->CloneSegment(*s);
    frame_t const first = std::max(s->start, a);
    frame_t const last = std::min(s->end, b);
    clone->sourceStart = SourceStartAfter(*s, first - s->start);
    clone->length = last - first + 1;
    // Numbered while appending, because GetLength of the copy is the start of the next piece.
    // Copying 50..149 from segments 0..99 and 100..199 gives pieces 0..49 and 50..99.
    clone->start = copy->GetLength();
    clone->end = clone->start + clone->length - 1;
    copy->Append(clone);
  }
  copy->MergeAdjacent();
  return copy;
}

TVirtualAudioFile* TVirtualAudioFile::CutRange(frame_t a, frame_t b)
{
  // The copy has to be made while the frames are still there; a reversed range gives null and
  // removes nothing.
  TVirtualAudioFile* copy = CopyRange(a, b);
  RemoveRange(a, b);
  return copy;
}

void TVirtualAudioFile::InsertFile(TVirtualAudioFile* other, frame_t position)
{
  if (!other)
    return;
  position = std::max<frame_t>(position, 0);
  frame_t const length = GetLength();
  if (position > length)
    AppendSilence(position - length);
  // The padding above has already happened, so inserting an empty file past the end still
  // lengthens this one.
  if (!other->m_head)
  {
    delete other;
    return;
  }
  // The same result as inserting the segments one by one, with one walk instead of one per segment:
  // split at the position once, splice the whole list in, number and join once.
  TAbstractAudioFileSegment* before = m_head;
  // Ends with null when the position is the end of the file; the segments are then appended
  // instead of put before one.
  while (before && before->end < position)
    before = before->next;
  if (before && before->start != position)
  {
    frame_t const firstLength = position - before->start;
    TAbstractAudioFileSegment* rest = m_factory->CloneSegment(*before);
    rest->sourceStart = SourceStartAfter(*before, firstLength);
    rest->length = before->length - firstLength;
    before->length = firstLength;
    if (before->next)
      InsertBefore(rest, before->next);
    else
      Append(rest);
    before = rest;
  }
  while (TAbstractAudioFileSegment* s = other->m_head)
  {
    // Unlinked first because the insertion overwrites the links. The segments change owner without
    // being cloned, and the emptied file is then deleted.
    other->Unlink(s);
    if (before)
      InsertBefore(s, before);
    else
      Append(s);
  }
  delete other;
  Renumber();
  MergeAdjacent();
}

void TVirtualAudioFile::InsertCopyOf(TVirtualAudioFile const* other, frame_t position)
{
  if (other)
    InsertFile(m_factory->CloneFile(*other), position);
}

void TVirtualAudioFile::OverwriteWithFile(TVirtualAudioFile* other, frame_t position)
{
  if (!other)
    return;
  position = std::max<frame_t>(position, 0);
  frame_t const length = GetLength();
  if (length < position)
    AppendSilence(position - length);
  frame_t const count = other->GetLength();
  // RemoveRange stops at the end of the file, so an overwrite can lengthen it: 50 frames at 80 in
  // a file of 100 remove 80..99 and leave 130 frames.
  if (count > 0)
    RemoveRange(position, position + count - 1);
  InsertFile(other, position);
}

void TVirtualAudioFile::OverwriteWithCopyOf(TVirtualAudioFile const* other, frame_t position)
{
  if (other)
    OverwriteWithFile(m_factory->CloneFile(*other), position);
}

void TVirtualAudioFile::InsertSilence(frame_t position, frame_t length)
{
  if (length > 0)
    InsertSegment(m_factory->CreateSilence(length), position);
}

void TVirtualAudioFile::AppendSilence(frame_t length)
{
  if (length > 0)
    InsertSegment(m_factory->CreateSilence(length), GetLength());
}

void TVirtualAudioFile::ReplaceWithSilence(frame_t a, frame_t b)
{
  // Clamped here as well as in RemoveRange, so that the silence put back has as many frames as
  // were removed.
  a = std::max<frame_t>(a, 0);
  b = std::min(b, GetLength() - 1);
  if (b < a)
    return;
  RemoveRange(a, b);
  // Also when the range was the whole file: the file stays as long, silent.
  InsertSilence(a, b - a + 1);
}

void TVirtualAudioFile::MoveRangeLeavingSilence(frame_t a, frame_t b, frame_t destination)
{
  a = std::max<frame_t>(a, 0);
  b = std::min(b, GetLength() - 1);
  if (b < a)
    return;
  // Copied before the range is silenced, and silenced before the overwrite, so an overlap keeps
  // the moved audio. Moving 0..9 to 5 leaves 0..4 silent and the audio at 5..14. The destination
  // counts in the unchanged file, since the silence restores its length.
  TVirtualAudioFile* moved = CopyRange(a, b);
  RemoveRange(a, b);
  InsertSilence(a, b - a + 1);
  OverwriteWithFile(moved, destination);
}

bool TVirtualAudioFile::EqualizeLengths(TVirtualAudioFile& other, bool trimSilentTails)
{
  frame_t const length = GetLength();
  frame_t const otherLength = other.GetLength();
  // Equal lengths return before any trimming, so silent tails that match in length are kept.
  if (length == otherLength)
    return false;
  if (trimSilentTails)
  {
    for (TVirtualAudioFile* file : {this, &other})
    {
      if (TAbstractAudioFileSegment* tail = file->m_tail; tail && !tail->source)
      {
        file->Unlink(tail);
        delete tail;
      }
    }
  }
  // Measured again after trimming. With 80 frames of audio plus 20 silent against 90 of audio, the
  // first drops to 80 and gets 10 silent frames: both end at 90, and the result is true because
  // 100 became 90.
  frame_t const a = GetLength();
  frame_t const b = other.GetLength();
  if (a < b)
    AppendSilence(b - a);
  else
    other.AppendSilence(a - b);
  return GetLength() != length || other.GetLength() != otherLength;
}

void TVirtualAudioFile::MergeAdjacent()
{
  TAbstractAudioFileSegment* s = m_head;
  while (s && s->next)
  {
    TAbstractAudioFileSegment* const next = s->next;
    if (next->source == s->source && m_factory->IsContinuedBy(*s, *next))
    {
      // s stays where it is after a join, so a run of several continuing segments collapses into
      // one. Its start remains right, and only its end has to follow.
      s->length += next->length;
      s->end = next->end;
      Unlink(next);
      delete next;
    }
    else
      s = next;
  }
}

void TVirtualAudioFile::Clear()
{
  while (TAbstractAudioFileSegment* s = m_head)
  {
    Unlink(s);
    delete s;
  }
}

void TVirtualAudioFile::AssignAndDelete(TVirtualAudioFile* other)
{
  if (other == this)
    return;
  Clear();
  if (!other)
    return;
  CopySegmentsOf(*other);
  delete other;
}

bool TVirtualAudioFile::ContainsFile(IPhysicalAudioFile const* source) const
{
  // Silent segments have no source, so a null argument answers false instead of matching them.
  for (TAbstractAudioFileSegment const* s = m_head; s; s = s->next)
    if (source && s->source == source)
      return true;
  return false;
}

bool TVirtualAudioFile::ForEachSegmentUntil(bool (*callback)(TAbstractAudioFileSegment& segment, void* user),
                                            void* user) const
{
  for (TAbstractAudioFileSegment* s = m_head; s;)
  {
    // Read before the callback, which may therefore unlink or delete the segment it is given.
    TAbstractAudioFileSegment* const next = s->next;
    if (callback(*s, user))
      return true;
    s = next;
  }
  return false;
}

bool TVirtualAudioFile::IsEqual(TVirtualAudioFile const& other) const
{
  if (m_count != other.m_count || GetLength() != other.GetLength())
    return false;
  for (TAbstractAudioFileSegment const *a = m_head, *b = other.m_head; a && b; a = a->next, b = b->next)
    if (!m_factory->IsSameAs(*a, *b))
      return false;
  return true;
}

IPhysicalAudioFile* TVirtualWave::GetWholeSourceFile(int* channel) const
{
  TAbstractAudioFileSegment const* s = GetHead();
  // The count is tested first because an empty file has no head to read.
  if (GetCount() != 1 || !s->source || s->sourceStart != 0 || s->length != s->source->GetLength())
    return nullptr;
  if (channel)
    *channel = GetFactory()->GetChannel(*s);
  return s->source;
}

int CountSegments(QVector<TVirtualWave> const& channels)
{
  int count = 0;
  for (TVirtualWave const& channel : channels)
    count += channel.GetCount();
  return count;
}

// ---- iterators ----

bool SetIteratorRange(TVirtualFileIterator& it, TVirtualAudioFile const& file, frame_t start, frame_t end,
                      bool expectFrames)
{
  // Invalid until a seek succeeds. A missing list and a reversed range both return with it still
  // false.
  it.valid = false;
  it.file = const_cast<TVirtualAudioFile*>(&file);
  if (!file.GetHead())
  {
    it.rangeStart = it.rangeEnd = -1;
    return false;
  }
  start = std::max<frame_t>(start, 0);
  if (end < 0)
    end = file.GetLength() - 1;
  it.rangeStart = start;
  it.rangeEnd = end;
  if (end < start)
    return false;
  return it.SeekSegment(start, file.GetHead(), expectFrames ? end - start + 1 : 0);
}

bool SeekIterator(TVirtualFileIterator& it, TVirtualAudioFile const& file, frame_t position)
{
  // An iterator without a valid segment searches from the head; a valid one goes on from its
  // current segment in the direction needed. In a window 1000..1999, position 1500 only sets the
  // offset to 500.
  if (!it.valid)
    return it.SeekSegment(position, file.GetHead(), 0);
  if (position < it.windowStart)
    return it.SeekSegmentBackward(position, it.GetCurrentSegment(), false);
  if (position <= it.windowEnd)
  {
    it.offset = position - it.windowStart;
    return true;
  }
  return it.SeekSegment(position, it.GetCurrentSegment(), 0);
}
