/*
 * Turns flat seed tables into Qt menus. A level row opens a bar, menu or sub-menu, a nameless end
 * row closes it, and a row with neither name nor flags ends the table. A top-level entry is looked
 * up by name, then MakeMenu and FillMenu call each other for nested levels, lengthening the path
 * that selects the titles. Actions are fetched from the registry while menus are filled, so they
 * must be there beforehand.
 */
#include "platform/ambrel/TMenuCommandBarBuilder.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/UserShortcuts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace
{
bool IsLevel(int flags)
{
  // The mask drops flags such as kMenuDeveloperItem, which can be combined with a kind.
  int const kind = flags & kMenuKindMask;
  return kind == kMenuBar || kind == kMenu || kind == kSubMenu;
}

// The row after the level that begins at row.
TMenuSeed const* SkipLevel(TMenuSeed const* row)
{
  // Must start on a level row. For the rows bar, menu, action, end, end the depth runs 1, 2, 2, 1,
  // 0, and the row after the second end is returned.
  int depth = 0;
  for (; row->name || row->flags; ++row)
  {
    if (row->name && IsLevel(row->flags))
      ++depth;
    else if (!row->name && (row->flags & kMenuKindMask) == kMenuEnd && --depth == 0)
      return row + 1;
  }
  // The table stopped before the level was closed; its last row also stops the callers' loops.
  return row;
}

bool Shown(TMenuSeed const& row)
{
  return g_developerUi || !(row.flags & kMenuDeveloperItem);
}

QString TitleOf(QByteArray const& path)
{
  TActionSeed const* seed = FindActionSeed(path);
  return seed ? SeedText(seed->text) : QString();
}

void FillMenu(QMenu* menu, TMenuSeed const* row, QByteArray const& path, TActionRegistry& registry);

// The menu of the level row below parent, titled by the seed of its path and filled.
QMenu* MakeMenu(TMenuSeed const* row, QByteArray const& path, TActionRegistry& registry, QWidget* parent)
{
  auto* menu = new QMenu(TitleOf(path), parent);
  menu->setObjectName(QString::fromLatin1(row->name));
  FillMenu(menu, row, path, registry);
  return menu;
}

// Fills menu with the rows of the level that begins at row (the level's own row).
void FillMenu(QMenu* menu, TMenuSeed const* row, QByteArray const& path, TActionRegistry& registry)
{
  for (TMenuSeed const* item = row + 1; item->name || item->flags;)
  {
    if (!item->name)
      break; // the level's end
    int const kind = item->flags & kMenuKindMask;
    if (IsLevel(item->flags))
    {
      if (Shown(*item))
        menu->addMenu(MakeMenu(item, path + '/' + item->name, registry, menu));
      // Skipped even when the level is not shown, since its rows would otherwise land in this
      // menu. MakeMenu does not report how far it read.
      item = SkipLevel(item);
      continue;
    }
    if (kind == kMenuSeparator)
    {
      QAction* separator = menu->addSeparator();
      separator->setObjectName(QString::fromLatin1(item->name));
    }
    else if (Shown(*item))
    {
      if (QAction* action = registry.GetAction(QByteArray(item->name)))
        menu->addAction(action);
    }
    ++item;
  }
}

// The row of the named menu below the top-level entry, following the path's parts.
TMenuSeed const* FindBelow(TMenuSeed const* level, QList<QByteArray> const& parts, int index)
{
  if (index == parts.size())
    return level;
  for (TMenuSeed const* item = level + 1; item->name;)
  {
    if (IsLevel(item->flags))
    {
      // The first match decides: if the rest of the path is not found below it, a later sibling of
      // the same name is not tried.
      if (parts[index] == item->name)
        return FindBelow(item, parts, index + 1);
      item = SkipLevel(item);
      continue;
    }
    ++item;
  }
  return nullptr;
}
} // namespace

TMenuSeed const* TMenuCommandBarBuilder::FindTopLevel(QByteArray const& name)
{
  for (TMenuSeed const* table : GetMenuSeedTables())
    for (TMenuSeed const* row = table; row->name || row->flags;)
    {
      // Rows outside a level are stepped over one by one. Whole levels are skipped below, so a
      // nested menu's name is not found here.
      if (!row->name || !IsLevel(row->flags))
      {
        ++row;
        continue;
      }
      if (name == row->name)
        return row;
      row = SkipLevel(row);
    }
  return nullptr;
}

