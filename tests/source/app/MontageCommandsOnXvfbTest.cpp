// The montage window's commands along a user's path on a real X server (run by the test
// "MontageCommandsOnXvfb" under xvfb-run, without GL): a montage of three clips made from sox files
// with the program's own command, on two tracks. The user picks a clip in the Clip List and clicks it
// in the montage window, cuts it with Ctrl+X, focuses the other track with Tab and pastes it at the
// cursor with Ctrl+V, picks the pasted clip and clicks it, splits it with the ribbon's "Split", adds a
// mono track and solos it with O; each command is one undo step, and Ctrl+Z takes the montage back to
// its first state field by field. The screenshot MontageCommandsOnXvfb.png keeps the window before the
// undoing. Skipped elsewhere.
// Then the custom end cue point of a clip: the user switches it on in the ribbon's "Cue Point" menu,
// which opens the end offset dialog, types 1.5 s and clicks OK; the clip keeps 1500 ms without an undo
// step. The screenshot MontageEndCueOffsetOnXvfb.png keeps the dialog with the typed offset. The side
// windows are closed first: beside them the ribbon is too narrow for the section's "Clip" panel. Last,
// the "Envelope" section's "Zoom to Envelope Range" closes in on the clip; the screenshot
// MontageEnvelopeZoomOnXvfb.png.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TClipListControl.h"
#include "source/montage/ui/TEndCuePointOffset.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(MontageCommandsOnXvfb, CutPasteSplitAddAndSoloEachUndoBackToTheStart)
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
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 3u);
  // The montage goes before the files it plays.
  TDiscardedAtEnd const deleteMontage{montage};
  if (montage->GetTrackCount() < 2)
  {
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    ASSERT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  montage->SetCursorPosition(0);
  montage->SetFocusedTrack(0, true);
  montage->DeselectAllClips();
  montage_test::TMontageState const first = montage_test::Snapshot(*montage);
  TChiefOperator& history = montage->GetHistory();
  int const firstSteps = history.GetNumUndoableOperations();

  // The Clip List (Alt+L) in front; a click on the first row selects its clip.
  TWindowManager& manager = window.GetWindowManager();
  auto const clipList = [&manager]
  {
    auto* const panel = qobject_cast<TClipListControl*>(manager.RegisteredTabPanel("ClipListWindow"));
    return panel && panel->isVisible() ? panel : nullptr;
  };
  if (!clipList())
    harness.Press(Qt::Key_L, Qt::AltModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clipList() != nullptr; }));
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "CLIPS"));
  TTableView* const table = clipList()->GetTable();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return table->model() && table->model()->rowCount() == 3; }));
  TClip* const picked = clipList()->ClipOfIndex(table->model()->index(0, 1));
  ASSERT_NE(picked, nullptr);
  QString const pickedName = picked->m_name;
  frame_t const pickedLength = picked->m_end - picked->m_start + 1;
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(table->viewport(),
                                                 table->visualRect(table->model()->index(0, 5)).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->CountSelectedClips(-1) == 1; }));

  // The user goes back to the montage window, clicks the clip there (which keeps it the one selected
  // and puts the edit cursor on it) and types the commands.
  TTrackArea* const area = view->GetTrackArea();
  auto const clickClip = [&](TClip const* clip)
  {
    TClipView const* shown = nullptr;
    return TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clip)) != nullptr; }) &&
           TMainWindowHarness::ClickWithMouse(area, TMainWindowHarness::OffTheLevelLine(shown->GetRect())) &&
           TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); });
  };
  ASSERT_TRUE(clickClip(picked));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->CountSelectedClips(-1) == 1; }));
  ASSERT_TRUE(picked->IsSelected());
  std::vector<montage_test::TMontageState> states{first};
  // Each command leaves one more undo step; the state after it is kept for the undoing.
  auto const stepDone = [&]
  {
    int const expected = firstSteps + int(states.size());
    if (!TMainWindowHarness::WaitFor([&] { return history.GetNumUndoableOperations() == expected; }))
      return false;
    states.push_back(montage_test::Snapshot(*montage));
    return true;
  };

  harness.Press(Qt::Key_X, Qt::ControlModifier);
  ASSERT_TRUE(stepDone()) << "cut";
  EXPECT_EQ(montage->GetClips().size(), 2u);

  harness.Press(Qt::Key_Tab);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedTrack() == 1; }));
  frame_t const pasteAt = montage->GetCursorPosition();
  harness.Press(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(stepDone()) << "paste";
  TClip* pasted = nullptr;
  for (TClip* const clip : montage->GetClips())
    if (clip->m_track == 1)
      pasted = clip;
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->m_name, pickedName);
  EXPECT_EQ(pasted->m_start, pasteAt);
  EXPECT_EQ(pasted->m_end - pasted->m_start + 1, pickedLength);

  // The pasted clip picked in the Clip List, then clicked in the montage window, which puts the cursor
  // in it (the arrow key moves it on while it is too near the start), and S splits it.
  int row = -1;
  for (int i = 0; i < table->model()->rowCount(); ++i)
    if (clipList()->ClipOfIndex(table->model()->index(i, 1)) == pasted)
      row = i;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(table->viewport(),
                                                 table->visualRect(table->model()->index(row, 5)).center()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetFocusedClip(false) == pasted; }));
  ASSERT_TRUE(clickClip(pasted));
  frame_t const margin = pasted->m_start + 44100 / 10;
  for (int i = 0; i < 200 && montage->GetCursorPosition() < margin; ++i)
  {
    frame_t const before = montage->GetCursorPosition();
    harness.Press(Qt::Key_Right);
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetCursorPosition() != before; }));
  }
  ASSERT_GE(montage->GetCursorPosition(), margin);
  ASSERT_LT(montage->GetCursorPosition(), pasted->m_end);
  // The user clicks the ribbon's "Split" button once it shows enabled for the clip under the cursor.
  QAction* const split = window.GetActionRegistry().Find("ActSplitAtCursor");
  ASSERT_NE(split, nullptr);
  QToolButton* splitButton = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QToolButton* const button : window.findChildren<QToolButton*>())
          if (button->defaultAction() == split && TMainWindowHarness::IsSeenAt(button))
            splitButton = button;
        return splitButton && splitButton->isEnabled();
      }))
      << "the ribbon shows no enabled Split button";
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(splitButton));
  ASSERT_TRUE(stepDone()) << "split";
  EXPECT_EQ(montage->GetClips().size(), 4u);

  ASSERT_TRUE(window.GetActionRegistry().TriggerAction("ActAddMonoTrack"));
  ASSERT_TRUE(stepDone()) << "mono track";
  ASSERT_EQ(montage->GetTrackCount(), 3);
  TAudioTrack const* const mono = montage->GetTrack(montage->GetFocusedTrack());
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->m_channelCount, 1);
  EXPECT_EQ(mono->m_index, 2);

  harness.Press(Qt::Key_O);
  ASSERT_TRUE(stepDone()) << "solo";
  EXPECT_TRUE(montage->GetTrack(2)->m_solo);
  EXPECT_TRUE(montage->GetTrack(0)->m_muted);
  TMainWindowHarness::Screenshot("MontageCommandsOnXvfb.png");

  // Ctrl+Z, one step at a time, back to the first state.
  for (size_t i = states.size() - 1; i > 0; --i)
  {
    harness.Press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return history.GetNumUndoableOperations() == firstSteps + int(i) - 1; }))
        << "undo " << i;
    EXPECT_TRUE(montage_test::Snapshot(*montage) == states[i - 1]) << "after undoing step " << i;
  }
  EXPECT_TRUE(montage_test::Snapshot(*montage) == first) << montage_test::Snapshot(*montage) << "--\n"
                                                         << first;
}

