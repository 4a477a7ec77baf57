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
    fifo.first = std::min(capacity, fifo.first + run);
  }
  return written;
}
