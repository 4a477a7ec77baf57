// The document area split from a tab group on a real X server (run by the test "TabGroupSplitOnXvfb"
// under xvfb-run, without GL): with two audio files open the user opens their tab group's center
// button menu and chooses "Split Vertically" or "Split Horizontally": the edit area holds a second,
// empty tab group below or to the right of the first one, as the widgets' geometry shows. The
// screenshots TabGroupSplitOnXvfb-vertical.png and TabGroupSplitOnXvfb-horizontal.png keep the area.
// Skipped on other platforms.
#include "support/MainWindowHarness.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct TSplitCase
{
  char const* command;
  char const* text;
  bool stacked; // the new group below the old one, else to its right
};

QRect GlobalRect(QWidget const* widget)
{
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

class TabGroupSplitOnXvfb : public testing::TestWithParam<TSplitCase>
{
};
} // namespace

TEST_P(TabGroupSplitOnXvfb, TheGroupsMenuSplitsItIntoTwoGroups)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TSplitCase const& row = GetParam();
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"left.wav", "right.wav"}, 2, 1);
  ASSERT_EQ(files.size(), 2);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TFileTabGroup* const group = harness.OpenFiles(files);
  ASSERT_NE(group, nullptr);
  TEditArea* const area = harness.Window().GetEditArea();
  QList<TFileTabGroup*> const before = area->findChildren<TFileTabGroup*>();

  // The group's center button, seen, opens its menu; the command is chosen there with the mouse. The
  // menu runs a loop of its own, so the steps go on from the event loop.
  QToolButton* const button = group->CenterButton();
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(button));
  QMenu* const menu = button->menu();
  ASSERT_NE(menu, nullptr);
  QAction* chosen = nullptr;
  for (QAction* const action : menu->actions())
    if (action->objectName() == QLatin1String(row.command))
      chosen = action;
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->text(), QString::fromLatin1(row.text));
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[button] { return TMainWindowHarness::ClickOn(button); }, [menu] { return menu->isVisible(); }},
       {[menu, chosen]
        {
          QPoint const at = menu->actionGeometry(chosen).center();
          return TMainWindowHarness::IsSeenAt(menu, at) ? TMainWindowHarness::ClickOn(menu, at)
                                                        : QStringList();
        },
        [&] {
          return !menu->isVisible() && area->findChildren<TFileTabGroup*>().size() == before.size() + 1;
        }}}));

  TFileTabGroup* added = nullptr;
  for (TFileTabGroup* const candidate : area->findChildren<TFileTabGroup*>())
    if (!before.contains(candidate))
      added = candidate;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->count(), 0);
  EXPECT_EQ(group->count(), 2);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return added->isVisible() && !added->size().isEmpty(); }));
  QRect const old = GlobalRect(group);
  QRect const made = GlobalRect(added);
  if (row.stacked)
  {
    EXPECT_GE(made.top(), old.bottom())
        << "old " << old.top() << ".." << old.bottom() << " new " << made.top();
    EXPECT_EQ(made.left(), old.left());
  }
  else
  {
    EXPECT_GE(made.left(), old.right())
        << "old " << old.left() << ".." << old.right() << " new " << made.left();
    EXPECT_EQ(made.top(), old.top());
  }
  harness.Window().repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(
                   QStringLiteral("TabGroupSplitOnXvfb-%1.png").arg(row.stacked ? "vertical" : "horizontal"))
                   .isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Directions, TabGroupSplitOnXvfb,
                         testing::Values(TSplitCase{"ActSplitVertically", "Split Vertically", true},
                                         TSplitCase{"ActSplitHorizontally", "Split Horizontally", false}));
