// The audio file window answers the main window's own commands on a real X server (run by the test
// "WaveCommandsOnXvfb" under xvfb-run, without GL): one command of each context family, by its key,
// reaches its handler through the main window's registry and target finder, and is off without a
// document of its kind; the View tab's Navigate, Cursor and Scroll buttons are live with a file open
// and the transport bar's go-to buttons move the cursor. Screenshots keep the window with the file.
// Skipped on other platforms.
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/Backstage.h"
#include "support/MainWindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
constexpr frame_t kFrames = 5 * 44100;

// The commands of the table: the context family, the command and its key.
struct TRow
{
  int family;
  char const* name;
  int key;
  Qt::KeyboardModifiers modifiers;
};

TRow const kDocumentRows[] = {
    {66304, "ActMoveCursorToEnd", Qt::Key_End, Qt::NoModifier},
    {66304, "ActMoveCursorToStart", Qt::Key_Home, Qt::NoModifier},
    {66304, "ActMoveCursorRightOnePoint", Qt::Key_Right, Qt::NoModifier},
    {66304, "ActMoveCursorRightBigStep", Qt::Key_PageDown, Qt::NoModifier},
    {66304, "ActMoveCursorRightBigStepSel", Qt::Key_PageDown, Qt::ShiftModifier},
    {66304, "ActZoomInAudio", Qt::Key_Up, Qt::NoModifier},
    {65793, "ActSelectAllWave", Qt::Key_A, Qt::ControlModifier},
    {66048, "ActSplitAtCursor", Qt::Key_S, Qt::NoModifier},
    {66560, "ActNewEpisode", Qt::Key_E, Qt::ControlModifier},
    {768, "ActEditMetaData", Qt::Key_A, Qt::ShiftModifier},
    {66816, "ActStartRender", Qt::Key_Return, Qt::ControlModifier},
};

// Keys and clicks run faster than the window paints: what the screenshot keeps is painted first.
void ShowNow(QWidget& window)
{
  window.repaint();
  QCoreApplication::processEvents();
}

// The buttons of the named panel of the audio file's View tab.
QList<QToolButton*> ViewPanelButtons(TRibbonControl& ribbon, QString const& title)
{
  for (TRibbonSection* section : ribbon.findChildren<TRibbonSection*>())
    if (section->GetName() == "WaveView")
      for (TRibbonPanel* panel : section->findChildren<TRibbonPanel*>())
        if (panel->GetTitle() == title)
          return panel->Buttons();
  return {};
}
} // namespace

