#include "source/audiofile/PlaybackLock.h"

#include "core/runtime/TCriticalSection.h"

#include <atomic>

namespace
{
std::atomic<TCriticalSection*> s_mutex{nullptr};
} // namespace

void SetPlaybackLockMutex(TCriticalSection* mutex)
{
  s_mutex.store(mutex, std::memory_order_release);
}

TScopedPlaybackLock::TScopedPlaybackLock() : m_mutex(s_mutex.load(std::memory_order_acquire))
{
  if (m_mutex)
    m_mutex->Lock();
}

TScopedPlaybackLock::~TScopedPlaybackLock()
{
  if (m_mutex)
    m_mutex->Unlock();
}
