// The montage mouse gestures on a real X server (run by the test "MontageGesturesOnXvfb" under
// xvfb-run, without GL): in a montage window of three clips made from sox files, the user drags the
// second clip with the real mouse to the other track and one second later, trims its end, drags a
// copy of the first clip by its upper band onto the other track, and zooms with the rubber band
// (Control on an empty place). The mouse resting on a clip's name box shows the clip's effects; a click
// with the copy tool opens the clip's source. Each clip gesture is one undo step that gives the
// state before and, redone, the state after; the zoom goes back through the window's history. The
// screenshot MontageGesturesOnXvfb.png keeps the window while the move's hint shows. Skipped on other
// platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;

// Presses at from, moves through the middle to to and, unless told to wait, releases there.
bool Drag(QWidget const* widget, QPoint from, QPoint to, bool release = true)
{
  if (!TMainWindowHarness::IsSeenAt(widget, from))
    return false;
  QStringList steps = TMainWindowHarness::MouseMoveTo(widget, from);
  steps << "mousedown"
        << "1";
  // A first step past the drag distance towards the target.
  QPoint const step(to.x() < from.x() ? -12 : 12, 0);
  steps << TMainWindowHarness::MouseMoveTo(widget, from + step)
        << TMainWindowHarness::MouseMoveTo(widget, (from + to) / 2)
        << TMainWindowHarness::MouseMoveTo(widget, to);
  if (release)
    steps << "mouseup"
          << "1";
  return TMainWindowHarness::Xdo(steps);
}

// One undo gives the state before, one redo the state after.
::testing::AssertionResult UndoesAndRedoes(TMontage& montage, TMontageState const& before,
                                           TMontageState const& after)
{
  if (!montage.GetHistory().UndoOperation(1) || !(Snapshot(montage) == before))
    return ::testing::AssertionFailure() << "undo";
  if (!montage.GetHistory().RedoOperation(1) || !(Snapshot(montage) == after))
    return ::testing::AssertionFailure() << "redo";
  return ::testing::AssertionSuccess();
}
} // namespace

