// An edit of an audio file that a montage plays, on a real X server (the test "UsedFileEditOnXvfb"
// under xvfb-run, without GL): a sox file opened through the command line, a montage of it saved
// unchanged; back in the file's window the user selects a part with Shift+PgDown and deletes it with
// Delete: the montage is marked changed, and Ctrl+Z in the file marks it again after a save. The
// screenshot UsedFileEditOnXvfb.png keeps the file after the deletion. Skipped elsewhere.
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/MainWindowHarness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UsedFileEditOnXvfb, DeletingASelectionInAPlayedFileMarksTheMontageChanged)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QStringList const paths = TMainWindowHarness::SoxSines(folder.path(), {"played.wav"}, 2, 3);
  ASSERT_EQ(paths.size(), 1);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_NE(harness.OpenFiles(paths), nullptr);
  auto* const wave = qobject_cast<TWave*>(GetProject().GetDocuments().value(0));
  ASSERT_NE(wave, nullptr);
  frame_t const length = wave->GetLength();

  TFileNameList files;
  files.Append(new TFileName(paths[0]));
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  ASSERT_TRUE(montage);
  TDiscardedAtEnd const deleteMontage{montage};
  ASSERT_EQ(montage->GetClips().size(), 1u);
  ASSERT_TRUE(montage->UsesDocument(wave));
  auto const save = [&]
  {
    TFileName name(folder.filePath("played.mon"));
    TSaveMode mode(1);
    return montage->SaveToFile(nullptr, nullptr, name, mode, QString()) && !montage->IsChanged();
  };
  ASSERT_TRUE(save());

  // Back to the file's window: the cursor at the start, Shift+PgDown selects, Delete deletes.
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(harness.Window(), "played.wav"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return g_waveSignaler.GetActiveView() != nullptr; }));
  g_waveSignaler.GetActiveView()->GetMainControl()->setFocus();
  harness.Press(Qt::Key_Home);
  harness.Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->HasSelection(); }));
  ASSERT_TRUE(harness.PressKeyOf("ActRemoveWaveRange"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetLength() < length; }));
  EXPECT_TRUE(montage->IsChanged());
  TMainWindowHarness::Screenshot("UsedFileEditOnXvfb.png");

  // Undoing the deletion changes the file again.
  ASSERT_TRUE(save());
  harness.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetLength() == length; }));
  EXPECT_TRUE(montage->IsChanged());
}
