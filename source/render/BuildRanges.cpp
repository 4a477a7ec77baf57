// The range planner of playback and rendering: the ranges a play request reads, from the document's
// playable length, selection and markers.
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/markers/TMarkerSequence.h"

#include <algorithm>
#include <limits>

namespace
{
// Turns a play request into the collector's range list and a start position. BuildRanges first
// works on plain half-open pairs, from which RemoveSpan and RangeHolding help to cut the skipped
// parts, and then appends them to the list. Next it chooses start and end, partly through the
// marker helpers, trims the list, inserts loops and seeks. The document's read mutex and then the
// list's mutex are held during all of this. Selection, exclusions and loop regions include their
// last sample, hence the + 1 wherever they become half-open.
bool HasSelection(TPlanningView const& view)
{
  // Equal ends count as a selection of one sample; a start beyond the end means none.
  return view.selectionStart <= view.selectionEnd;
}

// Removes [from, to) from the plain range at index: trimmed at either end, or split around it.
void RemoveSpan(std::vector<std::pair<int64_t, int64_t>>& ranges, size_t index, int64_t from, int64_t to)
{
  if (index >= ranges.size() || from >= to)
    return;
  // A copy, since the split below overwrites the end at this index and still needs the old one.
  auto const range = ranges[index];
  from = std::max(from, range.first);
  to = std::min(to, range.second);
  if (from >= to)
    return;
  if (from == range.first && to == range.second)
    ranges.erase(ranges.begin() + long(index));
  else if (from == range.first)
    ranges[index].first = to;
  else if (to == range.second)
    ranges[index].second = from;
  else
  {
    ranges[index].second = from;
    // Removing [40, 60) from [0, 100) leaves [0, 40) and inserts [60, 100) behind it, so the order
    // is kept.
    ranges.insert(ranges.begin() + long(index) + 1, {to, range.second});
  }
}

// The index of the plain range holding the position, or -1 (the ranges are sorted and disjoint).
long RangeHolding(std::vector<std::pair<int64_t, int64_t>> const& ranges, int64_t position)
{
  // Finds the first range starting after the position; only the one before it can hold it. With
  // [0, 40) and [60, 100), position 50 tests the first range and gives -1, position 60 gives 1.
  auto const it =
      std::upper_bound(ranges.begin(), ranges.end(), position,
                       [](int64_t p, std::pair<int64_t, int64_t> const& r) { return p < r.first; });
  if (it == ranges.begin())
    return -1;
  long const index = long(it - ranges.begin()) - 1;
  return position < ranges[size_t(index)].second ? index : -1;
}

// The nearest marker at or before the position among the types (-1: every type), or -1.
int64_t MarkerAtOrBefore(TPlanningView const& view, int64_t position, int type)
{
  int64_t found = -1;
  for (auto const& marker : view.markers)
  {
    // Relies on markers sorted by position: later matches overwrite earlier ones until the
    // position is passed.
    if (marker.first > position)
      break;
    if (type < 0 || marker.second == type)
      found = marker.first;
  }
  return found;
}

// The first match strictly after the position, or -1; a marker exactly at the position belongs to
// MarkerAtOrBefore.
int64_t MarkerAfter(TPlanningView const& view, int64_t position, int type)
{
  for (auto const& marker : view.markers)
    if (marker.first > position && (type < 0 || marker.second == type))
      return marker.first;
  return -1;
}
} // namespace

