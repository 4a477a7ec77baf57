// TWindowMover: drags a frameless window by the widgets it is installed on as event filter (its
// title bar): a left press remembers where the window was taken, each move with the left button held
// moves the window along. It never takes an event away from the widget it watches. Main thread.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

class TWindowMover : public QObject
{
  Q_OBJECT

public:
  // The target is the window that moves; the parent owns the mover.
  TWindowMover(QObject* parent, QWidget* target);

  bool IsDragging() const { return m_dragging; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> m_target;
  QPoint m_offset;
  bool m_dragging = false;
};
