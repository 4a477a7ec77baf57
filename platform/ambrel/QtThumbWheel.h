// QtThumbWheel: a thumb wheel (a ribbed roller) on QAbstractSlider: dragging it turns the value, a
// double click is reported. It keeps the direction mark its users set before a step (1 in, 2 out,
// 0 none), which it never clears itself. Main thread only.
#pragma once

#include <QAbstractSlider>

#include <cstdint>

class QtThumbWheel : public QAbstractSlider
{
  Q_OBJECT

public:
  explicit QtThumbWheel(QWidget* parent = nullptr);
  QtThumbWheel(Qt::Orientation orientation, QWidget* parent = nullptr);

  void SetDirectionMark(int mark) { m_directionMark = mark; }
  int GetDirectionMark() const { return m_directionMark; }
  // A wheel that wraps turns past its maximum to its minimum and back (an angle).
  void setWrapsAround(bool wraps) { m_wraps = wraps; }
  bool wrapsAround() const { return m_wraps; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  void SignalDoubleClick();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  int AlongPosition(QPoint const& point) const;
  int Limited(int64_t target) const;

  int m_directionMark = 0;
  bool m_wraps = false;
  int m_pressAt = -1;
  int m_pressValue = 0;
};
