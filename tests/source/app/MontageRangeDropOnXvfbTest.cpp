// A range and a source slide into a montage on a real X server (run by the test
// "MontageRangeDropOnXvfb" under xvfb-run, without GL). The user selects a range in an audio file's
// window with the real mouse and drags the selection onto a montage track shown below it, or beside
// it where the montage's track area is narrow (about 200 pixels): the new clip plays that range of the
// file where the drop line showed, one undo step. A ".mon" whose lower band slides the source
// ("baa" 3), opened from the command line: the lower band of a clip dragged moves its source and
// keeps its place, one undo step. The screenshots MontageRangeDropOnXvfb.png and
// MontageRangeDropOnXvfb-narrow.png keep the window after the drops. Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;

TMontage* MontageNamed(QString const& path)
{
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      if (path.isEmpty() || montage->GetFileName(0).qString() == path)
        return montage;
  return nullptr;
}

// One undo gives the state before, one redo the state after.
::testing::AssertionResult UndoesAndRedoes(TMontage& montage, TMontageState const& before,
                                           TMontageState const& after)
{
  if (!montage.GetHistory().UndoOperation(1) || !(Snapshot(montage) == before))
    return ::testing::AssertionFailure() << "undo: " << Snapshot(montage);
  if (!montage.GetHistory().RedoOperation(1) || !(Snapshot(montage) == after))
    return ::testing::AssertionFailure() << "redo: " << Snapshot(montage);
  return ::testing::AssertionSuccess();
}

// The real mouse's moves through the points, as xdotool's arguments.
QStringList MovesThrough(QWidget const* widget, std::initializer_list<QPoint> points)
{
  QStringList steps;
  for (QPoint const& at : points)
    steps << TMainWindowHarness::MouseMoveTo(widget, at);
  return steps;
}

