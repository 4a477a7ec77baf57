/*
 * Turns a left double click into SignalResetValueRequest and consumes the event; other buttons
 * keep QSlider's handling, and the value stays unchanged here.
 */
#include "platform/ambrel/TSlider.h"

#include <QMouseEvent>

TSlider::TSlider(QWidget* parent) : QSlider(parent) {}

TSlider::TSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void TSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
  {
    QSlider::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  Q_EMIT SignalResetValueRequest();
}
