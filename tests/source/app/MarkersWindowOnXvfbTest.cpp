// The Markers window on a real X server (run by the test "MarkersWindowOnXvfb" under xvfb-run, without
// GL): a user opens a WAV, drops markers at two cursor positions with M, opens the Markers window
// with Alt+K, renames a marker in its Name cell with the real mouse and keyboard and takes the rename
// back with Ctrl+Z. The screenshot MarkersWindowOnXvfb.png keeps the window with its two rows.
// Skipped on other platforms.
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/markers/ui/TWaveMarkerControl.h"
#include "source/markers/ui/TWaveMarkerListModel.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "support/MainWindowHarness.h"
#include "support/MainWindowRoads.h"

#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QStringList MarkerNames(TWave const& wave)
{
  QStringList names;
  for (TMarker const* marker : wave.GetWaveMarkers())
    names << marker->GetName();
  return names;
}

} // namespace

TEST(MarkersWindowOnXvfb, MarkersMadeByKeyAreRenamedInTheWindowAndTheRenameUndone)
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
  TWave* const wave = OpenWaveInFront(harness, path);
  ASSERT_NE(wave, nullptr);

  // The layout may show the Markers window from the start; the user opens it below.
  window.GetWindowManager().ClosePanel("MarkersWindow");
  // Two cursor positions, a generic marker at each by its key.
  harness.Press(Qt::Key_Home);
  harness.Press(Qt::Key_PageDown);
  frame_t const first = wave->GetCursorPosition();
  harness.Press(Qt::Key_M);
  harness.Press(Qt::Key_PageDown);
  frame_t const second = wave->GetCursorPosition();
  ASSERT_GT(second, first);
  // With a marker in the file M may start "M, 1" (go to marker 1): alone, it runs once no number follows.
  harness.Press(Qt::Key_M);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetWaveMarkers().GetCount() == 2; }));
  TWaveMarkerSequence const& markers = wave->GetWaveMarkers();
  ASSERT_EQ(markers.GetCount(), 2);
  EXPECT_TRUE(markers.FindAt(first, MarkerTypeBit(EMarkerGeneric)));
  EXPECT_TRUE(markers.FindAt(second, MarkerTypeBit(EMarkerGeneric)));
  QStringList const made = MarkerNames(*wave);

  // Alt+K shows the Markers window.
  TWindowManager& manager = window.GetWindowManager();
  auto const shown = [&manager]
  {
    auto* const panel = qobject_cast<TMarkersControl*>(manager.RegisteredTabPanel("MarkersWindow"));
    return panel && panel->isVisible() ? panel : nullptr;
  };
  ASSERT_EQ(shown(), nullptr);
  harness.Press(Qt::Key_K, Qt::AltModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return shown() != nullptr; }));
  TMarkersControl* const panel = shown();
  EXPECT_EQ(panel->GetPages()->currentIndex(), TMarkersControl::kWavePage);
  TWaveMarkerControl* const page = panel->GetWavePage();
  TTableView* const table = page->GetTable();
  auto* const model = qobject_cast<TWaveMarkerListModel*>(page->GetTable()->model());
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return model->rowCount() == 2 && table->isVisible(); }));

  // A double-click on the first row's Name cell, the new name typed, Return.
  QModelIndex const name = model->index(0, 2);
  table->scrollTo(name);
  bool const renamed = TMainWindowHarness::RunSteps(
      RenameCellSteps(table, name, "Verse one", [&] { return markers.At(0)->GetName() == "Verse one"; }));
  ASSERT_TRUE(renamed);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::ShownCellEditor(table) == nullptr; }));
  EXPECT_EQ(model->data(model->index(0, 2)).toString(), "Verse one");
  EXPECT_EQ(model->data(model->index(1, 2)).toString(), made.value(1));
  ASSERT_NE(wave->GetUndoList().GetHead(), nullptr);
  EXPECT_EQ(wave->GetUndoList().GetHead()->GetName(), "Change marker name");
  window.repaint();
  QString const shot = TMainWindowHarness::Screenshot("MarkersWindowOnXvfb.png");
  EXPECT_FALSE(shot.isEmpty());

  // Ctrl+Z in the window takes the rename back; the table shows the old name.
  bool const undone =
      TMainWindowHarness::RunSteps({{[] {
                                       return QStringList{"key", "ctrl+z"};
                                     },
                                     [&] { return markers.At(0)->GetName() == made.value(0); }}});
  EXPECT_TRUE(undone);
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return model->data(model->index(0, 2)).toString() == made.value(0); }));
  EXPECT_EQ(MarkerNames(*wave), made);
}
