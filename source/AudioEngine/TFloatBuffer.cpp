/*
 * Places one channel's samples on an aligned address inside a larger heap block and marks both
 * ends. Allocation, resizing and copying share this layout, so block, data and frames change
 * together, and WriteGuards must follow when the data or its length changes.
 */
#include "source/AudioEngine/TFloatBuffer.h"

#include "core/runtime/MemoryAllocation.h"

#include <cstring>

namespace
{
constexpr char kHeadGuard[4] = {'D', 'O', 'G', '['};
constexpr char kTailGuard[4] = {']', 'D', 'O', 'G'};

unsigned long BlockBytes(int frames)
{
  return static_cast<unsigned long>(frames) * sizeof(float) + 40;
}

float* DataOf(void* block)
{
  // This rounds block + 4 up to a multiple of 32, which leaves room for the head guard. The offset
  // is at most 35 bytes, and with the 4-byte tail guard that makes 39 of the 40 extra bytes.
  return reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(block) + 35) & ~uintptr_t(31));
}
} // namespace

TFloatBuffer::TFloatBuffer(TFloatBuffer const& other)
{
  // The block decides, not the frame count: a buffer of 0 frames still owns a block with its
  // guards.
  if (other.block)
  {
    Allocate(other.frames);
    std::memcpy(data, other.data, static_cast<size_t>(frames) * sizeof(float));
  }
}

TFloatBuffer& TFloatBuffer::operator=(TFloatBuffer const& other)
{
  if (this == &other)
    return *this;
  if (!other.block)
  {
    Release();
    return *this;
  }
  Allocate(other.frames);
  std::memcpy(data, other.data, static_cast<size_t>(frames) * sizeof(float));
  return *this;
}

TFloatBuffer::~TFloatBuffer()
{
  Release();
}

void TFloatBuffer::Release()
{
  if (!block)
    return;
  std::memset(data, 0, static_cast<size_t>(frames) * sizeof(float));
  free_ex(block);
  block = nullptr;
  data = nullptr;
  frames = 0;
}

void TFloatBuffer::WriteGuards()
{
  std::memcpy(data - 1, kHeadGuard, 4);
  std::memcpy(data + frames, kTailGuard, 4);
}

float* TFloatBuffer::Allocate(int n, bool /*flag*/)
{
  if (n < 0)
    n = 0;
  if (block && frames == n)
    return data;
  Release();
  void* const fresh = malloc_ex(BlockBytes(n));
  block = fresh;
  data = DataOf(fresh);
  frames = n;
  std::memset(data, 0, static_cast<size_t>(n) * sizeof(float));
  WriteGuards();
  return data;
}

float* TFloatBuffer::Resize(int n, bool flag)
{
  if (n < 0)
    n = 0;
  if (!block)
    return Allocate(n, flag);
  if (n == frames)
    return data;
  if (n < frames)
  {
    frames = n;
    WriteGuards();
    return data;
  }
  ptrdiff_t const oldOffset = reinterpret_cast<char*>(data) - static_cast<char*>(block);
  // Throws before anything changes, so a buffer that cannot grow keeps its old block.
  void* const grown = realloc_ex(block, BlockBytes(n));
  block = grown;
  data = DataOf(grown);
  ptrdiff_t const newOffset = reinterpret_cast<char*>(data) - static_cast<char*>(grown);
  // If the block goes from address 0 to 16 modulo 32, the offset changes from 32 to 16 and the
  // samples must slide to the new aligned place. The ranges may overlap, hence memmove.
  if (newOffset != oldOffset)
    std::memmove(data, static_cast<char*>(grown) + oldOffset, static_cast<size_t>(frames) * sizeof(float));
  std::memset(data + frames, 0, static_cast<size_t>(n - frames) * sizeof(float));
  frames = n;
  WriteGuards();
  return data;
}
