#include "source/montage/TMontagePlaybackAgent.h"

#include "core/runtime/TCriticalSection.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TMontage.h"

#include <memory>

TObject* TMontagePlaybackAgent::CreateClone(void*) const
{
  return new TMontagePlaybackAgent(*this);
}

TSampleCollector* TMontagePlaybackAgent::CreateCollector(TAudioObject* document, uint64_t, uint32_t,
                                                         TPlayRegion const& region, frame_t,
                                                         frame_t startPosition, int64_t* rangeIndex, bool,
                                                         void*, int32_t)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  if (!montage)
    return nullptr;
  TScopedCriticalSection const lock(montage->GetCriticalSection());
  TSampleReadOptions options;
  options.flags = kMontagePlaybackReadFlags;
  TFrameRange const range{0, montage->GetEndOfLastClip(true) - 1};
  auto streamer = std::make_unique<TMontageStreamer>(
      montage, options, range, montage->GetOptions().m_allPluginsBypassed, nullptr, -1, false);
  TSampleCollector::BuildRanges(streamer.get(), region, startPosition);
  if (rangeIndex)
    *rangeIndex = streamer->GetRangeList().GetCurrentIndex();
  streamer->Prepare();
  return streamer.release();
}
