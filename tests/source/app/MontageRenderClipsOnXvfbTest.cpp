// The render of selected clips along a user's path on a real X server (run by the test
// "MontageRenderClipsOnXvfb" under xvfb-run, without GL): a montage of two clips made from sox files
// with the program's own command. The user clicks the first clip in the montage window and
// Ctrl-clicks the second, starts the render with Ctrl+Return while the montage's last render settings
// render its selected clips into files that replace them, chooses the output folder in the folder
// dialog and agrees to the list of files. Each clip renders to a Wave file that sox finds equal to its
// source, the files replace their clips in one undo step, the new clips end selected, and the
// ribbon's Undo gives the montage back field by field. The screenshot MontageRenderClipsOnXvfb.png
// keeps the window with the new clips. Skipped elsewhere.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/RenderSettings.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MontageRenderClipsOnXvfb, TwoSelectedClipsRenderToTheirSourcesAndAreReplacedInOneUndoStep)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 1);
  ASSERT_EQ(paths.size(), 2);
  QString const output = QDir(folder.path()).filePath("rendered");
  ASSERT_TRUE(QDir().mkpath(output));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  // The montage goes before the files it plays.
  TShownMontage const made(harness, paths, QStringLiteral("Render"));
  TMontage* const montage = made.montage;
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TMontageView* const view = made.view;
  ASSERT_TRUE(view);
  montage->DeselectAllClips();
  std::vector<TClip*> const clips = montage->GetClips();
  // Clips made from files play them whole, without fades: their renders are the files themselves.
  for (TClip const* clip : clips)
    ASSERT_EQ(clip->m_manualFadeIn + clip->m_manualFadeOut, 0) << clip->m_name.toStdString();
  montage_test::TMontageState const first = montage_test::Snapshot(*montage);
  TChiefOperator& history = montage->GetHistory();
  int const firstSteps = history.GetNumUndoableOperations();

  // The render page left the settings for selected clips, replaced by their files, the folder asked.
  TRenderSettingsScope const settingsScope;
  TRenderSettings& settings = GetRenderSettings(2);
  settings.rangeKind = TRenderSettings::ERangeEachClip;
  settings.formats = TAudioFileFormatSet(TAudioFileFormatConfig(TSamplePattern(0x8105, 2, true, 44100), 1));
  settings.folder = TFileName();
  settings.replaceClips = true;
  settings.bypassClipPlugins = false;
  settings.bypassEnvelopes = false;
  settings.openResult = false;

  // A click on the first clip, a Ctrl-click on the second.
  TTrackArea* const area = view->GetTrackArea();
  auto const clipAt = [&](TClip const* clip)
  {
    TClipView const* shown = nullptr;
    return TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clip)) != nullptr; })
               ? TMainWindowHarness::OffTheLevelLine(shown->GetRect())
               : QPoint(-1, -1);
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] { return TMainWindowHarness::ClickOn(area, clipAt(clips[0])); },
       [&] { return clips[0]->IsSelected() && montage->CountSelectedClips(-1) == 1; }},
      {[&]
       {
         return QStringList{"keydown", "ctrl"} + TMainWindowHarness::ClickOn(area, clipAt(clips[1])) +
                QStringList{"keyup", "ctrl"};
       },
       [&] { return montage->CountSelectedClips(-1) == 2; }},
  }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));

  // The folder dialog answers the output folder; the list of files is agreed to.
  int folderDialogs = 0;
  TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
      [&](QWidget*, QString const&, QString const&, QString const&, int mode, bool)
      {
        ++folderDialogs;
        return mode == 2 ? QStringList{output} : QStringList();
      });
  TMessageRecorder answers(0);
  harness.Press(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return history.GetNumUndoableOperations() == firstSteps + 1; }));
  TFileSelector::SetDialogRunner(previous);
  EXPECT_EQ(folderDialogs, 1);
  ASSERT_EQ(answers.texts.size(), 1) << answers.texts.join('|').toStdString();
  QStringList const rendered{QDir(output).filePath("one.wav"), QDir(output).filePath("two.wav")};
  EXPECT_TRUE(answers.texts[0].contains(rendered[0]) && answers.texts[0].contains(rendered[1]))
      << answers.texts[0].toStdString();
  EXPECT_EQ(history.GetUndoDescription(0), "Reset clips");

  std::vector<TClip*> const now = montage->GetClips();
  ASSERT_EQ(now.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
  {
    EXPECT_EQ("-inf", SoxDifferencePeak(paths[int(i)], rendered[int(i)]).toStdString());
    TClip const& clip = *now[i];
    EXPECT_TRUE(clip.IsSelected());
    EXPECT_EQ(clip.m_start, first.clips[i].start);
    EXPECT_EQ(clip.m_end, first.clips[i].end);
    EXPECT_EQ(clip.m_track, first.clips[i].track);
    auto const* wave = dynamic_cast<TWave const*>(clip.m_media);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(QFileInfo(wave->GetFileName(0).qString()).canonicalFilePath(),
              QFileInfo(rendered[int(i)]).canonicalFilePath());
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->FindClipView(now[1]) != nullptr; }));
  TMainWindowHarness::Screenshot("MontageRenderClipsOnXvfb.png");

  // The user clicks the ribbon's Undo button: the montage is back field by field.
  QAbstractButton* undo = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (undo = TMainWindowHarness::ShownButton(&window, "Undo")) && undo->isEnabled(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(undo));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return history.GetNumUndoableOperations() == firstSteps; }));
  EXPECT_TRUE(montage_test::Snapshot(*montage) == first) << montage_test::Snapshot(*montage) << "--\n"
                                                         << first;
}
