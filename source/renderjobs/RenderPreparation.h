// Turning render settings and a source document into a render job: the caller's context and the
// range helpers of marked ranges and CD tracks (the pauses between tracks). Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"
#include "source/render/TBackgroundQueueOpcodes.h"

#include <QSharedPointer>
#include <QVariantHash>
#include <QVector>

#include <utility>

class TRenderSettings;

// The caller's record for one render request.
struct TRenderCallContext
{
  enum EInteraction : int
  {
    // Messages and confirmations are shown.
    EInteractive = 0,
    // Nothing is shown or asked; every check still stops the job.
    ESilent = 1,
    // Every check and confirmation, then success before anything starts.
    ECheckOnly = 2
  };

  int interaction = EInteractive;
  // The caller's own values.
  QVariantHash values;
  // The controller of the started queue; null when none was started.
  QSharedPointer<TAudioQueueController> controller;
};

// The marked range "lrg".."rrg" (first and last frame), widened by the pauses around the CD tracks
// it holds when the settings include them: back to the previous track's end (0 without one) and
// forward to just before the next track's start (unchanged without one). markers may be null.
std::pair<frame_t, frame_t> GetMarkedRangeWithPauses(TMarkerSequence const* markers,
                                                     TRenderSettings const& settings);
// The same widening for each CD track region that starts and ends on its track's markers.
void AddCdTrackPauses(TMarkerSequence const& markers, QVector<TMarkerRegion>& regions, bool pauseBefore,
                      bool pauseAfter);
// The sample pattern a render of the source produces: the single format adapted to the source, its
// rate the Master Section's output rate where the format follows the source; with several formats
// the source's pattern at that rate.
TSamplePattern GetRenderSamplePattern(TRenderSettings const& settings, TSamplePattern const& source);
