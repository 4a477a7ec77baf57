/*
 * Sets up a QToolButton whose frame shows only under the mouse and whose text stays hidden.
 */
#include "platform/ambrel/TIconButton.h"

TIconButton::TIconButton(QWidget* parent) : QToolButton(parent)
{
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}
