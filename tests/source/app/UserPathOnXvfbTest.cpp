// A user's path through the main window on a real X server (run by the test "UserPathOnXvfb" under
// xvfb-run, without GL): the menu bar shows File, Tool Windows, Workspace and Help; "Tool Windows"
// opens (a screenshot keeps it); a cut in a WAV made by sox is undone and redone with the Undo and
// Redo keys; File > Exit quits. Skipped on other platforms.
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/app/TVarneloApplication.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/support/FileSegments.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Waits for what the X server and the window manager do in their own time; the bound only ends a
// broken run.
bool WaitFor(std::function<bool()> const& condition)
{
  QDeadlineTimer const deadline(60000);
  while (!condition())
  {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

QAction* MenuNamed(QMenuBar* bar, QString const& title)
{
  for (QAction* action : bar->actions())
    if (action->text() == title)
      return action;
  return nullptr;
}

void PressKeys(QWidget* target, QKeySequence const& keys)
{
  for (int i = 0; i < keys.count(); ++i)
    QTest::keyClick(target, Qt::Key(keys[i] & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(keys[i] & Qt::KeyboardModifierMask));
}
} // namespace

TEST(UserPathOnXvfb, MenusUndoRedoAndExit)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  auto* workspace = new TMainWorkspace;
  workspace->resize(900, 600);
  workspace->show();
  workspace->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == workspace; }));

  QMenuBar* const bar = workspace->menuBar();
  QStringList titles;
  for (QAction* menu : bar->actions())
    titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"File", "Tool Windows", "Workspace", "Help"}));

  // Tool Windows opens under the mouse.
  QAction* const toolWindows = MenuNamed(bar, "Tool Windows");
  ASSERT_NE(toolWindows, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(toolWindows).center());
  ASSERT_TRUE(WaitFor([&] { return toolWindows->menu()->isVisible(); }));
  QTest::qWait(200); // the popup's first paint
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  QString const shotFile = QDir::current().absoluteFilePath("UserPathOnXvfb.png");
  EXPECT_TRUE(shot.save(shotFile));
  std::printf("screenshot: %s\n", qPrintable(shotFile));
  QTest::keyClick(toolWindows->menu(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !toolWindows->menu()->isVisible(); }));

  // A WAV made by sox, cut, then undone and redone by keys.
  QTemporaryDir folder;
  QString const path = folder.filePath("sine.wav");
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "sine", "440"}),
            0);
  TFileSegmentFactory factory;
  IAudioFileSegmentFactory* const previous = GetSegmentFactory();
  SetSegmentFactory(&factory);
  {
    auto* file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), 0);
    auto wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
    ASSERT_EQ(wave->GetLength(), 44100);
    auto* view = new TWaveView(wave.get(), workspace);
    workspace->setCentralWidget(view);
    g_varneloApplication->ActivateView(view);
    view->setFocus();
    {
      TWaveUndoTransaction transaction(*wave, kUndoAudio, "Cut");
      for (TVirtualWave& channel : wave->GetChannels())
        channel.RemoveRange(0, 999);
      EXPECT_TRUE(transaction.Commit());
    }
    emit wave->SignalDataChanged();
    ASSERT_EQ(wave->GetLength(), 43100);
    PressKeys(view, QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(wave->GetLength(), 44100);
    QAction* const redo = workspace->GetActionRegistry().GetAction("ActRedo");
    ASSERT_FALSE(redo->shortcut().isEmpty()) << "an undone step makes Redo live";
    PressKeys(view, redo->shortcut());
    EXPECT_EQ(wave->GetLength(), 43100);
    g_varneloApplication->ActivateView(nullptr);
    delete view;
    wave.reset();
    if (file->GetUserCount() == 0)
      file->DeleteSelf();
  }
  SetSegmentFactory(previous);

  // File > Exit.
  QAction* const fileMenu = MenuNamed(bar, "File");
  ASSERT_NE(fileMenu, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu).center());
  QMenu* const file = fileMenu->menu();
  ASSERT_TRUE(WaitFor([&] { return file->isVisible(); }));
  QAction* const exitAction = workspace->GetActionRegistry().GetAction("ActExitApp");
  ASSERT_TRUE(file->actions().contains(exitAction));
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(exitAction).center());
  EXPECT_TRUE(WaitFor([] { return g_varneloApplication->IsQuitting(); }));
  delete workspace;
}

