// The playback-range builder of renders and playback. Loop modes and markers come with rendering:
// for now every region is one play range.
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TPlayRegion.h"

void TSampleCollector::BuildRanges(TSampleCollector* collector, TPlayRegion const& region)
{
  if (!collector)
    return;
  std::unique_lock<std::recursive_mutex> documentLock;
  if (collector->m_document)
    documentLock = std::unique_lock<std::recursive_mutex>(collector->m_document->GetReadMutex());
  TSampleRangeList& list = collector->m_ranges;
  std::lock_guard<std::recursive_mutex> lock(list.GetMutex());
  list.Clear();
  if (region.end > region.start)
    list.Append(region.start, region.end);
  list.Seek(region.start, true, true);
}
