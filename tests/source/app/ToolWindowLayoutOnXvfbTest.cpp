// A tool window the user hides through the Tool Windows menu before quitting comes back, when the user
// shows it again after the restart, where it stood, and the menu's check marks follow what is shown:
// the real main window with a WAV made by sox, on a real X server without GL; screenshots of the menu
// before and after the restart and of the window stay in the test's working folder. Skipped on other
// platforms.
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// The entries of the Tool Windows menu and the windows they show.
std::vector<std::pair<char const*, char const*>> const kEntries = {
    {"ActShowMasterSection", "MasterSectionWindow"}, {"ActShowFileBrowser", "FileBrowserWindow"},
    {"ActShowMarkerControl", "MarkersWindow"},       {"ActShowMetaData", "MetaDataWindow"},
    {"ActShowClipList", "ClipListWindow"},           {"ActShowNotes", "NotesWindow"}};

// Opens the Tool Windows menu with the mouse, as a user does; null when it never showed.
QMenu* OpenToolWindowsMenu(TMainWorkspace& window)
{
  QMenuBar* const bar = window.menuBar();
  QAction* title = nullptr;
  for (QAction* action : bar->actions())
    if (action->text() == QLatin1String("Tool Windows"))
      title = action;
  if (!title || !title->menu())
    return nullptr;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  QMenu* const menu = title->menu();
  if (!TMainWindowHarness::WaitFor([&] { return menu->isVisible(); }))
    return nullptr;
  return menu;
}

// Each entry of the open menu is checked exactly when its window is shown.
void ExpectCheckMarksMatch(TMainWorkspace& window, QMenu& menu)
{
  TWindowManager& manager = window.GetWindowManager();
  for (auto const& entry : kEntries)
  {
    QAction* const action = window.GetActionRegistry().GetAction(entry.first);
    ASSERT_NE(action, nullptr) << entry.first;
    ASSERT_TRUE(menu.actions().contains(action)) << entry.first;
    QDockWidget* const dock = manager.DockOf(entry.second, false);
    bool const shown = dock && dock->isVisible();
    EXPECT_TRUE(action->isCheckable()) << entry.first;
    EXPECT_EQ(action->isChecked(), shown) << entry.first;
  }
}

// Clicks the entry in the open menu and waits for the menu to close.
bool ClickEntry(TMainWorkspace& window, QMenu& menu, char const* name)
{
  QAction* const action = window.GetActionRegistry().GetAction(name);
  if (!action || !action->isEnabled() || !menu.actions().contains(action))
    return false;
  QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
  return TMainWindowHarness::WaitFor([&] { return !menu.isVisible(); });
}
} // namespace

TEST(ToolWindowLayoutOnXvfb, AWindowHiddenAtQuitComesBackWhereItWas)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  // The Markers window is meaningful with an audio file open: the user works on one in both sessions.
  QTemporaryDir folder;
  QString const path = folder.filePath("t.wav");
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine", "440"}),
            0);
  // A first start: the default layout.
  g_app->GetAppSettings().GetSettings().remove(kGeneralWindowLayoutSetting);
  g_commandLineStartupSetup = 0;
  Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
  QRect place;
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    TMainWorkspace& window = harness.Window();
    ASSERT_NE(harness.OpenFiles({path}), nullptr);
    QDockWidget* const markers = window.GetWindowManager().DockOf("MarkersWindow", false);
    ASSERT_NE(markers, nullptr);
    ASSERT_TRUE(markers->isVisible());
    area = window.dockWidgetArea(markers);
    place = markers->geometry();
    QMenu* const menu = OpenToolWindowsMenu(window);
    ASSERT_NE(menu, nullptr);
    QTest::qWait(200); // the popup's first paint
    EXPECT_FALSE(TMainWindowHarness::Screenshot("ToolWindowLayoutOnXvfb-menu.png").isEmpty());
    ExpectCheckMarksMatch(window, *menu);
    ASSERT_TRUE(ClickEntry(window, *menu, "ActShowMarkerControl"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !markers->isVisible(); }));
    // The user quits with the Markers window hidden: the window closes and saves the layout.
  }
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    TMainWorkspace& window = harness.Window();
    ASSERT_NE(harness.OpenFiles({path}), nullptr);
    TWindowManager& manager = window.GetWindowManager();
    QDockWidget* const hidden = manager.DockOf("MarkersWindow", false);
    EXPECT_TRUE(!hidden || !hidden->isVisible());
    QMenu* menu = OpenToolWindowsMenu(window);
    ASSERT_NE(menu, nullptr);
    QTest::qWait(200); // the popup's first paint
    EXPECT_FALSE(TMainWindowHarness::Screenshot("ToolWindowLayoutOnXvfb-menu-restart.png").isEmpty());
    ExpectCheckMarksMatch(window, *menu);
    ASSERT_TRUE(ClickEntry(window, *menu, "ActShowMarkerControl"));
    QDockWidget* const markers = manager.DockOf("MarkersWindow", false);
    ASSERT_NE(markers, nullptr);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return markers->isVisible(); }));
    QTest::qWait(200); // the first paint of the arrangement
    EXPECT_EQ(window.dockWidgetArea(markers), area);
    EXPECT_EQ(markers->geometry(), place);
    EXPECT_FALSE(TMainWindowHarness::Screenshot("ToolWindowLayoutOnXvfb-restart.png").isEmpty());
    menu = OpenToolWindowsMenu(window);
    ASSERT_NE(menu, nullptr);
    ExpectCheckMarksMatch(window, *menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !menu->isVisible(); }));
  }
  g_app->GetAppSettings().GetSettings().remove(kGeneralWindowLayoutSetting);
}