// The user drags a second of an audio file's waveform onto the first track of a montage shown in the
// other of the two tab groups that the layout command makes; the screenshot is kept under that name.
void DropsARangeOnATrack(char const* layoutCommand, QString const& screenshot)
{
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"bed.wav", "source.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 2);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  // A file group of two tab groups, as the workspace's "Two Tab Groups (Vertical)" makes it.
  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction(layoutCommand));
  TEditArea* const editArea = window.GetEditArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        int shown = 0;
        for (TFileTabGroup* group : editArea->findChildren<TFileTabGroup*>())
          shown += group->isVisible() ? 1 : 0;
        return shown == 2;
      }));
  TFileTabGroup* const fileTabs = harness.OpenFiles({paths[1]});
  ASSERT_TRUE(fileTabs);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_TRUE(wave);
  auto* const waveView = qobject_cast<TWaveView*>(g_waveSignaler.GetActiveView());
  ASSERT_TRUE(waveView);

  // The montage goes into the other tab group, so that both show at once.
  TFileTabGroup* montageTabs = nullptr;
  for (TFileTabGroup* group : editArea->findChildren<TFileTabGroup*>())
    if (group != fileTabs && group->isVisible())
      montageTabs = group;
  ASSERT_TRUE(montageTabs);
  ASSERT_TRUE(editArea->SetActiveTabGroup(montageTabs, true));
  TFileNameList files;
  files.Append(new TFileName(paths[0]));
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Ranges"));
  ASSERT_TRUE(montage);
  TDiscardedAtEnd const discard{montage};
  ASSERT_EQ(montage->GetClips().size(), 1u);
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  TWaveScene* const scene = waveView->GetMainScene();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return TMainWindowHarness::IsSeenAt(area) && TMainWindowHarness::IsSeenAt(scene) &&
               scene->GetZoom().m_factor != 0 && view->IsFullyInitialized();
      }));
  // Eight seconds across the montage's rows.
  area->SetRange({0, 8 * 44100}, true, false);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return area->GetVisibleRange().first == 0; }));
  area->UpdateClipViews();

  // The pane may still be taking its width from the montage beside it: the user aims once it stays
  // where it is, with the zoom that width gives.
  ASSERT_TRUE(TMainWindowHarness::IsStill(scene));
  // A second from half a second, across both channels (the inner halves of the lanes).
  int const y = scene->GetLayout().m_separatorY - 8;
  QPoint const from(scene->FrameToPixel(22050, 2), y);
  QPoint const to(scene->FrameToPixel(3 * 22050, 2), y);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(scene, from));
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(scene, to));
  auto selected = [&]
  {
    std::pair<frame_t, frame_t> const range = wave->GetSelection();
    // The mouse lands on pixels, and a narrow window has many frames to one.
    frame_t const slack = std::max<frame_t>(2205, frame_t(16 * scene->GetZoom().m_factor));
    return std::abs(range.first - 22050) < slack && std::abs(range.second - 3 * 22050) < slack &&
           wave->GetRawEditChannels() == 3;
  };
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(scene, from, to));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(selected))
      << wave->GetSelection().first << ".." << wave->GetSelection().second;
  std::pair<frame_t, frame_t> const selection = wave->GetSelection();
  // The user aims once the selection's press is no longer one a second press would double, at
  // controls that stay where they are.
  ASSERT_TRUE(TMainWindowHarness::AwaitSinglePress());
  ASSERT_TRUE(TMainWindowHarness::IsStill(scene) && TMainWindowHarness::IsStill(area));

  // Grabbed inside the selection and dropped on the track four seconds in. The whole gesture goes to
  // the server at once: the system drag runs its own loop from the first move past the drag
  // distance and takes the later moves and the release from the queue.
  QPoint const grab((from.x() + to.x()) / 2, y);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(scene, grab));
  TTrackRow const& row = view->GetTrackLayout().RowAt(0);
  QPoint const drop(area->PositionToPixel(4 * 44100), (row.top + row.bottom) / 2);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, drop));
  QPoint const dropInScene = scene->mapFromGlobal(area->mapToGlobal(drop));
  // Where the mouse lets go, in the montage's frames as the area shows them at the press.
  frame_t const dropAt = area->PixelToPosition(drop.x());
  int const widthAtPress = area->width();
  TMontageState const before = Snapshot(*montage);
  QStringList steps = TMainWindowHarness::MouseMoveTo(scene, grab);
  steps << "mousedown"
        << "1";
  steps << MovesThrough(scene,
                        {grab + QPoint(0, 12), grab + QPoint(0, 24), grab + (dropInScene - grab) / 3,
                         grab + (dropInScene - grab) * 2 / 3, dropInScene, dropInScene + QPoint(2, 0)});
  steps << "mouseup"
        << "1";
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 2; }));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  area->UpdateClipViews();
  area->repaint();
  scene->repaint();
  QCoreApplication::processEvents();
  TMainWindowHarness::Screenshot(screenshot);
  TClip const* const clip = montage->GetClips().back();
  EXPECT_EQ(clip->m_track, 0);
  // The clip plays the selected range of the file, at the drop's place within a few pixels' frames.
  EXPECT_EQ(clip->m_sourceStart, selection.first);
  EXPECT_EQ(clip->m_sourceEnd, selection.second);
  EXPECT_EQ(clip->m_end - clip->m_start, selection.second - selection.first);
  // Eight pixels: on a busy machine the side-by-side layout still changes the area's width while the
  // system drag runs, and the eight seconds spread over the new width move the frame under the
  // mouse by some pixels (six seen).
  EXPECT_NEAR(double(clip->m_start), double(dropAt), double(area->PixelsToLength(8)))
      << "area width at the press " << widthAtPress << ", now " << area->width() << ", visible from "
      << area->GetVisibleRange().first;
  ASSERT_TRUE(clip->m_media);
  TFileName name;
  clip->m_media->GetFileNames(&name, nullptr, nullptr, nullptr);
  EXPECT_EQ(name.qString(), paths[1]);
  TMontageState const after = Snapshot(*montage);
  EXPECT_TRUE(UndoesAndRedoes(*montage, before, after));
}

} // namespace

