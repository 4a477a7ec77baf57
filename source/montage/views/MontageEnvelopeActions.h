// The envelope and crossfade gestures of the track area (envelope points and segments, selecting
// points with a rectangle, resizing a crossfade region). Only the crossfade's is made yet: for the
// other tools the factory answers null and a press there starts no gesture.
#pragma once

#include "platform/ambrel/TMouseObserver.h"

#include <memory>

class TClip;
class TTrackArea;

// tool 12 or 13 (envelope point, segment), 15 (select points), 20 (crossfade region); partner for 20.
std::unique_ptr<TMouseAction> CreateMontageEnvelopeAction(int tool, TTrackArea* area, TClip* clip,
                                                          TClip* partner, int envelope, int point);
