/*
 * Keeps recycled blocks in an array of CmBuffer holders and moves them in and out of callers'
 * buffers by take, without copying bytes.
 */
#include "source/framework/objects/BufferPool.h"

namespace Tolvarine
{
BufferPool::BufferPool() = default;

BufferPool::~BufferPool()
{
  // Owning mode makes the removal release the holders, and their blocks with them.
  m_blocks.SetOwnership(CmContainer::kOwning);
  m_blocks.RemoveAll();
}

void BufferPool::Acquire(Buffer& buffer, uint32 n)
{
  if (n == 0)
    return;
  if (!buffer.ptr())
  {
    FGuard guard(m_lock);
    for (int32 i = 0; i < m_blocks.GetCount(); ++i)
    {
      auto* pooled = static_cast<CmBuffer*>(m_blocks.At(i));
      if (pooled->getSize() < n)
        continue;
      // The block moves to the caller first, so releasing the holder frees an empty shell.
      buffer.take(*pooled);
      m_blocks.RemoveAt(i);
      pooled->release();
      return;
    }
  }
  buffer.setSize(n);
}

void BufferPool::Recycle(Buffer& buffer)
{
  if (!buffer.ptr())
    return;
  auto* pooled = new CmBuffer;
  pooled->take(buffer);
  FGuard guard(m_lock);
  // If the array cannot grow, the block is freed instead of pooled.
  if (!m_blocks.Add(pooled))
    pooled->release();
}

void BufferPool::Trim(int32 n)
{
  if (n < 0)
    return;
  FGuard guard(m_lock);
  m_blocks.SetOwnership(CmContainer::kOwning);
  while (m_blocks.GetCount() > n)
    m_blocks.RemoveAt(m_blocks.GetCount() - 1);
  m_blocks.SetOwnership(CmContainer::kReferencing);
}

int32 BufferPool::CountPooled() const
{
  FGuard guard(m_lock);
  return m_blocks.GetCount();
}
} // namespace Tolvarine
