// TDrag: the framework's side of drag and drop: the drop action a target registered for the drag
// under way (the copy or move its last move accepted), read back at the drop; and a drag out of a
// widget, run through QDrag or, in tests, through a hook that stands for the system; deleted with
// deleteLater after the drop, since the drop's target may still read it. TDragPicture:
// the picture of part of a widget that a drag carries. Main thread only.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <Qt>

#include <functional>

class QDrag;
class QDropEvent;
class QMimeData;
class QWidget;

class TDragPicture
{
public:
  // The widget's pixels inside rect (widget coordinates, right and bottom edges excluded); style 0 is
  // the plain picture; translucent lets the drop target show through.
  TDragPicture(QWidget* widget, QRect const& rect, int style, bool translucent);

  QPixmap const& GetPixmap() const { return m_pixmap; }
  QRect const& GetRect() const { return m_rect; }

private:
  QPixmap m_pixmap;
  QRect m_rect;
};

class TDrag : public QObject
{
public:
  // The hook gets the prepared drag instead of the system and answers what the drop did.
  using TExecHook = std::function<Qt::DropAction(QDrag& drag)>;

  // Takes the mime data; the picture's hot spot is the mouse at source (widget coordinates).
  TDrag(QWidget* source, QMimeData* data, TDragPicture const& picture, QPoint const& mouse);
  ~TDrag() override;

  // Runs the drag until the drop is over (a nested event loop); the action the target took.
  Qt::DropAction ExecDrag(Qt::DropActions allowed, Qt::DropAction defaultAction);
  // The cursor the system shows while the drag would take that action.
  void SetDragCursor(QPixmap const& cursor, Qt::DropAction action);
  // Returns the previous hook; null puts the system back.
  static TExecHook SetExecHook(TExecHook hook);

  static void RegisterDropAction(Qt::DropAction action);
  // 1 copies, 2 moves: the action registered for the drag, else the event's own.
  static int DropAction(QDropEvent const& event);
  static void ClearDropAction();

private:
  // Qt parents it to the source, which may go first.
  QPointer<QDrag> m_drag;
};
