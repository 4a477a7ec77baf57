/*
 * Implements a multichannel ring of float samples, in which first is the number of unread frames
 * and second the index of the next write. The oldest unread frame is therefore second - first,
 * wrapped into the capacity. RingBufferCopy and RingBufferZero add frames, Read takes or peeks at
 * them, and Resize changes the capacity. Each transfer is split into contiguous runs at the end of
 * the buffer. None of these functions takes a lock.
 */
#include "source/AudioEngine/TSampleFifo.h"

#include <algorithm>
#include <cstring>

int RingBufferCopy(TSampleFifo& fifo, float const* const* source, int offset, int n, bool overwrite)
{
  int const capacity = fifo.capacity;
  if (capacity <= 0 || n <= 0)
    return 0;
  int written = 0;
  while (written < n && (overwrite || fifo.first < capacity))
  {
    int const write = fifo.second;
    int run = capacity - write;
    if (!overwrite)
    {
      // The second modulo is needed because % keeps a negative sign in C++: with capacity 8, write
      // 0 and 5 unread frames, -5 becomes 3.
      int const oldest = ((write - fifo.first) % capacity + capacity) % capacity;
      // The free space ends at the oldest frame when that lies after the write position.
      if (fifo.first > 0 && oldest > write)
        run = oldest - write;
      run = std::min(run, capacity - fifo.first);
    }
    run = std::min(run, n - written);
    if (fifo.channels && source)
    {
      for (int c = 0; c < fifo.channelCount; ++c)
      {
        if (fifo.channels[c] && source[c])
          std::memcpy(fifo.channels[c] + write, source[c] + offset + written,
                      static_cast<size_t>(run) * sizeof(float));
      }
    }
    written += run;
    fifo.second = write + run == capacity ? 0 : write + run;
    // When overwriting a full ring the fill stays at capacity while the write position moves on,
    // which drops the oldest frames.
    fifo.first = std::min(capacity, fifo.first + run);
  }
  return written;
}

int RingBufferZero(TSampleFifo& fifo, int n)
{
  int const capacity = fifo.capacity;
  if (capacity <= 0 || n <= 0)
    return 0;
  int written = 0;
  // Unlike RingBufferCopy this has no overwrite mode: with capacity 8 and 6 unread frames, a
  // request for 5 writes 2 and returns 2.
  while (written < n && fifo.first < capacity)
  {
    int const write = fifo.second;
    int run = capacity - write;
    int const oldest = ((write - fifo.first) % capacity + capacity) % capacity;
    if (fifo.first > 0 && oldest > write)
      run = oldest - write;
    run = std::min({run, capacity - fifo.first, n - written});
    if (fifo.channels)
      for (int c = 0; c < fifo.channelCount; ++c)
        if (fifo.channels[c])
          std::memset(fifo.channels[c] + write, 0, static_cast<size_t>(run) * sizeof(float));
    written += run;
    fifo.second = write + run == capacity ? 0 : write + run;
    fifo.first += run;
  }
  return written;
}

bool TSampleFifo::Resize(int newCapacity, int mode)
{
  if (newCapacity < 0 || mode < 0 || mode > 2)
    return false;
  if (newCapacity == capacity)
    return true;
  if (mode != 0 && capacity > 0 && first > 0 && channels)
  {
    // Unread frames in order, oldest first, into a linear copy.
    int const keep = std::min(first, newCapacity);
    // Mode 1 keeps the newest frames and mode 2 the oldest. Shrinking from 8 to 3 with second 2
    // and first 5, the unread indices are 5, 6, 7, 0, 1; mode 1 keeps 7, 0, 1 and mode 2 keeps 5,
    // 6, 7.
    int const skip = mode == 1 ? first - keep : 0;
    int const oldest = ((second - first) % capacity + capacity) % capacity;
    TFloatBufferArray linear;
    linear.Resize(channelCount, newCapacity + extraFrames, true);
    for (int c = 0; c < channelCount; ++c)
      for (int k = 0; k < keep; ++k)
        linear.GetChannels()[c][k] = channels[c][(oldest + skip + k) % capacity];
    storage = std::move(linear);
    first = keep;
    second = keep == newCapacity ? 0 : keep;
  }
  else
  {
    storage.Resize(channelCount, newCapacity + extraFrames, false);
    first = std::min(first, newCapacity);
    second = std::min(second, newCapacity);
    if (mode != 0)
      first = second = 0;
  }
  capacity = newCapacity;
  // The storage was replaced or resized above, so the channel pointers have to be fetched again.
  channels = storage.GetChannels();
  return true;
}

int TSampleFifo::Read(float* const* destination, int offset, int n, bool clear, bool consume)
{
  int const fill = first;
  int const write = second;
  int read = 0;
  while (read < n && first > 0 && capacity > 0)
  {
    int index = second - first;
    if (index < 0)
      index += capacity;
    // In a full ring index equals second, and the run must then go to the end of the buffer; a <=
    // here would give an empty run and an endless loop.
    int const runEnd = index < second ? second : capacity;
    int const run = std::min({first, runEnd - index, n - read});
    for (int c = 0; c < channelCount; ++c)
    {
      if (!channels || !channels[c])
        continue;
      if (destination && destination[c])
        std::memcpy(destination[c] + offset + read, channels[c] + index,
                    static_cast<size_t>(run) * sizeof(float));
      if (clear)
        std::memset(channels[c] + index, 0, static_cast<size_t>(run) * sizeof(float));
    }
    first -= run;
    read += run;
  }
  if (!consume)
  {
    // A peek restores the counters, but frames wiped by clear stay wiped.
    first = fill;
    second = write;
  }
  else if (first == 0)
    second = 0;
  return read;
}

TChannelView::TChannelView(float* const* source, int offset, int count, int frames)
    : channelCount(std::max(0, count)), frameCount(frames),
      channels(static_cast<size_t>(channelCount), nullptr)
{
  if (!source)
    return;
  // The view stores pointers into the source's buffers, so those must outlive it.
  for (int i = 0; i < channelCount; ++i)
    channels[static_cast<size_t>(i)] = source[i % channelCount] ? source[i % channelCount] + offset : nullptr;
}
