#include "source/renderjobs/RenderPreparation.h"

#include "source/mastersection/TMasterSection.h"
#include "source/renderjobs/RenderSettings.h"

namespace
{
constexpr uint32_t kTrackStart = MarkerTypeBit(EMarkerCdTrackStart);
constexpr uint32_t kTrackEnd = MarkerTypeBit(EMarkerCdTrackEnd);

// The end of the previous track before a track's start: where its pause begins.
frame_t PauseStartBefore(TMarkerSequence const& markers, frame_t trackStart)
{
  TMarker const* const previousEnd = markers.FindPrevious(trackStart, nullptr, false, kTrackEnd);
  return previousEnd ? previousEnd->GetPosition() : 0;
}

// The last frame before the next track's start after a track's end; the given last frame without one.
frame_t PauseEndAfter(TMarkerSequence const& markers, frame_t trackEnd, frame_t last)
{
  TMarker const* const nextStart = markers.FindNext(trackEnd, nullptr, false, kTrackStart);
  return nextStart ? nextStart->GetPosition() - 1 : last;
}
} // namespace

std::pair<frame_t, frame_t> GetMarkedRangeWithPauses(TMarkerSequence const* markers,
                                                     TRenderSettings const& settings)
{
  frame_t first = settings.markedStart;
  frame_t last = settings.markedEnd;
  if (!markers || (!settings.pauseBeforeTrack && !settings.pauseAfterTrack))
    return {first, last};
  TMarker const* const firstInside = markers->FindAtOrAfter(first);
  TMarker const* const lastInside = markers->FindAtOrBefore(last);
  if (!firstInside || !lastInside || firstInside->GetPosition() > last)
    return {first, last};
  if (settings.pauseBeforeTrack && firstInside->GetType() == EMarkerCdTrackStart)
    first = PauseStartBefore(*markers, firstInside->GetPosition());
  if (settings.pauseAfterTrack && lastInside->GetType() == EMarkerCdTrackEnd)
    last = PauseEndAfter(*markers, lastInside->GetPosition(), last);
  return {first, last};
}

void AddCdTrackPauses(TMarkerSequence const& markers, QVector<TMarkerRegion>& regions, bool pauseBefore,
                      bool pauseAfter)
{
  for (TMarkerRegion& region : regions)
  {
    frame_t const start = region.start;
    frame_t const end = region.end;
    if (pauseBefore && markers.FindAt(start, kTrackStart))
      region.start = PauseStartBefore(markers, start);
    if (pauseAfter && markers.FindAt(end + 1, kTrackEnd))
      region.end = PauseEndAfter(markers, end + 1, end);
  }
}

TSamplePattern GetRenderSamplePattern(TRenderSettings const& settings, TSamplePattern const& source)
{
  // The rate the chain hands the writer (the resampler's when it converts); 0 before any audio ran.
  int const masterRate = g_masterSection ? g_masterSection->GetOutputRate() : 0;
  TSamplePattern adapted = source;
  if (settings.formats.useMulti)
  {
    if (masterRate > 0)
      adapted.m_sampleRate = masterRate;
    return adapted;
  }
  TAudioFileFormatConfig format = settings.formats.single;
  if ((format.m_sampleRate == 0 || format.m_matchSampleRate) && masterRate > 0)
    adapted.m_sampleRate = masterRate;
  TAudioFileFormatConfig::MatchSamplePattern(format, adapted);
  return format.GetSamplePattern(source.m_channelCount);
}
