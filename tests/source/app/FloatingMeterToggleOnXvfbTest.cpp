// The floating-meter command follows its meter window on a real X server (run by the test
// "FloatingMeterToggleOnXvfb" under xvfb-run, without GL): a meter window taking part in the toggle
// floats beside the main window and "ActToggleFloatingMeters" is enabled; docked into the window
// manager's dock, it is the only meter window and none floats, so the command is disabled; floated
// again, enabled. The screenshot FloatingMeterToggleOnXvfb.png keeps the docked window. Skipped on
// other platforms.
#include "platform/ambrel/TPanelFrame.h"
#include "source/meters/ui/TMeterFrame.h"
#include "support/MainWindowHarness.h"

#include <QDockWidget>
#include <QMainWindow>
#include <gtest/gtest.h>

TEST(FloatingMeterToggleOnXvfb, DockingTheOnlyFloatingMeterWindowDisablesTheToggle)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  // A meter window that takes part in the toggle enters the list when it is made, before the main
  // window connects the list at start-up.
  auto* const meter = new TMeterFrame;
  meter->setObjectName(QStringLiteral("TestMeter"));
  meter->setMinimumSize(200, 120);
  auto* const frame = new TPanelFrame(meter);
  FloatingMeterList().append(meter);
  struct TLeaveList
  {
    TToolPanel* panel;
    ~TLeaveList() { FloatingMeterList().removeAll(panel); }
  } const leave{meter};
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QAction* const toggle = harness.Window().GetActionRegistry().Find("ActToggleFloatingMeters");
  ASSERT_NE(toggle, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([toggle] { return toggle->isEnabled(); }));

  // Docked: a dock of the main window holds the frame, which is no window of its own any more.
  QMainWindow& main = harness.Window().GetWindowManager().GetWindow();
  auto* const dock = new QDockWidget(QStringLiteral("Meter"), &main);
  main.addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->setWidget(frame);
  dock->show();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([frame] { return frame->isVisible() && !frame->isWindow(); }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([toggle] { return !toggle->isEnabled(); }));
  harness.Window().repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("FloatingMeterToggleOnXvfb.png")).isEmpty());

  // Floated again.
  dock->setWidget(nullptr);
  frame->setParent(nullptr, Qt::Window);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([toggle] { return toggle->isEnabled(); }));
  delete frame;
  delete dock;
}
