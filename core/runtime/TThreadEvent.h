// The waitable flag every hand-over between threads waits on: a manual-reset boolean state guarded
// by its own mutex. Any thread may set, clear or wait; waits take a time-out in milliseconds and
// ULONG_MAX waits without limit. Waiting never clears the flag.
#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <climits>
#include <cstdint>

#pragma GCC visibility push(default)

// What a wait on several events gives when one of them did not become set in time.
constexpr int kWaitTimeout = 258;

class TThreadEvent
{
public:
  explicit TThreadEvent(bool initiallySet = false);
  TThreadEvent(TThreadEvent const&) = delete;
  TThreadEvent& operator=(TThreadEvent const&) = delete;

  // Sets the state and wakes every waiter; a set flag is left as it is.
  void SetTrue();
  void SetFalse();
  void Set(bool state);
  // Locks only when the state has to change: cheap for producers that set the same value often.
  void Set_cached(bool state);

  // True when the flag is set or becomes set within ms; false on time-out.
  bool WaitForIt(unsigned long ms);

  // A snapshot of the state, for callers that only peek.
  bool IsSet() const { return m_state.load(std::memory_order_acquire) != 0; }

private:
  QMutex m_mutex;
  QWaitCondition m_condition;
  std::atomic<int32_t> m_state;
  // Counts every 0 -> 1 change, so that a waiter woken by a set that was cleared again before
  // it ran still sees that it was woken, and a spurious wake-up is told apart from a real one.
  uint32_t m_setCount = 0;
};

// Waits for the events one after the other, each with what is left of the overall time-out.
// 0 when all are set, kWaitTimeout (258) as soon as one is not set in its time.
int WaitForAll(TThreadEvent& a, TThreadEvent& b, unsigned long ms);
int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, unsigned long ms);
int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, TThreadEvent& d, unsigned long ms);
int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, TThreadEvent& d, TThreadEvent& e,
               unsigned long ms);

#pragma GCC visibility pop