// Replaces the collector's list and returns what Seek yields, or 0 if there is no collector,
// nothing is left to play or an exception occurs.
int64_t TSampleCollector::BuildRanges(TSampleCollector* collector, TPlayRangeRequest const& request,
                                      int64_t position, int64_t alternativeStart, int64_t currentPosition,
                                      bool useAlternativeStart, int positionChoice, bool resetLoops,
                                      bool playback)
{
  if (!collector)
    return 0;
  TSampleReadSource* const document = collector->m_document;
  // The length is asked before the locks: the source takes the document's own lock for it, as it does
  // for each read under the read mutex.
  int64_t const documentLength = document ? document->GetPlayableLength() : 0;
  std::unique_lock<std::recursive_mutex> documentLock;
  if (document)
    documentLock = std::unique_lock<std::recursive_mutex>(document->GetReadMutex());
  TSampleRangeList& list = collector->m_ranges;
  std::lock_guard<std::recursive_mutex> lock(list.GetMutex());
  // Read before Clear, because positionChoice 2 seeks back to it.
  int64_t const previous = list.GetCurrentPosition();
  list.Clear();
  try
  {
    TPlanningView view;
    if (document)
      document->GetPlanningView(view);
    bool const selected = HasSelection(view);
    int64_t const preRoll = std::max<int64_t>(request.preRoll, 0);
    int64_t const postRoll = std::max<int64_t>(request.postRoll, 0);

    // 2. The playable span: a source that cannot tell its length plays on (a play list to the end).
    int64_t documentEnd = documentLength < 0 ? TSampleRangeList::kOpenEnd : documentLength;
    // A last marker beyond the end extends the span: length 1000 and a marker at 1200 give 1200.
    if (documentLength >= 0 && !view.markers.empty())
      documentEnd = std::max(documentEnd, view.markers.back().first);
    int64_t playable = documentEnd;
    // An end below 1 sets no limit. Capping before adding avoids overflow: end 500 with postRoll
    // 100 gives 600.
    if (request.end >= 1)
      playable = std::min(request.end, TSampleRangeList::kOpenEnd - postRoll) + postRoll;
    // Never past what the document holds.
    if (documentLength >= 0)
      playable = std::min(playable, documentEnd);
    std::vector<std::pair<int64_t, int64_t>> ranges;
    if (playable > 0)
      ranges.push_back({0, playable});

    // 3. Skipping.
    if (request.skipMode == 1 && selected && !ranges.empty())
      RemoveSpan(ranges, 0, view.selectionStart, view.selectionEnd + 1);
    else if (request.skipMode == 2)
    {
      for (auto const& region : view.exclusions)
      {
        // Looked up anew for each region, since earlier cuts shift the indices.
        long const index = RangeHolding(ranges, region.first);
        if (index >= 0)
          RemoveSpan(ranges, size_t(index), region.first, region.second + 1);
      }
      if (ranges.empty() || ranges.front().first >= ranges.back().second)
        return 0;
    }
    else if (request.skipMode == 3 && preRoll != 0 && postRoll != 0 && !ranges.empty())
      RemoveSpan(ranges, 0, request.start, request.end);
    if (ranges.empty())
      return 0;
    for (auto const& range : ranges)
      list.Append(range.first, range.second);

    // 4. The start.
    bool const alternative = useAlternativeStart && alternativeStart >= 0;
    // Stays in force when a mode finds no selection, anchor or marker.
    int64_t u = alternative ? currentPosition : position;
    int64_t found = -1;
    switch (request.mode)
    {
    case 0:
      u = request.start;
      break;
    case 1:
      u = alternative ? alternativeStart : position;
      break;
    case 2:
      u = 0;
      break;
    case 3:
      if (selected)
        u = view.selectionStart;
      break;
    case 4:
      if (selected)
        u = view.selectionEnd + 1;
      break;
    case 5:
      // Searches backwards first, then forwards; mode 7 does the reverse and mode 6 has no
      // fallback.
      found = MarkerAtOrBefore(view, position, EMarkerPlaybackStart);
      if (found < 0)
        found = MarkerAfter(view, position, EMarkerPlaybackStart);
      break;
    case 6:
      found = MarkerAtOrBefore(view, position, -1);
      break;
    case 7:
      found = MarkerAfter(view, position, -1);
      if (found < 0)
        found = MarkerAtOrBefore(view, position, -1);
      break;
    case 8:
      if (request.anchor >= 0)
        u = request.anchor;
      break;
    default:
      break;
    }
    if (found >= 0)
      u = found;
    // Pre-roll is not applied to an alternative start. The comparison prevents underflow; a start
    // of 200 with preRoll 300 gives -100, which step 6 moves to the list's start.
    if (!alternative)
      u = u < std::numeric_limits<int64_t>::min() + preRoll ? std::numeric_limits<int64_t>::min()
                                                            : u - preRoll;

    // 5. The end.
    int64_t const t = list.GetSlots().front().start;
    int64_t const v = list.GetSlots().back().end;
    int64_t a = v;
    // Tells whether subMode supplied an end; without one, playback runs to the end of the list.
    bool marked = false;
    switch (request.subMode)
    {
    case 0:
      a = request.end;
      marked = true;
      break;
    case 1:
      a = documentEnd;
      marked = true;
      break;
    case 2:
    case 3:
      if (selected)
      {
        a = request.subMode == 2 ? view.selectionStart : view.selectionEnd + 1;
        marked = true;
      }
      break;
    case 4:
      for (auto const& marker : view.markers)
      {
        if (marker.first <= position)
          continue;
        bool inside = false;
        // The marker serves as an exclusive end: for [0, 40), 40 is accepted, while 0 would leave
        // nothing to play.
        for (auto const& range : ranges)
          inside = inside || (range.first < marker.first && marker.first <= range.second);
        if (inside)
        {
          a = marker.first;
          marked = true;
          break;
        }
      }
      break;
    default:
      break;
    }

    // 6. Clamping.
    int64_t const g = t <= u && u < v ? u : t;
    int64_t const e =
        std::min(v, a < TSampleRangeList::kOpenEnd - postRoll ? a + postRoll : TSampleRangeList::kOpenEnd);

    // 7. The stop, or exactly the planned span.
    if (playback)
    {
      // Playback keeps what lies before the start in the list and only seeks to it; otherwise the
      // list is cropped to the span itself.
      if (marked)
        list.EndAt(e);
    }
    else
    {
      list.Crop(g, e);
    }
    if (list.GetSlots().empty())
      return 0;

    // 8. The loop.
    int64_t const t2 = list.GetSlots().front().start;
    int64_t const v2 = list.GetSlots().back().end;
    int const count = request.loopCount;
    auto loop = [&](int64_t from, int64_t to)
    {
      // Empty spans, which clamping can produce, and counts below 1 insert no loop.
      if (from < to && count > 0)
        list.InsertLoop(from, to, count);
    };
    switch (request.subMode)
    {
    case 5:
      loop(t2, v2);
      break;
    case 6:
      if (selected)
        loop(std::max(view.selectionStart, t), std::min(view.selectionEnd + 1, v2));
      else
        loop(t2, v2);
      break;
    case 7:
      for (auto const& region : view.loops)
        loop(std::max(region.first, t), std::min(region.second, v2 - 1) + 1);
      break;
    case 8:
      // Only inside the planned list: an explicit range outside it reads nothing there.
      if (request.start >= t2 && request.end <= v2)
        loop(request.start, request.end);
      break;
    case 9:
      loop(g, e);
      break;
    default:
      break;
    }

    // 9. The position.
    int64_t target = g;
    if (playback)
    {
      switch (positionChoice)
      {
      case 3:
        target = alternativeStart;
        break;
      case 2:
        target = previous;
        break;
      case 1:
        target = std::max<int64_t>(currentPosition, 0);
        break;
      default:
        break;
      }
    }
    bool const preferPrevious = playback && request.skipMode == 0;
    return list.Seek(target, preferPrevious, resetLoops);
  }
  catch (...)
  {
    // The locks were taken outside the try block, so the half-built list is cleared while still
    // locked.
    list.Clear();
    return 0;
  }
}
