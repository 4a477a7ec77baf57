// The main window at its first start on a laptop's screen (run by "LaptopScreen1280OnXvfb" and
// "LaptopScreen1366OnXvfb" under xvfb-run on 1280x800 and 1366x768 screens, without GL): the window
// lies inside the room the screen leaves free, the Master Section and the edit area's right edge are
// on the screen; a stored layout made on a larger screen fits too. Skipped on other platforms.
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/app/TVarneloApplication.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>

namespace
{
// The global rectangle of a widget as it stands on the screen.
QRect GlobalRect(QWidget const* widget)
{
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString ScreenName()
{
  QSize const size = QGuiApplication::primaryScreen()->size();
  return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// What the user must see of the window on the screen's free room.
void ExpectWholeWindowOnScreen(TMainWindowHarness const& harness, char const* when)
{
  QRect const room = QGuiApplication::primaryScreen()->availableGeometry();
  TMainWorkspace const& window = harness.Window();
  EXPECT_TRUE(room.contains(window.frameGeometry())) << when << ": frame "
                                                     << qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(window.frameGeometry().x())
                                                                       .arg(window.frameGeometry().y())
                                                                       .arg(window.frameGeometry().width())
                                                                       .arg(window.frameGeometry().height()))
                                                     << " on " << room.width() << "x" << room.height();
  QDockWidget* const master = window.GetWindowManager().DockOf("MasterSectionWindow", false);
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->isVisible()) << when;
  EXPECT_TRUE(room.contains(GlobalRect(master))) << when << ": the Master Section";
  QRect const editArea = GlobalRect(window.GetEditArea());
  EXPECT_TRUE(room.contains(editArea)) << when << ": the edit area ends at " << editArea.right();
  EXPECT_GE(editArea.width(), 640) << when << ": the documents keep room to work in";
}
} // namespace

TEST(LaptopScreenOnXvfb, TheWindowFitsTheScreenAtFirstStartAndWithALargerStoredLayout)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QSettings& settings = g_app->GetAppSettings().GetSettings();
  settings.remove(kGeneralWindowLayoutSetting);
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ExpectWholeWindowOnScreen(harness, "first start");
    EXPECT_FALSE(TMainWindowHarness::Screenshot("LaptopScreenOnXvfb-" + ScreenName() + ".png").isEmpty());

    // The layout of a larger screen: the window and its side columns wider than this screen, kept
    // as the program keeps it at quit.
    TMainWorkspace& window = harness.Window();
    window.resize(2400, 1400);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.width() == 2400; }));
    TWindowManager& manager = window.GetWindowManager();
    window.resizeDocks(
        {manager.DockOf("FileBrowserWindow", false), manager.DockOf("MasterSectionWindow", false)},
        {900, 600}, Qt::Horizontal);
    window.StoreGeneralWindowLayout();
  }
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ExpectWholeWindowOnScreen(harness, "a larger stored layout");
  }
  settings.remove(kGeneralWindowLayoutSetting);
}