TEST(MontageRangeDropOnXvfb, ARangeDraggedFromAFileWindowBecomesAClipOfThatRange)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  DropsARangeOnATrack("ActNewFileGroupTwoTabGroupsVert", QStringLiteral("MontageRangeDropOnXvfb.png"));
}

TEST(MontageRangeDropOnXvfb, ARangeDroppedOnANarrowTrackAreaLandsUnderTheMouse)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  DropsARangeOnATrack("ActNewFileGroupTwoTabGroupsHorz", QStringLiteral("MontageRangeDropOnXvfb-narrow.png"));
}

TEST(MontageRangeDropOnXvfb, TheLowerBandSlidesTheSourceOfAClipInAMontageFile)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav"}, 2, 4);
  ASSERT_EQ(paths.size(), 1);
  QString const monPath = folder.filePath("Slide.mon");
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  {
    // One clip playing seconds 1 to 3 of the file, the lower band sliding the source, saved as the
    // program saves.
    TFileNameList files;
    files.Append(new TFileName(paths[0]));
    TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                  TFilePlacement::DefaultValid(), QStringLiteral("Slide"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetClips().size(), 1u);
    TClip* const clip = made->GetClips().front();
    clip->m_sourceStart = 44100;
    clip->m_sourceEnd = 3 * 44100 - 1;
    clip->m_end = clip->m_start + 2 * 44100 - 1;
    made->RefreshClipSpans();
    made->GetOptions().m_baa = 3;
    TFileName name(monPath);
    TSaveMode mode(1);
    ASSERT_TRUE(made->SaveToFile(nullptr, nullptr, name, mode, QString()));
    made->_SetChangedStatus(false);
    made->DeleteSelf();
    ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return MontageNamed(QString()) == nullptr; }));
  }

  ASSERT_TRUE(harness.OpenFiles({monPath}));
  TMontage* const montage = MontageNamed(monPath);
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetOptions().m_baa, 3);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::IsSeenAt(area) && view->IsFullyInitialized(); }));
  area->SetRange({0, 4 * 44100}, true, false);
  area->UpdateClipViews();

  TClip* const clip = montage->GetClips().front();
  TClipView const* const clipView = area->FindClipView(clip);
  ASSERT_TRUE(clipView);
  // The lower band, away from the name field in its middle.
  QPoint const band(clipView->m_right - clipView->Width() / 5, clipView->m_zoneBottom - 2);
  ASSERT_EQ(area->HitTest(band, false, Qt::NoModifier).tool, 3);
  frame_t const placeBefore = clip->m_start;
  frame_t const endBefore = clip->m_end;
  frame_t const sourceBefore = clip->m_sourceStart;
  TMontageState const before = Snapshot(*montage);
  // Dragged half a second to the left: the audio follows the mouse, later audio comes in.
  int const half = area->LengthToPixels(22050);
  QStringList steps = TMainWindowHarness::MouseMoveTo(area, band);
  steps << "mousedown"
        << "1"
        << MovesThrough(area, {band - QPoint(12, 0), band - QPoint(half / 2, 0), band - QPoint(half, 0)})
        << "mouseup"
        << "1";
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  EXPECT_EQ(clip->m_start, placeBefore);
  EXPECT_EQ(clip->m_end, endBefore);
  EXPECT_NEAR(double(clip->m_sourceStart - sourceBefore), 22050.0, double(area->PixelsToLength(3)));
  EXPECT_EQ(clip->m_sourceEnd - clip->m_sourceStart, endBefore - placeBefore);
  TMontageState const after = Snapshot(*montage);
  EXPECT_TRUE(UndoesAndRedoes(*montage, before, after));
}
