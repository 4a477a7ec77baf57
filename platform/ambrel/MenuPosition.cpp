/*
 * Works in global screen coordinates to place a button's menu, and completes the button's press
 * afterwards.
 */
#include "platform/ambrel/MenuPosition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint MenuPositionFor(QWidget const* button, QSize const& menuSize)
{
  QPoint const below = button->mapToGlobal(QPoint(0, button->height()));
  QScreen const* screen = button->screen();
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return below;
  QRect const area = screen->availableGeometry();
  // QRect's right() is the last pixel inside, hence the + 1. On an area from 0 to 1919, a menu 300
  // wide under a button at 1800 moves to 1920 - 300 = 1620.
  int x = std::min(below.x(), area.right() + 1 - menuSize.width());
  int y = below.y();
  // No room below: the menu opens above the button instead.
  if (y + menuSize.height() > area.bottom() + 1)
    y = button->mapToGlobal(QPoint(0, 0)).y() - menuSize.height();
  // Applied last, so a menu larger than the area keeps its top left corner visible.
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  return QPoint(x, y);
}

void SimulateMouseButtonRelease(QWidget* button, int mouseButton)
{
  if (!button)
    return;
  Qt::MouseButton const which = mouseButton == 2 ? Qt::RightButton : Qt::LeftButton;
  QPoint const inside(button->width() / 2, button->height() / 2);
  // The centre lies inside the button, and no button is listed as still held.
  QMouseEvent release(QEvent::MouseButtonRelease, inside, button->mapToGlobal(inside), which, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(button, &release);
}
