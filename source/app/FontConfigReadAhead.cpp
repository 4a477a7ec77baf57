#include "source/app/FontConfigReadAhead.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <system_error>

namespace
{
// Waited for when the process ends: no thread of ours outlives main().
std::future<void> s_reading;
} // namespace

void StartReadingFontConfiguration()
{
  if (s_reading.valid())
    return;
  try
  {
    // When the main thread asks before the reading is done, both read; fontconfig keeps the first
    // configuration set and drops the other.
    s_reading = std::async(std::launch::async, [] { FcInit(); });
  }
  catch (std::system_error const&)
  {
    // No thread to spare: the first text laid out reads it, as it would anyway.
  }
}
