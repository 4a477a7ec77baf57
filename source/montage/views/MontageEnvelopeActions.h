// The envelope and crossfade gestures of the track area (envelope points and segments, selecting
// points with a rectangle, resizing a crossfade region) and the envelope context menu.
#pragma once

#include "platform/ambrel/TMouseObserver.h"

#include <memory>

class TClip;
class TTrackArea;

// tool 12 or 13 (envelope point, segment), 15 (select points), 20 (crossfade region); partner for 20.
std::unique_ptr<TMouseAction> CreateMontageEnvelopeAction(int tool, TTrackArea* area, TClip* clip,
                                                          TClip* partner, int envelope, int point);

// The part under the point (0 fade-in, 1 fade-out, 2 middle, -1 no point; -1 for an envelope index
// outside the clip's list). Unless computeOnly, the envelope becomes the clip's active one and the
// part's menu of envelope commands opens at the mouse.
int ShowEnvelopeMenu(TTrackArea* area, TClip* clip, int envelopeIndex, int pointIndex, bool onPoint,
                     bool computeOnly);
