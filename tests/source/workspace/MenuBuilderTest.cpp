// Menus built from the registered tables, walked against their rows: every row in its place, a row
// whose action the registry lacks left out, developer items only with the developer interface.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// True for a row that opens a level: the rows after it belong to it until a row with a null name
// closes it. The name is tested first because a closing row is never a level, whatever its flags
// hold.
bool IsLevel(TMenuSeed const& row)
{
  int const kind = row.flags & kMenuKindMask;
  return row.name && (kind == kMenuBar || kind == kMenu || kind == kSubMenu);
}

// Reads the global flag at the time of the call, so a walk has to run under the same g_developerUi
// value the menu was built with.
bool Shown(TMenuSeed const& row)
{
  return g_developerUi || !(row.flags & kMenuDeveloperItem);
}

// Compares the entries of a built menu with the rows of its level; returns the row after the level.
TMenuSeed const* Walk(TMenuSeed const* level, QList<QAction*> const& entries, TActionRegistry& registry,
                      QByteArray const& path)
{
  // Counts only the rows that should have produced an entry, so it runs behind the row pointer
  // wherever a row is left out.
  int index = 0;
  TMenuSeed const* row = level + 1;
  while (row->name)
  {
    QByteArray const name(row->name);
    SCOPED_TRACE((path + '/' + name).constData());
    if (IsLevel(*row))
    {
      if (!Shown(*row))
      {
        // Skip the hidden level.
        int depth = 0;
        // A level adds one, a closing row takes one away, other rows count nothing. For a submenu,
        // an item and the closing row, depth goes 1, 1, 0, and row ends just past the closing row,
        // with nested levels skipped whole.
        do
        {
          depth += IsLevel(*row) ? 1 : (!row->name ? -1 : 0);
          ++row;
        } while (depth > 0);
        continue;
      }
      EXPECT_LT(index, entries.size());
      // EXPECT_LT only records the failure, so the return keeps the index in range. The returned
      // row is at least one past the level, so the callers still advance.
      if (index >= entries.size())
        return row;
      QMenu* const sub = entries[index++]->menu();
      EXPECT_NE(sub, nullptr);
      if (!sub)
        return row;
      EXPECT_EQ(sub->objectName().toLatin1(), name);
      // Titles are looked up by the full path, such as bar/menu, while the actions below are
      // looked up by the bare name. A level without a seed must have an empty title.
      TActionSeed const* title = FindActionSeed(path + '/' + name);
      EXPECT_EQ(sub->title(), title ? SeedText(title->text) : QString());
      row = Walk(row, sub->actions(), registry, path + '/' + name);
      continue;
    }
    bool const separator = (row->flags & kMenuKindMask) == kMenuSeparator;
    QAction* const expected = separator ? nullptr : registry.GetAction(name);
    // A separator is expected whatever its developer flag. An action row needs both a registered
    // action and visibility; otherwise it takes no entry and index stays put.
    if (separator || (expected && Shown(*row)))
    {
      EXPECT_LT(index, entries.size());
      if (index < entries.size())
      {
        QAction* const entry = entries[index++];
        if (separator)
        {
          EXPECT_TRUE(entry->isSeparator());
          EXPECT_EQ(entry->objectName().toLatin1(), name);
        }
        else
        {
          EXPECT_EQ(entry, expected);
        }
      }
    }
    ++row;
  }
  // Catches surplus entries at the end of the menu, which the row by row comparison can't see.
  EXPECT_EQ(index, entries.size()) << path.constData();
  return row + 1;
}

// Every top-level entry of every table, built and walked.
void WalkAll(TActionRegistry& registry)
{
  for (TMenuSeed const* table : GetMenuSeedTables())
    for (TMenuSeed const* row = table; row->name;)
    {
      QByteArray const name(row->name);
      if ((row->flags & kMenuKindMask) == kMenuBar)
      {
        // Built without a parent, so the unique_ptr is the sole owner.
        std::unique_ptr<QMenuBar> bar(TMenuCommandBarBuilder::CreateMenuBar(name, registry, nullptr));
        EXPECT_NE(bar, nullptr) << name.constData();
        row = Walk(row, bar->actions(), registry, name);
      }
      else
      {
        std::unique_ptr<QMenu> menu(TMenuCommandBarBuilder::BuildMenu(name, registry, nullptr));
        EXPECT_NE(menu, nullptr) << name.constData();
        // A menu built from a top-level row has no title; the one built by path in the test below
        // has.
        EXPECT_TRUE(menu->title().isEmpty()) << name.constData();
        row = Walk(row, menu->actions(), registry, name);
      }
    }
}
} // namespace

TEST(MenuBuilderTest, EveryMenuFollowsItsRows)
{
  auto workspace = std::make_unique<TMainWorkspace>();
  TActionRegistry& registry = workspace->GetActionRegistry();
  g_developerUi = false;
  WalkAll(registry);
  g_developerUi = true;
  WalkAll(registry);
  // The flag is global to the process, so it is put back for the tests that follow.
  g_developerUi = false;

  std::unique_ptr<QMenu> rename(
      TMenuCommandBarBuilder::BuildMenu("MenuBarCdGrabbingWindow/MenuRename", registry, nullptr));
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->title(), QStringLiteral("Rename Tracks"));
  std::unique_ptr<QMenu> video(
      TMenuCommandBarBuilder::BuildMenu("MenuBarVideoGroup/MenuOptions", registry, nullptr));
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->actions().isEmpty());
  EXPECT_EQ(TMenuCommandBarBuilder::BuildMenu("MenuBarNoSuchWindow", registry, nullptr), nullptr);
}

TEST(MenuBuilderTest, TheMainWindowShowsItsMenusAndKeepsTheInvisibleOnes)
{
  auto workspace = std::make_unique<TMainWorkspace>();
  QStringList titles;
  for (QAction* menu : workspace->menuBar()->actions())
    titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"File", "Tool Windows", "Workspace", "Help"}));
  // The invisible menus' actions work through the window: the montage's fade defaults are there.
  EXPECT_TRUE(workspace->actions().contains(workspace->GetActionRegistry().GetAction("ActWhatsThis")));
  QMenu* const file = workspace->menuBar()->actions().first()->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().last(), workspace->GetActionRegistry().GetAction("ActExitApp"));

  // The start-up switch "DeveloperUi" brings the Tools menu.
  g_developerUi = true;
  // The flag is on only while the window is constructed; the titles are read after it is off
  // again.
  auto developer = std::make_unique<TMainWorkspace>();
  g_developerUi = false;
  titles.clear();
  for (QAction* menu : developer->menuBar()->actions())
    titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"File", "Tools", "Tool Windows", "Workspace", "Help"}));
}
