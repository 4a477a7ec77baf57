// The crossfade drag on a real X server (run by the test "MontageCrossfadeOnXvfb" under xvfb-run,
// without GL): in a montage window of two clips made from sox files that overlap by half a second,
// the user holds Shift and drags the crossfade region to the right with the real mouse; the
// crossfade grows around its centre by twice the frames moved, both fades follow, and the gesture is
// one undo step that restores the clips exactly. The screenshot MontageCrossfadeOnXvfb.png keeps the
// window during the drag. Skipped on other platforms.
#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
} // namespace

TEST(MontageCrossfadeOnXvfb, TheUserDragsACrossfadeRegionLongerAsOneUndoStep)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  bool const savedInfoLine = MontagePreferences().infoLine;
  MontagePreferences().infoLine = true;
  QTemporaryDir folder;
  TFileNameList files;
  for (char const* name : {"left.wav", "right.wav"})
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
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("Crossfade"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  TClip* first = montage->GetClips()[0];
  TClip* second = montage->GetClips()[1];
  if (first->m_start > second->m_start)
    std::swap(first, second);
  // The first clip plays its file's first two seconds, the second one its last two from half a second
  // before the first one's end, on the same track: an overlap of 22050 frames, and a second of audio
  // left on each side for a longer crossfade.
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    first->m_sourceEnd -= 44100;
    first->m_end -= 44100;
    second->m_track = first->m_track;
    second->m_sourceStart += 44100;
    second->m_start = first->m_end - 22049;
    second->m_end = second->m_start + second->m_sourceEnd - second->m_sourceStart;
    // Level envelopes with the montage's default fades, for the crossfade to set.
    for (TClip* clip : {first, second})
      clip->EnsureLevelEnvelope(true, false);
  }
  montage->UpdateEndPosition();
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  area->SetRange({0, 8 * 44100}, true, false);
  area->SetDirty(true);
  area->UpdateClipViews();
  TClipView const* secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);

  // Shift on the overlap is the crossfade region.
  frame_t const pressLength = first->m_end - second->m_start + 1;
  ASSERT_EQ(pressLength, 22050);
  QPoint const from(area->PositionToPixel(second->m_start + 11025), secondView->m_levelReference - 6);
  ASSERT_EQ(area->HitTest(from, false, Qt::ShiftModifier).tool, 20);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, from));
  int const pixels = 40;
  QPoint const to = from + QPoint(pixels, 0);
  frame_t const moved = area->PixelToPosition(to.x()) - area->PixelToPosition(from.x());
  TMontageState const before = Snapshot(*montage);
  QStringList steps{"keydown", "shift"};
  steps << TMainWindowHarness::MouseMoveTo(area, from) << "mousedown"
        << "1" << TMainWindowHarness::MouseMoveTo(area, from + QPoint(12, 0))
        << TMainWindowHarness::MouseMoveTo(area, from + QPoint(pixels / 2, 0))
        << TMainWindowHarness::MouseMoveTo(area, to);
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return first->m_end - second->m_start + 1 > pressLength; }));
  TMainWindowHarness::Screenshot("MontageCrossfadeOnXvfb.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1", "keyup", "shift"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));

  // Twice the frames moved, both edges alike around the centre, both fades the new crossfade.
  frame_t const length = first->m_end - second->m_start + 1;
  EXPECT_EQ(length, pressLength + 2 * moved);
  EXPECT_EQ(first->GetFadeOutLength(), length);
  EXPECT_EQ(second->GetFadeInLength(), length);
  EXPECT_EQ(first->m_end - first->m_start, first->m_sourceEnd - first->m_sourceStart);
  EXPECT_EQ(second->m_end - second->m_start, second->m_sourceEnd - second->m_sourceStart);
  EXPECT_EQ(montage->GetHistory().FirstUndoableOperation()->GetShortDescription().toStdString(),
            "Crossfade clips");
  TMontageState const after = Snapshot(*montage);
  ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(*montage) == before) << "one undo restores exactly";
  ASSERT_TRUE(montage->GetHistory().RedoOperation(1));
  EXPECT_TRUE(Snapshot(*montage) == after);

  MontagePreferences().infoLine = savedInfoLine;
  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}
