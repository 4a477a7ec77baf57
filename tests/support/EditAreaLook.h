#pragma once

#include "platform/ambrel/TDockSite.h"

#include <QStackedWidget>
#include <QString>
#include <QWidget>

namespace test_support
{
// The dock site the edit area shows: the file group's tab groups in front.
inline TDockSite* ShownDockSite(QWidget const* editArea)
{
  auto const* const stack = editArea->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
  return stack ? qobject_cast<TDockSite*>(stack->currentWidget()) : nullptr;
}
} // namespace test_support
