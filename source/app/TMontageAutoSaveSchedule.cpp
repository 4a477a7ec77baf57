/*
 * Limits how often a pass runs by comparing a replaceable clock with one stored deadline.
 */
#include "source/app/TMontageAutoSaveSchedule.h"

#include "core/runtime/PlatformServices.h"

TMontageAutoSaveSchedule::TMontageAutoSaveSchedule(uint64_t (*clock)())
    : m_clock(clock ? clock : &GetMacMilliseconds)
{
}

void TMontageAutoSaveSchedule::SetClock(uint64_t (*clock)())
{
  m_clock = clock ? clock : &GetMacMilliseconds;
}

bool TMontageAutoSaveSchedule::IsPassDue()
{
  uint64_t const now = m_clock();
  if (now < m_nextTime)
    return false;
  bool const due = m_nextTime != 0;
  // Counted from now, not from the old deadline: a late call at 200000 gives 260000, with no
  // catch-up passes.
  m_nextTime = now + kIntervalMs;
  return due;
}

TMontageAutoSaveSchedule& GetMontageAutoSaveSchedule()
{
  static TMontageAutoSaveSchedule schedule;
  return schedule;
}
