/*
 * Measures time between construction and later calls and writes it to a logging category. Both
 * classes keep a pointer to the category, which must therefore outlive them, and test its level
 * before building a message.
 */
#include "core/runtime/TWarnOnDelay.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/PlatformServices.h"

#include <QDebug>
#include <QLoggingCategory>

TWarnOnDelay::TWarnOnDelay(QLoggingCategory const& category, char const* name, unsigned int limitMs)
    : m_name(name), m_limitMs(limitMs), m_startMs(0), m_category(&category)
{
  if (m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info()
        << "Starting to wait for" << m_name;
  // Read after the message is written, so that logging does not count as waiting.
  m_startMs = GetMacMilliseconds();
}

TWarnOnDelay::~TWarnOnDelay()
{
  uint64_t const elapsedMs = GetMacMilliseconds() - m_startMs;
  // The limit is inclusive: with 500, a wait of 500 ms warns and 499 does not.
  if (elapsedMs >= m_limitMs && m_category->isWarningEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).warning()
        << "Long delay for" << m_name << quint64(elapsedMs) << "ms";
}

TBenchMark::TBenchMark(QLoggingCategory const& category, char const* name)
    : TTimer(TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter, false), m_category(&category),
      m_name(name)
{
  if (m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << "Start of" << name;
}

TBenchMark::~TBenchMark()
{
  if (m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << "End of" << m_name;
}

void TBenchMark::ShowElapsedTime(char const* label)
{
  double const elapsedMs = GetElapsedTime();
  int const stepMs = RoundToClosestInteger32(elapsedMs - m_lastShownMs);
  // Updated even when logging is off, so the next step stays correct. Calls at 120.4 and 200.6
  // show 120 and 80.
  m_lastShownMs = elapsedMs;
  if (m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << label << stepMs << "ms";
}
