// A user's path through the main window's commands on a real X server (run by the test
// "CommandsPathOnXvfb" under xvfb-run, without GL): two WAVs made by sox, with cue markers, open in
// one file group; "M 2" goes to the second marker, "F 2" shows the second tab, "D 3" brings the Edit
// tab forward, play-toggle plays and stops on the null device, "View Follows Cursor" twice returns
// to the steady view, and the file group's context menu (a screenshot keeps it) renames the group.
// Skipped on other platforms.
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "source/app/TVarneloApplication.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/FileSegments.h"
#include "source/markers/TMarkerSequence.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/CueWave.h"
#include "support/ProcessUntil.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
// What the X server, the window manager and the device do in their own time; the bound only ends a
// broken run.
template<typename TCondition> bool WaitFor(TCondition condition)
{
  return ProcessUntil(condition, 60000);
}

sf_count_t const kCues[] = {4410, 22050, 33075};

// A one-second stereo sine by sox, with three cue points.
bool MakeWaveWithCues(QTemporaryDir const& folder, QString const& name)
{
  QString const raw = folder.filePath("raw-" + name);
  return QProcess::execute(
             "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", raw, "synth", "1", "sine", "440"}) == 0 &&
         CopyWaveWithCues(raw, folder.filePath(name),
                          std::vector<sf_count_t>(std::begin(kCues), std::end(kCues)));
}

void Press(QWidget* window, Qt::Key letter, int number)
{
  QTest::keyClick(window, letter);
  QTest::keyClick(window, Qt::Key(Qt::Key_0 + number));
}

void SaveScreen(char const* name)
{
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  QString const file = QDir::current().absoluteFilePath(QString::fromLatin1(name));
  EXPECT_TRUE(shot.save(file));
  std::printf("screenshot: %s\n", qPrintable(file));
}
} // namespace

