// A waitable flag that the device callback may set: setting is an atomic store and a post to a POSIX
// semaphore, neither of which locks, so the callback never waits behind a waiter that holds a mutex.
// Any thread may set or clear it; one or more threads may wait with a time-out.
#pragma once

#include <semaphore.h>

#include <atomic>

class TRealtimeFlag
{
public:
  explicit TRealtimeFlag(bool initiallySet = false);
  ~TRealtimeFlag();
  TRealtimeFlag(TRealtimeFlag const&) = delete;
  TRealtimeFlag& operator=(TRealtimeFlag const&) = delete;

  // Never blocks; wakes a waiter only when the flag was clear.
  void Set(bool state);
  bool IsSet() const { return m_state.load(std::memory_order_acquire) != 0; }
  // True when the flag is set or becomes set within ms; false on time-out. Waiting never clears it.
  bool WaitForIt(unsigned long ms);

private:
  std::atomic<int> m_state;
  sem_t m_wake;
};
