/*
 * Draws a ribbed roller and turns mouse drags into slider values. A left press stores the starting
 * position and value; each move recomputes the value from that pair, passes it through Limited and
 * hands it to setValue; the release ends the drag. The press state, kept in m_pressAt and the base
 * class's slider-down flag, links the three handlers.
 */
#include "platform/ambrel/QtThumbWheel.h"

#include <algorithm>
#include <cstdint>

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace
{
// Pixels of drag per value step.
int const kPixelsPerStep = 3;
int const kRibs = 12;
} // namespace

QtThumbWheel::QtThumbWheel(QWidget* parent) : QtThumbWheel(Qt::Horizontal, parent) {}

QtThumbWheel::QtThumbWheel(Qt::Orientation orientation, QWidget* parent) : QAbstractSlider(parent)
{
  setOrientation(orientation);
  setFocusPolicy(Qt::NoFocus);
}

QSize QtThumbWheel::sizeHint() const
{
  return orientation() == Qt::Horizontal ? QSize(72, 16) : QSize(16, 72);
}

QSize QtThumbWheel::minimumSizeHint() const
{
  return orientation() == Qt::Horizontal ? QSize(24, 10) : QSize(10, 24);
}

int QtThumbWheel::AlongPosition(QPoint const& point) const
{
  // Up counts as forward on a vertical wheel, so y is negated and positions inside it are zero or
  // negative.
  return orientation() == Qt::Horizontal ? point.x() : -point.y();
}

void QtThumbWheel::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  // One pixel less each way, because drawRect with a one-pixel pen paints one pixel beyond the
  // rectangle's size.
  QRect const box = rect().adjusted(0, 0, -1, -1);
  QPalette const& colors = palette();
  painter.fillRect(box, colors.button());
  painter.setPen(colors.color(QPalette::Mid));
  painter.drawRect(box);
  int const length = orientation() == Qt::Horizontal ? box.width() : box.height();
  if (length < 4)
    return;
  // Ribs on a cylinder: their spacing shrinks towards the ends; they roll with the value.
  double const turn = double(value() - minimum()) / 4.0;
  painter.setPen(colors.color(isEnabled() ? QPalette::Dark : QPalette::Mid));
  for (int i = 0; i < kRibs; ++i)
  {
    // Four value steps move the ribs by one spacing; the remainder brings a rib that leaves one
    // end back at the other.
    double const angle = std::fmod((i + turn) * M_PI / kRibs, M_PI);
    // At a length of 71 and turn 0, ribs 0 and 1 land on 1 and 2, ribs 4 and 5 on 18 and 27.
    int const at = int(std::lround((1.0 - std::cos(angle)) / 2.0 * (length - 2))) + 1;
    if (orientation() == Qt::Horizontal)
      painter.drawLine(box.left() + at, box.top() + 2, box.left() + at, box.bottom() - 2);
    else
      painter.drawLine(box.left() + 2, box.top() + at, box.right() - 2, box.top() + at);
  }
}

void QtThumbWheel::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    event->ignore();
    return;
  }
  m_pressAt = AlongPosition(event->pos());
  m_pressValue = value();
  setSliderDown(true);
  event->accept();
}

int QtThumbWheel::Limited(int64_t target) const
{
  int const low = minimum();
  // Counted in 64 bits, since the full int range does not fit an int.
  int64_t const span = int64_t(maximum()) - low + 1;
  // The remainder is taken twice because % keeps the sign: in 0 to 359, 365 becomes 5 and -5
  // becomes 355.
  if (m_wraps && span > 0)
    target = low + ((target - low) % span + span) % span;
  return int(std::clamp<int64_t>(target, low, maximum()));
}

void QtThumbWheel::mouseMoveEvent(QMouseEvent* event)
{
  // Both tests are needed: a drag on a vertical wheel has a negative m_pressAt too, and only the
  // slider-down flag tells it from no drag.
  if (m_pressAt < 0 && !isSliderDown())
    return;
  // Measured from the press, not from the last move, so the pixels lost in the division do not add
  // up: 7 pixels give 2 steps.
  int const steps = (AlongPosition(event->pos()) - m_pressAt) / kPixelsPerStep;
  setValue(Limited(int64_t(m_pressValue) + int64_t(steps) * singleStep()));
  event->accept();
}

void QtThumbWheel::mouseReleaseEvent(QMouseEvent* event)
{
  m_pressAt = -1;
  setSliderDown(false);
  event->accept();
}

void QtThumbWheel::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Qt sends this event in place of the second press, so no drag starts here.
  emit SignalDoubleClick();
  event->accept();
}
