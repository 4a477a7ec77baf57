/*
 * Turns a play list of frame ranges and loop entries into a continuous stream of samples.
 * TSampleRangeList keeps the slots and a cursor; Take hands out frames up to the end of the
 * current range and then moves the cursor to the next range or through a loop.
 * TSampleCollector::ReadSamples calls Take repeatedly and has the document read each piece. The
 * editing methods and Seek take no lock themselves, so callers hold the list's mutex, and Seek
 * places the cursor before reading starts.
 */
#include "source/AudioEngine/TSampleCollector.h"

#include "source/documents/base/TPlayRegion.h"

#include <algorithm>
#include <bitset>
#include <cstring>

void TSampleReadAgent::StopUsingFile(TSampleReadSource*, void*, TSampleCollector*) {}

TSampleReadAgent* TSampleReadSource::CreateReadAgent(uint64_t, int, TSampleReadOptions const&)
{
  return nullptr;
}

int TSampleReadSource::ReadThroughAgent(TSampleReadAgent*, float**, int, int64_t, int, bool,
                                        TSampleReadOptions const&, bool, int, bool)
{
  return 0;
}

// --- Range list ------------------------------------------------------------------------------------

void TSampleRangeList::Append(int64_t start, int64_t end)
{
  m_slots.push_back({start, end, 0, 0});
}

// The total delivered stays: a list rebuilt while playing goes on with the positions the history
// maps the device's frames to. ResetCounters starts it again.
void TSampleRangeList::Clear()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_slots.clear();
  m_current = 0;
  m_position = 0;
}

// Places the cursor at position if a play range holds it, otherwise at the start of a neighbouring
// slot, and returns where it landed. The slots must be sorted by start, because the binary search
// depends on it. An empty list gives 0.
int64_t TSampleRangeList::Seek(int64_t position, bool preferEarlier, bool resetLoops)
{
  int const size = int(m_slots.size());
  // Slots [0, upper) start at or before the position.
  int const upper = int(std::upper_bound(m_slots.begin(), m_slots.end(), position,
                                         [](int64_t p, TRangeSlot const& s) { return p < s.start; }) -
                        m_slots.begin());
  bool found = false;
  // Loop entries are stepped over, and the search ends at the nearest range on the left whether or
  // not it holds the position.
  for (int i = upper - 1; i >= 0; --i)
  {
    TRangeSlot const& s = m_slots[size_t(i)];
    if (IsRange(s))
    {
      if (position < s.end)
      {
        m_current = i;
        m_position = position;
        found = true;
      }
      break;
    }
  }
  if (!found)
  {
    int before = -1;
    for (int i = upper - 1; i >= 0; --i)
    {
      TRangeSlot const& s = m_slots[size_t(i)];
      if (!IsRange(s) || s.end <= position)
      {
        before = i;
        break;
      }
    }
    // In a gap the flag picks the side. With ranges [0,100) and [200,300), seeking 150 lands on 0
    // when preferEarlier is set and on 200 otherwise. If the preferred side has no slot, the other
    // one is used.
    int const after = upper < size ? upper : -1;
    int chosen;
    if (preferEarlier)
      chosen = before >= 0 ? before : after;
    else
      chosen = after >= 0 ? after : before;
    if (chosen < 0)
      chosen = 0;
    m_current = chosen;
    m_position = size > 0 ? m_slots[size_t(chosen)].start : 0;
  }
  if (resetLoops)
  {
    for (TRangeSlot& s : m_slots)
      s.done = 0;
  }
  return m_position;
}

