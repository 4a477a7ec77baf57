// The montage window's "Insert Audio Files..." along a user's path on a real X server (run by the test
// "MontageInsertFilesOnXvfb" under xvfb-run, without GL): a montage of one sox-made file is shown, the
// user runs the command, cancels the file dialog (nothing is added), runs it again and picks two more
// sox-made files: they land at the edit cursor on the focused track, one after the other, as one undo
// step that Ctrl+Z takes back. The dialog is answered by the test. The screenshot
// MontageInsertFilesOnXvfb.png keeps the window with the inserted clips. Skipped elsewhere.
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// The open dialog answers what the test sets, and the platform's dialog comes back afterwards.
struct TAnsweredOpenDialog
{
  QStringList answer;
  QStringList captions;
  TAnsweredOpenDialog()
  {
    SetOpenFilesDialog(
        [this](QWidget*, QString const& caption, QString const&, QString const&, bool)
        {
          captions << caption;
          return answer;
        });
  }
  ~TAnsweredOpenDialog() { SetOpenFilesDialog({}); }
};
} // namespace

TEST(MontageInsertFilesOnXvfb, PickedFilesLandAtTheCursorOnTheFocusedTrackInOneUndoStep)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"base.wav", "one.wav", "two.wav"}, 2, 2);
  ASSERT_EQ(paths.size(), 3);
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
  ASSERT_EQ(view->GetMontage(), montage);
  TTrackArea* const area = view->GetTrackArea();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([area] { return TMainWindowHarness::IsSeenAt(area); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(area, QPoint(area->width() - 20, area->height() - 10)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return view->isAncestorOf(qApp->focusWidget()); }));
  frame_t const at = montage->GetClips()[0]->m_end + 44100;
  montage->SetFocusedTrack(0, true);
  montage->SetCursorPosition(at);
  TChiefOperator& history = montage->GetHistory();
  int const steps = history.GetNumUndoableOperations();

  TAnsweredOpenDialog dialog;
  ASSERT_TRUE(window.GetActionRegistry().TriggerAction("ActAddAudioFilesAtCursor"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return dialog.captions.size() == 1; }));
  EXPECT_EQ(dialog.captions[0], "Select file(s)");
  EXPECT_EQ(montage->GetClips().size(), 1u) << "cancelled";
  EXPECT_EQ(history.GetNumUndoableOperations(), steps);

  dialog.answer = QStringList{paths[1], paths[2]};
  ASSERT_TRUE(window.GetActionRegistry().TriggerAction("ActAddAudioFilesAtCursor"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 3u; }));
  std::vector<TClip*> const clips = montage->GetClips();
  EXPECT_EQ(clips[1]->m_name, "one.wav");
  EXPECT_EQ(clips[1]->m_start, at);
  EXPECT_EQ(clips[1]->m_track, 0);
  EXPECT_EQ(clips[2]->m_name, "two.wav");
  EXPECT_GT(clips[2]->m_start, clips[1]->m_end);
  EXPECT_EQ(clips[2]->m_track, 0);
  EXPECT_EQ(history.GetNumUndoableOperations(), steps + 1);
  area->update();
  TMainWindowHarness::Screenshot("MontageInsertFilesOnXvfb.png");

  harness.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return montage->GetClips().size() == 1u; }));
  EXPECT_EQ(history.GetNumUndoableOperations(), steps);
  montage->_SetChangedStatus(false);
}
