#include "platform/ambrel/QtThumbWheel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

QtThumbWheel::QtThumbWheel(QWidget* parent) : QAbstractSlider(parent)
{
  setFocusPolicy(Qt::WheelFocus);
}

QtThumbWheel::~QtThumbWheel() = default;

QSize QtThumbWheel::sizeHint() const
{
  return orientation() == Qt::Horizontal ? QSize(120, 20) : QSize(20, 120);
}

void QtThumbWheel::Turn(int steps)
{
  int const low = minimum();
  int const span = maximum() - low + 1;
  int64_t target = int64_t(value()) + steps;
  if (m_wraps && span > 0)
    target = low + ((target - low) % span + span) % span;
  setValue(int(std::clamp<int64_t>(target, low, maximum())));
}

void QtThumbWheel::mousePressEvent(QMouseEvent* event)
{
  m_pressX = orientation() == Qt::Horizontal ? event->x() : event->y();
  m_pressValue = value();
  setSliderDown(true);
}

void QtThumbWheel::mouseMoveEvent(QMouseEvent* event)
{
  if (!isSliderDown())
    return;
  int const at = orientation() == Qt::Horizontal ? event->x() : event->y();
  int const target = m_pressValue + (at - m_pressX);
  Turn(target - value());
}

void QtThumbWheel::mouseReleaseEvent(QMouseEvent*)
{
  setSliderDown(false);
}

void QtThumbWheel::mouseDoubleClickEvent(QMouseEvent*)
{
  emit SignalDoubleClick();
}

void QtThumbWheel::wheelEvent(QWheelEvent* event)
{
  int const notches = event->angleDelta().y() / 120;
  Turn(notches * singleStep());
  event->accept();
}

void QtThumbWheel::keyPressEvent(QKeyEvent* event)
{
  switch (event->key())
  {
  case Qt::Key_Left:
  case Qt::Key_Down:
    Turn(-singleStep());
    return;
  case Qt::Key_Right:
  case Qt::Key_Up:
    Turn(singleStep());
    return;
  case Qt::Key_PageDown:
    Turn(-pageStep());
    return;
  case Qt::Key_PageUp:
    Turn(pageStep());
    return;
  default:
    QAbstractSlider::keyPressEvent(event);
  }
}

void QtThumbWheel::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QRect const r = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(r, palette().button());
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(r);
  // Ridges that move with the value, closer together towards the edges as on a drum.
  int const length = orientation() == Qt::Horizontal ? r.width() : r.height();
  for (int i = 0; i < 24; ++i)
  {
    double const angle = (i * 15 + value() % 15) * M_PI / 180.0;
    if (angle > M_PI)
      continue;
    int const pos = int((1.0 - std::cos(angle)) * 0.5 * length);
    if (orientation() == Qt::Horizontal)
      painter.drawLine(r.left() + pos, r.top() + 3, r.left() + pos, r.bottom() - 3);
    else
      painter.drawLine(r.left() + 3, r.top() + pos, r.right() - 3, r.top() + pos);
  }
}
