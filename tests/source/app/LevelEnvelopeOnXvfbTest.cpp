// The level envelope dialog on a real X server (run by the test "LevelEnvelopeOnXvfb" under xvfb-run,
// without GL): a user opens a WAV, selects two seconds by dragging the real mouse over the file
// window, opens the dialog with the Process tab's Envelope button, double-clicks the curve to add a
// point, drags it down, presses Apply and takes the edit back with Ctrl+Z in the file. The screenshot
// LevelEnvelopeOnXvfb.png keeps the dialog with its curve over the waveform of the two seconds.
// Skipped on other platforms.
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/RibbonLook.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

// The steps build on one another: the selection fixes the curve's length, the curve's layout gives
// the mouse its points, and the undo check needs the edit that Apply made. A step that later ones
// need is therefore asserted, while plain results are only expected.
TEST(LevelEnvelopeOnXvfb, APointDrawnOnTheCurveIsAppliedAndUndone)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  // The mouse and key steps below need xdotool. On an X server its absence fails the test here
  // instead of skipping it.
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const path = folder.filePath("song.wav");
  // Five seconds at 44100 Hz are 220500 frames, so the drag from frame 44100 to frame 132300 lies
  // well inside the file, and one second is exactly 44100 frames in the checks below.
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "5", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TWave* const wave = OpenWaveInFront(harness, path);
  ASSERT_NE(wave, nullptr);
  auto* const view = qobject_cast<TWaveView*>(g_waveSignaler.GetActiveView());
  ASSERT_NE(view, nullptr);
  TWaveScene* const file = view->GetMainScene();
  // The drag's pixels are computed once, right after this wait, so the scene has to be visible
  // with a nonzero zoom factor by then.
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return file->isVisible() && file->GetZoom().m_factor != 0; }));

  // Two seconds from 1 s, dragged across both channels (the inner halves of the lanes).
  int const y = file->GetLayout().m_separatorY - 8;
  QPoint const from(file->FrameToPixel(44100, 2), y);
  QPoint const to(file->FrameToPixel(3 * 44100, 2), y);
  // The X server gives a press to whatever lies on top at that point, so both ends of the drag
  // must be uncovered before the mouse moves.
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(file, from));
  ASSERT_TRUE(TMainWindowHarness::IsSeenAt(file, to));
  // A mouse position only hits a whole pixel, so each end may miss its frame by less than 2205
  // frames, which is 50 ms: a start at 43000 passes, one at 41000 does not.
  auto selected = [&]
  {
    std::pair<frame_t, frame_t> const range = wave->GetSelection();
    return std::abs(range.first - 44100) < 2205 && std::abs(range.second - 3 * 44100) < 2205 &&
           wave->GetRawEditChannels() == 3;
  };
  // One step: the first function gives xdotool its arguments, the second tells when the step has
  // succeeded. The button goes down at the start, passes the middle and comes up at the end, so
  // the file window sees movement with the button held. "--sync" makes xdotool wait for the
  // pointer to arrive before the next action.
  ASSERT_TRUE(TMainWindowHarness::RunSteps({{[&]
                                             {
                                               QPoint const a = file->mapToGlobal(from);
                                               QPoint const b = file->mapToGlobal(to);
                                               QPoint const half = file->mapToGlobal((from + to) / 2);
                                               return QStringList{"mousemove",
                                                                  "--sync",
                                                                  QString::number(a.x()),
                                                                  QString::number(a.y()),
                                                                  "mousedown",
                                                                  "1",
                                                                  "mousemove",
                                                                  "--sync",
                                                                  QString::number(half.x()),
                                                                  QString::number(half.y()),
                                                                  "mousemove",
                                                                  "--sync",
                                                                  QString::number(b.x()),
                                                                  QString::number(b.y()),
                                                                  "mouseup",
                                                                  "1"};
                                             },
                                             selected}}))
      << wave->GetSelection().first << ".." << wave->GetSelection().second;
  // The selection as the mouse really made it, which may differ a little from two seconds. The
  // exact length is compared with the curve's end further down.
  std::pair<frame_t, frame_t> const range = wave->GetSelection();

  // The ribbon's Process tab, then its Envelope button.
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  QTabBar* const groups = ribbon->GetTabBar();
  // Looked up by title, so the test does not depend on the order of the tabs; a missing title
  // gives -1 and fails at the next line.
  int const processTab = test_support::RibbonTabTitles(ribbon).indexOf(QStringLiteral("Process"));
  ASSERT_GE(processTab, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(groups, groups->tabRect(processTab).center()));
  QToolButton* envelopeButton = nullptr;
  // The section may appear some time after the click on its tab, so the button is looked up anew
  // at each poll. The captured pointer keeps the last one found, which is then shown, enabled and
  // uncovered.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QWidget const* const section = ribbon->CurrentSection();
        envelopeButton =
            section && section->isVisible()
                ? TMainWindowHarness::ShownButton<QToolButton>(section, QStringLiteral("Envelope"))
                : nullptr;
        return envelopeButton && envelopeButton->isEnabled() && TMainWindowHarness::IsSeenAt(envelopeButton);
      }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(envelopeButton, QPoint(8, envelopeButton->height() / 2)));
  TLevelEnvelopeDialog* dialog = nullptr;
  // The dialog is searched for until it is visible; the pointer found in the last poll is used
  // from here to the end of the test.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        dialog = FindToolDialog<TLevelEnvelopeDialog>(&window, "LevelEnvelope");
        return dialog && dialog->isVisible();
      }));
  TWaveEnvelopeScene* const scene = dialog->m_envelopeControl->Scene();
  // The layout is copied two lines below and the mouse positions come from that copy, so it must
  // be ready first.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return scene->isVisible() && scene->Layout().ready; }));
  // A reference, not a copy: the step conditions below read the dialog's own envelope again after
  // each gesture.
  TClipEnvelope const& envelope = dialog->GetConfig().m_envelopes[0];
  TEnvelopeLayout const layout = scene->Layout();
  // Value 1.0 at mid-width is where the untouched curve is expected to run. The double-click has
  // to land there, and the drag then ends in the same column at the row of 0.4.
  QPoint const onCurve(layout.left + layout.width / 2, layout.Row(1.0f));
  QPoint const lowered(onCurve.x(), layout.Row(0.4f));
  QPushButton* const apply = dialog->m_buttonBox->button(QDialogButtonBox::Apply);
  // Shared because the step's condition is stored and called many times: a timer copied into the
  // function could not be started from its const call, and copies of the function would not share
  // one start.
  auto const pause = std::make_shared<QElapsedTimer>();

  // The steps run in order. Three points after the double-click are the curve's two ends and the
  // new one between them, which is why the new point is number 1 below.
  bool const drawn = TMainWindowHarness::RunSteps({
      {[&] { return TMainWindowHarness::ClickOn(scene, onCurve, 2); },
       [&] { return envelope.PointCount() == 3; }},
      // The kept gesture takes a press within the double-click interval as a third click.
      {nullptr,
       [pause]
       {
         // The first poll starts the timer and later polls measure from there. With a double-click
         // interval of 400 ms the step ends after more than 600 ms.
         if (!pause->isValid())
           pause->start();
         return pause->elapsed() > QApplication::doubleClickInterval() + 200;
       }},
      {[&]
       {
         // The pointer first goes 20 pixels down and then on to the target, so the point is
         // dragged and not just pressed. The count must stay at 3, and any value below 0.6 ends
         // the step; the closer check on 0.4 follows later.
         QPoint const from = scene->mapToGlobal(onCurve);
         QPoint const to = scene->mapToGlobal(lowered);
         return QStringList{"mousemove",
                            "--sync",
                            QString::number(from.x()),
                            QString::number(from.y()),
                            "mousedown",
                            "1",
                            "mousemove",
                            "--sync",
                            QString::number(to.x()),
                            QString::number(from.y() + 20),
                            "mousemove",
                            "--sync",
                            QString::number(to.x()),
                            QString::number(to.y()),
                            "mouseup",
                            "1"};
       },
       [&] { return envelope.PointCount() == 3 && envelope.Point(1).value < 0.6f; }},
      {[&] { return TMainWindowHarness::ClickOn(apply); },
       [&] { return wave->GetUndoList().GetCount() == 1; }},
  });
  ASSERT_TRUE(drawn);
  // The undo list was empty until Apply, so its head is the edit just made.
  EXPECT_EQ(wave->GetUndoList().GetHead()->GetName(), "Level envelope");
  // The curve spans the two seconds selected.
  EXPECT_EQ(envelope.Point(envelope.PointCount() - 1).position, double(range.second - range.first));
  // Rows are whole pixels, so the value the mouse reaches is only near 0.4.
  EXPECT_NEAR(envelope.Point(1).value, 0.4f, 0.05f);
  // Paints at once, so the screenshot does not miss an update still waiting in the event queue.
  dialog->repaint();
  QString const shot = TMainWindowHarness::Screenshot("LevelEnvelopeOnXvfb.png");
  EXPECT_FALSE(shot.isEmpty());

  // Back in the file, Ctrl+Z takes the edit back.
  ASSERT_TRUE(harness.Activate());
  // The dialog had the input before; without the focus in the wave's view the shortcut could go
  // elsewhere.
  g_waveSignaler.GetActiveView()->setFocus();
  bool const undone = TMainWindowHarness::RunSteps({{[] {
                                                       return QStringList{"key", "ctrl+z"};
                                                     },
                                                     [&] { return wave->GetUndoList().GetCount() == 0; }}});
  EXPECT_TRUE(undone);
  // Deleted while the main window and the wave still stand. The envelope reference and the scene
  // pointer end with it, so nothing may use them after this line.
  delete dialog;
}
