// The samples of one channel: one heap block of its own, data on a 32-byte boundary between the
// guard words "DOG[" (in front) and "]DOG" (behind the last sample). A buffer owns its block alone;
// copies copy the samples, and a released block is zeroed before it is freed, so audio never
// lingers in freed memory. One thread at a time.
#pragma once

#include <cstdint>

class TFloatBuffer
{
public:
  TFloatBuffer() = default;
  TFloatBuffer(TFloatBuffer const& other);
  TFloatBuffer& operator=(TFloatBuffer const& other);
  ~TFloatBuffer();

  // Nothing changes when the buffer holds exactly n frames; otherwise a new zeroed block of n
  // frames replaces the old one. The flag is not used. Running out of memory throws the core's
  // out-of-memory exception and leaves the buffer empty.
  float* Allocate(int n, bool flag = false);
  // Keeps the samples: shrinking keeps the block, growing reallocates it and zeroes the new tail.
  // When the block cannot grow, the buffer keeps its old block and the exception passes on.
  float* Resize(int n, bool flag = false);
  // Zeroes the samples, frees the block, leaves the buffer empty.
  void Release();

  float* data = nullptr;
  void* block = nullptr;
  int32_t frames = 0;

private:
  void WriteGuards();
};
