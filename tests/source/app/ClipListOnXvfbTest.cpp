// The Clip List and Notes windows on a real X server (run by the test "ClipListOnXvfb" under
// xvfb-run, without GL): a montage of three clips made from three sox files with the program's own
// command, Alt+L shows the Clip List, a clip renamed in its Name cell, the list sorted by Length by
// its header, two rows picked with the mouse (their clips become the selected ones), and a note
// typed in the Notes window. The screenshot ClipListOnXvfb.png keeps the window. Skipped elsewhere.
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TProjectFilesDialog.h"
#include "platform/ambrel/TRichTextEditor.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TClipListControl.h"
#include "source/montage/ui/TMontageNotesControl.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

TEST(ClipListOnXvfb, ClipsAreRenamedSortedAndSelectedAndANoteIsTyped)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const paths =
      TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav", "three.wav"}, 1, 1);
  ASSERT_EQ(paths.size(), 3);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  ASSERT_NE(harness.OpenFiles(paths), nullptr);

  // The montage of the open files, all three picked in the dialog.
  AnswerModalInFront<TProjectFilesDialog>(
      [&](TProjectFilesDialog* dialog)
      {
        QTreeWidget* const list = dialog->GetList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
          QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                            list->visualItemRect(list->topLevelItem(i)).center());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
      });
  ASSERT_TRUE(window.GetActionRegistry().TriggerAction("ActCreateAudioMontageFromOpenWaves"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      []
      {
        return TMainWindowHarness::LastDocumentOf<TMontage>() &&
               TMainWindowHarness::LastDocumentOf<TMontage>()->GetClips().size() == 3;
      }));
  TMontage* const montage = TMainWindowHarness::LastDocumentOf<TMontage>();
  // The montage goes before the files it plays.
  TDiscardedAtEnd const deleteMontage{montage};

  // Alt+L shows the Clip List of the focused montage.
  TWindowManager& manager = window.GetWindowManager();
  auto const clipList = [&manager]
  {
    auto* const panel = qobject_cast<TClipListControl*>(manager.RegisteredTabPanel("ClipListWindow"));
    return panel && panel->isVisible() ? panel : nullptr;
  };
  // The new montage opens in its own window, which takes the focus; then the user asks for its clips.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  if (!clipList())
    harness.Press(Qt::Key_L, Qt::AltModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return clipList() != nullptr; }));
  TTableView* const table = clipList()->GetTable();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return table->model() && table->model()->rowCount() == 3; }));
  QAbstractItemModel* const model = table->model();
  TClip* const first = clipList()->ClipOfIndex(model->index(0, 1));
  ASSERT_NE(first, nullptr);

  // The tool windows share the bottom dock: the user brings the Clip List to the front by its tab.
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "CLIPS"));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return table->isVisible() && !table->visibleRegion().isEmpty(); }));

  // The first clip renamed in its Name cell.
  QModelIndex const name = model->index(0, 1);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      RenameCellSteps(table, name, "Intro", [&] { return first->m_name == "Intro"; })));

  // Sorted by Length from its header: the longest last.
  QHeaderView* const header = table->horizontalHeader();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(
      header->viewport(),
      QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return header->sortIndicatorSection() == 4 &&
               montage->GetClipListModel()->IsSortedBy(4, header->sortIndicatorOrder());
      }));

  // Two rows picked: their clips are the montage's selected ones.
  TClip* const rowZero = clipList()->ClipOfIndex(model->index(0, 1));
  TClip* const rowOne = clipList()->ClipOfIndex(model->index(1, 1));
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] {
         return TMainWindowHarness::ClickOn(table->viewport(),
                                            table->visualRect(model->index(0, 5)).center());
       },
       [&] { return rowZero->IsSelected(); }},
      {[&]
       {
         return QStringList{"keydown", "ctrl"} +
                TMainWindowHarness::ClickOn(table->viewport(),
                                            table->visualRect(model->index(1, 5)).center()) +
                QStringList{"keyup", "ctrl"};
       },
       [&] { return rowOne->IsSelected(); }},
  }));
  int selected = 0;
  for (TClip const* clip : montage->GetClips())
    selected += clip->IsSelected() ? 1 : 0;
  EXPECT_EQ(selected, 2);

  // A note typed in the Notes window goes into the montage.
  auto const notes = [&manager]
  {
    auto* const panel = qobject_cast<TMontageNotesControl*>(manager.RegisteredTabPanel("NotesWindow"));
    return panel && panel->isVisible() ? panel : nullptr;
  };
  if (!notes())
  {
    ASSERT_TRUE(window.GetActionRegistry().TriggerAction("ActShowNotes"));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return notes() != nullptr; }));
  ASSERT_TRUE(TMainWindowHarness::BringTabToFront(window, "NOTES"));
  QTextEdit* const edit = notes()->GetEditor()->GetTextEdit();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !edit->isReadOnly(); }));
  ASSERT_TRUE(TMainWindowHarness::RunSteps({
      {[&] { return TMainWindowHarness::ClickOn(edit->viewport()); }, [&] { return edit->hasFocus(); }},
      {[] {
         return QStringList{"type", "--delay", "30", "Fade the intro"};
       },
       [&] { return montage->GetNotes().contains("Fade the intro"); }},
  }));
  EXPECT_TRUE(montage->IsChanged());
  window.repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("ClipListOnXvfb.png").isEmpty());
}
