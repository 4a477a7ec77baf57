/*
 * Publishes a mutex and a closing callback through two separate atomics, so that other threads can
 * pick up either without taking a lock first.
 */
#include "source/audiofile/PlaybackLock.h"

#include "core/runtime/TCriticalSection.h"

#include <atomic>

namespace
{
std::atomic<TCriticalSection*> s_mutex{nullptr};
std::atomic<TFileClosingNotice> s_fileClosing{nullptr};
} // namespace

void SetPlaybackLockMutex(TCriticalSection* mutex, TFileClosingNotice fileClosing)
{
  s_mutex.store(mutex, std::memory_order_release);
  s_fileClosing.store(fileClosing, std::memory_order_release);
}

void NotifyFileClosing(TFile const* file)
{
  if (TFileClosingNotice const notice = s_fileClosing.load(std::memory_order_acquire))
    notice(file);
}

// The pointer is loaded once and kept, so the destructor unlocks the mutex locked here even if
// another is installed meanwhile.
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
