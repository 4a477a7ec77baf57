// TTimeFormatSupplier: who answers which time format (ETimeFormat) and time metrics apply now, for
// the dialogs and controls that show times without owning a format. The main window is the one
// supplier of the program; its notifier is where a changed current format is announced
// (SignalNewTimeFormat, emitted by the code that changed it, never by the supplier). A class that
// implements it answers "TTimeFormatSupplier" in its qt_metacast. Main thread only.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"
#include "source/documents/base/FrameTypes.h"

#include <QObject>
#include <QString>

class TTimeFormatNotifier : public QObject
{
  Q_OBJECT

signals:
  void SignalNewTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);
};

class TTimeFormatSupplier
{
public:
  TTimeFormatSupplier();
  virtual ~TTimeFormatSupplier();
  TTimeFormatSupplier(TTimeFormatSupplier const&) = delete;
  TTimeFormatSupplier& operator=(TTimeFormatSupplier const&) = delete;

  // The format and metrics that apply for the requester (may be null): true with both written,
  // false with both untouched when there is none.
  virtual bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester) = 0;
  // A length or a position in the format that applies now; empty when there is none.
  virtual QString LengthToString(frame_t length) = 0;
  virtual QString PositionToString(frame_t position, bool withOrigin) = 0;

  // One query each into the supplier's own values, which keep the last answer found (961 and
  // default metrics until one is).
  ETimeFormat GetTimeFormat(QObject* requester);
  TTimeMetrics const& GetTimeMetrics(QObject* requester);
  // Stores both; announces nothing.
  void SetTimeFormat(ETimeFormat format, TTimeMetrics const& metrics);

  TTimeFormatNotifier& GetNotifier() { return m_notifier; }

private:
  TTimeFormatNotifier m_notifier;
  ETimeFormat m_format = ETimeDefaultClock;
  TTimeMetrics m_metrics;
};

// The supplier part of an object that implements it (through its qt_metacast), or null.
TTimeFormatSupplier* FindTimeFormatSupplier(QObject* object);
