#include "platform/ambrel/TDrag.h"

#include <QDropEvent>

namespace
{
Qt::DropAction s_registered = Qt::IgnoreAction;
}

void TDrag::RegisterDropAction(Qt::DropAction action)
{
  s_registered = action;
}

int TDrag::DropAction(QDropEvent const& event)
{
  Qt::DropAction const action = s_registered != Qt::IgnoreAction ? s_registered : event.dropAction();
  return action == Qt::MoveAction ? 2 : 1;
}

void TDrag::ClearDropAction()
{
  s_registered = Qt::IgnoreAction;
}
