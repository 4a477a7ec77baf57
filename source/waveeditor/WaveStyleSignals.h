// The announcements of changed wave styles that every audio file view follows: a style's colours or
// options changed (EChange), or the conditions that choose a pane's style did. The application
// relays its own signals of these names here, so views need not know the application. Main thread.
#pragma once

#include <QMetaType>
#include <QObject>

// The change kinds a style update carries; views treat them alike.
enum EChange : int
{
  EChangeNone = 0,
  EChangeColors = 1,
  EChangeStyleIndex = 2,
  EChangeAll = 3
};
Q_DECLARE_METATYPE(EChange)

class TWaveStyleSignals : public QObject
{
  Q_OBJECT

signals:
  void SignalUpdatedWaveStyle(EChange change);
  void SignalUpdatedWaveStyleCondition();
};

TWaveStyleSignals& GetWaveStyleSignals();
