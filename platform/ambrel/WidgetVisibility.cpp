/*
 * Accepts a non-null widget that is visible or not itself hidden.
 */
#include "platform/ambrel/WidgetVisibility.h"

#include <QWidget>

bool IsWidgetVisibleOrPotentiallyVisible(QWidget const* widget)
{
  return widget && (widget->isVisible() || !widget->isHidden());
}