// Delivers frames from one range only, so a caller wanting n frames has to call again until it has
// them or gets 0. A return of 0 means the list is empty, the cursor rests on a loop entry, or the
// current range is used up. For a list with slots, position is filled in even then.
int TSampleRangeList::Take(int n, int64_t* position, TReadPositionHistory* history)
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_slots.empty())
    return 0;
  if (position)
    *position = m_position;
  if (m_current < 0 || m_current >= int(m_slots.size()))
    return 0;
  TRangeSlot const slot = m_slots[size_t(m_current)];
  if (slot.count > 0)
    return 0;
  int64_t const k64 = std::min<int64_t>(n, slot.end - m_position);
  if (k64 <= 0)
    return 0;
  int const k = int(k64);
  int64_t const from = m_position;
  m_position += k;
  // A range with count -1 skips this step, so the cursor stays at its end and the next call
  // returns 0. The same happens when no slot follows.
  if (m_position >= slot.end && slot.count >= 0)
  {
    for (int i = m_current + 1; i < int(m_slots.size()); ++i)
    {
      TRangeSlot& next = m_slots[size_t(i)];
      if (IsRange(next))
      {
        m_current = i;
        m_position = next.start;
        break;
      }
      // A loop entry with count c replays its span c times after the first pass. Given [0,100), a
      // loop from 100 to 0 with count 2, and [100,200), done goes 0, 1, 2, so the first range is
      // heard three times before the walk reaches 100.
      if (next.done < next.count)
      {
        m_current = i;
        ++next.done;
        Seek(next.end, false, false);
        break;
      }
      // A finished loop is rearmed as the walk passes it, so an enclosing loop that jumps back
      // before it plays it in full again.
      next.done = 0;
      // With nothing behind the finished loop, the cursor is parked on its entry, which makes the
      // next call return 0.
      if (i + 1 == int(m_slots.size()))
      {
        m_current = i;
        break;
      }
    }
  }
  if (history)
  {
    std::lock_guard<std::mutex> historyLock(history->mutex);
    bool record = history->filled == 0;
    if (!record)
    {
      int const previous = history->writeIndex == 0 ? history->filled - 1 : history->writeIndex - 1;
      TReadPositionHistory::TEntry const& p = history->entries[size_t(previous)];
      // While playback runs straight on, total minus position stays constant, so an entry is
      // needed only when that difference changes. After {0,0}, taking from 100 at total 100 adds
      // nothing; jumping back to 0 at total 100 adds {0,100}.
      record = (m_total - p.total) != (from - p.position);
    }
    if (record && history->capacity > 0)
    {
      if (history->entries.empty())
        history->entries.assign(size_t(history->capacity), {0, 0});
      history->entries[size_t(history->writeIndex)] = {from, m_total};
      history->writeIndex = (history->writeIndex + 1) % history->capacity;
      history->filled = std::min(history->filled + 1, history->capacity);
      history->changed = true;
    }
  }
  // Raised only after the history step, since an entry holds the total before this piece.
  m_total += k;
  return k;
}

void TSampleRangeList::ResetCounters()
{
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_total = 0;
  for (TRangeSlot& s : m_slots)
    s.done = 0;
}

int64_t TSampleRangeList::CurrentRangeEnd()
{
  // The position display asks from the UI thread while the read thread advances.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_current < 0 || m_current >= int(m_slots.size()))
    return -1;
  return m_slots[size_t(m_current)].end;
}

int TSampleRangeList::SplitAt(int64_t position)
{
  for (size_t i = 0; i < m_slots.size(); ++i)
  {
    TRangeSlot& s = m_slots[i];
    if (IsRange(s) && s.start < position && position < s.end)
    {
      TRangeSlot const first{s.start, position, s.count, s.done};
      s.start = position;
      // The insertion may move the vector's storage, so s must not be used after it. Later slots
      // shift by one, hence the adjustment of m_current.
      m_slots.insert(m_slots.begin() + long(i), first);
      if (m_current > int(i))
        ++m_current;
      return int(i) + 1;
    }
  }
  return -1;
}

void TSampleRangeList::EndAt(int64_t position)
{
  // The first match wins: where one range ends at position and the next starts there, the earlier
  // one becomes the stop.
  for (size_t i = 0; i < m_slots.size(); ++i)
  {
    TRangeSlot& s = m_slots[i];
    if (!IsRange(s) || !(s.start <= position && position <= s.end))
      continue;
    if (s.start < position && position < s.end)
    {
      // The part before position becomes the stop and the rest stays in the list behind it:
      // [0,100) ended at 40 becomes [0,40) with count -1, then [40,100).
      int const second = SplitAt(position);
      m_slots[size_t(second) - 1].count = -1;
    }
    else
    {
      s.count = -1;
    }
    return;
  }
  // No range touches the position, so the last range ending before it becomes the stop. If there
  // is none, the list stays unchanged.
  for (int i = int(m_slots.size()) - 1; i >= 0; --i)
  {
    TRangeSlot& s = m_slots[size_t(i)];
    if (IsRange(s) && s.end < position)
    {
      s.count = -1;
      return;
    }
  }
}

// Splitting first puts range borders on from and to, so whole slots can then be dropped. A loop
// entry at from goes, while one at to stays. The cursor index is merely clamped and m_position is
// left alone, so a Seek should follow.
void TSampleRangeList::Crop(int64_t from, int64_t to)
{
  SplitAt(from);
  while (!m_slots.empty() &&
         (m_slots.front().start < from || (m_slots.front().start == from && m_slots.front().count != 0)))
    m_slots.erase(m_slots.begin());
  SplitAt(to);
  while (!m_slots.empty())
  {
    TRangeSlot const& last = m_slots.back();
    bool const beyond = IsRange(last) ? to < last.end : to < last.start;
    if (!beyond)
      break;
    m_slots.pop_back();
  }
  m_current = std::min(m_current, std::max(0, int(m_slots.size()) - 1));
}

