// Scanning a range of a document block by block as float blocks (peaks, analysis). Runs on the calling
// thread; the document is read under its mutex one block at a time.
#pragma once

#include "source/documents/WaveSaving.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class QObject;
class TWave;

// One block of a scan: the channels' float buffers (blockSize frames each), frames valid.
struct TScanBlock
{
  int channels = 0;
  int blockSize = 0;
  int frames = 0;
  float* const* buffers = nullptr;
};
constexpr int kScanContinue = 0;
constexpr int kScanStop = 3;
// Phase 0 for each block, 2 once at the end (no frames). Answers kScanContinue or kScanStop.
using TScanBlockCallback = int (*)(void* context, TScanBlock const& block, int phase);

// Reads first..last (widened by the margin, clipped to the document) of the masked channels in blocks
// of 2048 frames, left and right as mid and side with midSide. Progress through the callback (false
// cancels) or, without one, a progress bar with the caption. True when the range was read to its end.
bool ScanWaveRange(TWave& document, QObject* parent, uint64_t channelMask, frame_t first, frame_t last,
                   frame_t margin, TScanBlockCallback callback, void* context, bool midSide,
                   QString const& caption, TSaveProgressCallback progress, void* progressData, int flags);
