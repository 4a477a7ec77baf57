/*
 * Lays a child widget over the target, lets mouse events through to it, and deletes itself by
 * timer.
 */
#include "platform/ambrel/TEyeCatcher.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

TEyeCatcher::TEyeCatcher(QWidget* widget) : QWidget(widget)
{
  setObjectName("TEyeCatcher");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The size is taken once; a later resize of the widget is not followed.
  setGeometry(widget->rect());
}

bool TEyeCatcher::Run(QWidget* widget, bool addFrame, int milliseconds)
{
  if (!widget || !widget->isVisible() || !addFrame)
    return false;
  auto* catcher = new TEyeCatcher(widget);
  catcher->show();
  catcher->raise();
  QTimer::singleShot(std::max(milliseconds, 0), catcher, &QObject::deleteLater);
  return true;
}

void TEyeCatcher::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
  // The pen is 3 wide: at width 100 the vertical lines centre on 1 and 98 and stay inside.
  painter.drawRect(rect().adjusted(1, 1, -2, -2));
}