// The program as a user starts it with a file: menus, the transport bar, the file's tab in the edit
// area and the tool windows of the default layout; a tool window moved by the user stays where it
// was put across a restart. A screenshot of the whole screen is kept beside the test.
TEST(UserPathOnXvfb, StartWithAFileMoveAToolWindowRestart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("t.wav");
  ASSERT_EQ(QProcess::execute(
                "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "2", "sine", "440"}),
            0);
  g_app->GetAppSettings().GetSettings().remove(kGeneralWindowLayoutSetting);
  g_commandLineStartupSetup = 0;
  TFileSegmentFactory factory;
  IAudioFileSegmentFactory* const previous = GetSegmentFactory();
  SetSegmentFactory(&factory);
  {
    auto* workspace = new TMainWorkspace;
    workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    workspace->SetUpApplicationWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
    // "varnelo t.wav": the normal pass of the command line.
    g_varneloApplication->ProcessCommandLineTokens({path});
    TEditArea* const area = workspace->GetEditArea();
    QTabWidget* tabs = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
          for (TFileTabGroup* group : area->findChildren<TFileTabGroup*>())
            if (group->count() == 1)
              tabs = group;
          return tabs != nullptr;
        }));
    EXPECT_EQ(tabs->tabText(0), "t.wav");
    // The file's document is the active one, and the last of its kind.
    EXPECT_FALSE(workspace->IsActiveDocNotAudioFile());
    ASSERT_NE(workspace->GetLastDocumentOfKind("Wave"), nullptr);
    EXPECT_EQ(workspace->GetLastDocumentOfKind("Wave")->GetFileName().qString(), path);
    EXPECT_EQ(workspace->GetLastDocumentOfKind("AudioMontage"), nullptr);
    EXPECT_EQ(workspace->GetFocusedDocumentOfKind("NoSuchKind"), nullptr);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_GE(workspace->width(), 800) << "a real window, not a bar";
    EXPECT_FALSE(workspace->menuBar()->actions().isEmpty());
    EXPECT_NE(FindTransportBar(workspace), nullptr);
    TWindowManager& manager = workspace->GetWindowManager();
    for (char const* name : {"FileBrowserWindow", "MasterSectionWindow", "MarkersWindow"})
      EXPECT_TRUE(manager.DockOf(name, false) && manager.DockOf(name, false)->isVisible()) << name;
    EXPECT_EQ(manager.DockOf("FileBrowserWindow", false)->windowTitle(), "FILE BROWSER")
        << "a dock's title shows the tab title's words, not its colour tags";

    // The user moves the File Browser to the top.
    workspace->addDockWidget(Qt::TopDockWidgetArea, manager.DockOf("FileBrowserWindow", false));
    QTest::qWait(200); // the first paint of the new arrangement
    QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
    QString const shotFile = QDir::current().absoluteFilePath("UserPathOnXvfb-layout.png");
    EXPECT_TRUE(shot.save(shotFile));
    std::printf("screenshot: %s\n", qPrintable(shotFile));
    workspace->close();
    EXPECT_FALSE(workspace->isVisible());
    for (TDocument* const document : GetProject().GetDocuments())
      GetProject().CloseView(GetViewsOf(document).value(0));
    delete workspace;
  }
  {
    auto* workspace = new TMainWorkspace;
    workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    workspace->SetUpApplicationWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
    QDockWidget* const browser = workspace->GetWindowManager().DockOf("FileBrowserWindow", false);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(workspace->dockWidgetArea(browser), Qt::TopDockWidgetArea);
    EXPECT_TRUE(browser->isVisible());
    delete workspace;
  }
  QCoreApplication::processEvents();
  SetSegmentFactory(previous);
}