TEST(CommandsPathOnXvfb, ShortcutsPlaybackScrollModeAndFileGroupMenu)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(MakeWaveWithCues(folder, "one.wav"));
  ASSERT_TRUE(MakeWaveWithCues(folder, "two.wav"));
  int const savedScroll = g_waveDocumentOptions.scrollOnPlay;
  TFileSegmentFactory factory;
  IAudioFileSegmentFactory* const previous = GetSegmentFactory();
  SetSegmentFactory(&factory);
  auto* workspace = new TMainWorkspace;
  workspace->setAttribute(Qt::WA_DeleteOnClose, false);
  workspace->SetUpApplicationWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
  workspace->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == workspace; }));

  g_varneloApplication->ProcessCommandLineTokens({folder.filePath("one.wav"), folder.filePath("two.wav")});
  TFileTabGroup* tabs = nullptr;
  ASSERT_TRUE(WaitFor(
      [&]
      {
        for (TFileTabGroup* group : workspace->GetEditArea()->findChildren<TFileTabGroup*>())
          if (group->count() == 2)
            tabs = group;
        return tabs != nullptr;
      }));
  ASSERT_TRUE(WaitFor([] { return GetActiveAudioObject() != nullptr; }));
  // Opening moves the focus about; the keys go to the window once it is active again.
  workspace->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == workspace; }));
  // The user works in the file: its tab group becomes the active one.
  tabs->currentWidget()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return workspace->GetEditArea()->ActiveTabGroup() == tabs; }));

  // "F 1" and "F 2" show the tabs.
  Press(workspace, Qt::Key_F, 1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  Press(workspace, Qt::Key_F, 2);
  EXPECT_EQ(tabs->currentIndex(), 1);
  ASSERT_TRUE(WaitFor([&] { return GetActiveAudioObject() && tabs->tabText(1) == "two.wav"; }));
  TAudioObject* const wave = GetActiveAudioObject();
  ASSERT_NE(wave->GetMarkers(), nullptr);
  ASSERT_GE(wave->GetMarkers()->FindNthVisible(2) != nullptr, true) << "the cue points became markers";

  // "M 2" moves the cursor to the second marker.
  Press(workspace, Qt::Key_M, 2);
  EXPECT_EQ(wave->GetCursorPosition(), kCues[1]);

  // "D 3" brings the Edit group forward.
  TRibbonControl* const ribbon = workspace->GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  Press(workspace, Qt::Key_D, 3);
  EXPECT_EQ(TRibbonControl::GroupOfKey(ribbon->KeyOfSection(ribbon->CurrentSection())), 1);

  // Play-toggle plays the file through the null device, and stops it.
  TActionRegistry& registry = workspace->GetActionRegistry();
  ASSERT_TRUE(registry.TriggerAction("ActTogglePlayback"));
  EXPECT_TRUE(WaitFor([&] { return wave->IsBeingPlayed(); }));
  ASSERT_TRUE(registry.TriggerAction("ActTogglePlayback"));
  EXPECT_TRUE(WaitFor([&] { return !wave->IsBeingPlayed(); }));

  // "View Follows Cursor" twice comes back to the steady view.
  ASSERT_TRUE(registry.TriggerAction("ActImmobileView"));
  ASSERT_TRUE(registry.TriggerAction("ActViewFollowsCursor"));
  EXPECT_TRUE(registry.UpdateAction("ActViewFollowsCursor")->isChecked());
  ASSERT_TRUE(registry.TriggerAction("ActViewFollowsCursor"));
  EXPECT_TRUE(registry.UpdateAction("ActImmobileView")->isChecked());
  EXPECT_FALSE(registry.UpdateAction("ActViewFollowsCursor")->isChecked());

  // The file group's menu: its entries' states for a group of two outside files, then "Rename...".
  TProject& project = GetProject();
  TFileGroup* const group = project.GetActiveFileGroup();
  ASSERT_NE(group, nullptr);
  bool const alone = project.GetFileGroups().size() == 1;
  QStringList entries;
  QTimer::singleShot(
      0,
      [&]
      {
        ASSERT_TRUE(WaitFor([] { return qobject_cast<TMenu*>(QApplication::activePopupWidget()); }));
        auto* const menu = qobject_cast<TMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        menu->repaint();
        QCoreApplication::processEvents();
        SaveScreen("CommandsPathOnXvfb-filegroup.png");
        for (QAction* action : menu->actions())
          if (!action->isSeparator())
            entries << QStringLiteral("%1 %2").arg(action->isEnabled() ? 1 : 0).arg(action->text());
        for (QAction* action : menu->actions())
          if (action->text() == "Rename...")
            menu->setActiveAction(action);
        QTimer::singleShot(
            0,
            []
            {
              ASSERT_TRUE(
                  WaitFor([] { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); }));
              auto* const dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
              QLineEdit* const edit = dialog->findChild<QLineEdit*>();
              ASSERT_NE(edit, nullptr);
              edit->selectAll();
              QTest::keyClicks(edit, "Session");
              QTest::keyClick(edit, Qt::Key_Return);
            });
        QTest::keyClick(menu, Qt::Key_Return);
      });
  QPoint const at = tabs->mapToGlobal(QPoint(40, 10));
  project.ShowFileGroupContextMenu(tabs, group, at, true, nullptr);
  QString const removable = alone ? "0" : "1";
  EXPECT_EQ(
      entries.mid(0, 8),
      (QStringList{"0 Save Modified Files", "1 Close All Files", "1 Select Files to Close...",
                   "1 Set Temporary Files to Permanent Files", removable + " Close and Remove from Project",
                   removable + " Remove Other File Groups from Project", "1 Rename...",
                   "1 Export File Names..."}));
  EXPECT_EQ(group->GetName(), "Session");

  for (TDocument* const document : project.GetDocuments())
    project.CloseView(GetViewsOf(document).value(0));
  delete workspace;
  QCoreApplication::processEvents();
  StopKestroEngineThread();
  SetSegmentFactory(previous);
  g_waveDocumentOptions.scrollOnPlay = savedScroll;
}
