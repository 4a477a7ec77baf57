// MasterSection::TSlider: the fader of one Master Section channel strip. Its 10000 positions are the
// shared fader scale (TLevelSliderHost); moving it sets the channel's master gain, linked to the
// other channels unless unlinked, and a double click resets the gain to 0 dB. Main thread.
#pragma once

#include "platform/ambrel/TSlider.h"

#include <QString>

namespace MasterSection
{
class TSlider : public ::TSlider
{
  Q_OBJECT

public:
  explicit TSlider(QWidget* parent = nullptr);

  void SetChannelIndex(int index) { m_channel = index; }
  int ChannelIndex() const { return m_channel; }
  void SetLabelText(QString const& text);
  // Sets the position and tells the remote controllers the fader's new value.
  void SetValueWithFeedback(int position);

public Q_SLOTS:
  void _Link(bool state);
  void _SliderChanged(int value);
  void _ResetSlider();

Q_SIGNALS:
  void SignalTicksUpdated();
  void SignalTicksUpdated(int h, int sliderMoveRange);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // The handle's travel in pixels.
  int Travel() const;

  QString m_label;
  int m_channel = -1;
  bool m_unlinked = false;
};
} // namespace MasterSection