bool TSampleRangeList::InsertLoop(int64_t target, int64_t at, int count)
{
  for (size_t i = 0; i < m_slots.size(); ++i)
  {
    TRangeSlot const& s = m_slots[i];
    if (!IsRange(s) || !(s.start <= at && at < s.end))
      continue;
    TRangeSlot const loop{at, target, count, 0};
    if (at == s.start)
    {
      m_slots.insert(m_slots.begin() + long(i) + 1, loop);
    }
    else
    {
      // The entry goes between the two halves: a loop to 50 set at 100 in [0,200) gives [0,100),
      // the loop, [100,200).
      int const second = SplitAt(at);
      m_slots.insert(m_slots.begin() + second, loop);
    }
    return true;
  }
  int last = -1;
  for (int i = int(m_slots.size()) - 1; i >= 0; --i)
  {
    TRangeSlot const& s = m_slots[size_t(i)];
    if (s.start <= at && (!IsRange(s) || s.end <= at))
    {
      last = i;
      break;
    }
  }
  // No range holds at, so the loop is attached to the end of the last slot before it. A target at
  // or past that end would not jump back and is refused.
  if (last < 0 || target >= m_slots[size_t(last)].end)
    return false;
  m_slots.insert(m_slots.begin() + last + 1, TRangeSlot{m_slots[size_t(last)].end, target, count, 0});
  return true;
}

void TSampleRangeList::OpenEnd()
{
  if (!m_slots.empty())
    m_slots.back().end = kOpenEnd;
}

// --- Collector -------------------------------------------------------------------------------------

TSampleCollector::TSampleCollector(bool flag, TSampleReadSource* document, int sampleFormat,
                                   uint64_t channelMask, TSampleReadOptions const& options)
    : m_document(document), m_sampleFormat(sampleFormat),
      m_channelMask(document ? channelMask & document->GetChannelMask() : 0),
      m_channelCount(int(std::bitset<64>(m_channelMask).count())), m_flag(flag), m_options(options)
{
  m_ranges.ResetCounters();
  if (m_document)
    m_agent.reset(m_document->CreateReadAgent(m_channelMask, m_channelCount, m_options));
}

TSampleCollector::~TSampleCollector() = default;

void TSampleCollector::StopUsingFile(void* file)
{
  if (m_agent)
    m_agent->StopUsingFile(m_document, file, this);
}

int TSampleCollector::ReadSamples(float** buffers, int offset, int n, TReadPositionHistory* history, bool a,
                                  bool b, int mode, bool d, int64_t* firstPosition)
{
  if (!m_document)
    return 0;
  std::lock_guard<std::recursive_mutex> lock(m_document->GetReadMutex());
  if (n <= 0)
    return 0;
  int read = 0;
  // CreateReadAgent may give null; the count from the channel mask then stands in for the agent's.
  int const channels = m_agent ? m_agent->GetChannelCount() : m_channelCount;
  try
  {
    while (n > 0)
    {
      int64_t position = 0;
      int const k = m_ranges.Take(n, &position, history);
      if (firstPosition && read == 0)
        *firstPosition = position;
      if (k <= 0)
      {
        for (int c = 0; c < channels && buffers; ++c)
        {
          if (buffers[c])
            std::memset(buffers[c] + offset + read, 0, sizeof(float) * size_t(n));
        }
        break;
      }
      // Take has already advanced the list, and read grows by k whatever this call returns. If it
      // throws, the list stays past this piece.
      m_document->ReadThroughAgent(m_agent.get(), buffers, offset + read, position, k, a, m_options, b,
                                   mode == 0 ? defaultReadMode : mode, d);
      read += k;
      n -= k;
    }
  }
  catch (...)
  {
    return -1;
  }
  return read;
}

int64_t TSampleCollector::SetRange(int64_t start, int64_t end, bool loopA, bool loopB, int64_t maxLength)
{
  std::lock_guard<std::recursive_mutex> lock(m_ranges.GetMutex());
  if (!loopA && !loopB)
  {
    m_ranges.Append(start, end);
    m_ranges.Seek(start, true, true);
    return end - start;
  }
  TPlayRegion modes;
  modes.mode = 0;
  modes.subMode = loopA ? 7 : 0;
  modes.skipMode = loopB ? 2 : 0;
  modes.loopCount = TPlayRegion::kEndlessLoops;
  TPlayRegion region;
  region.Set(modes, -1, start, end);
  // Exactly the span, neither marked nor cut off for playback.
  BuildRanges(this, region, start, start, start, false, 0, true, false);
  m_ranges.ResetCounters();
  int64_t length = 0;
  // Measures the list by walking it with Take. Endless loops would keep this running, so the walk
  // gives up as soon as the length passes maxLength.
  while (true)
  {
    int const k = m_ranges.Take(100000000, nullptr, nullptr);
    if (k <= 0)
      break;
    length += k;
    if (length > maxLength)
    {
      length = -1;
      break;
    }
  }
  // The measuring walk raised the delivered total and the loop counters and moved the cursor; all
  // three are put back before real reading.
  m_ranges.ResetCounters();
  m_ranges.Seek(start, true, true);
  return length;
}