QMenuBar* TMenuCommandBarBuilder::CreateMenuBar(QByteArray const& barName, TActionRegistry& registry,
                                                QWidget* parent)
{
  TMenuSeed const* bar = FindTopLevel(barName);
  // The name may also belong to a stand-alone menu, which cannot serve as a bar.
  if (!bar || (bar->flags & kMenuKindMask) != kMenuBar)
    return nullptr;
  auto* menuBar = new QMenuBar(parent);
  menuBar->setObjectName(QString::fromLatin1(barName));
  for (TMenuSeed const* item = bar + 1; item->name;)
  {
    if (IsLevel(item->flags))
    {
      if (Shown(*item))
        menuBar->addMenu(MakeMenu(item, barName + '/' + item->name, registry, menuBar));
      item = SkipLevel(item);
      continue;
    }
    // Actions and separators placed directly in the bar's level are passed over; the bar takes
    // menus alone.
    ++item;
  }
  return menuBar;
}

QMenu* TMenuCommandBarBuilder::BuildMenu(QByteArray const& name, TActionRegistry& registry, QWidget* parent)
{
  QList<QByteArray> const parts = name.split('/');
  TMenuSeed const* top = FindTopLevel(parts.first());
  if (!top)
    return nullptr;
  // For "MenuBarMain/MenuFile" top is the bar's row and the search starts at part 1, "MenuFile". A
  // name without a slash has one part, so top itself comes back.
  TMenuSeed const* level = FindBelow(top, parts, 1);
  if (!level || !Shown(*level))
    return nullptr;
  QMenu* const menu = MakeMenu(level, name, registry, parent);
  // Pop-up and invisible menus have no title.
  if (parts.size() == 1)
    menu->setTitle(QString());
  return menu;
}

namespace
{
// Calls act with every action row of the named top-level entry (with shownOnly, those shown now).
template<typename TAct> void ForEachActionRow(QByteArray const& name, bool shownOnly, TAct act)
{
  TMenuSeed const* row = TMenuCommandBarBuilder::FindTopLevel(name);
  if (!row)
    return;
  // The first pass meets the level's own row and raises depth to 1, which is why the test stands
  // at the end. The loop stops once the matching end row brings depth back to 0.
  int depth = 0;
  do
  {
    if (!row->name)
      --depth;
    else if (IsLevel(row->flags))
      ++depth;
    else if ((row->flags & kMenuKindMask) == 0 && (!shownOnly || Shown(*row)))
      act(QByteArray(row->name));
    ++row;
  } while (depth > 0);
}
} // namespace

void TMenuCommandBarBuilder::CreateMenuActions(QByteArray const& name, TActionRegistry& registry)
{
  // Lives until the function returns, so it spans the creation of all the actions.
  TUserShortcutBatch const batch;
  // Developer items get their actions too, whatever g_developerUi says; the flag is applied when
  // menus are built.
  ForEachActionRow(name, false,
                   [&registry](QByteArray const& action)
                   {
                     if (FindActionSeed(action))
                       registry.CreateAction(action);
                   });
}

QMenuBar* TMenuCommandBarBuilder::BuildMenus(QWidget* window, QByteArray const& barName,
                                             TMenuReferenceList const& references, TActionRegistry& registry)
{
  QMenuBar* bar = CreateMenuBar(barName, registry, window);
  // The main window takes ownership of the bar. When none was built, the window keeps the bar it
  // has.
  if (auto* mainWindow = qobject_cast<QMainWindow*>(window))
    if (bar)
      mainWindow->setMenuBar(bar);
  for (TMenuReference const& reference : references)
  {
    if (reference.flags & kMenuReferenceInvisible)
    {
      // Hidden: only the keys of its actions matter, and those work through the window.
      QList<QAction*> const present = window->actions();
      ForEachActionRow(reference.menuName, true,
                       [&](QByteArray const& name)
                       {
                         QAction* const action = registry.GetAction(name);
                         // An action the window already has keeps its place; adding it again would
                         // move it to the end.
                         if (action && !present.contains(action))
                           window->addAction(action);
                       });
    }
    else if (bar)
    {
      if (QMenu* menu = BuildMenu(reference.menuName, registry, window))
        bar->addMenu(menu);
    }
  }
  return bar;
}
