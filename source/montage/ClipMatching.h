// Snapping a moved clip to where its waveform continues the clip before it best: the first 10 ms of
// the moved clip slide over the last part of the neighbour, one frame at a time. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TClip;

// The montage frame where the moved clip's first frame should lie, or -1 when no match can be
// computed. mode 1; windowMs the montage's "psr" option (20 by default). Beyond two channels the
// first two are compared.
int64_t MatchClipWaveform(int32_t sampleRate, TClip const& moved, TClip const& neighbour, int mode,
                          int32_t windowMs);

// Called with true before a search and false after it (null: nothing); the user interface installs
// its wait cursor here.
using TClipMatchingBusyHook = void (*)(bool busy);
void SetClipMatchingBusyHook(TClipMatchingBusyHook hook);
