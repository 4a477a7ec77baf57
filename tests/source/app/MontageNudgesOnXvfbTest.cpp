// Nudges in the program's montage window on a real X server (run by the test "MontageNudgesOnXvfb"
// under xvfb-run, without GL): a montage of two clips made from sox files with the program's own
// command and a marker. The user clicks a clip in the montage window; a controller then chooses each
// nudge target in turn (the clip, its right and left edge, its fade-in and fade-out, the marker) and
// turns its knob three times, as the remote nudge parameter does. Each run of nudges is one undo step
// and Ctrl+Z takes the montage back to its first state field by field. The screenshot
// MontageNudgesOnXvfb.png keeps the window before the undoing. Skipped elsewhere.
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MontageNudgesOnXvfb, EachRunOfNudgesIsOneStepAndCtrlZGoesBackToTheStart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 2);
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));

  // The second clip gets its default fades; a marker lies in the first clip.
  TClip* const clip = montage->GetClips().back();
  clip->EnsureLevelEnvelope(true, false);
  clip->UpdateManualFadeIn();
  clip->UpdateManualFadeOut();
  ASSERT_GT(clip->GetFadeInLength(), 0);
  ASSERT_TRUE(montage->InsertMarkerAt(44100 / 2, EMarkerGeneric, QStringLiteral("nudged")));
  TMarker* marker = nullptr;
  for (TMarker* const each : montage->GetMontageMarkers())
    if (each->GetName() == QLatin1String("nudged"))
      marker = each;
  ASSERT_NE(marker, nullptr);
  montage->DeselectAllClips();

  // The user clicks the clip in the montage window: it is selected and focused.
  TTrackArea* const area = view->GetTrackArea();
  TClipView const* shown = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clip)) != nullptr; }));
  ASSERT_TRUE(
      TMainWindowHarness::ClickWithMouse(area, TMainWindowHarness::OffTheLevelLine(shown->GetRect())));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clip->IsSelected(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));
  montage->SetFocusedClip(clip);

  TChiefOperator& history = montage->GetHistory();
  int const firstSteps = history.GetNumUndoableOperations();
  std::vector<montage_test::TMontageState> states{montage_test::Snapshot(*montage)};
  struct TRun
  {
    char const* name;
    int target;
    double x;
    frame_t frames;
  };
  // What each run moves, and by how much: 441 frames a step at 44100 Hz with the default options.
  auto const moved = [&](int target)
  {
    switch (target)
    {
    case 1:
    case 2:
      return clip->m_start;
    case 3:
      return clip->m_end;
    case 4:
      return clip->GetFadeInLength();
    case 5:
      return clip->GetFadeOutLength();
    default:
      return marker->GetPosition();
    }
  };
  for (TRun const& run :
       {TRun{"clip", 1, 1.0, 1323}, TRun{"right edge", 3, -1.0, -1323}, TRun{"left edge", 2, 1.0, 1323},
        TRun{"fade-in", 4, 1.0, 1323}, TRun{"fade-out", 5, -1.0, 1323}, TRun{"marker", 10, -1.0, -1323}})
  {
    SCOPED_TRACE(run.name);
    if (run.target == 10)
      montage->SetFocusedMarker(marker);
    else
      montage->SetNudgeTarget(run.target, true);
    ASSERT_EQ(montage->GetNudgeTarget(), run.target);
    frame_t const before = moved(run.target);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(montage->NudgeFromRemote(1, montage->GetNudgeTarget(), run.x)) << i;
    EXPECT_EQ(moved(run.target), before + run.frames);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return history.GetNumUndoableOperations() == firstSteps + int(states.size()); }));
    states.push_back(montage_test::Snapshot(*montage));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(area); }));
  TMainWindowHarness::Screenshot("MontageNudgesOnXvfb.png");

  for (size_t i = states.size() - 1; i > 0; --i)
  {
    harness.Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return history.GetNumUndoableOperations() == firstSteps + int(i) - 1; }))
        << "undo " << i;
    EXPECT_TRUE(montage_test::Snapshot(*montage) == states[i - 1]) << "after undoing step " << i;
  }
}
