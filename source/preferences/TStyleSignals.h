// TStyleSignals: the style changes the views follow, raised by the theme functions and the style
// dialogs; the application relays them as its own signals. Main thread.
#pragma once

#include "source/waveeditor/WaveStyleSignals.h"

#include <QObject>

class TStyleSignals : public QObject
{
  Q_OBJECT

public:
signals:
  // The audio file views repaint (always EChangeStyleIndex).
  void SignalUpdatedWaveStyle(EChange change);
  // The audio file views choose their style entries again.
  void SignalUpdatedWaveStyleCondition();
  // The montage colour receivers update themselves.
  void SignalUpdatedMontageColors();
};

TStyleSignals& StyleSignals();
