// MasterSection::TRuler: the tick ruler beside the Master Section faders, on the shared fader scale:
// it draws the host's tick rows (and, when asked, their dB labels) and repaints when they change.
// Main thread.
#pragma once

#include <QString>
#include <QWidget>

namespace MasterSection
{
// A tick of this level (hundredths of dB) is a major one, long and labelled.
bool IsMajorTick(int hundredths);
// The label of a major tick.
QString TickLabelText(int hundredths);

class TRuler : public QWidget
{
  Q_OBJECT

public:
  // Modes: 1 ticks at the left edge, 2 at the right edge, 132 centred.
  TRuler(QWidget* parent, bool labels, int mode);

  void SetMode(int mode);
  int Mode() const { return m_mode; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool m_labels;
  int m_mode;
  int m_tickLength;
};
} // namespace MasterSection
