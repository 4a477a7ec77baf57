// The processing tools reached by action name through the main workspace's registry, offscreen: the
// three tool dialogs open once below the workspace, a refresh opens nothing, Resample runs the rate
// dialog on the pane's file, and "ActEditWaveProperties" reaches the window's slot, as its
// properties field does.
#include "../ui/support/ToolDialogFixture.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"
#include "source/waveeditor/ui/TAudioPropertiesDialog.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>

namespace
{
// Runs commands by name on a generated wave file and checks the widgets, the document and its undo
// list afterwards. Each test opens a document and activates it before asking the registry for
// anything, because the enabled state follows the active view. Commands that show a modal dialog
// need their answer queued with AnswerModal first, since ExecuteAction returns only once that
// dialog has closed.
class PaneCommandsToolsTest : public ToolDialogFixture
{
protected:
  TActionRegistry& Registry() { return MainWorkspace().GetActionRegistry(); }
  // The modal dialog of the next command, as the user would answer it.
  template<class TDialogKind, class F> static void AnswerModal(F answer)
  {
    // The zero timer cannot fire here; it waits for the event loop that the modal dialog starts
    // inside the command. The answer is captured by value because this function has returned by
    // then.
    QTimer::singleShot(0,
                       [answer]
                       {
                         auto* dialog = qobject_cast<TDialogKind*>(QApplication::activeModalWidget());
                         // A failed ASSERT returns from the lambda, so the answer never receives a
                         // null dialog.
                         ASSERT_NE(dialog, nullptr);
                         answer(dialog);
                       });
  }
};

TEST_F(PaneCommandsToolsTest, ToolDialogsOpenOnceBelowTheWorkspace)
{
  TWave& document = Open(StereoSource(4410));
  Activate(document);
  struct
  {
    char const* action;
    char const* dialog;
  } const rows[] = {{"ActGain", "Gain"}, {"ActNormalizer", "Normalizer"}, {"ActSilence", "Silence"}};
  for (auto const& row : rows)
  {
    SCOPED_TRACE(row.action);
    QAction* const action = Registry().UpdateAction(row.action);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // Must come before the first ExecuteAction of the row, which creates the widget with this
    // object name.
    EXPECT_EQ(MainWorkspace().findChild<QWidget*>(row.dialog), nullptr) << "a refresh opens nothing";
    ASSERT_TRUE(Registry().ExecuteAction(row.action));
    QWidget* const dialog = MainWorkspace().findChild<QWidget*>(row.dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowType(), Qt::Tool);
    // Running the command again must reuse the dialog: a second child of the same name would make
    // the count 2.
    ASSERT_TRUE(Registry().ExecuteAction(row.action));
    EXPECT_EQ(MainWorkspace().findChildren<QWidget*>(row.dialog).size(), 1);
  }
}

TEST_F(PaneCommandsToolsTest, ResampleAsksTheRateForThePanesFile)
{
  TWave& document = Open(StereoSource(4410));
  Activate(document);
  AnswerModal<TSampleRateDialog>(
      [](TSampleRateDialog* dialog)
      {
        dialog->m_sampleRate->setCurrentIndex(dialog->m_sampleRate->findData(48000));
        dialog->accept();
      });
  ASSERT_TRUE(Registry().ExecuteAction("ActConvertSampleRate"));
  EXPECT_EQ(document.m_sampleRate, 48000);
  // The duration is kept while the rate changes: 4410 frames * 48000 / 44100 = 4800.
  EXPECT_EQ(document.GetLength(), 4800);
  // ASSERT, because the next line reads entry 0.
  ASSERT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(document.GetUndoList()[0]->GetName(), "Resample");

  // Cancelled: nothing changes.
  AnswerModal<TSampleRateDialog>([](TSampleRateDialog* dialog) { dialog->reject(); });
  // The command still counts as executed when its dialog is rejected, so the unchanged undo count
  // is what shows the cancellation.
  ASSERT_TRUE(Registry().ExecuteAction("ActConvertSampleRate"));
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
}

TEST_F(PaneCommandsToolsTest, AudioPropertiesReachTheWindowsSlot)
{
  TWave& document = Open(StereoSource(4410));
  Activate(document);
  QAction* const action = Registry().UpdateAction("ActEditWaveProperties");
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->isEnabled());
  AnswerModal<TAudioPropertiesDialog>(
      [](TAudioPropertiesDialog* dialog)
      {
        dialog->m_bits->setCurrentIndex(FindComboValue(dialog->m_bits, 24));
        dialog->accept();
      });
  ASSERT_TRUE(Registry().ExecuteAction("ActEditWaveProperties"));
  EXPECT_EQ(document.GetSignedBitCount(), 24);
  // The window's properties field runs the same command.
  AnswerModal<TAudioPropertiesDialog>(
      [](TAudioPropertiesDialog* dialog)
      {
        // 16 differs from the 24 set above, so the final check can pass only if this second dialog
        // was applied.
        dialog->m_bits->setCurrentIndex(FindComboValue(dialog->m_bits, 16));
        dialog->accept();
      });
  emit m_views.back()
      ->findChild<TStatusBarLabel*>(QStringLiteral("m_propertiesLabel"))
      ->SignalAnyClick(nullptr);
  EXPECT_EQ(document.GetSignedBitCount(), 16);

  // No audio file window: nobody answers.
  g_waveSignaler.ActivateView(nullptr);
  EXPECT_FALSE(Registry().UpdateAction("ActEditWaveProperties")->isEnabled());
  EXPECT_FALSE(Registry().UpdateAction("ActGain")->isEnabled());
}
} // namespace
