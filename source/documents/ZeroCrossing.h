// Snapping positions and selection edges of an audio file document to the nearest zero crossing in a
// short scan window. Main thread (the scan reads through a buffer of its own).
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TWave;

// Search modes: 0 falling, 1 rising, 2 any sign change; the start and the end of a range use rising.
constexpr int kSnapStartMode = 1;
constexpr int kSnapEndMode = 1;

// Scans from position c towards limit d (offset e) over the channels, within the window; the crossing
// found, or c.
frame_t FindZeroCrossing(TWave const& document, int mode, uint64_t channels, frame_t c, frame_t d, frame_t e);
// A start searched towards the beginning, an end towards the end of the file.
frame_t SnapWavePosition(TWave const& document, frame_t position, uint64_t channels, bool isStart);
// Moves the selection's edges onto zero crossings (nothing without a selection or with snapping off).
void SnapSelectionToZeroCrossings(TWave& document, bool snapStart, bool snapEnd, void* pane, int offset);
