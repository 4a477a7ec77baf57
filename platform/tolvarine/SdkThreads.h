// The SDK base's threads and locks: a named thread with five priority levels, a recursive lock, a
// counting semaphore with timed waits, a mutex-and-condition pair and full-barrier atomics.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>

namespace Tolvarine
{
class ILock
{
public:
  virtual ~ILock() {}
  virtual void lock() = 0;
  virtual void unlock() = 0;
  virtual bool trylock() = 0;
};

// Recursive: the owning thread may lock again and unlocks as often.
class FLock : public ILock
{
public:
  explicit FLock(char8 const* name = "FLock");
  ~FLock() override;
  FLock(FLock const&) = delete;
  FLock& operator=(FLock const&) = delete;
  void lock() override;
  void unlock() override;
  bool trylock() override;

private:
  pthread_mutex_t m_mutex;
};

class FGuard
{
public:
  explicit FGuard(ILock& lock) : m_lock(lock) { m_lock.lock(); }
  ~FGuard() { m_lock.unlock(); }
  FGuard(FGuard const&) = delete;
  FGuard& operator=(FGuard const&) = delete;

private:
  ILock& m_lock;
};

// A thread that runs entry() once. Levels 1 and 2 run under SCHED_OTHER, 3 to 5 under SCHED_RR at
// 35, 39 and 48 where the process may (CAP_SYS_NICE); without that permission they stay under
// SCHED_OTHER and setPriority answers false. The priority is applied before the body runs.
// Destroying the object waits for its thread; the owner makes entry() return first.
class FThread
{
public:
  explicit FThread(char8 const* name = nullptr);
  virtual ~FThread();
  FThread(FThread const&) = delete;
  FThread& operator=(FThread const&) = delete;

  // Keeps the level for run() when no thread exists yet (and answers false then).
  virtual bool setPriority(int32 priority);
  virtual void prepare() {}
  virtual int32 entry() { return 0; }

  void run();
  void cancel();
  // True at once for a thread never started.
  bool waitDead();

  int32 getPriority() const { return m_priority; }
  bool isStarted() const { return m_started; }
  ConstString const& getName() const { return m_name; }

  // The policy and scheduling priority a level maps to on this system.
  static void schedulingOf(int32 priority, int& policy, int& schedulingPriority);

private:
  struct TStart;
  static void* threadEntry(void* start);

  int32 m_priority = 2;
  bool m_started = false;
  bool m_hasHandle = false;
  pthread_t m_handle{};
  String m_name;
  std::shared_ptr<TStart> m_start;
};

// A counting semaphore; signal with a count of 0 or less releases every thread waiting at that time.
class FSemaphore
{
public:
  FSemaphore() = default;
  ~FSemaphore() { destroy(); }
  FSemaphore(FSemaphore const&) = delete;
  FSemaphore& operator=(FSemaphore const&) = delete;

  void create(int32 initialCount = 0, char8 const* name = nullptr);
  void destroy();
  // Milliseconds; a negative timeout waits without limit, 0 polls once.
  bool wait(int32 timeout = -1);
  void signal(int32 count = 1);
  bool isCreated() const { return m_created; }

private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  bool m_created = false;
  int64 m_count = 0;
  uint64 m_releaseAll = 0;
};

class FCondition
{
public:
  FCondition();
  ~FCondition();
  FCondition(FCondition const&) = delete;
  FCondition& operator=(FCondition const&) = delete;

private:
  pthread_mutex_t m_mutex;
  pthread_cond_t m_condition;
  int32 m_state = 0;
};

// The value before the change.
int32 atomicIncrement(int32& value);
int32 atomicDecrement(int32& value);
// Stores newValue when value holds expected; answers whether it did.
bool AtomicCompareAndSwap32(int32& value, int32 expected, int32 newValue);
} // namespace Tolvarine
