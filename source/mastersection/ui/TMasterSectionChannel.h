// MasterSection::TChannel: one output channel's strip of the Master Section panel: its fader, tick
// level meter, ruler, gain label and peak label, with the channel's name and colour. The parts are the
// panel's children, which lays them out in its own rows; the strip widget itself stays hidden. Reads the
// Master Section singleton (stereo at 0 dB without one). Main thread.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace MasterSection
{
class TMeter;
class TRuler;
class TSlider;

// A channel's name and colour from the Master Section's channel count and the channel's speaker
// type (0 Lf, 1 Rf, 2 C, 3 lfe, 4 S, 5 Ls, 6 Rs).
QString ChannelName(int channelCount, int index, int speakerType);
QColor ChannelColor(int channelCount, int index, int speakerType);
// The texts of the gain and peak labels.
QString GainText(float gain);
QString PeakText(float peak);

class TChannel : public QWidget
{
  Q_OBJECT

public:
  static constexpr int kNarrowWidth = 32;
  static constexpr int kWideWidth = 40;

  // The parts go to the parent, the panel.
  TChannel(QWidget* parent, int index);
  // Takes its parts with it unless the panel deleted them first.
  ~TChannel() override;

  int ChannelIndex() const { return m_index; }
  TSlider* Fader() const;
  TMeter* Meter() const;
  TRuler* Ruler() const;
  QLabel* GainLabel() const;
  QLabel* PeakLabel() const;

  void UpdateFromMasterSection();
  void UpdateFader();
  void SetGainText(float gain);
  void SetPeakText(float peak);
  // Hands the channel's displayed level and held peak to the meter (nothing without a Master Section).
  void UpdateMeter();
  // Shows or hides the parts; the strip stays hidden.
  void setVisible(bool visible) override;

Q_SIGNALS:
  void SignalLinkSliders(bool);
  void SignalFadersLocked(bool);

private:
  int m_index;
  QPointer<TSlider> m_fader;
  QPointer<TMeter> m_meter;
  QPointer<TRuler> m_ruler;
  QPointer<QLabel> m_gainLabel;
  QPointer<QLabel> m_peakLabel;
};
} // namespace MasterSection
