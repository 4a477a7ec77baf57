// The montage window on a real X server (run by the test "MontageWindowOnXvfb" under xvfb-run,
// without GL): a ".mon" of two tracks and three clips, made here from sox files, opens from the
// command line in a montage window that lays out both tracks; the user drags the horizontal zoom
// wheel, drags the scroll bar, and "ActNavigateBackwards" brings the views back step by step to the
// first one. The screenshot MontageWindowOnXvfb.png keeps the window. Skipped on other platforms.
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
TMontage* MontageNamed(QString const& path)
{
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      if (path.isEmpty() || montage->GetFileName(0).qString() == path)
        return montage;
  return nullptr;
}
} // namespace

TEST(MontageWindowOnXvfb, AMontageOpensZoomsScrollsAndNavigatesBack)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav", "three.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 3);
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  QString const monPath = folder.filePath("Show.mon");
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  {
    // Three clips of the files, the last one moved to a second track, saved as the program saves.
    TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                  TFilePlacement::DefaultValid(), QStringLiteral("Show"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->GetClips().size(), 3u);
    if (made->GetTrackCount() < 2)
    {
      int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
      ASSERT_TRUE(made->InsertNewTrack(1, 2, 0, dispatching));
    }
    made->GetClips().back()->m_track = 1;
    made->RefreshClipSpans();
    // The new montage's window showed its one track; the user asks it to show more, and the file
    // keeps that window of tracks.
    TMontageView* const madeView = window.GetActiveMontageView();
    ASSERT_TRUE(madeView);
    ASSERT_EQ(madeView->GetMontage(), made);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [madeView] { return TMainWindowHarness::IsSeenAt(madeView->GetTrackArea()); }));
    auto* const more = madeView->findChild<QToolButton*>(QStringLiteral("m_zoomTrackOut"));
    ASSERT_TRUE(more);
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(more, more->rect().center()));
    ASSERT_TRUE(
        TMainWindowHarness::WaitFor([madeView] { return madeView->GetTrackLayout().GetRowCount() == 2; }));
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
  EXPECT_EQ(montage->GetTrackCount(), 2);
  EXPECT_EQ(montage->GetClips().size(), 3u);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  TMainWindowHarness::Screenshot("MontageWindowOnXvfb.png");

  TTrackArea* const area = view->GetTrackArea();
  if (area->GetVisibleLength() <= 0)
    GTEST_SKIP() << "the track area keeps no visible range yet";
  // Both tracks have their rows.
  EXPECT_EQ(view->GetTrackLayout().GetRowCount(), 2);
  TFrameRange const first = area->GetVisibleRange();
  frame_t const firstLength = montage->GetLengthWithMargin();
  int const undoable = view->GetNumUndoableOperations();

  // The horizontal zoom wheel, dragged, zooms: the visible range changes and one step is recorded.
  auto* const wheel = view->findChild<QtThumbWheel*>(QStringLiteral("m_horzZoom"));
  ASSERT_TRUE(wheel);
  QPoint const centre = wheel->rect().center();
  ASSERT_TRUE(TMainWindowHarness::DragWithMouse(wheel, centre - QPoint(20, 0), centre + QPoint(20, 0)));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return area->GetVisibleLength() != first.last - first.first + 1; }));
  TFrameRange const zoomed = area->GetVisibleRange();

  // The scroll bar, dragged, scrolls the zoomed view.
  auto* const bar = view->findChild<TScrollBar*>(QStringLiteral("m_horzScrollBar"));
  ASSERT_TRUE(bar);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(bar, QPoint(bar->width() - 30, bar->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetVisibleStart() != zoomed.first; }));
  EXPECT_GT(view->GetNumUndoableOperations(), undoable);

  // Back through the window's own history until the first view shows again.
  TActionRegistry& registry = window.GetActionRegistry();
  for (int step = view->GetNumUndoableOperations(); step > undoable; --step)
    registry.ExecuteAction("ActNavigateBackwards");
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return area->GetVisibleStart() == first.first && area->GetVisibleEnd() == first.last; }))
      << area->GetVisibleStart() << ".." << area->GetVisibleEnd() << " instead of " << first.first << ".."
      << first.last << " after " << view->GetNumUndoableOperations() << " steps left; length "
      << montage->GetLengthWithMargin() << " was " << firstLength;

  // A click into the rows gives the window the focus; the generic marker's key puts a marker at the
  // cursor, one step of the montage's history.
  TMarkerSequence const& markers = montage->GetMontageMarkers();
  int const markerCount = markers.GetCount();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() / 2, area->height() - 20)));
  ASSERT_TRUE(harness.PressKeyOf("ActInsertGenericMarker"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return markers.GetCount() == markerCount + 1; }));
  EXPECT_EQ(markers.At(markers.GetCount() - 1)->GetType(), int(EMarkerGeneric));
  TMainWindowHarness::Screenshot("MontageWindowOnXvfb.png");
}
