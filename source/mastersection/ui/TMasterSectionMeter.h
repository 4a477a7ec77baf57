// MasterSection::TMeter: the level meter of one channel strip: the channel's displayed level as a bar
// and its held peak as a short line, drawn on the fader scale beside the fader (same height, same
// travel), so that bar, handle and ruler ticks line up. The levels come from the Master Section's
// channel levels, which StepMetering moves on every display tick. Main thread.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>

class TMasterSection;

namespace MasterSection
{
// One display tick: reads the metered element's output peaks (opcode 21, eight floats, count 8) and
// overs (opcode 22, unused) and moves the Master Section's channel levels. An element that answers 0
// has nothing new: the displayed levels stay. Bit i of the result: channel i's maximum peak rose, so
// its peak label is to show the new one.
unsigned StepMetering(TMasterSection& section);

class TMeter : public QFrame
{
  Q_OBJECT

public:
  explicit TMeter(QWidget* parent = nullptr);

  void SetLabelText(QString const& text);
  void SetChannelIndex(int index) { m_channel = index; }
  int ChannelIndex() const { return m_channel; }
  // Linear, 1.0 full scale; repaints the contents when either changed.
  void SetLevels(float displayed, float held);
  // The contents row of a level on the fader scale; a level that is no number lies at the bottom.
  int RowOfLevel(float level) const;
  // The rows the bar starts at and the hold line covers, -1 while neither is drawn (no metrics yet,
  // or a height other than the fader's).
  int BarTop() const;
  int HoldRow() const;
  // The groove with the scale's colours the bar is cut from (built once per size).
  QPixmap GrooveImage() const;

public Q_SLOTS:
  void _UpdateSliderMetrics(int hSlider, int sliderMoveRange);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int Offset() const { return (m_faderHeight - m_travel) / 2; }
  bool DrawsBar() const;
  QRect GrooveRect() const;

  QString m_label;
  int m_channel = -1;
  float m_displayed = 0;
  float m_held = 0;
  int m_faderHeight = 0;
  int m_travel = 0;
};
} // namespace MasterSection