TEST(MontageCommandsOnXvfb, TheCustomEndCuePointSwitchedOnInTheRibbonAsksForItsOffsetAndTheClipKeepsIt)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"one.wav"}, 2, 4);
  ASSERT_EQ(paths.size(), 1);
  TFileNameList files;
  files.Append(new TFileName(paths[0]));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  ASSERT_TRUE(montage);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([view] { return TMainWindowHarness::IsSeenAt(view->GetTrackArea()); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  TClip* const clip = montage->GetClips().front();
  ASSERT_EQ(clip->m_flags & 0x400, 0);
  int const gapBefore = clip->m_gapMs;
  ASSERT_NE(gapBefore, 1500);

  // The user clicks the clip, which selects and focuses it.
  TTrackArea* const area = view->GetTrackArea();
  TClipView const* shown = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return (shown = area->FindClipView(clip)) != nullptr; }));
  ASSERT_TRUE(
      TMainWindowHarness::ClickWithMouse(area, TMainWindowHarness::OffTheLevelLine(shown->GetRect())));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clip->IsSelected(); }));
  int const steps = montage->GetHistory().GetNumUndoableOperations();

  // The side windows go, as a user makes room: on a screen of 1280 pixels they leave the ribbon too
  // narrow for its montage section's last panels.
  for (QDockWidget* const dock : window.findChildren<QDockWidget*>())
    if (window.dockWidgetArea(dock) == Qt::LeftDockWidgetArea ||
        window.dockWidgetArea(dock) == Qt::RightDockWidgetArea)
      dock->hide();
  // The "Cue Point" menu button of the ribbon's montage section, once the user sees it.
  QToolButton* cuePoint = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QToolButton* const button : window.findChildren<QToolButton*>("CuePoint"))
          if (TMainWindowHarness::IsSeenAt(button) && button->isEnabled())
            cuePoint = button;
        return cuePoint != nullptr;
      }))
      << "the ribbon shows no Cue Point menu";
  QAction* const custom = window.GetActionRegistry().Find("ActCustomEndCuePoint");
  ASSERT_NE(custom, nullptr);
  auto const menu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  auto const dialog = [] { return qobject_cast<TEndCuePointOffset*>(QApplication::activeModalWidget()); };
  // A menu takes no release for a double-click interval after it opened (the opening click's).
  auto opened = std::make_shared<QElapsedTimer>();
  QString initial;
  QString typed;
  QString shot;
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> const path = {
      {[cuePoint] { return TMainWindowHarness::ClickOn(cuePoint); },
       [menu, opened, custom]
       {
         if (!menu() || !menu()->actions().contains(custom) || !custom->isEnabled())
           return false;
         if (!opened->isValid())
           opened->start();
         return opened->elapsed() > QApplication::doubleClickInterval() + 100;
       }},
      {[menu, custom]() -> QStringList
       {
         QMenu* const shownMenu = menu();
         return shownMenu ? TMainWindowHarness::ClickOn(shownMenu, shownMenu->actionGeometry(custom).center())
                          : QStringList();
       },
       [dialog] { return dialog() && TMainWindowHarness::IsSeenAt(dialog()); }},
      {[dialog] {
         return TMainWindowHarness::ClickOn(
             dialog()->findChild<TTimeEditControl*>(QStringLiteral("m_offset")));
       },
       [dialog, &initial]
       {
         initial = dialog()->findChild<TTimeEditControl*>(QStringLiteral("m_offset"))->text();
         return dialog()->findChild<TTimeEditControl*>(QStringLiteral("m_offset"))->hasFocus();
       }},
      {[] {
         return QStringList{"key", "--clearmodifiers", "ctrl+a"};
       },
       [] { return true; }},
      {[] {
         return QStringList{"type", "--delay", "20", "0 h 0 mn 1 s 500 ms"};
       },
       [dialog, &typed, &shot]
       {
         typed = dialog()->findChild<TTimeEditControl*>(QStringLiteral("m_offset"))->text();
         shot = TMainWindowHarness::Screenshot("MontageEndCueOffsetOnXvfb.png");
         return true;
       }},
      {[dialog]
       {
         auto* const box = dialog()->findChild<QDialogButtonBox*>("m_buttonBox");
         return box ? TMainWindowHarness::ClickOn(box->button(QDialogButtonBox::Ok)) : QStringList();
       },
       [dialog] { return dialog() == nullptr; }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(path)) << typed.toStdString();
  EXPECT_FALSE(shot.isEmpty());
  EXPECT_NE(clip->m_flags & 0x400, 0);
  // The field shows the main window's time format; the text is typed in it.
  EXPECT_EQ(clip->m_gapMs, 1500) << initial.toStdString() << " / " << typed.toStdString();
  EXPECT_EQ(clip->GetDfmInSamples(), TEndCuePointOffset::MsToFrames(1500, montage->m_sampleRate));
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), steps);

  // In the ribbon's "Envelope" section the user clicks "Zoom to Envelope Range": the view closes in
  // on the clip, a navigation step and no undo step.
  ASSERT_GT(area->GetVisibleLength(), 2 * (clip->m_end - clip->m_start + 1));
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "Envelope"));
  QAction* const zoom = window.GetActionRegistry().Find("ActZoomEnvelope");
  ASSERT_NE(zoom, nullptr);
  QToolButton* zoomButton = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QToolButton* const button : window.findChildren<QToolButton*>())
          if (button->defaultAction() == zoom && TMainWindowHarness::IsSeenAt(button))
            zoomButton = button;
        return zoomButton && zoomButton->isEnabled();
      }))
      << "the ribbon shows no enabled envelope zoom";
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(zoomButton));
  frame_t const length = clip->m_end - clip->m_start + 1;
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return area->GetVisibleLength() < length * 3 / 2; }))
      << area->GetVisibleStart() << ".." << area->GetVisibleEnd();
  EXPECT_LE(area->GetVisibleStart(), clip->m_start + clip->GetFadeInLength());
  EXPECT_GE(area->GetVisibleEnd(), clip->m_end - clip->GetFadeOutLength());
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), steps);
  TMainWindowHarness::Screenshot("MontageEnvelopeZoomOnXvfb.png");
}
