/*
 * Runs a drag out of a widget and keeps, in one process-wide value, the action a target registers
 * while the drag moves over it. ExecDrag clears that value first, RegisterDropAction sets it and
 * DropAction reads it at the drop. It stays set after ExecDrag returns, until the next drag or
 * ClearDropAction.
 */
#include "platform/ambrel/TDrag.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace
{
Qt::DropAction s_registered = Qt::IgnoreAction;
TDrag::TExecHook s_execHook;

// Opacity of a translucent picture: enough to recognise the waveform, enough to see the target.
double const c_translucentOpacity = 0.6;
} // namespace

TDragPicture::TDragPicture(QWidget* widget, QRect const& rect, int, bool translucent) : m_rect(rect)
{
  // The pixmap stays null here, which TDrag takes as a drag without a picture.
  if (!widget || rect.isEmpty())
    return;
  QPixmap const grabbed = widget->grab(rect);
  if (!translucent)
  {
    m_pixmap = grabbed;
    return;
  }
  m_pixmap = QPixmap(grabbed.size());
  // At ratio 2 a 100x50 rect grabs 200x100 pixels; without the same ratio the drawing would fill
  // only a quarter.
  m_pixmap.setDevicePixelRatio(grabbed.devicePixelRatio());
  m_pixmap.fill(Qt::transparent);
  QPainter painter(&m_pixmap);
  painter.setOpacity(c_translucentOpacity);
  painter.drawPixmap(0, 0, grabbed);
}

TDrag::TDrag(QWidget* source, QMimeData* data, TDragPicture const& picture, QPoint const& mouse)
    : m_drag(new QDrag(source))
{
  m_drag->setMimeData(data);
  if (!picture.GetPixmap().isNull())
  {
    m_drag->setPixmap(picture.GetPixmap());
    // Mouse (130, 45) with a rect at (100, 40) gives the hot spot (30, 5).
    m_drag->setHotSpot(mouse - picture.GetRect().topLeft());
  }
}

TDrag::~TDrag()
{
  // Null when the source already deleted the drag.
  delete m_drag.data();
}

void TDrag::SetDragCursor(QPixmap const& cursor, Qt::DropAction action)
{
  if (m_drag)
    m_drag->setDragCursor(cursor, action);
}

Qt::DropAction TDrag::ExecDrag(Qt::DropActions allowed, Qt::DropAction defaultAction)
{
  if (!m_drag)
    return Qt::IgnoreAction;
  ClearDropAction();
  if (s_execHook)
  {
    // The hook may start a nested loop too: keep it for the drag's length even if it is replaced.
    TExecHook const hook = s_execHook;
    return hook(*m_drag);
  }
  return m_drag->exec(allowed, defaultAction);
}

TDrag::TExecHook TDrag::SetExecHook(TExecHook hook)
{
  return std::exchange(s_execHook, std::move(hook));
}

void TDrag::RegisterDropAction(Qt::DropAction action)
{
  s_registered = action;
}

int TDrag::DropAction(QDropEvent const& event)
{
  Qt::DropAction const action = s_registered != Qt::IgnoreAction ? s_registered : event.dropAction();
  // Link and ignore count as a copy too.
  return action == Qt::MoveAction ? 2 : 1;
}

void TDrag::ClearDropAction()
{
  s_registered = Qt::IgnoreAction;
}
