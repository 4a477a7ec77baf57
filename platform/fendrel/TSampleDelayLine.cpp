/*
 * Builds, frees and scans the ring; a length of zero or less or a failed allocation leaves start
 * and end null, so the scan counts nothing and the destructor deletes null.
 */
#include "platform/fendrel/TSampleDelayLine.h"

#include <new>

TSampleDelayLine::TSampleDelayLine(int length, bool /*flag*/)
{
  if (length <= 0)
    return;
  start = new (std::nothrow) float[static_cast<unsigned>(length)];
  if (!start)
    return;
  end = start + length;
  for (float* p = start; p != end; ++p)
    *p = kEmptySample;
  write = start;
  lastWritten = start;
  read = start;
  m_savedRead = start;
}

TSampleDelayLine::~TSampleDelayLine()
{
  delete[] start;
}

int TSampleDelayLine::FindNumValidSamples() const
{
  int count = 0;
  for (float const* p = start; p != end; ++p)
    count += *p != kEmptySample ? 1 : 0;
  return count;
}
