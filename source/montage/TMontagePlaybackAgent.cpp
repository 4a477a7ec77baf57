/*
 * Builds the stream that plays a montage: under the montage's mutex it makes a streamer over the
 * whole timeline, lets the play region decide the ranges to be pulled, prepares the streamer and
 * hands it to the caller.
 */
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
                                                         TPlayRegion const& region, frame_t returnPosition,
                                                         frame_t startPosition, int64_t* rangeIndex,
                                                         bool alreadyPlaying, void*, int32_t)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  if (!montage)
    return nullptr;
  TScopedCriticalSection const lock(montage->GetCriticalSection());
  TSampleReadOptions options;
  options.flags = kMontagePlaybackReadFlags;
  // The last frame of a range belongs to it, hence the minus one: an end at 48000 gives 0 to
  // 47999.
  TFrameRange const range{0, montage->GetEndOfLastClip(true) - 1};
  auto streamer = std::make_unique<TMontageStreamer>(
      montage, options, range, montage->GetOptions().m_allPluginsBypassed, nullptr, -1, false);
  // As the audio file's agent: a restart while playing starts at the return position, no new pre-roll.
  int64_t const current = rangeIndex ? *rangeIndex : -1;
  int64_t const position = TSampleCollector::BuildRanges(
      streamer.get(), region, startPosition, returnPosition, current, alreadyPlaying, 0, true, true);
  if (rangeIndex)
    *rangeIndex = position;
  // Prepared only once the ranges are set. Until the release below the unique pointer owns the
  // streamer, so an exception on the way deletes it.
  streamer->Prepare();
  return streamer.release();
}
