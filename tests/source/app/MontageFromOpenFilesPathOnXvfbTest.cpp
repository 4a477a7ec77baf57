// A montage of the open audio files as a user makes one on a real X server (run by the test
// "MontageFromOpenFilesPathOnXvfb" under xvfb-run, without GL): two WAVs made by sox opened through
// the command line, the program's own command "montage of the open audio files", both files picked
// in its dialog with the mouse, OK: a montage document of two clips results. The screenshot
// MontageFromOpenFilesPathOnXvfb.png keeps the dialog over the window. Skipped on other platforms.
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TProjectFilesDialog.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "support/MainWindowHarness.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
QList<TMontage*> Montages()
{
  return TMainWindowHarness::DocumentsOf<TMontage>();
}
} // namespace

TEST(MontageFromOpenFilesPathOnXvfb, BothOpenFilesPickedBecomeTheClipsOfANewMontage)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList paths;
  for (char const* name : {"one.wav", "two.wav"})
  {
    paths << folder.filePath(QString::fromLatin1(name));
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", paths.last(), "synth",
                                        "1", "sine", "440"}),
              0);
  }
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles(paths), nullptr);
  ASSERT_TRUE(Montages().isEmpty());

  // The dialog opens in its own loop: the user looks at it, picks both files and presses OK.
  bool answered = false;
  AnswerModalInFront<TProjectFilesDialog>(
      [&](TProjectFilesDialog* dialog)
      {
        QTreeWidget* const list = dialog->GetList();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(0)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->topLevelItem(1)).center());
        EXPECT_EQ(list->selectedItems().size(), 2);
        dialog->repaint();
        TMainWindowHarness::Screenshot("MontageFromOpenFilesPathOnXvfb.png");
        answered = true;
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
      });
  ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActCreateAudioMontageFromOpenWaves"));
  EXPECT_TRUE(answered);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return Montages().size() == 1; }));

  // One clip per file on the first track, the second after the first and the montage's gap.
  TMontage* const montage = Montages().first();
  EXPECT_EQ(montage->m_sampleRate, 44100);
  std::vector<TClip*> const clips = montage->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_start, 0);
  EXPECT_EQ(clips[1]->m_start, 132300);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(clips[size_t(i)]->m_track, 0);
    EXPECT_EQ(clips[size_t(i)]->m_end - clips[size_t(i)]->m_start, 44099);
    ASSERT_NE(clips[size_t(i)]->m_media, nullptr);
    EXPECT_EQ(clips[size_t(i)]->m_media->GetMediaDocument()->GetFileName(0).qString(), paths[i]);
  }
  // Made, not edited: nothing to undo.
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);
  montage->DeleteSelf();
}
