// The window mover drags its window by the watched widget with the left button only, from where the
// window was taken, and leaves every event to the widget it watches.
#include "platform/ambrel/TWindowMover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// Counting the presses shows whether the event filter lets them through to the widget it watches.
class TBar : public QWidget
{
public:
  using QWidget::QWidget;
  int presses = 0;

protected:
  void mousePressEvent(QMouseEvent* event) override
  {
    ++presses;
    QWidget::mousePressEvent(event);
  }
};

void Send(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  // The local position is worked out from the global one at each call, so it stays right after the
  // window has moved. For a move, button is NoButton and only buttons tells what is held.
  QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
} // namespace

TEST(TWindowMover, DragsTheWindowByTheWatchedWidgetWithTheLeftButton)
{
  QWidget window;
  window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  window.setGeometry(100, 100, 200, 100);
  TBar bar(&window);
  bar.setGeometry(0, 0, 200, 20);
  auto* const mover = new TWindowMover(&window, &window);
  bar.installEventFilter(mover);
  window.show();
  // The position is read after show() because the window may not be placed exactly where it was
  // asked to be.
  QPoint const start = window.frameGeometry().topLeft();
  // Five pixels in from the corner lies within the bar, which is 20 pixels high.
  QPoint const grip = start + QPoint(5, 5);

  Send(&bar, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(1, bar.presses) << "the bar still gets its press";
  EXPECT_TRUE(mover->IsDragging());
  // The mouse has gone (40, 30) from the grip, so the window must stand exactly that far from its
  // start.
  Send(&bar, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(start + QPoint(40, 30), window.frameGeometry().topLeft()) << "the grip stays under the mouse";
  Send(&bar, QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(start + QPoint(40, 30), window.frameGeometry().topLeft()) << "no button held: no move";
  Send(&bar, QEvent::MouseButtonRelease, grip + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(mover->IsDragging());
  // The left button counts as held here, yet the window stays: a new drag needs a new press.
  Send(&bar, QEvent::MouseMove, grip + QPoint(60, 60), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(start + QPoint(40, 30), window.frameGeometry().topLeft()) << "released: the drag is over";

  // The right button never takes the window.
  Send(&bar, QEvent::MouseButtonPress, grip, Qt::RightButton, Qt::RightButton);
  EXPECT_FALSE(mover->IsDragging());
}
