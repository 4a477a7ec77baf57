// The playback-range builder of renders and playback. Selections, markers, skips and the loops of
// selections and marker ranges come with rendering: for now a region plays one range, to its explicit
// end or to the document's end, and an explicit range loops.
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TPlayRegion.h"

namespace
{
// Start modes 0 to 2 and the end modes other than 2 to 4 need neither the selection nor the markers.
bool NeedsOnlyTheLength(TPlayRegion const& region)
{
  return region.mode >= 0 && region.mode <= 2 && !(region.subMode >= 2 && region.subMode <= 4);
}
} // namespace

int64_t TSampleCollector::BuildRanges(TSampleCollector* collector, TPlayRegion const& region,
                                      int64_t position)
{
  if (!collector)
    return 0;
  bool const built = NeedsOnlyTheLength(region);
  // An end below 1 leaves the region open: it plays on to the document's end. The length is asked
  // before the locks: the source takes the document's own lock for it, as it does for each read
  // under the read mutex.
  int64_t end = region.end;
  if (built && end < 1)
    end = collector->m_document ? collector->m_document->GetPlayableLength() : 0;
  if (end < 0)
    end = TSampleRangeList::kOpenEnd;
  std::unique_lock<std::recursive_mutex> documentLock;
  if (collector->m_document)
    documentLock = std::unique_lock<std::recursive_mutex>(collector->m_document->GetReadMutex());
  TSampleRangeList& list = collector->m_ranges;
  std::lock_guard<std::recursive_mutex> lock(list.GetMutex());
  list.Clear();
  if (!built)
  {
    if (region.end > region.start)
      list.Append(region.start, region.end);
    return list.Seek(region.start, true, true);
  }
  int64_t start = region.mode == 0 ? region.start : region.mode == 1 ? position : 0;
  if (start < 0 || start >= end)
    start = 0;
  if (end > 0)
    list.Append(0, end);
  // Sub-mode 8 loops the explicit range: after each pass a loop entry at its end jumps back to its
  // start, loop count times (repetitions after the first pass).
  if (region.subMode == 8 && region.loopCount > 0 && region.end > region.start && region.start >= 0 &&
      region.end <= end)
    list.InsertLoop(region.start, region.end, region.loopCount);
  return list.Seek(start, true, true);
}
