/*
 * Measures the time from construction to destruction and passes it to one global reporter, and
 * keeps a separate global cancel flag.
 */
#include "platform/ambrel/TScopedDisplayDuration.h"

namespace
{
TScopedDisplayDuration::TReporter s_reporter = nullptr;
bool s_userHasCancelled = false;
} // namespace

TScopedDisplayDuration::TScopedDisplayDuration(QString const& label) : m_label(label)
{
  m_timer.start();
}

TScopedDisplayDuration::~TScopedDisplayDuration()
{
  if (s_reporter)
    s_reporter(m_label, m_timer.elapsed());
}

TScopedDisplayDuration::TReporter TScopedDisplayDuration::SetReporter(TReporter reporter)
{
  // Handing back the previous reporter lets a caller install its own for a while and restore it.
  TReporter const previous = s_reporter;
  s_reporter = reporter;
  return previous;
}

bool UserHasCancelled()
{
  return s_userHasCancelled;
}

void SetUserHasCancelled(bool cancelled)
{
  s_userHasCancelled = cancelled;
}
