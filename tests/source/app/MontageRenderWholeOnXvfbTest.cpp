// A whole montage rendered along a user's path on a real X server (run by the test
// "MontageRenderWholeOnXvfb" under xvfb-run, without GL): a montage of two clips made from sox files
// with the program's own command; its last render settings render the whole montage to a named WAV
// without the Master Section. The user starts the render with Ctrl+Return and at once drags the
// second clip to the right: the montage is not held while its copy renders, the clip moves, and the
// file holds the montage as it was when the render started (sox finds it equal to its own mix of
// the two files at their places). The copy goes after the job. The screenshot
// MontageRenderWholeOnXvfb.png keeps the window with the moved clip. Skipped elsewhere.
#include "platform/ambrel/TFilePlacement.h"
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

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MontageRenderWholeOnXvfb, TheMontageRendersFromItsCopyWhileTheUserMovesAClip)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 20);
  ASSERT_EQ(paths.size(), 2);
  QString const output = QDir(folder.path()).filePath("rendered");
  ASSERT_TRUE(QDir().mkpath(output));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TShownMontage const made(harness, paths, QStringLiteral("Whole"));
  TMontage* const montage = made.montage;
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TMontageView* const view = made.view;
  ASSERT_TRUE(view);
  montage->DeselectAllClips();
  std::vector<TClip*> const clips = montage->GetClips();
  for (TClip const* clip : clips)
    ASSERT_EQ(clip->m_manualFadeIn + clip->m_manualFadeOut, 0) << clip->m_name.toStdString();
  frame_t const starts[2] = {clips[0]->m_start, clips[1]->m_start};
  frame_t const end = std::max(clips[0]->m_end, clips[1]->m_end) + 1;

  TRenderSettingsScope const settingsScope;
  WholeWaveRenderSettings(output, QStringLiteral("whole"));
  ASSERT_TRUE(montage->GetOptions().m_rod);

  TTrackArea* const area = view->GetTrackArea();
  TClipView const* shown = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clips[1])) != nullptr; }));
  QPoint const from = TMainWindowHarness::OffTheLevelLine(shown->GetRect());
  TClipView const* firstShown = nullptr;
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return (firstShown = area->FindClipView(clips[0])) != nullptr; }));
  // A click on the first clip puts the keys into the montage window.
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] {
         return TMainWindowHarness::ClickOn(area, TMainWindowHarness::OffTheLevelLine(firstShown->GetRect()));
       },
       [&] { return clips[0]->IsSelected(); }},
  }));
  TMessageRecorder answers(0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));
  harness.Press(Qt::Key_Return, Qt::ControlModifier);
  // The copy renders: the montage is free for the user's move.
  EXPECT_FALSE(montage->IsBeingProcessed());
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(area, from, from + QPoint(120, 0)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clips[1]->m_start > starts[1]; }));
  QString const rendered = QDir(output).filePath("whole.wav");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return QFileInfo::exists(rendered) && montage->GetActiveRenderCopy() == nullptr; }));
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('|').toStdString();
  EXPECT_FALSE(montage->IsBeingProcessed());

  // sox's mix of the two files where the clips were when the render started.
  QStringList mix{"-m"};
  for (int i = 0; i < 2; ++i)
  {
    QString const padded = QDir(folder.path()).filePath(QString("padded%1.wav").arg(i));
    ASSERT_EQ(0, QProcess::execute("sox", {paths[i], padded, "pad", QString("%1s").arg(starts[i])}));
    mix << "-v"
        << "1" << padded;
  }
  QString const reference = QDir(folder.path()).filePath("reference.wav");
  ASSERT_EQ(0, QProcess::execute("sox", QStringList{"-D"} << mix << "-b"
                                                          << "16" << reference << "trim"
                                                          << "0s" << QString("%1s").arg(end)));
  EXPECT_EQ("-inf", SoxDifferencePeak(reference, rendered).toStdString());
  QProcess soxi;
  soxi.start("soxi", {"-s", rendered});
  soxi.waitForFinished(30000);
  EXPECT_EQ(QString::number(end), QString::fromUtf8(soxi.readAllStandardOutput()).trimmed());
  TMainWindowHarness::Screenshot("MontageRenderWholeOnXvfb.png");
}
