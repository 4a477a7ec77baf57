/*
 * Stores interleaved frames in a circular block, with positions counted in frames and memory in
 * samples. Only the write index and the fill are kept; the read index is derived from them, so
 * Consume lowers the fill alone. Setup must succeed before Write can store anything. A reader
 * takes a run from ReadableRun, consumes it and asks again for what lies after the wrap.
 */
#include "source/AudioEngine/TInt16Ring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr char kHeadGuard[4] = {'D', 'O', 'G', '['};
constexpr char kTailGuard[4] = {']', 'D', 'O', 'G'};
// Room for the head guard, the alignment and the tail guard around the samples.
constexpr size_t kExtraBytes = 40;

int16_t* AlignedData(void* allocation)
{
  // The head guard needs 4 bytes before the data.
  auto const raw = reinterpret_cast<uintptr_t>(allocation) + 4;
  return reinterpret_cast<int16_t*>((raw + 31) & ~uintptr_t(31));
}
} // namespace

TInt16Ring::~TInt16Ring()
{
  Release();
}

void TInt16Ring::WriteGuards()
{
  std::memcpy(reinterpret_cast<char*>(m_data) - 4, kHeadGuard, 4);
  std::memcpy(reinterpret_cast<char*>(m_data + m_sampleCount), kTailGuard, 4);
}

bool TInt16Ring::Allocate(int32_t samples)
{
  if (m_allocation && samples == m_sampleCount)
    return true;
  if (m_allocation)
  {
    std::memset(m_allocation, 0, size_t(m_sampleCount) * 2 + kExtraBytes);
    std::free(m_allocation);
    m_allocation = nullptr;
    m_data = nullptr;
    m_sampleCount = 0;
  }
  if (samples < 0)
    return false;
  m_allocation = std::malloc(size_t(samples) * 2 + kExtraBytes);
  if (!m_allocation)
    return false;
  m_data = AlignedData(m_allocation);
  m_sampleCount = samples;
  std::memset(m_data, 0, size_t(samples) * 2);
  WriteGuards();
  return true;
}

bool TInt16Ring::Resize(int32_t samples)
{
  if (!m_allocation)
    return Allocate(samples);
  if (samples == m_sampleCount)
    return true;
  if (samples < 0)
    return false;
  if (samples < m_sampleCount)
  {
    m_sampleCount = samples;
    WriteGuards();
    return true;
  }
  // The result goes into a separate variable because a failed realloc leaves the old block valid
  // and still owned here.
  void* const grown = std::realloc(m_allocation, size_t(samples) * 2 + kExtraBytes);
  if (!grown)
    return false;
  // realloc keeps the bytes, not the alignment: move the samples to the new aligned place.
  size_t const oldOffset = size_t(reinterpret_cast<char*>(m_data) - static_cast<char*>(m_allocation));
  m_allocation = grown;
  m_data = AlignedData(grown);
  size_t const newOffset = size_t(reinterpret_cast<char*>(m_data) - static_cast<char*>(grown));
  if (oldOffset != newOffset)
    std::memmove(m_data, static_cast<char*>(grown) + oldOffset, size_t(m_sampleCount) * 2);
  // The zeroing also wipes the old tail guard, which would otherwise read as two samples.
  std::memset(m_data + m_sampleCount, 0, size_t(samples - m_sampleCount) * 2);
  m_sampleCount = samples;
  WriteGuards();
  return true;
}

void TInt16Ring::Release()
{
  if (m_allocation)
  {
    std::memset(m_allocation, 0, size_t(m_sampleCount) * 2 + kExtraBytes);
    std::free(m_allocation);
  }
  m_allocation = nullptr;
  m_data = nullptr;
  m_sampleCount = 0;
  m_channels = 0;
  m_capacity = 0;
  m_fill = 0;
  m_writeIndex = 0;
}

bool TInt16Ring::Setup(int32_t channels, int32_t capacityFrames)
{
  // The product is taken in 64 bits, so the 32-bit multiplication below cannot overflow.
  if (channels <= 0 || capacityFrames <= 0 || int64_t(channels) * capacityFrames > INT32_MAX)
    return false;
  if (!Allocate(channels * capacityFrames))
    return false;
  m_channels = channels;
  m_capacity = capacityFrames;
  m_fill = 0;
  m_writeIndex = 0;
  return true;
}

int32_t TInt16Ring::GetReadIndex() const
{
  if (m_capacity == 0)
    return 0;
  // The difference can be negative and % keeps the sign: with capacity 8, write index 2 and fill 5
  // it is -3, which becomes 5.
  return ((m_writeIndex - m_fill) % m_capacity + m_capacity) % m_capacity;
}

int32_t TInt16Ring::Write(int16_t const* frames, int32_t count)
{
  int32_t written = 0;
  while (written < count && m_fill < m_capacity)
  {
    int32_t const readIndex = GetReadIndex();
    // Equal indexes mean an empty ring here, as the loop stops when it is full. With capacity 8,
    // write index 6 and fill 3, five frames go in as 2 up to the end and 3 from the start, which
    // fills the ring.
    int32_t const run = m_writeIndex < readIndex ? readIndex - m_writeIndex : m_capacity - m_writeIndex;
    int32_t const n = std::min(run, count - written);
    std::memcpy(m_data + size_t(m_writeIndex) * size_t(m_channels),
                frames + size_t(written) * size_t(m_channels), size_t(n) * size_t(m_channels) * 2);
    m_writeIndex += n;
    if (m_writeIndex >= m_capacity)
      m_writeIndex = 0;
    m_fill = std::min(m_capacity, m_fill + n);
    written += n;
  }
  return written;
}

int16_t const* TInt16Ring::ReadableRun(int32_t* frames) const
{
  int32_t const readIndex = GetReadIndex();
  // Equal indexes mean empty or full; limiting the run to the fill gives 0 when empty.
  int32_t const run = readIndex < m_writeIndex ? m_writeIndex - readIndex : m_capacity - readIndex;
  *frames = std::min(run, m_fill);
  return m_data ? m_data + size_t(readIndex) * size_t(m_channels) : nullptr;
}

void TInt16Ring::Consume(int32_t frames)
{
  // A negative count drops nothing, and one above the fill empties the ring.
  m_fill -= std::min(std::max(frames, 0), m_fill);
}
