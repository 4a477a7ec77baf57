// A multi-channel float FIFO: channel count, capacity, two frame counters and the channel pointers
// of the TFloatBufferArray that owns the samples. Used as a ring, the first counter is the fill and
// the second the write position; the oldest frame sits at write position - fill (mod capacity).
// A default record is an empty FIFO without storage. One thread at a time.
#pragma once

#include "source/AudioEngine/TFloatBufferArray.h"

#include <cstdint>
#include <vector>

struct TSampleFifo
{
  int32_t channelCount = 0;
  int32_t capacity = 0;
  int32_t first = 0;
  int32_t second = 0;
  float** channels = nullptr;
  TFloatBufferArray storage;
  int32_t extraFrames = 0;

  // Changes the capacity keeping the contents: mode 0 the frames from the start of storage (both
  // counters clamped to the new capacity), 1 the unread part of the ring moved to the start (the
  // newest frames when it shrinks), 2 the same read out in order (the oldest frames when it shrinks).
  // Allocates; false, changing nothing, for a negative capacity or an unknown mode.
  // The same capacity changes nothing, not even the counters.
  bool Resize(int newCapacity, int mode);
  // Ring use: copies up to n of the oldest frames into destination[c] + offset, in at most two runs;
  // clear zeroes what was read, and without consume the ring is left as it was (a peek). An emptied
  // ring restarts at 0. Returns the frames read.
  int Read(float* const* destination, int offset, int n, bool clear, bool consume);
};

// Copies n frames of every channel from source[c] + offset into the ring at its write position, in
// runs that end at the free space (or, with overwrite, at the end of storage whatever the fill, so
// that the oldest frames are overwritten and all n are written); the write position wraps to 0, the
// fill stops at the capacity. Returns the frames written.
int RingBufferCopy(TSampleFifo& fifo, float const* const* source, int offset, int n, bool overwrite);
// Appends up to n zero frames into the free space of the ring (never over unread frames); returns
// the frames written.
int RingBufferZero(TSampleFifo& fifo, int n);

// A view of frames of another owner's channels: one pointer per channel, offset into the source, and
// a frame count. It owns no samples; the source must outlive it.
struct TChannelView
{
  TChannelView() = default;
  // Channel i reads source[i % channelCount] + offset; every pointer is null without a source.
  TChannelView(float* const* source, int offset, int channelCount, int frameCount);

  int32_t channelCount = 0;
  int32_t frameCount = 0;
  std::vector<float*> channels;
};
