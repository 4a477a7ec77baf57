/*
 * Keeps the remainder between calls, so slow scrolling still adds up to steps.
 */
#include "platform/ambrel/TMouseWheelFilter.h"

#include <cstdlib>

int TMouseWheelFilter::ProcessDelta(int delta, int threshold, bool* forward)
{
  if (threshold < 1)
    threshold = 1;
  if ((delta > 0 && m_accumulated < 0) || (delta < 0 && m_accumulated > 0))
    m_accumulated = 0;
  m_accumulated += delta;
  // With a threshold of 120, -250 gives 2 steps and leaves -10.
  int const steps = std::abs(m_accumulated) / threshold;
  if (forward)
    *forward = m_accumulated > 0 || (m_accumulated == 0 && delta > 0);
  if (steps > 0)
    m_accumulated -= (m_accumulated > 0 ? steps : -steps) * threshold;
  return steps;
}
