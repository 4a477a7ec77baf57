// The recorder's sizing rules and the file-name rule of numbered recordings, kept apart from the
// thread so they can be checked on their own.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

#include <cstdint>

// Input blocks queued at the device: about 5 s of input (0.25 s when only monitoring), at least 4.
// blockBytes is one device block over all recorded channels (0: channels x 8192).
int RecordBlockCount(int sampleRate, int channels, int blockBytes, bool monitorOnly);
// Bytes of one record block for those values.
int RecordBlockBytes(int channels, int blockBytes);
// Frames the pause memory keeps: (rate / 1000) x ms, 0 for a negative length.
int64_t PauseMemoryFrames(int sampleRate, int milliseconds);
// The one-pole coefficient of the level smoother: a time constant of 100 ms.
double LevelSmoothingCoefficient(int sampleRate);
// Frames per file of a split recording that keeps each file below 2 GB: the frames of 0x7FF5FFFF bytes
// of one channel at the bits (20 counted as 24, 0 as 16), down to a multiple of 65536, divided by the
// channels each output file holds.
int64_t RecordSplitLength(int bitsPerSample, int channelsPerFile);
// The numbered form of a recording's name: the number with at least 3 digits after the title, "#"
// and the retry after it from the first retry on, then the extension (with its dot, may be empty).
TFileName NumberedRecordName(TFileName const& base, int number, int retry, QString const& extension);
// The first numbered name from the number on that names no existing file (retries add "#i"; an
// existing file is never deleted nor overwritten). Empty when 1000 names in a row are taken.
TFileName NextFreeRecordName(TFileName const& base, int number, QString const& extension);

// The start-ID detector: reads the auxiliary bit (value 2 of each 24-in-32-bit word) of a stereo
// input in chunks of 588 frames and reports where a start ID begins. One per recorder thread.
class TStartIdDetector
{
public:
  static constexpr int kChunkFrames = 588;

  void Reset();
  // Scans a block of interleaved stereo words; for each start ID found calls found(position), the
  // start of its 588-frame unit counted from the start of the recording. Nothing is reported while
  // paused. No allocation.
  template<class F>
  void Scan(int32_t const* words, int frames, int64_t framesSinceStart, int64_t framesTaken, bool paused,
            F&& found)
  {
    for (int o = 0; o < frames; o += kChunkFrames)
    {
      int const n = frames - o < kChunkFrames ? frames - o : kChunkFrames;
      if (ScanChunk(words + 2 * o, n) && !paused)
        found((framesSinceStart + o) - ((framesTaken + o) % kChunkFrames));
    }
  }

private:
  // True when the chunk ends on a start ID.
  bool ScanChunk(int32_t const* words, int frames);

  int m_longestRun = 0;
  bool m_valid = false;
  int m_run = 0;
  int m_hysteresis = 0;
  int m_counter = 0;
};
