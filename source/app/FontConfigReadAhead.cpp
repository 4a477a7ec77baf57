#include "source/app/FontConfigReadAhead.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace
{
// Waited for before the main window is built, or when the process ends: no thread of ours outlives
// main().
std::future<void> s_reading;
} // namespace

void StartReadingFontConfiguration()
{
  if (s_reading.valid())
    return;
  try
  {
    s_reading = std::async(std::launch::async, [] { FcInit(); });
  }
  catch (std::system_error const&)
  {
    // No thread to spare: the first text laid out reads it, as it would anyway.
  }
}

void FinishReadingFontConfiguration()
{
  if (s_reading.valid())
    s_reading.get();
}
