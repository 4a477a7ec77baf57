// TKnob: the framework's small rotary control, a QAbstractSlider drawn as a dial. Dragging up or to
// the right raises the value, the wheel and the keys step it as any slider does; a double click
// asks for the control's reset value (SignalResetRequested), which the owner decides. Main thread.
#pragma once

#include <QAbstractSlider>
#include <QPoint>

class TKnob : public QAbstractSlider
{
  Q_OBJECT

public:
  explicit TKnob(QWidget* parent = nullptr);

  QSize sizeHint() const override;

Q_SIGNALS:
  void SignalResetRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  QPoint m_pressPos;
  int m_pressValue = 0;
  bool m_dragging = false;
};
