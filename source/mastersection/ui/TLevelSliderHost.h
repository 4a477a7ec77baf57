// TLevelSliderHost: the one fader scale the Master Section's faders, rulers and meters share, so that
// ticks, handles and bars line up: the gain of each of the 10000 fader positions (-96 dB at 0, +10 dB
// at 9999, 0 dB exactly 1.0 at the unity position) and the tick rows of the current fader height.
// Created on first use (under a mutex), lives until program exit; used on the main thread.
#pragma once

#include "source/mastersection/FaderLaw.h"

#include <QObject>

#include <vector>

namespace MasterSection
{
// A tick row without a tick.
constexpr int kNoTick = 0x7fffffff;

// Nearest whole position of a gain, 0-9999.
int FaderPositionOfGain(double gain);
// The pixel row of a level on a fader of that travel whose track starts offset pixels down.
int FaderRowOfDb(int travel, int offset, double dB);
// The remote controller's 0-1 of a fader position: 0.5 at the unity position, linear on each side.
double NormalizedOfFaderPosition(int position);

class TLevelSliderHost : public QObject
{
  Q_OBJECT

public:
  static TLevelSliderHost& Instance();

  // The gain of a position; positions outside the scale take its nearest end.
  double GainOfPosition(int position) const;
  int UnityPosition() const { return kFaderUnityPosition; }
  // One entry per pixel row of the current fader height: the level (hundredths of dB) or kNoTick.
  std::vector<int> const& TickRows() const { return m_tickRows; }

  // Recomputes the rows for a new height; both signals follow in any case.
  void LayoutTicks(int height, int travel);

Q_SIGNALS:
  void SignalTicksUpdated();
  void SignalTicksUpdated(int h, int sliderMoveRange);

private:
  TLevelSliderHost();
  void BuildTickCandidates();

  std::vector<int> m_candidates;
  std::vector<int> m_tickRows;
  int m_height = -1;
  int m_spacing = 0;
};
} // namespace MasterSection
