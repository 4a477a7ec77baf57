// The level envelope dialog on a real X server (run by the test "LevelEnvelopeOnXvfb" under xvfb-run,
// without GL): a user opens a WAV, selects two seconds, opens the dialog with the audio file window's
// envelope command, double-clicks the curve to add a point, drags it down with the real mouse,
// presses Apply and takes the edit back with Ctrl+Z in the file. The screenshot LevelEnvelopeOnXvfb.png
// keeps the dialog with its curve. Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

TEST(LevelEnvelopeOnXvfb, APointDrawnOnTheCurveIsAppliedAndUndone)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const path = folder.filePath("song.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "5", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  ASSERT_NE(harness.OpenFiles({path}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(wave, nullptr);
  wave->SelectRange(0, 2 * 44100 - 1, 3, true, true);

  ASSERT_TRUE(window.GetActionRegistry().ExecuteAction("ActWaveLevelEnvelope"));
  TLevelEnvelopeDialog* dialog = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        dialog = FindToolDialog<TLevelEnvelopeDialog>(&window, "LevelEnvelope");
        return dialog && dialog->isVisible();
      }));
  TWaveEnvelopeScene* const scene = dialog->m_envelopeControl->Scene();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return scene->isVisible() && scene->Layout().ready; }));
  TClipEnvelope const& envelope = dialog->GetConfig().m_envelopes[0];
  TEnvelopeLayout const layout = scene->Layout();
  QPoint const onCurve(layout.left + layout.width / 2, layout.Row(1.0f));
  QPoint const lowered(onCurve.x(), layout.Row(0.4f));
  QPushButton* const apply = dialog->m_buttonBox->button(QDialogButtonBox::Apply);
  auto const pause = std::make_shared<QElapsedTimer>();

  bool const drawn = TMainWindowHarness::RunSteps({
      {[&] { return TMainWindowHarness::ClickOn(scene, onCurve, 2); },
       [&] { return envelope.PointCount() == 3; }},
      // The kept gesture takes a press within the double-click interval as a third click.
      {nullptr,
       [pause]
       {
         if (!pause->isValid())
           pause->start();
         return pause->elapsed() > QApplication::doubleClickInterval() + 200;
       }},
      {[&]
       {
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
  EXPECT_EQ(wave->GetUndoList().GetHead()->GetName(), "Level envelope");
  EXPECT_NEAR(envelope.Point(1).value, 0.4f, 0.05f);
  dialog->repaint();
  QString const shot = TMainWindowHarness::Screenshot("LevelEnvelopeOnXvfb.png");
  EXPECT_FALSE(shot.isEmpty());

  // Back in the file, Ctrl+Z takes the edit back.
  ASSERT_TRUE(harness.Activate());
  g_waveSignaler.GetActiveView()->setFocus();
  bool const undone = TMainWindowHarness::RunSteps({{[] {
                                                       return QStringList{"key", "ctrl+z"};
                                                     },
                                                     [&] { return wave->GetUndoList().GetCount() == 0; }}});
  EXPECT_TRUE(undone);
  delete dialog;
}
