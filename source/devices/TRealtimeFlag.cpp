/*
 * Pairs an atomic state, which alone decides whether the flag is set, with a semaphore that merely
 * ends a waiter's sleep.
 */
#include "source/devices/TRealtimeFlag.h"

#include <time.h>

#include <cerrno>

TRealtimeFlag::TRealtimeFlag(bool initiallySet) : m_state(initiallySet ? 1 : 0)
{
  sem_init(&m_wake, 0, 0);
}

TRealtimeFlag::~TRealtimeFlag()
{
  sem_destroy(&m_wake);
}

void TRealtimeFlag::Set(bool state)
{
  if (!state)
  {
    m_state.store(0, std::memory_order_release);
    return;
  }
  if (m_state.exchange(1, std::memory_order_acq_rel) == 0)
    sem_post(&m_wake);
}

bool TRealtimeFlag::WaitForIt(unsigned long ms)
{
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
  // Keeps the nanoseconds below one second, as sem_timedwait demands: 1500 ms added to 10.7 s
  // gives 11 s and 1200000000 ns, carried to 12.2 s.
  if (deadline.tv_nsec >= 1000000000)
  {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000;
  }
  // Posts left from earlier changes only make the loop look again.
  while (!IsSet())
  {
    if (sem_timedwait(&m_wake, &deadline) != 0 && errno == ETIMEDOUT)
      return IsSet();
  }
  return true;
}
