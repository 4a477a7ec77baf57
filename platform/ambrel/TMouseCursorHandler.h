// TMouseCursorHandler: holds the mouse cursor a widget shows and sets it only when another one is
// asked for, so that a hover update on every move costs nothing while the cursor stays. The widget
// outlives it or not; a widget gone is left alone. Main thread only.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

class TMouseCursorHandler
{
public:
  explicit TMouseCursorHandler(QWidget* widget);

  // True when the widget got a different cursor.
  bool SetCursor(QCursor const& cursor);

  static bool IsSameCursor(QCursor const& a, QCursor const& b);

private:
  QPointer<QWidget> m_widget;
  QCursor m_cursor;
  bool m_set = false;
};
