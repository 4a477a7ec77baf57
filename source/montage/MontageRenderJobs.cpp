/*
 * Builds what a render reads from: a streamer over the live montage, or a separate copy of it.
 * Both methods hold the montage's critical section while they look at the clip list, and both hand
 * the caller an object it then owns.
 */
#include "core/runtime/TCriticalSection.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/TRenderingOpcodes.h"

#include <limits>
#include <memory>

TSampleCollector* TMontage::CreateRenderCollector(TRenderingOpcodes& job, frame_t first, frame_t last,
                                                  int64_t* frameTotal)
{
  // Set first, so a job whose clip is gone leaves a total of 0 beside the null result.
  if (frameTotal)
    *frameTotal = 0;
  TScopedCriticalSection const lock(GetCriticalSection());
  TClip* clip = nullptr;
  if (job.m_clip)
  {
    // The job holds the clip by address only: one that left the list is never read.
    for (auto const& held : m_clips)
      if (held.get() == job.m_clip)
        clip = held.get();
    if (!clip)
      return nullptr;
  }
  TSampleReadOptions options;
  options.flags = kMontageRenderReadFlags;
  // The file layer's read-ahead cache only for a queue at the normal priority.
  options.cacheMode = job.m_logicalPriority == 2 ? 2 : 0;
  bool const bypassPlugins = job.m_bypassClipPlugins || m_options.m_allPluginsBypassed;
  auto streamer = std::make_unique<TMontageStreamer>(this, options, TFrameRange{first, last}, bypassPlugins,
                                                     clip, job.m_trackFilter, job.m_bypassEnvelopes);
  // Here last is inclusive while SetRange takes an exclusive end: frames 0 to 999 are passed as 0
  // and 1000.
  int64_t const total =
      streamer->SetRange(first, last + 1, false, job.m_skipExclusions, std::numeric_limits<int64_t>::max());
  streamer->Prepare(&job);
  if (frameTotal)
    *frameTotal = total;
  return streamer.release();
}

TMontage* TMontage::Clone(int mode, TClip const* clip) const
{
  if (mode != 4 && mode != 5)
    return nullptr;
  TScopedCriticalSection const lock(GetCriticalSection());
  // Mode 5 copies one clip, which must still be in this montage; the pointer is compared, never
  // followed.
  if (mode == 5)
  {
    bool held = false;
    for (auto const& own : m_clips)
      held = held || own.get() == clip;
    if (!held)
      return nullptr;
  }
  // Held by a unique_ptr until the content is in, so an exception during copying frees the new
  // montage.
  auto copy = std::make_unique<TMontage>(*this, nullptr);
  if (mode == 4)
    copy->CopyContentFrom(*this, 4, nullptr, true, true, nullptr, true);
  else
    copy->CopyContentFrom(*this, 1, clip, false, true, nullptr, true);
  return copy.release();
}
