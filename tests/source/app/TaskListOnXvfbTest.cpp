// The task list on a real X server (run by the test "TaskListOnXvfb" under xvfb-run): a long audio file
// rendered through the Master Section with the last settings shows its row in the main window's status
// bar; the user presses its Cancel with the mouse, the render ends, its row goes and no rendered file
// opens. The screenshot keeps the row before the cancel. Skipped on other platforms.
#include "platform/ambrel/TAbstractThreadController.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TTaskListWidget.h"
#include "platform/ambrel/TThreadControllerModel.h"
#include "source/documents/TWave.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(TaskListOnXvfb, ARenderShowsItsRowAndItsCancelEndsIt)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("long.wav");
  // Long enough that the render still runs when the user reaches Cancel.
  ASSERT_EQ(QProcess::execute("sox", {"-R", "-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth",
                                      "3600", "sine", "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TWave* const source = OpenWaveInFront(harness, path);
  ASSERT_NE(source, nullptr);
  TTaskListWidget* const list = harness.Window().findChild<TTaskListWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->Rows().empty());
  EXPECT_FALSE(list->isVisible());

  if (!MasterSection::TWindow::Instance())
  {
    ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActShowMasterSection"));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return MasterSection::TWindow::Instance() != nullptr; }));
  ASSERT_TRUE(MasterSection::TWindow::Instance()->GetActionRegistry().TriggerAction("ActMsRenderDirect"));

  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return list->Rows().size() == 1 && list->isVisible(); }));
  // The row goes with its task: a render that ended early leaves these null.
  QPointer<QToolButton> const cancel = list->Rows().front().cancel;
  QPointer<QLabel> const title = list->Rows().front().title;
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return cancel && cancel->isVisible() && cancel->isEnabled(); }));
  EXPECT_FALSE(title->text().isEmpty());
  EXPECT_TRUE(list->Rows().front().pause->isEnabled());
  TMainWindowHarness::Screenshot("TaskListOnXvfb.png");

  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(cancel));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return TThreadControllerModel::Instance().GetBackgroundTasks().isEmpty() &&
               !source->IsBeingProcessed();
      }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return list->Rows().empty() && !list->isVisible(); }));
  // A cancelled render opens nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(1, GetProject().GetDocuments().size());
}
