// TDrag: the framework's side of drag and drop: the drop action a target registered for the drag
// under way (the copy or move its last move accepted), read back at the drop. Main thread only.
#pragma once

#include <Qt>

class QDropEvent;

class TDrag
{
public:
  static void RegisterDropAction(Qt::DropAction action);
  // 1 copies, 2 moves: the action registered for the drag, else the event's own.
  static int DropAction(QDropEvent const& event);
  static void ClearDropAction();
};
