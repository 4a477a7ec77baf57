/*
 * Sets up a flat tool button and turns mouse releases into click signals, the specific button's
 * first and the any-click signal last, each with a null registry.
 */
#include "platform/ambrel/TStatusBarLabel.h"
#include "platform/ambrel/TAmbrelImage.h"

#include <QMouseEvent>

TStatusBarLabel::TStatusBarLabel(QWidget* parent) : QToolButton(parent)
{
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(12, 12));
  setFocusPolicy(Qt::NoFocus);
}

void TStatusBarLabel::SetIcon(QIcon const& icon)
{
  setIcon(icon);
}

void TStatusBarLabel::SetIconByName(QString const& name)
{
  setIcon(LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(name)));
}

void TStatusBarLabel::mouseReleaseEvent(QMouseEvent* event)
{
  // Tested before the base handler, which can run slots of clicked() that resize the label. A
  // release outside counts as no click.
  bool const inside = rect().contains(event->pos());
  QToolButton::mouseReleaseEvent(event);
  if (!inside)
    return;
  if (event->button() == Qt::LeftButton)
    emit SignalLeftClick(nullptr);
  else if (event->button() == Qt::RightButton)
    emit SignalRightClick(nullptr);
  emit SignalAnyClick(nullptr);
}
