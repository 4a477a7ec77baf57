// Makes Qt's own locks visible to ThreadSanitizer in the test executable. QMutex and QWaitCondition
// work on futexes inside the uninstrumented Qt library, so ThreadSanitizer would see every section
// they guard as a race. Under ThreadSanitizer this header interposes their lock, unlock and wait
// entry points, forwards to Qt's and adds the matching acquire and release annotations; a posted
// event is released when it is posted, for the receiver to acquire (TsanAcquireEvent); a future's
// end is released by the task that reports it and acquired by whoever waits for it or sees it. Qt's calls
// inside its own library cannot be reached that way: a QThread tells its end to QThread::wait
// through its private mutex, so the destruction of a finished thread's wait condition is not
// reported. Only support/TsanQtSync.cpp, which every test executable and, in a ThreadSanitizer
// build, the program links, defines VARNELO_TSAN_QT_SYNC_DEFINITIONS before including it; without
// ThreadSanitizer only an empty TsanAcquireEvent is left. The suppressions name Qt's internals only,
// and the accesses Qt's uninstrumented code makes through the C library are left out.
#pragma once

class QEvent;

// GCC and clang say it differently.
#if defined(__SANITIZE_THREAD__)
#define VARNELO_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARNELO_UNDER_TSAN 1
#endif
#endif

#if defined(VARNELO_UNDER_TSAN)

#include <sanitizer/tsan_interface.h>

// In the runtime, not in its header: the calling thread's memory accesses are not recorded between
// the two.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

// The receiver's side of a posted event, before it reads the event.
inline void TsanAcquireEvent(QEvent* event)
{
  __tsan_acquire(event);
}

#else

inline void TsanAcquireEvent(QEvent*) {}

#endif

#if defined(VARNELO_UNDER_TSAN) && defined(VARNELO_TSAN_QT_SYNC_DEFINITIONS)

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFutureInterfaceBase>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QWaitCondition>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Qt's own code is not instrumented: only the memory accesses of its calls into the C library
// (copies, allocations, frees) would be seen, without the locks that order them. They are left
// out; every access of our code, Qt's inline header code included, is checked.
extern "C" char const* __tsan_default_options()
{
  return "ignore_noninstrumented_modules=1";
}

extern "C" char const* __tsan_default_suppressions()
{
  // Inside Qt, behind its own uninstrumented lock: the destruction of a finished thread's wait
  // condition.
  return "race:QWaitCondition::~QWaitCondition\n";
}

