/*
 * Each getter first runs the virtual query on the stored pair; a query that finds nothing leaves
 * the pair alone, so the last answer, or what SetTimeFormat stored, comes back.
 */
#include "source/workspace/TTimeFormatSupplier.h"

TTimeFormatSupplier::TTimeFormatSupplier() = default;

TTimeFormatSupplier::~TTimeFormatSupplier() = default;

ETimeFormat TTimeFormatSupplier::GetTimeFormat(QObject* requester)
{
  QueryTimeFormat(m_format, m_metrics, requester);
  return m_format;
}

TTimeMetrics const& TTimeFormatSupplier::GetTimeMetrics(QObject* requester)
{
  QueryTimeFormat(m_format, m_metrics, requester);
  return m_metrics;
}

void TTimeFormatSupplier::SetTimeFormat(ETimeFormat format, TTimeMetrics const& metrics)
{
  m_format = format;
  m_metrics = metrics;
}

TTimeFormatSupplier* FindTimeFormatSupplier(QObject* object)
{
  // The cast from void* holds only if qt_metacast returns the address of the TTimeFormatSupplier
  // part itself.
  return object ? static_cast<TTimeFormatSupplier*>(object->qt_metacast("TTimeFormatSupplier")) : nullptr;
}