TEST(MontageGesturesOnXvfb, TheUserMovesTrimsCopiesAndZoomsWithTheMouse)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  bool const savedInfoLine = MontagePreferences().infoLine;
  MontagePreferences().infoLine = true;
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
      &files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), QStringLiteral("Gestures"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 3u);
  if (montage->GetTrackCount() < 2)
  {
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    ASSERT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
  }
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  auto* const more = view->findChild<QToolButton*>(QStringLiteral("m_zoomTrackOut"));
  ASSERT_TRUE(more);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(more, more->rect().center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->GetTrackLayout().GetRowCount() == 2; }));
  // The three clips of three seconds fill the view.
  area->SetRange({0, 12 * 44100}, true, false);
  area->UpdateClipViews();

  // 1. The second clip goes to the other track and one second later.
  TClip* const second = montage->GetClips()[1];
  frame_t const startBefore = second->m_start;
  TClipView const* secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  QPoint const grab(secondView->m_left + secondView->Width() / 2, secondView->m_levelReference - 6);
  TTrackRow const& otherRow = view->GetTrackLayout().RowAt(1);
  int const second1 = area->LengthToPixels(44100);
  QPoint const drop(grab.x() + second1, (otherRow.top + otherRow.bottom) / 2 - 6);
  TMontageState const beforeMove = Snapshot(*montage);
  ASSERT_TRUE(Drag(area, grab, drop, false));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [view]
      {
        for (QLabel const* label : view->findChildren<QLabel*>())
          if (label->isVisible() && label->text().contains(QLatin1String("Clip Start")))
            return true;
        return false;
      }));
  TMainWindowHarness::Screenshot("MontageGesturesOnXvfb.png");
  ASSERT_TRUE(TMainWindowHarness::Xdo({"mouseup", "1"}));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 1; }));
  EXPECT_EQ(second->m_track, 1);
  // Within a pixel's frames of one second later (the mouse lands on pixels), unless a magnet took it.
  EXPECT_NEAR(double(second->m_start - startBefore), 44100.0, double(area->PixelsToLength(3)));
  TMontageState const afterMove = Snapshot(*montage);
  EXPECT_TRUE(UndoesAndRedoes(*montage, beforeMove, afterMove));

  // 2. Its end is trimmed by half a second.
  area->UpdateClipViews();
  secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  frame_t const endBefore = second->m_end;
  QPoint const edge(secondView->m_fadeOutX, secondView->m_levelReference + 6);
  ASSERT_EQ(area->HitTest(edge, false, Qt::NoModifier).tool, 9);
  ASSERT_TRUE(Drag(area, edge, edge - QPoint(area->LengthToPixels(22050), 0)));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 2; }));
  EXPECT_LT(second->m_end, endBefore);
  EXPECT_EQ(second->m_end - second->m_start, second->m_sourceEnd - second->m_sourceStart);
  TMontageState const afterTrim = Snapshot(*montage);
  EXPECT_TRUE(UndoesAndRedoes(*montage, afterMove, afterTrim));

  // 3. The first clip's upper band copies: dragged onto the other track after the moved clip, the
  // copy lands there through the drag and drop of this program, one step.
  area->UpdateClipViews();
  TClip* const first = montage->GetClips()[0];
  TClipView const* firstView = area->FindClipView(first);
  ASSERT_TRUE(firstView);
  QPoint const band(firstView->m_left + firstView->Width() / 2, firstView->m_zoneTop + 2);
  ASSERT_EQ(area->HitTest(band, false, Qt::NoModifier).tool, 2);
  QPoint const target(area->PositionToPixel(second->m_end + 44100 / 2) + firstView->Width() / 2,
                      (otherRow.top + otherRow.bottom) / 2);
  ASSERT_LT(target.x(), area->width());
  // The whole gesture goes to the server at once: the system drag runs its own loop from the first
  // move past the drag distance and takes the later moves and the release from the queue.
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, band));
  QStringList copySteps = TMainWindowHarness::MouseMoveTo(area, band);
  copySteps << "mousedown"
            << "1";
  for (QPoint const& at : {band + QPoint(0, 12), band + QPoint(0, 24), band + (target - band) / 3,
                           band + (target - band) * 2 / 3, target, target + QPoint(2, 0)})
    copySteps << TMainWindowHarness::MouseMoveTo(area, at);
  copySteps << "mouseup"
            << "1";
  ASSERT_TRUE(TMainWindowHarness::Xdo(copySteps));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return montage->GetHistory().GetNumUndoableOperations() == 3; }));
  ASSERT_EQ(montage->GetClips().size(), 4u);
  TClip const* const copy = montage->GetClips()[3];
  EXPECT_EQ(copy->m_track, 1);
  EXPECT_GT(copy->m_start, second->m_end);
  EXPECT_EQ(copy->m_end - copy->m_start, first->m_end - first->m_start);
  EXPECT_EQ(copy->m_sourceStart, first->m_sourceStart);
  EXPECT_EQ(first->m_track, 0);
  TMontageState const afterCopy = Snapshot(*montage);
  EXPECT_TRUE(UndoesAndRedoes(*montage, afterTrim, afterCopy));

  // 4. Control on an empty place zooms to the rubber band; the window's history takes it back.
  TFrameRange const fitted = area->GetVisibleRange();
  TTrackRow const& firstRow = view->GetTrackLayout().RowAt(0);
  QPoint const corner(area->width() - 120, firstRow.top + 4);
  ASSERT_EQ(area->HitTest(corner, false, Qt::ControlModifier).zone, 8);
  QStringList steps{"keydown", "ctrl"};
  steps << TMainWindowHarness::MouseMoveTo(area, corner) << "mousedown"
        << "1" << TMainWindowHarness::MouseMoveTo(area, corner + QPoint(20, 20))
        << TMainWindowHarness::MouseMoveTo(area, corner + QPoint(80, 40)) << "mouseup"
        << "1"
        << "keyup"
        << "ctrl";
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetVisibleRange().first != fitted.first; }));
  EXPECT_LT(area->GetVisibleLength(), fitted.last - fitted.first + 1);
  EXPECT_TRUE(Snapshot(*montage) == afterCopy);
  window.GetActionRegistry().ExecuteAction("ActNavigateBackwards");
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetVisibleRange().first == fitted.first; }));

  MontagePreferences().infoLine = savedInfoLine;
  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}

