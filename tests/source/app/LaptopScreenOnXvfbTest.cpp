// The main window at its first start on a laptop's screen (run by "LaptopScreen1280OnXvfb",
// "LaptopScreen1366OnXvfb" and "LaptopScreen1600OnXvfb" under xvfb-run on 1280x800, 1366x768 and
// 1600x1000 screens, without GL): the window lies inside the room the screen leaves free, the Master
// Section and the edit area's right edge are on the screen, every tool pane shows its whole content
// with its own scroll bars and the documents get the room the side panes leave at their minimum
// widths; a stored layout made on a larger screen fits too. Skipped on other platforms.
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/app/TVarneloApplication.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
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

// The widgets of a pane that are not the scrolled content of a list or a scroll area.
void CollectPaneWidgets(QWidget* widget, QList<QWidget*>& found)
{
  for (QWidget* const child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
  {
    if (child->isWindow() || !child->isVisible())
      continue;
    found << child;
    auto* const area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area || child != area->viewport())
      CollectPaneWidgets(child, found);
  }
}

// Each docked pane shows its right edge: its parts end inside it, and a pane that scrolls its
// content only does so up and down.
void ExpectPanesShowTheirRightEdge(TMainWorkspace const& window)
{
  for (QDockWidget* const dock : window.findChildren<QDockWidget*>())
  {
    if (!dock->isVisible() || dock->isFloating())
      continue;
    SCOPED_TRACE(dock->objectName().toStdString());
    QRect const pane = GlobalRect(dock);
    QList<QWidget*> parts;
    CollectPaneWidgets(dock, parts);
    for (QWidget const* const part : parts)
    {
      QRect const place = GlobalRect(part);
      EXPECT_LE(place.right(), pane.right())
          << part->metaObject()->className() << " " << part->objectName().toStdString() << " ends at "
          << place.right();
    }
    if (auto* const scroll = dock->findChild<QScrollArea*>("m_masterSectionScroll"))
    {
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the Master Section scrolls sideways";
    }
  }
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
    ExpectPanesShowTheirRightEdge(harness.Window());
    EXPECT_FALSE(TMainWindowHarness::Screenshot("LaptopScreenOnXvfb-" + ScreenName() + ".png").isEmpty());
    {
      // The side panes at their minimum widths, the documents the rest.
      TMainWorkspace const& window = harness.Window();
      QDockWidget const* const browser = window.GetWindowManager().DockOf("FileBrowserWindow", false);
      QDockWidget const* const master = window.GetWindowManager().DockOf("MasterSectionWindow", false);
      ASSERT_TRUE(browser && master);
      EXPECT_EQ(browser->width(), browser->minimumSizeHint().width());
      EXPECT_EQ(master->width(), master->minimumSizeHint().width());
      EXPECT_GE(window.GetEditArea()->width(), window.GetEditArea()->minimumSizeHint().width());
    }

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
    ExpectPanesShowTheirRightEdge(harness.Window());
  }
  settings.remove(kGeneralWindowLayoutSetting);
}
