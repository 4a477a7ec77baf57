// QtThumbWheel: a wheel turned by dragging across it; its value runs over the slider range and may
// wrap from one end to the other. A double click asks for a reset. Main thread. Least form.
#pragma once

#include <QAbstractSlider>

class QtThumbWheel : public QAbstractSlider
{
  Q_OBJECT

public:
  explicit QtThumbWheel(QWidget* parent = nullptr);
  ~QtThumbWheel() override;

  // Past one end the value continues at the other.
  void setWrapsAround(bool wraps) { m_wraps = wraps; }
  bool wrapsAround() const { return m_wraps; }
  // Sets the value, wrapped into the range when wrapping, else bounded.
  void Turn(int steps);

  QSize sizeHint() const override;

signals:
  void SignalDoubleClick();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool m_wraps = false;
  int m_pressX = 0;
  int m_pressValue = 0;
};
