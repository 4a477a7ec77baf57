#include "source/workspace/TTimeFormatSupplier.h"

TTimeFormatNotifier::~TTimeFormatNotifier() = default;

TTimeFormatSupplier::TTimeFormatSupplier() : m_notifier(this) {}

TTimeFormatSupplier::~TTimeFormatSupplier() = default;

ETimeFormat TTimeFormatSupplier::GetTimeFormat(QObject* requester)
{
  QueryTimeFormat(m_timeFormat, m_timeMetrics, requester);
  return m_timeFormat;
}

TTimeMetrics const& TTimeFormatSupplier::GetTimeMetrics(QObject* requester)
{
  QueryTimeFormat(m_timeFormat, m_timeMetrics, requester);
  return m_timeMetrics;
}

void TTimeFormatSupplier::SetTimeFormat(ETimeFormat format, TTimeMetrics const& metrics)
{
  m_timeFormat = format;
  m_timeMetrics = metrics;
}