TEST(WaveCommandsOnXvfb, EveryFamilyAnswersItsKeysAndTheViewAndTransportButtonsWork)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  QString const path = folder.filePath("tone.wav");
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "5", "sine",
                                      "440", "vol", "0.5"}),
            0);
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TActionRegistry& registry = window.GetActionRegistry();

  // Without a document every command of a document's family is off.
  for (TRow const& row : kDocumentRows)
  {
    QAction* const action = registry.UpdateAction(row.name);
    ASSERT_NE(action, nullptr) << row.name;
    EXPECT_FALSE(action->isEnabled()) << row.family << " " << row.name;
  }

  // 1024 and 512: the application's commands need no document. Ctrl+, opens the preferences in the
  // File backstage, F3 closes it again.
  TVarneloBackstageView* const backstage = window.GetBackstageView();
  ASSERT_NE(backstage, nullptr);
  ASSERT_FALSE(backstage->isVisible());
  harness.Press(Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage->isVisible(); }))
      << "1024 ActEditPreferences";
  harness.Press(Qt::Key_F3);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage->isVisible(); }))
      << "512 ActToggleBackstageView";

  // Without a file the audio file's keys are not live: Z leaves snapping alone.
  bool const snapBefore = g_waveDocumentOptions.snapToZeroCrossing;
  harness.Press(Qt::Key_Z);
  EXPECT_EQ(g_waveDocumentOptions.snapToZeroCrossing, snapBefore);

  TFileTabGroup* const tabs = harness.OpenFiles({path});
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_NE(wave, nullptr);
  ASSERT_EQ(wave->GetLength(), kFrames);
  registry.UpdateAllActions();
  ShowNow(window);
  TMainWindowHarness::Screenshot("WaveCommandsOnXvfb-open.png");

  // 66304: the cursor keys move the audio file's cursor.
  struct TMove
  {
    int key;
    Qt::KeyboardModifiers modifiers;
    frame_t before;
    frame_t after; // -1: further right than before
    // -1 for before: wherever the last row left it
  };
  TMove const moves[] = {
      {Qt::Key_End, Qt::NoModifier, 0, kFrames},  {Qt::Key_Home, Qt::NoModifier, kFrames, 0},
      {Qt::Key_Right, Qt::NoModifier, 0, -1}, // one point: the frames of one pixel
      {Qt::Key_PageDown, Qt::NoModifier, -1, -1}, {Qt::Key_Home, Qt::NoModifier, -1, 0},
  };
  for (TMove const& move : moves)
  {
    if (move.before >= 0)
    {
      ASSERT_EQ(wave->GetCursorPosition(), move.before) << move.key;
    }
    frame_t const before = wave->GetCursorPosition();
    harness.Press(move.key, move.modifiers);
    if (move.after >= 0)
    {
      EXPECT_EQ(wave->GetCursorPosition(), move.after) << move.key;
    }
    else
    {
      EXPECT_GT(wave->GetCursorPosition(), before) << move.key;
    }
  }

  // Shift+PgDown selects from the cursor to the right.
  harness.Press(Qt::Key_PageDown, Qt::ShiftModifier);
  ASSERT_TRUE(wave->HasSelection());
  frame_t const selected = wave->GetSelectionEnd() - wave->GetSelectionStart() + 1;
  EXPECT_EQ(wave->GetSelectionStart(), 0);
  EXPECT_GT(selected, 1);
  EXPECT_LT(selected, kFrames);

  // 65794: a spectrum editing command holds no key while the pane edits no spectrum.
  for (QByteArray const& name : registry.GetActionNames())
  {
    auto const* const action = qobject_cast<TAction const*>(registry.GetAction(name));
    bool const spectrum = action && action->GetContext() == 65794;
    EXPECT_TRUE(!spectrum || action->shortcut().isEmpty()) << name.constData();
  }

  // 65792: Z, an audio file's key, switches snapping to zero crossings once a file is open.
  EXPECT_EQ(g_waveDocumentOptions.snapToZeroCrossing, snapBefore);
  harness.Press(Qt::Key_Z);
  EXPECT_EQ(g_waveDocumentOptions.snapToZeroCrossing, !snapBefore) << "65792 ActSnapToZeroCrossing";
  harness.Press(Qt::Key_Z);
  EXPECT_EQ(g_waveDocumentOptions.snapToZeroCrossing, snapBefore);
  TWaveControl* const pane = g_waveSignaler.GetActiveView()->GetMainControl();
  ASSERT_NE(pane, nullptr);
  TWaveScene* const scene = pane->GetScene();

  // 768: Shift+A opens the meta-data editor over the file; it is seen, then cancelled.
  int editors = 0;
  QTimer editorCloser;
  QObject::connect(&editorCloser, &QTimer::timeout,
                   [&]
                   {
                     auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                     if (!dialog || dialog->objectName() != "WaveAttributes" || !dialog->isVisible())
                       return;
                     editorCloser.stop();
                     ++editors;
                     dialog->reject();
                   });
  QPointer<QWidget> const focused = QApplication::focusWidget();
  editorCloser.start(20);
  harness.Press(Qt::Key_A, Qt::ShiftModifier);
  editorCloser.stop();
  EXPECT_EQ(editors, 1) << "768 ActEditMetaData";
  EXPECT_FALSE(wave->IsChanged());
  // Without a window manager nothing hands the activation back once the editor's window has gone:
  // the user's click into the window does, and the keys go where the focus was.
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return !QApplication::activeModalWidget(); }));
  ASSERT_TRUE(harness.Activate());
  if (focused)
    focused->setFocus();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return QApplication::focusWidget() == focused; }));

  // 65793: Ctrl+A selects the whole file.
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(wave->GetSelectionStart(), 0) << "65793 ActSelectAllWave";
  EXPECT_EQ(wave->GetSelectionEnd(), kFrames - 1);

  // 66304: Up zooms in until the file's end lies beyond the visible range.
  ASSERT_GE(scene->GetLastVisibleFrame(), kFrames - 1);
  for (int press = 0; press < 20 && scene->GetLastVisibleFrame() >= kFrames - 1; ++press)
    harness.Press(Qt::Key_Up);
  EXPECT_LT(scene->GetLastVisibleFrame(), kFrames - 1) << "66304 ActZoomInAudio";
  EXPECT_EQ(scene->GetFirstVisibleFrame(), 0);

  // 66816: the render command of the Master Section is the window's, live with an audio document;
  // 66048 and 66560 stay off without a montage or a podcast.
  EXPECT_TRUE(registry.UpdateAction("ActStartRender")->isEnabled());
  EXPECT_FALSE(registry.UpdateAction("ActSplitAtCursor")->isEnabled());
  EXPECT_FALSE(registry.UpdateAction("ActNewEpisode")->isEnabled());

  // The View tab's Navigate, Cursor and Scroll buttons are live with the file open.
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  // The user brings the View tab forward with a click on it.
  QTabBar* const tabBar = ribbon->GetTabBar();
  ASSERT_NE(tabBar, nullptr);
  int viewTab = -1;
  for (int i = 0; i < tabBar->count(); ++i)
    if (tabBar->tabText(i) == "View")
      viewTab = i;
  ASSERT_GE(viewTab, 0);
  QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(viewTab).center());
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return ribbon->CurrentSection() && ribbon->CurrentSection()->GetName() == "WaveView"; }));
  for (char const* title : {"Navigate", "Cursor", "Scroll"})
  {
    QList<QToolButton*> const buttons = ViewPanelButtons(*ribbon, title);
    ASSERT_FALSE(buttons.isEmpty()) << title;
    int enabled = 0;
    for (QToolButton const* button : buttons)
      enabled += button->isEnabled() && button->isVisible() ? 1 : 0;
    EXPECT_GT(enabled, 0) << title;
  }
  auto const buttonOf = [&](char const* title, char const* name) -> QToolButton*
  {
    for (QToolButton* button : ViewPanelButtons(*ribbon, title))
      if (button->defaultAction() && button->defaultAction()->objectName() == name)
        return button;
    return nullptr;
  };
  ShowNow(window);
  TMainWindowHarness::Screenshot("WaveCommandsOnXvfb.png");
  // Scroll to the end and back to the start, clicked; each button is live only while it can act.
  QToolButton* const scrollToEnd = buttonOf("Scroll", "ActScrollToEnd");
  QToolButton* const scrollToStart = buttonOf("Scroll", "ActScrollToStart");
  ASSERT_TRUE(scrollToEnd && scrollToStart);
  EXPECT_FALSE(scrollToStart->isEnabled());
  ASSERT_TRUE(scrollToEnd->isEnabled());
  QTest::mouseClick(scrollToEnd, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return scene->GetLastVisibleFrame() >= kFrames - 1; }))
      << scene->GetLastVisibleFrame();
  EXPECT_GT(scene->GetFirstVisibleFrame(), 0);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return scrollToStart->isEnabled(); }));
  QTest::mouseClick(scrollToStart, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return scene->GetFirstVisibleFrame() == 0; }))
      << scene->GetFirstVisibleFrame();
  // The cursor's buttons move the cursor.
  QToolButton* const cursorToEnd = buttonOf("Cursor", "ActMoveCursorToEnd");
  ASSERT_NE(cursorToEnd, nullptr);
  ASSERT_TRUE(cursorToEnd->isEnabled());
  QTest::mouseClick(cursorToEnd, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetCursorPosition() == kFrames; }))
      << wave->GetCursorPosition();

  // The transport bar's go-to-end and go-to-start, clicked.
  TTransportBar* const bar = window.GetEditArea()->findChild<TTransportBar*>();
  ASSERT_NE(bar, nullptr);
  auto* const toEnd = bar->findChild<QToolButton*>("m_gotoEnd");
  auto* const toStart = bar->findChild<QToolButton*>("m_gotoStart");
  ASSERT_NE(toEnd, nullptr);
  ASSERT_NE(toStart, nullptr);
  ASSERT_TRUE(toEnd->isVisible() && toStart->isVisible());
  QTest::mouseClick(toStart, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetCursorPosition() == 0; }))
      << wave->GetCursorPosition();
  QTest::mouseClick(toEnd, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetCursorPosition() == kFrames; }))
      << wave->GetCursorPosition();
  QTest::mouseClick(toStart, Qt::LeftButton);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetCursorPosition() == 0; }))
      << wave->GetCursorPosition();

  // Nothing is left running on the file: it closes.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetProcessingCount() == 0; }));
}
