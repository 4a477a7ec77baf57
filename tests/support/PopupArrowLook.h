// The hint arrow a gesture shows, found as the user sees it: among the program's top-level windows.
#pragma once

#include "platform/ambrel/TPopupArrow.h"

#include <QApplication>
#include <QWidget>

namespace test_support
{
// The shown arrow other than one already known; null when none.
inline TPopupArrow* ShownArrow(TPopupArrow const* other = nullptr)
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* arrow = qobject_cast<TPopupArrow*>(widget); arrow && arrow != other)
      return arrow;
  return nullptr;
}
} // namespace test_support
