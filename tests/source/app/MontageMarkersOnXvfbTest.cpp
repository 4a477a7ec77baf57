// Montage markers on a real X server (run by the test "MontageMarkersOnXvfb" under xvfb-run, without
// GL): a sox-made WAV with two regions is opened, Shift+T ("Insert Audio File in New Montage") asks the
// choices and OK makes a montage of the two regions with the file's markers; the Markers window shows
// the montage's markers, one is renamed in its Name cell with the real mouse and keyboard, and the
// montage's undo takes the rename back. The screenshot MontageMarkersOnXvfb.png keeps the window (the
// montage window itself is still a stand-in view: it shows no clips). Skipped on other platforms.
#include "core/runtime/TChiefOperator.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TMontageMarkerControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/backstage/MontageFromWave.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(MontageMarkersOnXvfb, AFileOfTwoRegionsBecomesAMontageWhoseMarkerIsRenamedAndTheRenameUndone)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const path = folder.filePath("regions.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth", "20", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TWave* const wave = OpenWaveInFront(harness, path);
  ASSERT_NE(wave, nullptr);
  // The file's two regions, a 10 s and a 5 s one, as its marker chunk holds them.
  constexpr frame_t kSecond = 48000;
  TMarkerSequence& fileMarkers = *wave->GetMarkers();
  fileMarkers.Insert(new TMarker(1 * kSecond, "Verse", QString(), EMarkerRegionStart, 0, 0));
  fileMarkers.Insert(new TMarker(11 * kSecond, "Verse end", QString(), EMarkerRegionEnd, 0, 0));
  fileMarkers.Insert(new TMarker(12 * kSecond, "Chorus", QString(), EMarkerRegionStart, 0, 0));
  fileMarkers.Insert(new TMarker(17 * kSecond, "Chorus end", QString(), EMarkerRegionEnd, 0, 0));
  fileMarkers.UpdateRegions();

  // Shift+T asks the choices; the user keeps "Split" and "Import Markers" as offered and presses OK.
  bool split = false;
  bool importMarkers = false;
  AnswerModalInFront<TMontageFromWave>(
      [&](TMontageFromWave* dialog)
      {
        split = dialog->m_regionSplit->isChecked();
        importMarkers = dialog->m_markers->isChecked();
        dialog->repaint();
        TMainWindowHarness::Screenshot("MontageMarkersOnXvfb-dialog.png");
        QTest::mouseClick(dialog->m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
      });
  harness.Press(Qt::Key_T, Qt::ShiftModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      []
      {
        return TMainWindowHarness::LastDocumentOf<TMontage>() &&
               TMainWindowHarness::LastDocumentOf<TMontage>()->GetClips().size() == 2;
      }));
  EXPECT_TRUE(split);
  EXPECT_TRUE(importMarkers);
  TMontage* const montage = TMainWindowHarness::LastDocumentOf<TMontage>();
  TDiscardedAtEnd const deleteMontage{montage};
  std::vector<TClip*> const clips = montage->GetClips();
  EXPECT_EQ(clips[0]->m_end - clips[0]->m_start + 1, 10 * kSecond);
  EXPECT_EQ(clips[1]->m_start, clips[0]->m_end + 1 + 2 * kSecond);
  EXPECT_EQ(clips[1]->m_end - clips[1]->m_start + 1, 5 * kSecond);
  ASSERT_EQ(montage->GetMontageMarkers().GetCount(), 4);

  // The montage's window takes the focus; Alt+K shows the Markers window on its markers.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TWindowManager& manager = window.GetWindowManager();
  auto const registered = [&manager]
  { return qobject_cast<TMarkersControl*>(manager.RegisteredTabPanel("MarkersWindow")); };
  if (!registered() || !registered()->isVisible())
    harness.Press(Qt::Key_K, Qt::AltModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return registered() != nullptr; }));
  TMarkersControl* const panel = registered();
  // The tool windows share the bottom dock: the user brings the Markers window to the front by its tab.
  if (!TMainWindowHarness::WaitFor([&] { return panel->isVisible(); }))
    TMainWindowHarness::BringTabToFront(window, "MARKERS");
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return panel->isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return panel->GetPages()->currentIndex() == TMarkersControl::kMontagePage; }));
  auto* const page = panel->findChild<TMontageMarkerControl*>();
  ASSERT_NE(page, nullptr);
  TTableView* const table = page->GetTable();
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return table->model() == montage->GetMarkerListModel() && table->model()->rowCount() == 4; }));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return table->isVisible() && !table->visibleRegion().isEmpty(); }));
  TMarkerListModel* const model = montage->GetMarkerListModel();
  EXPECT_EQ(model->data(model->index(0, 2)).toString(), "Verse");
  EXPECT_EQ(model->data(model->index(0, 5)).toString(), clips[0]->GetDisplayName());
  TMarker* const verse = model->MarkerAt(0);

  // A double-click on the first row's Name cell, the new name typed, Return.
  QModelIndex const name = model->index(0, 2);
  table->scrollTo(name);
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      RenameCellSteps(table, name, "Intro", [&] { return verse->GetName() == "Intro"; })));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::ShownCellEditor(table) == nullptr; }));
  ASSERT_EQ(montage->GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(montage->GetHistory().FirstUndoableOperation()->GetShortDescription(), "Rename Marker");
  window.repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MontageMarkersOnXvfb.png").isEmpty());

  // The rename is undone in the montage's history (its window's Undo command comes with the montage
  // view, still a stand-in here); the row shows the old name.
  ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
  EXPECT_EQ(verse->GetName(), "Verse");
  EXPECT_TRUE(
      TMainWindowHarness::WaitFor([&] { return model->data(model->index(0, 2)).toString() == "Verse"; }));
}
