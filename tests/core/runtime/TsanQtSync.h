// Makes Qt's own locks visible to ThreadSanitizer in the test executable. QMutex and QWaitCondition
// work on futexes inside the uninstrumented Qt library, so ThreadSanitizer would see every section
// they guard as a race. Under ThreadSanitizer this header interposes their lock, unlock and wait
// entry points, forwards to Qt's and adds the matching acquire and release annotations. Include it
// in exactly one source file of a test executable; without ThreadSanitizer it is empty.
#pragma once

#if defined(__SANITIZE_THREAD__)

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace TsanQtSync
{
template<class TFunction> TFunction Next(char const* symbol)
{
  void* const found = dlsym(RTLD_NEXT, symbol);
  if (!found)
  {
    std::fprintf(stderr, "TsanQtSync: %s not found\n", symbol);
    std::abort();
  }
  return reinterpret_cast<TFunction>(found);
}
} // namespace TsanQtSync

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
  static auto const real = TsanQtSync::Next<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
  real(this);
  __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
  static auto const real = TsanQtSync::Next<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
  bool const locked = real(this, timeout);
  if (locked)
    __tsan_acquire(this);
  return locked;
}

void QMutex::unlock() noexcept
{
  static auto const real = TsanQtSync::Next<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
  __tsan_release(this);
  real(this);
}

bool QWaitCondition::wait(QMutex* mutex, QDeadlineTimer deadline)
{
  static auto const real = TsanQtSync::Next<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>(
      "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
  __tsan_release(mutex);
  bool const woken = real(this, mutex, deadline);
  __tsan_acquire(mutex);
  return woken;
}

bool QWaitCondition::wait(QMutex* mutex, unsigned long time)
{
  static auto const real = TsanQtSync::Next<bool (*)(QWaitCondition*, QMutex*, unsigned long)>(
      "_ZN14QWaitCondition4waitEP6QMutexm");
  __tsan_release(mutex);
  bool const woken = real(this, mutex, time);
  __tsan_acquire(mutex);
  return woken;
}

#endif
