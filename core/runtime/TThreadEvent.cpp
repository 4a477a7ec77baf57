/*
 * Blocks threads on a condition variable until a flag is raised. The flag and its set counter
 * change only under the mutex; the atomic serves readers that skip the lock. A waiter that finds
 * the flag down remembers the counter and sleeps until it moves. The waits on several events run
 * the single wait in turn and pass on the time that is left.
 */
#include "core/runtime/TThreadEvent.h"

#include "core/runtime/PlatformServices.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cstdint>

namespace
{
// Time-outs this long are waits without limit for every practical purpose, and they would not
// fit the signed deadline.
constexpr unsigned long kForeverThreshold = static_cast<unsigned long>(INT64_MAX / 4);
} // namespace

TThreadEvent::TThreadEvent(bool initiallySet) : m_state(initiallySet ? 1 : 0) {}

void TThreadEvent::SetTrue()
{
  QMutexLocker lock(&m_mutex);
  if (m_state.load(std::memory_order_relaxed) == 0)
  {
    m_state.store(1, std::memory_order_release);
    ++m_setCount;
    m_condition.wakeAll();
  }
}

void TThreadEvent::SetFalse()
{
  QMutexLocker lock(&m_mutex);
  m_state.store(0, std::memory_order_release);
}

void TThreadEvent::Set(bool state)
{
  if (state)
    SetTrue();
  else
    SetFalse();
}

void TThreadEvent::Set_cached(bool state)
{
  // This peek takes no lock and may be outdated when Set runs. SetTrue tests the state again under
  // the mutex, so racing setters count one change once.
  if ((m_state.load(std::memory_order_acquire) != 0) == state)
    return;
  Set(state);
}

bool TThreadEvent::WaitForIt(unsigned long ms)
{
  QMutexLocker lock(&m_mutex);
  if (m_state.load(std::memory_order_relaxed) != 0)
    return true;
  uint32_t const seen = m_setCount;
  if (ms >= kForeverThreshold)
  {
    while (m_setCount == seen)
      m_condition.wait(&m_mutex);
    return true;
  }
  QDeadlineTimer const deadline(static_cast<qint64>(ms), Qt::PreciseTimer);
  while (m_setCount == seen)
  {
    // A set can arrive just as the time runs out, so after a failed wait the counter decides, not
    // the wait's result.
    if (!m_condition.wait(&m_mutex, deadline))
      return m_setCount != seen;
  }
  return true;
}

namespace
{
// An event cleared again after its turn still counts, so 0 does not mean that the events were all
// set at one moment.
int WaitForEach(TThreadEvent* const* events, int count, unsigned long ms)
{
  bool const unlimited = ms >= kForeverThreshold;
  uint64_t const start = GetMacMilliseconds();
  for (int i = 0; i < count; ++i)
  {
    unsigned long left = ms;
    if (!unlimited)
    {
      uint64_t const spent = GetMacMilliseconds() - start;
      // With ms = 500 and 200 spent, 300 remain. Once nothing remains, an event that is already
      // set still passes with a time-out of 0.
      left = spent >= ms ? 0 : static_cast<unsigned long>(ms - spent);
    }
    if (!events[i]->WaitForIt(left))
      return kWaitTimeout;
  }
  return 0;
}
} // namespace

int WaitForAll(TThreadEvent& a, TThreadEvent& b, unsigned long ms)
{
  TThreadEvent* const events[] = {&a, &b};
  return WaitForEach(events, 2, ms);
}

int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, unsigned long ms)
{
  TThreadEvent* const events[] = {&a, &b, &c};
  return WaitForEach(events, 3, ms);
}

int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, TThreadEvent& d, unsigned long ms)
{
  TThreadEvent* const events[] = {&a, &b, &c, &d};
  return WaitForEach(events, 4, ms);
}

int WaitForAll(TThreadEvent& a, TThreadEvent& b, TThreadEvent& c, TThreadEvent& d, TThreadEvent& e,
               unsigned long ms)
{
  TThreadEvent* const events[] = {&a, &b, &c, &d, &e};
  return WaitForEach(events, 5, ms);
}
