// Idle buffer blocks kept for reuse: recycled blocks wait in slot order and the first one large
// enough is handed out again. Any thread may acquire and recycle; the slots change only under the
// pool's lock, and a buffer handed out or in belongs to one caller.
#pragma once

#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBuffer.h"

namespace Tolvarine
{
class BufferPool
{
public:
  BufferPool();
  // Frees every pooled block.
  ~BufferPool();
  BufferPool(BufferPool const&) = delete;
  BufferPool& operator=(BufferPool const&) = delete;

  // Gives an unallocated buffer the first pooled block of at least n bytes; otherwise, or when the
  // buffer already has a block, sets its allocation to exactly n bytes. Nothing for n = 0.
  void Acquire(Buffer& buffer, uint32 n);
  // Takes the buffer's block into the pool, leaving the buffer empty; nothing for an empty buffer.
  void Recycle(Buffer& buffer);
  // Frees pooled blocks from the last one on until at most n remain; nothing for n < 0.
  void Trim(int32 n);

  int32 CountPooled() const;

private:
  mutable FLock m_lock{"FLock"};
  CmArray m_blocks{0, 10};
};
} // namespace Tolvarine
