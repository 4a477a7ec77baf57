/*
 * Keeps the process-wide handler in one plain static pointer, null until set.
 */
#include "source/audiofile/PeakProgressNotice.h"

namespace
{
TPeakProgressHandler s_handler = nullptr;
} // namespace

void SetPeakProgressHandler(TPeakProgressHandler handler)
{
  s_handler = handler;
}

TPeakProgressHandler GetPeakProgressHandler()
{
  return s_handler;
}
