/*
 * Forwards to a QSemaphore, which does not track holders, so callers must balance acquired and
 * released units.
 */
#include "core/runtime/TSemaphore.h"

TSemaphore::TSemaphore(int n) : m_semaphore(n), m_count(n) {}

void TSemaphore::WaitForAccess(int k)
{
  m_semaphore.acquire(k);
}

void TSemaphore::ReleaseAccess(int k)
{
  m_semaphore.release(k);
}

void TSemaphore::ReleaseExclusiveAccess()
{
  m_semaphore.release(m_count);
}
