/*
 * Draws a slider's value as a pointer on a dial and turns left-button drags into slider positions.
 * A press stores the mouse position and the value, and each move is computed from that pair, not
 * from the previous move, so rounding does not add up. Range and signals stay with
 * QAbstractSlider.
 */
#include "platform/ambrel/TKnob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace
{
// The dial sweeps 270 degrees, from the lower left to the lower right.
constexpr double kStartDegrees = 225.0;
// Angles run counter-clockwise from three o'clock: the minimum points to 225, the middle to 225 -
// 135 = 90 (straight up), the maximum to -45.
constexpr double kSweepDegrees = 270.0;
// Pixels of mouse travel for the whole range.
constexpr int kDragPixels = 200;
} // namespace

TKnob::TKnob(QWidget* parent) : QAbstractSlider(parent)
{
  setFocusPolicy(Qt::WheelFocus);
}

QSize TKnob::sizeHint() const
{
  return QSize(28, 28);
}

void TKnob::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  int const side = std::min(width(), height()) - 2;
  QRectF const circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  QPalette const& colors = palette();
  painter.setPen(QPen(colors.color(QPalette::Dark), 1.0));
  painter.setBrush(colors.color(isEnabled() ? QPalette::Button : QPalette::Window));
  painter.drawEllipse(circle);

  int const span = maximum() - minimum();
  // An empty range would divide by zero; the pointer then rests at the start.
  double const fraction = span > 0 ? double(value() - minimum()) / span : 0.0;
  double const radians = (kStartDegrees - fraction * kSweepDegrees) * M_PI / 180.0;
  QPointF const centre = circle.center();
  double const radius = side / 2.0 - 3.0;
  // The sine is subtracted because widget y grows downwards.
  QPointF const tip(centre.x() + radius * std::cos(radians), centre.y() - radius * std::sin(radians));
  painter.setPen(QPen(colors.color(QPalette::Highlight), 2.0, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre, tip);
  if (hasFocus())
  {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void TKnob::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    QAbstractSlider::mousePressEvent(event);
    return;
  }
  m_dragging = true;
  m_pressPos = event->pos();
  m_pressValue = value();
  setSliderDown(true);
  event->accept();
}

void TKnob::mouseMoveEvent(QMouseEvent* event)
{
  if (!m_dragging)
  {
    QAbstractSlider::mouseMoveEvent(event);
    return;
  }
  QPoint const moved = event->pos() - m_pressPos;
  // Upward movement has a negative y, hence the minus. With a range of 0 to 100 pressed at 50,
  // going 30 right and 10 up gives 40 pixels, so 40 * 100 / 200 = 20 and position 70.
  // setSliderPosition clamps to the range.
  int const pixels = moved.x() - moved.y();
  int const span = maximum() - minimum();
  setSliderPosition(m_pressValue + int(std::lround(double(pixels) * span / kDragPixels)));
  event->accept();
}

void TKnob::mouseReleaseEvent(QMouseEvent* event)
{
  if (!m_dragging || event->button() != Qt::LeftButton)
  {
    QAbstractSlider::mouseReleaseEvent(event);
    return;
  }
  m_dragging = false;
  setSliderDown(false);
  event->accept();
}

void TKnob::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  // The base handler is not called, so the second press starts no drag.
  event->accept();
  Q_EMIT SignalResetRequested();
}
