#include "platform/tolvarine/SdkThreads.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>

namespace Tolvarine
{
// ---------------------------------------------------------------------------------------------------
// FLock

FLock::FLock(char8 const*)
{
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

FLock::~FLock()
{
  pthread_mutex_destroy(&m_mutex);
}

void FLock::lock()
{
  pthread_mutex_lock(&m_mutex);
}

void FLock::unlock()
{
  pthread_mutex_unlock(&m_mutex);
}

bool FLock::trylock()
{
  return pthread_mutex_trylock(&m_mutex) == 0;
}

// ---------------------------------------------------------------------------------------------------
// FThread

// What the new thread shares with its object: the start gate, and whether the object has gone while
// the thread still runs (then nothing of the object is touched after entry() returns).
struct FThread::TStart
{
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  FThread* thread = nullptr;
  std::shared_ptr<TStart> self; // the thread's own hold, dropped when it ends
};

namespace
{
std::atomic<bool> g_priorityRefusalLogged{false};
#ifdef NDEBUG
std::atomic<bool> g_selfDestroyLogged{false};
#endif
} // namespace

FThread::FThread(char8 const* name) : m_name(name ? name : "") {}

FThread::~FThread()
{
  if (!m_hasHandle)
    return;
  if (!pthread_equal(pthread_self(), m_handle))
  {
    waitDead();
    return;
  }
  // The body destroys its own object: it cannot join itself, and what the thread routine uses lives
  // in the shared start record, not in the object.
#ifndef NDEBUG
  std::fprintf(stderr, "FThread \"%s\" destroyed by its own thread\n", m_name.text8());
  std::abort();
#else
  if (!g_selfDestroyLogged.exchange(true))
    std::fprintf(stderr, "FThread \"%s\" destroyed by its own thread: detached\n", m_name.text8());
  pthread_detach(m_handle);
  m_hasHandle = false;
#endif
}

void FThread::schedulingOf(int32 priority, int& policy, int& schedulingPriority)
{
  switch (priority)
  {
  case 3:
    policy = SCHED_RR;
    schedulingPriority = 35;
    break;
  case 4:
    policy = SCHED_RR;
    schedulingPriority = 39;
    break;
  case 5:
    policy = SCHED_RR;
    schedulingPriority = 48;
    break;
  default:
    // This scheduler takes no priorities under SCHED_OTHER; levels 1, 2 and the rest share it.
    policy = SCHED_OTHER;
    schedulingPriority = 0;
    break;
  }
}

bool FThread::setPriority(int32 priority)
{
  m_priority = priority;
  if (!m_hasHandle)
    return false;
  int policy = SCHED_OTHER;
  sched_param current{};
  if (pthread_getschedparam(m_handle, &policy, &current) != 0)
    return false;
  int wantedPolicy = SCHED_OTHER;
  int wantedPriority = 0;
  schedulingOf(priority, wantedPolicy, wantedPriority);
  if (policy == wantedPolicy && current.sched_priority == wantedPriority)
    return true;
  sched_param wanted{};
  wanted.sched_priority = wantedPriority;
  int const result = pthread_setschedparam(m_handle, wantedPolicy, &wanted);
  if (result == 0)
    return true;
  if (result == EPERM && !g_priorityRefusalLogged.exchange(true))
    std::fprintf(stderr,
                 "FThread: real-time priority refused (no CAP_SYS_NICE); threads stay under SCHED_OTHER\n");
  return false;
}

void* FThread::threadEntry(void* argument)
{
  std::shared_ptr<TStart> start = std::move(static_cast<TStart*>(argument)->self);
  FThread* thread = nullptr;
  {
    std::unique_lock<std::mutex> lock(start->mutex);
    start->opened.wait(lock, [&] { return start->open; });
    thread = start->thread;
  }
  if (!thread->m_name.isEmpty())
  {
    char name[16];
    String narrow(thread->m_name);
    std::strncpy(name, narrow.text8(), sizeof(name) - 1);
    name[sizeof(name) - 1] = 0;
    pthread_setname_np(pthread_self(), name);
  }
  int32 const result = thread->entry();
  return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

void FThread::run()
{
  if (m_hasHandle)
    return;
  m_started = true;
  auto start = std::make_shared<TStart>();
  start->thread = this;
  start->self = start;
  if (pthread_create(&m_handle, nullptr, &FThread::threadEntry, start.get()) != 0)
  {
    start->self.reset();
    m_started = false;
    return;
  }
  m_hasHandle = true;
  m_start = start;
  setPriority(m_priority);
  {
    std::lock_guard<std::mutex> lock(start->mutex);
    start->open = true;
  }
  start->opened.notify_all();
}

void FThread::cancel()
{
  if (m_hasHandle)
    pthread_cancel(m_handle);
}

bool FThread::waitDead()
{
  if (!m_started || !m_hasHandle)
    return true;
  bool const joined = pthread_join(m_handle, nullptr) == 0;
  m_hasHandle = false;
  m_start.reset();
  return joined;
}

// ---------------------------------------------------------------------------------------------------
// FSemaphore

void FSemaphore::create(int32 initialCount, char8 const*)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_created = true;
  m_count = initialCount > 0 ? initialCount : 0;
}

void FSemaphore::destroy()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_created = false;
  m_count = 0;
}

bool FSemaphore::wait(int32 timeout)
{
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_created)
    return false;
  if (m_count > 0)
  {
    --m_count;
    return true;
  }
  if (timeout == 0)
    return false;
  uint64 const releaseAll = m_releaseAll;
  auto const ready = [&] { return m_count > 0 || m_releaseAll != releaseAll; };
  if (timeout < 0)
    m_condition.wait(lock, ready);
  else if (!m_condition.wait_for(lock, std::chrono::milliseconds(timeout), ready))
    return false;
  if (m_releaseAll != releaseAll)
    return true;
  --m_count;
  return true;
}

void FSemaphore::signal(int32 count)
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_created)
      return;
    if (count > 0)
      m_count += count;
    else
      ++m_releaseAll;
  }
  if (count == 1)
    m_condition.notify_one();
  else
    m_condition.notify_all();
}

// ---------------------------------------------------------------------------------------------------
// FCondition and the atomics

FCondition::FCondition()
{
  pthread_mutex_init(&m_mutex, nullptr);
  pthread_cond_init(&m_condition, nullptr);
}

FCondition::~FCondition()
{
  pthread_cond_destroy(&m_condition);
  pthread_mutex_destroy(&m_mutex);
  (void)m_state;
}

int32 atomicIncrement(int32& value)
{
  return __atomic_fetch_add(&value, 1, __ATOMIC_SEQ_CST);
}

int32 atomicDecrement(int32& value)
{
  return __atomic_fetch_sub(&value, 1, __ATOMIC_SEQ_CST);
}

bool AtomicCompareAndSwap32(int32& value, int32 expected, int32 newValue)
{
  return __atomic_compare_exchange_n(&value, &expected, newValue, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
} // namespace Tolvarine