// Without TZ the C library forgets and re-reads the time zone at every local-time conversion,
// freeing and copying its name behind a lock ThreadSanitizer cannot see: two threads stamping files
// would be reported. The same zone, named, is read once here, before any thread starts.
__attribute__((constructor)) static void TsanSettleTimeZone()
{
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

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

// A semaphore hands what its releaser wrote to whoever acquires it.
void QSemaphore::acquire(int n)
{
  static auto const real = TsanQtSync::Next<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
  real(this, n);
  __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
  static auto const real = TsanQtSync::Next<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
  bool const acquired = real(this, n);
  if (acquired)
    __tsan_acquire(this);
  return acquired;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
  static auto const real =
      TsanQtSync::Next<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
  bool const acquired = real(this, n, timeout);
  if (acquired)
    __tsan_acquire(this);
  return acquired;
}

void QSemaphore::release(int n)
{
  static auto const real = TsanQtSync::Next<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
  __tsan_release(this);
  real(this, n);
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

// A task's start releases the state it shares with its future: whoever starts it wrote its input
// before. The pool's thread looks at the state first (RunFunctionTask::run asks isCanceled) and
// acquires it there; the pool's own queue and lock, inside Qt, stay out of sight.
void QFutureInterfaceBase::reportStarted()
{
  static auto const real =
      TsanQtSync::Next<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase13reportStartedEv");
  __tsan_release(d);
  real(this);
}

bool QFutureInterfaceBase::isCanceled() const
{
  static auto const real =
      TsanQtSync::Next<bool (*)(QFutureInterfaceBase const*)>("_ZNK20QFutureInterfaceBase10isCanceledEv");
  bool const canceled = real(this);
  __tsan_acquire(d);
  return canceled;
}

// A finished task releases its shared state; whoever sees it finished acquires it. The annotations
// go on the state the future and the task share, not on either interface object.
void QFutureInterfaceBase::reportFinished()
{
  static auto const real =
      TsanQtSync::Next<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
  __tsan_release(d);
  real(this);
}

void QFutureInterfaceBase::waitForFinished()
{
  static auto const real =
      TsanQtSync::Next<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
  real(this);
  __tsan_acquire(d);
}

bool QFutureInterfaceBase::isFinished() const
{
  static auto const real =
      TsanQtSync::Next<bool (*)(QFutureInterfaceBase const*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
  bool const finished = real(this);
  if (finished)
    __tsan_acquire(d);
  return finished;
}

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
  static auto const real = TsanQtSync::Next<void (*)(QObject*, QEvent*, int)>(
      "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
  __tsan_release(event);
  // Qt grows its posted-event list here under its own lock, which the main thread's drain takes
  // inside Qt where no interposition reaches: the list's memory is Qt's, so its accesses on this
  // side are not recorded.
  __tsan_ignore_thread_begin();
  real(receiver, event, priority);
  __tsan_ignore_thread_end();
}

// The application object takes its events through QCoreApplication::event, which QGuiApplication
// calls from its own library: the receiver's side of a posted event for the application object's
// own handlers (customEvent), which QObject::event inside Qt does not reach.
bool QCoreApplication::event(QEvent* event)
{
  static auto const real =
      TsanQtSync::Next<bool (*)(QCoreApplication*, QEvent*)>("_ZN16QCoreApplication5eventEP6QEvent");
  __tsan_acquire(event);
  return real(this, event);
}

// Another thread's quit wakes the thread's event dispatcher through a descriptor that the thread
// closes when it ends; Qt orders the two under the thread's private mutex, beyond our reach.
void QThread::quit()
{
  static auto const real = TsanQtSync::Next<void (*)(QThread*)>("_ZN7QThread4quitEv");
  __tsan_ignore_thread_begin();
  real(this);
  __tsan_ignore_thread_end();
}

namespace TsanQtSync
{
// Where a slot's run on the receiver's thread is handed back to a caller that waits for it.
inline void* SlotReturn(QObject* receiver)
{
  return reinterpret_cast<char*>(receiver) + 1;
}
} // namespace TsanQtSync

// A queued slot call posts its event inside Qt, beyond postEvent's annotation: the call releases
// the receiver for the slot's run, and a blocking call acquires what the slot wrote once it returns.
bool QMetaObject::invokeMethod(QObject* object, char const* member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9)
{
  using TReal =
      bool (*)(QObject*, char const*, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
               QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
               QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
  static auto const real = TsanQtSync::Next<TReal>(
      "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument16QGeneric"
      "ArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
  bool const queued = type == Qt::QueuedConnection || type == Qt::BlockingQueuedConnection;
  if (!queued)
    return real(object, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
  __tsan_release(object);
  // As in postEvent: Qt builds the call's event and queues it under its own lock, so the memory it
  // touches on this side is Qt's and not recorded; a blocking caller only waits in there.
  __tsan_ignore_thread_begin();
  bool const invoked =
      real(object, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
  __tsan_ignore_thread_end();
  if (type == Qt::BlockingQueuedConnection)
    __tsan_acquire(TsanQtSync::SlotReturn(object));
  return invoked;
}

// The same for a queued call of a functor.
bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret)
{
  using TReal = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
  static auto const real = TsanQtSync::Next<TReal>(
      "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
  bool const queued = type == Qt::QueuedConnection || type == Qt::BlockingQueuedConnection;
  if (!queued)
    return real(object, slot, type, ret);
  __tsan_release(object);
  __tsan_ignore_thread_begin();
  bool const invoked = real(object, slot, type, ret);
  __tsan_ignore_thread_end();
  if (type == Qt::BlockingQueuedConnection)
    __tsan_acquire(TsanQtSync::SlotReturn(object));
  return invoked;
}

// The receiver's side of every event our objects take through QObject: a posted event was released
// by postEvent, a queued slot call by invokeMethod; the slot's run is released for a blocking caller.
namespace TsanQtSync
{
template<class TObject> bool ReceiveEvent(TObject* receiver, QEvent* event, bool (*real)(TObject*, QEvent*))
{
  __tsan_acquire(event);
  bool const metaCall = event->type() == QEvent::MetaCall;
  if (metaCall)
    __tsan_acquire(receiver);
  bool const handled = real(receiver, event);
  if (metaCall)
    __tsan_release(SlotReturn(receiver));
  return handled;
}
} // namespace TsanQtSync

bool QObject::event(QEvent* event)
{
  static auto const real = TsanQtSync::Next<bool (*)(QObject*, QEvent*)>("_ZN7QObject5eventEP6QEvent");
  return TsanQtSync::ReceiveEvent(this, event, real);
}

// A thread object's events go through QThread::event, which reaches QObject::event inside Qt
// beyond the one above: the same receiver's side for our threads' handlers (customEvent).
bool QThread::event(QEvent* event)
{
  static auto const real = TsanQtSync::Next<bool (*)(QThread*, QEvent*)>("_ZN7QThread5eventEP6QEvent");
  return TsanQtSync::ReceiveEvent(this, event, real);
}

#endif
