/*
 * Turns the mouse events of the watched widgets into moves of the target: a press stores the grip
 * offset, which later moves subtract until a release or double click ends the drag.
 */
#include "platform/ambrel/TWindowMover.h"

#include <QMouseEvent>
#include <QWidget>

TWindowMover::TWindowMover(QObject* parent, QWidget* target) : QObject(parent), m_target(target) {}

bool TWindowMover::eventFilter(QObject* watched, QEvent* event)
{
  if (!m_target)
    return QObject::eventFilter(watched, event);
  switch (event->type())
  {
  case QEvent::MouseButtonPress:
  {
    auto const* const mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton)
    {
      m_dragging = true;
      // A press at (110, 60) on a frame at (100, 50) stores (10, 10); the mouse at (150, 90) then
      // puts the frame at (140, 80).
      m_offset = mouse->globalPos() - m_target->frameGeometry().topLeft();
    }
    break;
  }
  case QEvent::MouseMove:
  {
    auto const* const mouse = static_cast<QMouseEvent*>(event);
    if (m_dragging && (mouse->buttons() & Qt::LeftButton))
      m_target->move(mouse->globalPos() - m_offset);
    break;
  }
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
    m_dragging = false;
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}
