#pragma once

#include <QAction>
#include <QByteArray>
#include <QList>
#include <QMenu>

namespace test_support
{
// The entry with that data in the menu or its sub-menus, depth first in menu order. holder receives
// the menu it lies in; chain, when given, gets the menus from the outer one down to that menu put
// in front of what it holds.
inline QAction* MenuEntryWithData(QMenu* menu, QByteArray const& data, QMenu** holder = nullptr,
                                  QList<QMenu*>* chain = nullptr)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
  {
    QAction* found = nullptr;
    if (QMenu* const sub = action->menu())
      found = MenuEntryWithData(sub, data, holder, chain);
    else if (action->data().toByteArray() == data)
    {
      found = action;
      if (holder)
        *holder = menu;
    }
    if (found)
    {
      if (chain)
        chain->prepend(menu);
      return found;
    }
  }
  return nullptr;
}
} // namespace test_support
