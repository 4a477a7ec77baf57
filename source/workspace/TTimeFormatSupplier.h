// The interface through which time entries and dialogs learn the time format that applies now, and
// the notifier through which a changed format is announced. Least form until the main window's own
// lands. Main thread only.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"

#include <QObject>
#include <QString>

class TTimeFormatSupplier;

class TTimeFormatNotifier : public QObject
{
  Q_OBJECT

public:
  explicit TTimeFormatNotifier(TTimeFormatSupplier* supplier) : m_supplier(supplier) {}
  ~TTimeFormatNotifier() override;

  TTimeFormatSupplier* GetSupplier() const { return m_supplier; }

signals:
  void SignalNewTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);

private:
  TTimeFormatSupplier* m_supplier;
};

class TTimeFormatSupplier
{
public:
  TTimeFormatSupplier();
  virtual ~TTimeFormatSupplier();
  TTimeFormatSupplier(TTimeFormatSupplier const&) = delete;
  TTimeFormatSupplier& operator=(TTimeFormatSupplier const&) = delete;

  // Writes the format and metrics that apply for the requester (may be null); false, with both
  // untouched, when there is none.
  virtual bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester) = 0;
  virtual QString LengthToString(long long length) = 0;
  virtual QString PositionToString(long long position, bool withOrigin) = 0;

  ETimeFormat GetTimeFormat(QObject* requester);
  TTimeMetrics const& GetTimeMetrics(QObject* requester);
  void SetTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);

  TTimeFormatNotifier m_notifier;

protected:
  ETimeFormat m_timeFormat = ETimeDefaultClock;
  TTimeMetrics m_timeMetrics;
};