TEST(MontageGesturesOnXvfb, TheNameBoxTellsTheEffectsAndACopyToolClickOpensTheSource)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 3);
  ASSERT_EQ(paths.size(), 2);
  TFileNameList files;
  for (QString const& path : paths)
    files.Append(new TFileName(path));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Sources"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 2u);
  montage->GetHistory().CleanupHistory(false);
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return TMainWindowHarness::IsSeenAt(area) && view->IsFullyInitialized(); }));
  area->SetRange({0, 8 * 44100}, true, false);
  area->UpdateClipViews();
  TMontageState const before = Snapshot(*montage);

  // 1. The mouse rests on the first clip's name box: the tip names the clip and its (no) effects.
  TClip* const first = montage->GetClips()[0];
  TClipView const* const firstView = area->FindClipView(first);
  ASSERT_TRUE(firstView);
  QPoint const nameBox = firstView->m_nameBox.center();
  ASSERT_EQ(area->HitTest(nameBox, false, Qt::NoModifier).tool, 11);
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(area, nameBox));
  QStringList steps = TMainWindowHarness::MouseMoveTo(area, nameBox + QPoint(-3, 0));
  steps << TMainWindowHarness::MouseMoveTo(area, nameBox);
  ASSERT_TRUE(TMainWindowHarness::Xdo(steps));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return QToolTip::isVisible() && QToolTip::text().contains(QLatin1String("No effect")); }));
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("<b>%1</b>").arg(first->m_name.toHtmlEscaped())))
      << QToolTip::text().toStdString();
  TMainWindowHarness::Screenshot("MontageEffectsTipOnXvfb.png");

  // 2. A click on the second clip's upper band (the copy tool) opens its file with the clip's source
  // selected; the montage keeps its clips and records nothing.
  TClip* const second = montage->GetClips()[1];
  TClipView const* const secondView = area->FindClipView(second);
  ASSERT_TRUE(secondView);
  QPoint const band(secondView->m_left + secondView->Width() / 3, secondView->m_zoneTop + 2);
  ASSERT_EQ(area->HitTest(band, false, Qt::NoModifier).tool, 2);
  montage->SetCursorPosition(second->m_start + 44100, false, BUserIntent);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, band));
  auto shownSource = [&]() -> TWave*
  {
    for (TDocument* const document : GetProject().GetDocuments())
      if (auto* const wave = qobject_cast<TWave*>(document))
        if (wave->GetFileName(0).qString() == paths[1] && wave->HasView())
          return wave;
    return nullptr;
  };
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return shownSource() != nullptr; })) << [&]
  {
    QStringList documents;
    for (TDocument* const document : GetProject().GetDocuments())
      if (auto* const wave = qobject_cast<TWave*>(document))
        documents << wave->GetFileName(0).qString() + (wave->HasView() ? " shown" : " hidden");
    return documents.join(", ").toStdString();
  }();
  TWave* const source = shownSource();
  EXPECT_EQ(source->GetSelection(), std::make_pair(second->m_sourceStart, second->m_sourceEnd));
  EXPECT_EQ(source->GetCursorPosition(), second->m_sourceStart + 44100);
  EXPECT_TRUE(Snapshot(*montage).clips == before.clips);
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);
  QCoreApplication::processEvents();
  TMainWindowHarness::Screenshot("MontageEditSourceOnXvfb.png");

  montage->_SetChangedStatus(false);
  montage->DeleteSelf();
}
