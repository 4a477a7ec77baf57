// The montage envelope gestures and fade commands on a real X server (run by the test
// "MontageEnvelopesOnXvfb" under xvfb-run, without GL): in a montage window of three clips made from
// sox files, all three selected, the user holds Alt and drags the second clip's fade-out junction with
// the real mouse; every selected clip's fade-out follows as one undo step that gives the state before
// and, redone, the state after. Then every fade shape command of the main window's registry runs on
// the focused clip, each one undo step that restores exactly. The screenshot
// MontageEnvelopesOnXvfb.png keeps the window while the junction is dragged. Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
} // namespace

TEST(MontageEnvelopesOnXvfb, TheUserDragsAFadeJunctionOverThreeClipsAndRunsEveryShapeCommand)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  TFileNameList files;
  for (char const* name : {"one.wav", "two.wav", "three.wav"})
  {
    QString const path = folder.filePath(QString::fromLatin1(name));
    ASSERT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "3", "sine", "440"}),
              0);
    files.Append(new TFileName(path));
  }
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("Envelopes"));
  ASSERT_TRUE(montage);
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 3u);
  // Level envelopes with fade-outs of half a second, so that the junction lies well inside each clip.
  for (TClip* clip : clips)
  {
    clip->EnsureLevelEnvelope(false, false);
    clip->SetFadeOutLength(22050, true, nullptr, 4);
    montage->SelectClip(clip, false, true, false);
  }
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  area->SetRange({0, 10 * 44100}, true, false);
  area->UpdateClipViews();

  // 1. Alt-drag of the second clip's fade-out junction a quarter of a second to the left.
  TClip* const second = clips[1];
  TClipView const* secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  int const levelIndex = second->m_envelopes.IndexOf(second->m_envelopes.FindLevelEnvelope(true));
  ASSERT_GE(levelIndex, 0) << second->m_envelopes.Count();
  TClipEnvelope const& level = second->m_envelopes[levelIndex];
  ASSERT_GE(level.FindFadePointIndex(true), 0);
  QPoint const junction =
      EnvelopePointPixel(*area, *secondView, *second, level, level.FindFadePointIndex(true)) + QPoint(0, 1);
  ASSERT_EQ(area->HitTest(junction, false, Qt::AltModifier).tool, 12);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, junction));
  QPoint const target = junction - QPoint(area->LengthToPixels(11025), 0);
  std::vector<frame_t> fadesBefore;
  for (TClip* clip : clips)
    fadesBefore.push_back(clip->GetFadeOutLength());
  TMontageState const before = Snapshot(*montage);
  QStringList steps{"keydown", "alt"};
  steps << TMainWindowHarness::MouseMoveTo(area, junction) << "mousedown"
        << "1" << TMainWindowHarness::MouseMoveTo(area, junction - QPoint(12, 0))
        << TMainWindowHarness::MouseMoveTo(area, (junction + target) / 2)
        << TMainWindowHarness::MouseMoveTo(area, target);
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return second->GetFadeOutLength() > fadesBefore[1] + 5000; }));
  TMainWindowHarness::Screenshot("MontageEnvelopesOnXvfb.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1", "keyup", "alt"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  frame_t const grown = second->GetFadeOutLength() - fadesBefore[1];
  EXPECT_NEAR(double(grown), 11025.0, double(area->PixelsToLength(3)));
  for (size_t k = 0; k < clips.size(); ++k)
    EXPECT_EQ(clips[k]->GetFadeOutLength() - fadesBefore[k], grown) << k;
  TMontageState const after = Snapshot(*montage);
  ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(*montage) == before);
  ASSERT_TRUE(montage->GetHistory().RedoOperation(1));
  EXPECT_TRUE(Snapshot(*montage) == after);

  // 2. Every shape command on the focused clip, each one step that undoes exactly.
  montage->SetFocusedClip(second, false);
  // From linear fades, so that each command below changes the shape.
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActClipFadeInLinear"));
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActClipFadeOutLinear"));
  for (char const* direction : {"In", "Out"})
    for (char const* shape : {"Sinus", "SqRoot", "Sinusoid", "Exp", "ExpPlus", "Log", "Linear"})
    {
      QByteArray const key = QByteArray("ActClipFade") + direction + shape;
      SCOPED_TRACE(key.constData());
      TMontageState const state = Snapshot(*montage);
      int const steps = montage->GetHistory().GetNumUndoableOperations();
      ASSERT_TRUE(window.GetActionRegistry().ExecuteAction(key));
      ASSERT_EQ(montage->GetHistory().GetNumUndoableOperations(), steps + 1);
      TMontageState const shaped = Snapshot(*montage);
      ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
      EXPECT_TRUE(Snapshot(*montage) == state);
      ASSERT_TRUE(montage->GetHistory().RedoOperation(1));
      EXPECT_TRUE(Snapshot(*montage) == shaped);
    }

  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}
