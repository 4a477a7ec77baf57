// Streams of float blocks in and out of the file layer: scanning a range of a document block by block
// (peaks, analysis) and writing a stream that a callback produces into a file through a file output
// task (decoded copies). Both run on the calling thread; the document is read under its mutex one
// block at a time.
#pragma once

#include "source/audiofile/AudioFileDecoding.h"
#include "source/documents/WaveSaving.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class QObject;
class TAudioFile;
class TAudioFileFormatConfig;
class TFileCacheBuilder;
class TFileCacheInfo;
class TFileName;
class TSamplePattern;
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

// Pulls blocks from the callback and writes them in the configuration into the output name or, with a
// cache entry, into the cache (an up-to-date copy is used as it is). The object produced (the caller's)
// goes to *produced. False on failure or cancel; nothing is left on disk then.
bool WriteSampleStream(QObject* parent, QString const& title, TSamplePattern const& input,
                       TSampleStreamCallback callback, void* data, TFileName const* outputName,
                       TFileCacheInfo const* cacheEntry, TFileCacheBuilder const* namer,
                       TAudioFileFormatConfig const& config, TSaveProgressCallback progress,
                       void* progressData, bool buildPeaks, int writerOption, int blockSize,
                       TAudioFile** produced);
