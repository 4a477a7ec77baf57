// Scope objects that write timing lines into a Qt logging category: TWarnOnDelay announces a blocking
// wait and warns when it lasted at least its limit; TBenchMark logs the start, steps and end of a
// named job. Each belongs to the thread that made it; times are milliseconds.
#pragma once

#include "core/runtime/TTimer.h"

#include <QByteArray>

#include <cstdint>

#pragma GCC visibility push(default)

class QLoggingCategory;

class TWarnOnDelay
{
public:
  TWarnOnDelay(QLoggingCategory const& category, char const* name, unsigned int limitMs);
  ~TWarnOnDelay();
  TWarnOnDelay(TWarnOnDelay const&) = delete;
  TWarnOnDelay& operator=(TWarnOnDelay const&) = delete;

private:
  QByteArray m_name;
  uint32_t m_limitMs;
  // On the GetMacMilliseconds clock.
  uint64_t m_startMs;
  QLoggingCategory const* m_category;
};

// A millisecond stopwatch started at construction.
class TBenchMark : public TTimer
{
public:
  TBenchMark(QLoggingCategory const& category, char const* name);
  ~TBenchMark() override;
  TBenchMark(TBenchMark const&) = delete;
  TBenchMark& operator=(TBenchMark const&) = delete;

  // Logs the label and the milliseconds since the previous call (or the start).
  void ShowElapsedTime(char const* label);

private:
  QLoggingCategory const* m_category;
  double m_lastShownMs = 0;
  QByteArray m_name;
};

#pragma GCC visibility pop
