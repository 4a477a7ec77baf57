// The montage window's command slots against their table in five montage states (empty; one clip;
// two selected clips on two tracks; a time selection over a clip; a mid/side pair): each action made
// from its seed, as the main window makes it, answered by the window's slot through the registry's own
// lookup. A refresh reports the enabled and checked state and changes nothing; executing an enabled
// command leaves the undo steps of its row, which undo back to the state before and redo to the state
// after; a disabled command executed does nothing. Then the rules of single commands on montages of
// the test's own making.
#include "source/montage/views/TMontageView.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipColors.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/views/MontageRibbonSections.h"
#include "source/montage/views/TTrackArea.h"
#include "source/preferences/TMontageStyle.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using montage_test::AddAudioClip;
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;

// The number of columns in each row of the command table. A further state needs a name below, a
// branch in TCommandWindow's constructor and one more value in each array of the rows and in the
// macros that fill them.
constexpr int kStates = 5;
char const* const kStateNames[kStates] = {"empty", "one clip", "two selected clips", "time selection",
                                          "mid/side pair"};

// A montage window in one of the states, with a registry whose actions come from their seeds and are
// answered by the window's slots.
struct TCommandWindow
{
  // Builds the montage of one state, then the window over it, then a registry whose lookups end at
  // that window. The seeds have to be registered before actions can be made from them, and the
  // montage is complete before the window opens on it, so the tests start from a settled state.
  explicit TCommandWindow(int state)
  {
    // The program's seeds, as the application registers them at start.
    RegisterProgramActionSeedTables();
    // The clipboard is shared by the whole program. Emptied here, it makes the paste command's row
    // come out disabled in every state, whatever an earlier test copied.
    ClearMontageClipboard();
    montage = std::make_unique<TSelectingMontage>(TSamplePattern(0x8105, 2, true, 44100), "M");
    media = std::make_unique<TFakeMedia>(montage.get(), 100000);
    // Both states with a single clip use the same one, frames 0 to 44099 on the first track. They
    // differ in the time selection that is set further down for state 3.
    if (state == 1 || state == 3)
      clips[0] = AddAudioClip(*montage, media.get(), 0, 0, 0, 44099);
    if (state == 2 || state == 4)
    {
      clips[0] = AddAudioClip(*montage, media.get(), 0, 0, 0, 44099);
      clips[1] = AddAudioClip(*montage, media.get(), 1, 0, 0, 44099);
    }
    // State 2 alone selects its clips. In the other states with clips the clip is merely focused,
    // and that difference separates the FOR_ACTION rows from the FOCUSED rows of the table.
    if (state == 2)
      for (TClip* clip : clips)
        montage->SelectClip(clip, false, true, false);
    // The links 4 and 5 on neighbouring tracks make them one mid/side pair, which commands on
    // tracks have to treat as a unit.
    if (state == 4)
    {
      montage->GetTrack(0)->m_midSideLink = 4;
      montage->GetTrack(1)->m_midSideLink = 5;
    }
    // Selecting a clip also moves the focus, so the focus is set afterwards. In state 2 it would
    // otherwise stay on the second clip.
    if (clips[0])
      montage->SetFocusedClip(clips[0], false);
    montage->SetFocusedTrack(0, false);
    // Frame 5000 lies inside the clips, about 113 ms from their start, so a split there is
    // possible. In the empty state the cursor is at 0 and cannot move left, which is why rows such
    // as ActMoveCursorToStart are disabled there.
    montage->SetCursorPosition(state == 0 ? 0 : 5000);
    if (state == 3)
    {
      montage->SetSelection(1000, 1999);
      montage->SetSnapshotSelection(1000, 1999, 1);
    }
    view = std::make_unique<TMontageView>(montage.get());
    registry = std::make_unique<TActionRegistry>(view.get());
    // The finder captures the window as a plain pointer, which does not keep it alive. The
    // registry therefore has to be destroyed before the window.
    TMontageView* const target = view.get();
    registry->SetTargetFinder([target](TActionRegistry const&, int) { return QList<QObject*>{target}; });
    CreateMontageActions(*registry);
    CreateWorkspaceActions(*registry);
  }
  ~TCommandWindow()
  {
    // The registry goes before the window its finder points to. The clipboard is emptied once the
    // window is gone but while the montage and the media still exist, as these are members and are
    // destroyed after this body.
    registry.reset();
    view.reset();
    ClearMontageClipboard();
  }
  QAction* Action(char const* name)
  {
    // The action is created at the first request and found afterwards. Tests that call this and
    // drop the result do so to have the action in the registry before they update or execute it by
    // name.
    QAction* action = registry->GetAction(name);
    return action ? action : registry->CreateAction(name);
  }

  std::unique_ptr<TSelectingMontage> montage;
  std::unique_ptr<TFakeMedia> media;
  // Entries stay null where the state has fewer clips: both in the empty state, the second one in
  // states 1 and 3.
  TClip* clips[2] = {};
  std::unique_ptr<TMontageView> view;
  std::unique_ptr<TActionRegistry> registry;
};

// Per state: enabled and checked (1/0, -1 not judged), the undo steps an execution leaves (-1 not
// judged).
struct TRow
{
  // The registry's name of the action. With an underscore before it, it is also the name of the
  // window's slot, as the test of disabled commands uses it.
  char const* name;
  int enabled[kStates];
  int checked[kStates];
  // Read only where enabled is 1, as the test that executes commands skips the other states. A 0
  // is judged and means that the command must leave no undo step.
  int steps[kStates];
};

// Not judged in any state. As the enabled column it also keeps a command from being executed by
// the tests that run over the table, which is how rows that would open a dialog stay listed
// without running.
#define N                                                                                                    \
  {                                                                                                          \
    -1, -1, -1, -1, -1                                                                                       \
  }
// The meaning depends on the column: disabled everywhere, unchecked everywhere, or no undo step in
// any state.
#define Z                                                                                                    \
  {                                                                                                          \
    0, 0, 0, 0, 0                                                                                            \
  }
#define ALWAYS                                                                                               \
  {                                                                                                          \
    1, 1, 1, 1, 1                                                                                            \
  }
// Enabled in each state that has a clip. Cursor commands use it as well, because the empty state
// is also the one with the cursor at 0.
#define FOCUSED                                                                                              \
  {                                                                                                          \
    0, 1, 1, 1, 1                                                                                            \
  }
// Enabled in state 2 alone, where clips are selected; a clip that is merely focused does not
// count.
#define FOR_ACTION                                                                                           \
  {                                                                                                          \
    0, 0, 1, 0, 0                                                                                            \
  }
// Enabled except for the mid/side pair. The track colour rows use it.
#define PLAIN_TRACK                                                                                          \
  {                                                                                                          \
    1, 1, 1, 1, 0                                                                                            \
  }

// A row reads name, enabled, checked, steps, each with one value per state.
// ActSplitSelectedAtCursor is enabled wherever a clip has the focus, yet leaves a step just in
// state 2, where clips are selected; in states 1, 3 and 4 it runs and changes nothing.
// ActSoloTrack leaves a step in states 2 and 4, which have a second track to mute, and none where
// one track stands alone. A new command is covered by the three table tests as soon as it has a
// row.
TRow const kTable[] = {
    // Edit and clipboard.
    {"ActCutInMontage", {0, 0, 1, 1, 0}, N, {-1, -1, 1, 0, -1}},
    {"ActCopyInMontage", {0, 0, 1, 1, 0}, N, Z},
    {"ActCopyInMontage0", ALWAYS, N, Z},
    {"ActPasteInMontage", Z, N, N},
    {"ActDeleteInMontage", {0, 0, 1, 1, 0}, N, {-1, -1, -1, 1, -1}},
    {"ActSelectClipsAtCursorLeft", ALWAYS, N, Z},
    {"ActSelectClipsAtCursorRight", ALWAYS, N, Z},
    {"ActDeselectClips", ALWAYS, N, Z},
    // Clips.
    {"ActSplitAtCursor", FOCUSED, N, {-1, 1, 1, 1, 1}},
    {"ActSplitActiveClip", FOCUSED, N, {-1, 1, 1, 1, 1}},
    {"ActSplitSelectedAtCursor", FOCUSED, N, {-1, 0, 1, 0, 0}},
    {"ActDeleteClip", FOR_ACTION, N, {-1, -1, 1, -1, -1}},
    {"ActCutClip", FOCUSED, N, {-1, 1, 1, 0, 1}},
    {"ActCopyClip", FOCUSED, N, Z},
    {"ActZoomClip", FOR_ACTION, N, Z},
    {"ActLockClip", FOR_ACTION, Z, Z},
    {"ActTimeLockClip", FOR_ACTION, Z, Z},
    {"ActMuteClip", FOR_ACTION, Z, {-1, -1, 1, -1, -1}},
    {"ActCuePointAtCursor", FOR_ACTION, Z, {-1, -1, 1, -1, -1}},
    {"ActCuePointAtPreGap", FOR_ACTION, Z, {-1, -1, 1, -1, -1}},
    {"ActCustomEndCuePoint", FOR_ACTION, Z, Z},
    {"ActAutoFadeInChanges", FOCUSED, {0, 1, 1, 1, 1}, {-1, 1, 1, 1, 1}},
    {"ActAutoFadeOutChanges", FOCUSED, {0, 1, 1, 1, 1}, {-1, 1, 1, 1, 1}},
    {"ActCuePointFadeIn", FOR_ACTION, {0, 0, 1, 0, 0}, {-1, -1, 0, -1, -1}},
    {"ActCuePointFadeOut", FOR_ACTION, Z, {-1, -1, 1, -1, -1}},
    {"ActZoomClipFadeIn", FOCUSED, N, Z},
    {"ActZoomClipFadeOut", FOCUSED, N, Z},
    {"ActZoomClipSelection", FOR_ACTION, N, Z},
    // Playing starts nothing without a transport; the source commands open or ask, no steps.
    {"ActPlayClip", FOR_ACTION, N, Z},
    {"ActPlayClipPreRoll", FOR_ACTION, N, Z},
    {"ActPlayClipSelection", Z, N, N},
    {"ActEditClipSource", FOCUSED, N, Z},
    {"ActReplaceClipSource", FOR_ACTION, N, Z},
    {"ActAutoSplitClip", FOR_ACTION, N, Z},
    // Clip envelopes and fades: the clips of the states have no envelope, so nothing changes.
    {"ActEnvResetAll", FOCUSED, N, Z},
    {"ActEnvSustain0", FOCUSED, N, Z},
    {"ActApplyDefaultFadeIn", FOCUSED, N, Z},
    {"ActSetFadeOutTime", FOCUSED, N, Z},
    {"ActCopyEnvelope", FOCUSED, N, Z},
    {"ActEnvDeleteSelPoints", Z, N, N},
    {"ActEnvDeselectAllPoints", Z, N, N},
    {"ActClipFadeInExp", FOCUSED, Z, Z},
    {"ActClipFadeOutLinear", FOCUSED, Z, Z},
    {"ActEnvNewPoint", FOCUSED, N, Z},
    {"ActEnvDeletePoint", FOCUSED, N, Z},
    {"ActEnvResetPoint", FOCUSED, N, Z},
    // Without a main window's ribbon no fade part is edited; the envelope zoom zooms onto the clip.
    {"ActEditFadeIn", FOCUSED, Z, Z},
    {"ActEditFadeOut", FOCUSED, Z, Z},
    {"ActZoomEnvelope", FOCUSED, N, Z},
    // Document commands; the dialogs and the new documents are not run here.
    {"ActSelectAllClips", ALWAYS, N, Z},
    {"ActSelectedAllMarkers", Z, N, N},
    {"ActEditMontageAudioProperties", N, N, N},
    {"ActPlayThoughMasterSection", ALWAYS, N, Z},
    {"ActMontageEmptyCopy", N, N, N},
    {"ActAddAudioFilesAtCursor", ALWAYS, N, Z},
    {"ActCloneMontage", N, N, N},
    // Options: settings, no steps.
    {"ActAutoCreateFades", ALWAYS, N, Z},
    {"ActNoXFadingFreeOverlap", ALWAYS, N, Z},
    {"ActNoAutoXFading", ALWAYS, N, Z},
    {"ActGlobalSnap", ALWAYS, N, Z},
    {"ActMonMagnetizeTime", ALWAYS, N, Z},
    {"ActMonMagnetizeCursor", ALWAYS, N, Z},
    {"ActMonMagnetizeEndCue", ALWAYS, N, Z},
    {"ActMonMagnetizeClipStart", ALWAYS, N, Z},
    {"ActMonMagnetizeClipEnd", ALWAYS, N, Z},
    {"ActMonMagnetizeStart", ALWAYS, N, Z},
    {"ActMonMagnetizeMarkers", ALWAYS, N, Z},
    {"ActMonMagnetizeCue", ALWAYS, N, Z},
    {"ActFullClipAttachment", ALWAYS, ALWAYS, Z},
    {"ActMonShowGrid", ALWAYS, Z, Z},
    // Colours: direct, no steps.
    {"ActClipColor0", FOCUSED, N, Z},
    {"ActClipColor1", FOCUSED, N, Z},
    {"ActClipColor7", FOCUSED, N, Z},
    {"ActClipColor20", FOCUSED, N, Z},
    {"ActTrackDefColor", PLAIN_TRACK, ALWAYS, Z},
    {"ActTrackColor1", PLAIN_TRACK, Z, Z},
    {"ActTrackColor5", PLAIN_TRACK, Z, Z},
    {"ActTrackColor20", PLAIN_TRACK, Z, Z},
    // Tracks.
    {"ActMuteTrack", ALWAYS, Z, {1, 1, 1, 1, 1}},
    {"ActSoloTrack", ALWAYS, Z, {0, 0, 1, 0, 1}},
    {"ActAddStereoTrack", ALWAYS, N, {1, 1, 1, 1, 1}},
    {"ActAddMonoTrack", ALWAYS, N, {1, 1, 1, 1, 1}},
    {"ActMoveTrackUp", Z, N, N},
    {"ActMoveTrackDown", {0, 0, 1, 0, 0}, N, {-1, -1, 1, -1, -1}},
    {"ActDeleteTrack", {0, 0, 1, 0, 1}, N, {-1, -1, 1, -1, 1}},
    {"ActLockTrack", ALWAYS, Z, Z},
    // Cursor and scroll: steps of the window's navigation, none of the montage. The scrolls depend on
    // the laid-out width.
    {"ActScrollToStart", N, N, Z},
    {"ActScrollToEnd", N, N, Z},
    {"ActScrollToSelectionStart", N, N, Z},
    {"ActScrollToSelectionEnd", N, N, Z},
    {"ActScrollToCursor", N, N, Z},
    {"ActMoveCursorToStart", FOCUSED, N, Z},
    {"ActMoveCursorToEnd", FOCUSED, N, Z},
    {"ActMoveCursorLeftBigStep", FOCUSED, N, Z},
    {"ActMoveCursorRightBigStep", ALWAYS, N, Z},
    {"ActMoveCursorLeftOnePoint", FOCUSED, N, Z},
    {"ActMoveCursorRightOnePoint", ALWAYS, N, Z},
    {"ActMoveCursorLeftOnePointSel", FOCUSED, N, Z},
    {"ActMoveCursorLeftBigStepSel", FOCUSED, N, Z},
    {"ActMoveCursorRightOnePointSel", ALWAYS, N, Z},
    {"ActMoveCursorRightBigStepSel", ALWAYS, N, Z},
    {"ActMoveCursorToStartSel", {0, 0, 0, 1, 0}, N, Z},
    {"ActMoveCursorToEndSel", {0, 0, 0, 1, 0}, N, Z},
    {"ActMoveCursorToPrevMarker", ALWAYS, N, Z},
    {"ActMoveCursorToNextMarker", ALWAYS, N, Z},
    {"ActMoveCursorToPrevRegionEdge", ALWAYS, N, Z},
    {"ActMoveCursorToNextRegionEdge", ALWAYS, N, Z},
    {"ActMoveCursorToPrevClip", ALWAYS, N, Z},
    {"ActMoveCursorToNextClip", ALWAYS, N, Z},
    // Markers (none in these states) and the time ruler; the naming dialog is not run here.
    {"ActMarkerNaming", N, N, N},
    {"ActDeleteSelectedMarkers", Z, N, N},
    {"ActInvertMarkerSelection", ALWAYS, N, Z},
    {"ActDeselectMarkers", Z, N, N},
    {"ActAttachMarkerToClipStart", Z, N, N},
    {"ActAttachMarkerToClipEnd", Z, N, N},
    {"ActDetachMarker", Z, N, N},
    {"ActTimeRulerClock", ALWAYS, ALWAYS, Z},
    {"ActTimeRulerTimeCode", ALWAYS, Z, Z},
    {"ActTimeRulerSamples", ALWAYS, Z, Z},
    {"ActTimeRulerMeter", ALWAYS, Z, Z},
    {"ActTimeRulerOffset0", ALWAYS, N, Z},
    {"ActTimeRulerOffsetCursor", ALWAYS, N, Z},
    {"ActTimeRulerSaveDef", ALWAYS, N, Z},
    {"ActTimeRulerFormat", N, N, N},
    {"ActMoveCursorCustom", N, N, N},
};
#undef N
#undef Z
#undef ALWAYS
#undef FOCUSED
#undef FOR_ACTION
#undef PLAIN_TRACK

// What a command may change besides the montage's fields.
struct TOptionsSeen
{
  int32_t magnets;
  bool snap, autoFades;
  int32_t crossfadeMode;
  frame_t cursor;
  bool grid, fullClipAttachment;
  // Compares each field by hand. A field added to the struct has to be added here too, or a change
  // to it goes unnoticed by the tests.
  bool operator==(TOptionsSeen const& o) const
  {
    return magnets == o.magnets && snap == o.snap && autoFades == o.autoFades &&
           crossfadeMode == o.crossfadeMode && cursor == o.cursor && grid == o.grid &&
           fullClipAttachment == o.fullClipAttachment;
  }
};

// The values are listed in the order of the struct's fields, since it is filled as an aggregate.
// They come from two places, the montage's own options and the program's global ones, and include
// the cursor because moving it leaves no undo step.
TOptionsSeen SeeOptions(TMontage const& montage)
{
  return {montage.GetOptions().m_magnetMask,
          montage.GetOptions().m_snapToMagnets,
          GlobalMontageOptions().autoCreateFades,
          GlobalMontageOptions().autoCrossfadeMode,
          montage.GetCursorPosition(),
          montage.GetOptions().m_stg,
          montage.GetOptions().m_fma};
}

class MontageViewCommandTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Executed commands write to the program's global options and to the default ruler format.
    // Both are kept here and put back in TearDown, so that the order of the tests does not matter.
    m_saved = GlobalMontageOptions();
    m_savedRuler = g_defMontageTimeRulerFormat;
    // A file dialog is cancelled.
    TFileSelector::SetDialogRunner([](QWidget*, QString const&, QString const&, QString const&, int, bool)
                                   { return QStringList(); });
  }
  void TearDown() override
  {
    TFileSelector::SetDialogRunner({});
    GlobalMontageOptions() = m_saved;
    g_defMontageTimeRulerFormat = m_savedRuler;
  }
  TGlobalMontageOptions m_saved;
  TTimeRulerFormat m_savedRuler;
  // Questions answer OK and Yes; messages are kept.
  TMessageRecorder m_messages{0};
};
} // namespace

TEST_F(MontageViewCommandTableTest, ARefreshReportsEachRowsStateAndChangesNothing)
{
  for (int state = 0; state < kStates; ++state)
  {
    SCOPED_TRACE(kStateNames[state]);
    TCommandWindow window(state);
    // One window serves all rows of a state. That is possible because a refresh must not change
    // anything, and it is checked once after the last row, when any change would have added up.
    TMontageState const before = Snapshot(*window.montage);
    TOptionsSeen const options = SeeOptions(*window.montage);
    for (TRow const& row : kTable)
    {
      SCOPED_TRACE(row.name);
      QAction* const action = window.Action(row.name);
      ASSERT_NE(action, nullptr);
      // The action is first put in the state opposite to the expected one: a row value of 1
      // disables it, 0 enables it. A refresh that does not set the state at all then fails instead
      // of passing by luck.
      action->setEnabled(!row.enabled[state]);
      window.registry->UpdateAction(row.name);
      if (row.enabled[state] >= 0)
      {
        EXPECT_EQ(action->isEnabled(), row.enabled[state] == 1);
      }
      // isChecked is false for an action that cannot be checked, so comparing it there would say
      // nothing. Those actions are left out even where the row judges the state.
      if (row.checked[state] >= 0 && action->isCheckable())
      {
        EXPECT_EQ(action->isChecked(), row.checked[state] == 1);
      }
    }
    EXPECT_TRUE(Snapshot(*window.montage) == before);
    EXPECT_TRUE(SeeOptions(*window.montage) == options);
    EXPECT_EQ(window.montage->GetHistory().GetNumUndoableOperations(), 0);
  }
}

TEST_F(MontageViewCommandTableTest, AnEnabledCommandLeavesItsStepsWhichUndoAndRedoExactly)
{
  for (int state = 0; state < kStates; ++state)
    for (TRow const& row : kTable)
    {
      // Takes the states judged enabled and passes over both 0 and -1. A fresh window is built for
      // each row, because a command may change the montage and the rows after it expect the
      // state's starting point.
      if (row.enabled[state] != 1)
        continue;
      SCOPED_TRACE(std::string(kStateNames[state]) + ": " + row.name);
      TCommandWindow window(state);
      window.Action(row.name);
      TMontageState const before = Snapshot(*window.montage);
      TChiefOperator& history = window.montage->GetHistory();
      ASSERT_TRUE(window.registry->ExecuteAction(row.name));
      TMontageState const after = Snapshot(*window.montage);
      int const steps = history.GetNumUndoableOperations();
      // The count is compared where the row judges it. Rows with -1 still go through the undo and
      // redo below if they left a step.
      if (row.steps[state] >= 0)
      {
        EXPECT_EQ(steps, row.steps[state]);
      }
      if (steps == 0)
      {
        // Only the colours and view settings change without a step.
        continue;
      }
      // A step that changes nothing is an error as well: the user would undo it and see no effect.
      EXPECT_FALSE(after == before);
      // One undo has to bring the whole earlier state back. A command that split its work over two
      // changing steps would fail here, even where its row does not judge the count.
      ASSERT_TRUE(history.UndoOperation(1));
      EXPECT_TRUE(Snapshot(*window.montage) == before) << Snapshot(*window.montage) << "--\n" << before;
      ASSERT_TRUE(history.RedoOperation(1));
      EXPECT_TRUE(Snapshot(*window.montage) == after);
    }
}

TEST_F(MontageViewCommandTableTest, ADisabledCommandExecutedDoesNothing)
{
  for (int state = 0; state < kStates; ++state)
  {
    SCOPED_TRACE(kStateNames[state]);
    TCommandWindow window(state);
    TMontageState const before = Snapshot(*window.montage);
    TOptionsSeen const options = SeeOptions(*window.montage);
    // The questions and messages seen so far. Comparing the number after the rows shows that a
    // disabled command does not explain itself either.
    int const messages = m_messages.texts.size();
    for (TRow const& row : kTable)
    {
      if (row.enabled[state] != 0)
        continue;
      SCOPED_TRACE(row.name);
      window.Action(row.name);
      // Two ways to the same command are tried. The registry refuses a disabled action and returns
      // false; the slot called directly is found and runs, so it returns true, and has to notice
      // by itself that there is nothing to do. The window is shared by the rows because neither
      // way may change it.
      EXPECT_FALSE(window.registry->ExecuteAction(row.name));
      // As a linked action reaches it: the slot runs in the execute context.
      EXPECT_TRUE(window.registry->ExecuteSlot(window.view.get(), QByteArray("_") + row.name));
      EXPECT_TRUE(Snapshot(*window.montage) == before);
      EXPECT_TRUE(SeeOptions(*window.montage) == options);
      EXPECT_EQ(window.montage->GetHistory().GetNumUndoableOperations(), 0);
    }
    EXPECT_EQ(m_messages.texts.size(), messages);
  }
}

namespace
{
// The information lines of the run: an auto-closing message without a user interface is logged.
class TLogCapture
{
public:
  // Qt's message handler is a plain function without a context pointer, so the lines are kept in a
  // static list. It is emptied first, as it would still hold the lines of an earlier capture.
  TLogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&Handle); }
  // A copy would put the previous handler back a second time when it is destroyed, so copying is
  // ruled out.
  TLogCapture(TLogCapture const&) = delete;
  TLogCapture& operator=(TLogCapture const&) = delete;
  ~TLogCapture() { qInstallMessageHandler(m_previous); }
  bool Contains(QString const& text) const
  {
    for (QString const& line : s_lines)
      if (line.contains(text))
        return true;
    return false;
  }

private:
  // Lines are stored and not passed on to the previous handler, so they do not appear in the usual
  // output while a capture is alive.
  static void Handle(QtMsgType, QMessageLogContext const&, QString const& line) { s_lines << line; }
  static QStringList s_lines;
  QtMessageHandler m_previous = nullptr;
};
QStringList TLogCapture::s_lines;

// A window over a montage of the test's own making: clips named after their place.
class MontageViewCommandsTest : public MontageViewCommandTableTest
{
protected:
  // Built with the fixture, before SetUp runs, and destroyed after TearDown. It starts from the
  // empty state, to which each test adds its own tracks and clips.
  TCommandWindow m_window{0};
  TSelectingMontage& Montage() { return *m_window.montage; }
  // Takes a length where AddAudioClip wants an inclusive source range starting at 0. Start 10000
  // with length 10000 therefore gives a clip on montage frames 10000 to 19999.
  TClip* Add(int track, frame_t start, frame_t length, char const* name)
  {
    TClip* const clip = AddAudioClip(Montage(), m_window.media.get(), track, start, 0, length - 1);
    clip->m_name = QString::fromLatin1(name);
    return clip;
  }
  // Returns whether the registry ran the command, which says that it was enabled, not that it did
  // anything. A split that is stopped or a question answered with Cancel still returns true.
  bool Execute(char const* name)
  {
    m_window.Action(name);
    return m_window.registry->ExecuteAction(name);
  }
  int Steps() { return Montage().GetHistory().GetNumUndoableOperations(); }
};
} // namespace

TEST_F(MontageViewCommandsTest, SplitNeedsAMillisecondInsideTheClipAndSplitsEverySelectedClip)
{
  TClip* const focused = Add(0, 0, 44100, "focused");
  Montage().SetFocusedClip(focused, false);
  TLogCapture log;
  // 0.5 ms after the start (44 frames make a millisecond): stopped, nothing and no message.
  Montage().SetCursorPosition(22);
  // The command is enabled because a clip has the focus, so it runs and gives up inside. 22 frames
  // at 44.1 per millisecond are 0.5 ms.
  EXPECT_TRUE(Execute("ActSplitAtCursor"));
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Montage().GetClips().size(), 1u);
  EXPECT_FALSE(log.Contains("The edit cursor is in the wrong location to split the active clip."));

  // Two selected clips are split at the cursor, though the focused clip is not under it.
  TClip* const a = Add(1, 60000, 20000, "a");
  TClip* const b = Add(2, 60000, 20000, "b");
  Montage().SelectClip(a, false, true, false);
  Montage().SelectClip(b, false, true, false);
  // Selecting the two clips moved the focus to them. It is put back on the first clip, which ends
  // at 44099, well before the cursor at 70000, to show that the selection decides and not the
  // focus.
  Montage().SetFocusedClip(focused, false);
  Montage().SetCursorPosition(70000);
  TMontageState const before = Snapshot(Montage());
  EXPECT_TRUE(Execute("ActSplitAtCursor"));
  EXPECT_EQ(Steps(), 1);
  // Three clips become five. The halves are 60000 to 69999 and 70000 to 79999, and the loop
  // accepts a clip that ends just before the cursor or starts on it. Both splits share one step,
  // so one undo joins all the halves again.
  ASSERT_EQ(Montage().GetClips().size(), 5u);
  for (TClip const* clip : Montage().GetClips())
    if (clip->m_track != 0)
    {
      EXPECT_TRUE(clip->m_end == 69999 || clip->m_start == 70000) << clip->m_start << ".." << clip->m_end;
    }
  ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(Montage()) == before);
}

TEST_F(MontageViewCommandsTest, CutAndCopyFindTheirTargetOrSayWhyNot)
{
  TClip* const first = Add(0, 0, 10000, "first");
  TClip* const second = Add(0, 10000, 10000, "second");
  TClip* const third = Add(0, 40000, 10000, "third");
  // The three clips cover 0 to 9999, 10000 to 19999 and 40000 to 49999. The focused one is touched
  // by none of the time selections below, so the montage's focus cannot settle which clip is
  // meant.
  Montage().SetFocusedClip(third, false);
  QString const several = "The cut or copy operation cannot be performed because more than one clip overlaps "
                          "the time selection, and none of them has the focus.";
  QString const none =
      "The cut or copy operation cannot be performed because the time selection does not overlap any clip.";
  struct TCase
  {
    frame_t start, end;
    // Set as the active clip of the window's track area, which is kept apart from the clip that
    // the montage has focused.
    TClip* focusedInArea;
    QString message;
    TClip* target;
  };
  // 5000 to 14999 overlaps the first and the second clip, which is ambiguous until one of them is
  // active in the track area. 2000 to 2999 overlaps one clip and needs no focus. 30000 to 30999
  // falls in the gap before the third.
  TCase const cases[] = {
      {5000, 14999, nullptr, several, nullptr},
      {5000, 14999, second, QString(), second},
      {2000, 2999, nullptr, QString(), first},
      {30000, 30999, nullptr, none, nullptr},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.start);
    Montage().SetSelection(c.start, c.end);
    Montage().SetSnapshotSelection(c.start, c.end, 1);
    m_window.view->GetTrackArea()->SetActiveClip(c.focusedInArea);
    int const before = m_messages.texts.size();
    // Starts as true so that the call has to clear it: with a target found over a time selection
    // it must come back false. Without a target its value is not judged.
    bool whole = true;
    EXPECT_EQ(m_window.view->FindCutCopyTarget(true, whole), c.target);
    EXPECT_FALSE(whole && c.target);
    // The recorder keeps messages from all cases, so only those added since this case began are
    // compared. An empty expected text stands for no message at all.
    EXPECT_EQ(m_messages.texts.mid(before), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    // The cut says the same and cuts nothing where no target is found.
    if (!c.target)
    {
      // The command itself is enabled, so it runs and returns true. The refusal shows in the
      // untouched clips and steps.
      EXPECT_TRUE(Execute("ActCutInMontage"));
      EXPECT_EQ(Montage().GetClips().size(), 3u);
      EXPECT_EQ(Steps(), 0);
    }
  }
}

TEST_F(MontageViewCommandsTest, CopyTakesTheFocusedClipUnlessTwoAudioClipsAreSelected)
{
  TClip* const focused = Add(0, 0, 1000, "focused");
  TClip* const a = Add(1, 2000, 1000, "a");
  TClip* const b = Add(1, 4000, 1000, "b");
  Montage().SetFocusedClip(focused, false);
  // What a paste into a montage of its own brings.
  auto const copied = []
  {
    // The clipboard is read by pasting into a throwaway montage, which leaves the montage under
    // test and its undo steps alone. It has two tracks, so there is room for clips that came from
    // different ones.
    montage_test::TSelectingMontage scratch(TSamplePattern(0x8105, 2, true, 44100), "Scratch");
    montage_test::EnsureTracks(scratch, 2);
    scratch.Paste(0, 0);
    QStringList names;
    for (TClip const* clip : scratch.GetClips())
      names << clip->m_name;
    return names;
  };
  // Selecting focuses the clip; the focus goes back as a click elsewhere would put it.
  Montage().SelectClip(a, false, true, false);
  // One selected clip does not outweigh the focus, so the focused clip is what gets copied. When
  // the second clip is selected below, the two selected ones are taken and the focused one is left
  // out.
  Montage().SetFocusedClip(focused, false);
  EXPECT_TRUE(Execute("ActCopyInMontage"));
  EXPECT_EQ(copied(), QStringList{"focused"});
  Montage().SelectClip(b, false, true, false);
  Montage().SetFocusedClip(focused, false);
  EXPECT_TRUE(Execute("ActCopyInMontage"));
  EXPECT_EQ(copied(), (QStringList{"a", "b"}));
  EXPECT_EQ(Steps(), 0);

  // Paste puts the clipboard's clips at the cursor of the focused track, one step.
  Montage().SetFocusedTrack(0, false);
  Montage().SetCursorPosition(20000);
  TMontageState const before = Snapshot(Montage());
  EXPECT_TRUE(Execute("ActPasteInMontage"));
  EXPECT_EQ(Steps(), 1);
  // The three clips of the montage plus the two copied last, a and b.
  EXPECT_EQ(Montage().GetClips().size(), 5u);
  ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(Montage()) == before);
}

TEST_F(MontageViewCommandsTest, DeleteNamesWhatItDeletesAndHasNoTextWhenDisabled)
{
  QAction* const action = m_window.Action("ActDeleteInMontage");
  // The text is kept before the first refresh. With nothing selected the refresh disables the
  // action but must leave this text in place.
  QString const seedText = action->text();
  m_window.registry->UpdateAction("ActDeleteInMontage");
  EXPECT_FALSE(action->isEnabled());
  EXPECT_EQ(action->text(), seedText);
  TClip* const a = Add(0, 0, 1000, "a");
  TClip* const b = Add(0, 2000, 1000, "b");
  struct TCase
  {
    // The cases build on each other and must stay in this order. The first selects one clip, the
    // second adds another and turns the text into the plural, the third adds a time selection,
    // which then names the text.
    std::function<void()> enter;
    char const* text;
  };
  TCase const cases[] = {
      {[&] { Montage().SelectClip(a, false, true, false); }, "Delete Selected Clip"},
      {[&] { Montage().SelectClip(b, false, true, false); }, "Delete Selected Clips"},
      {[&] { Montage().SetSelection(100, 199); }, "Delete Selected Range"},
  };
  for (TCase const& c : cases)
  {
    c.enter();
    m_window.registry->UpdateAction("ActDeleteInMontage");
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
  }
}

TEST_F(MontageViewCommandsTest, ColoursChangeDirectlyWithoutAStep)
{
  TClip* const clip = Add(0, 0, 1000, "a");
  TClip* const other = Add(0, 2000, 1000, "b");
  Montage().SetFocusedClip(clip, false);
  // Both clips get a colour of their own by hand, together with the flag that marks it as set by
  // the user. The test can then see which commands take the colour and the flag away.
  clip->m_color = 5;
  clip->m_flags |= kUserClipColorFlag;
  other->m_color = 3;
  other->m_flags |= kUserClipColorFlag;
  EXPECT_TRUE(Execute("ActClipColor0"));
  EXPECT_EQ(clip->m_flags & (kUserClipColorFlag | kConditionalClipColorFlag), 0);
  EXPECT_EQ(clip->m_color, 0);
  EXPECT_TRUE(Execute("ActClipColor7"));
  EXPECT_EQ(clip->m_color, 7);
  EXPECT_NE(clip->m_flags & kUserClipColorFlag, 0);

  // A track colour takes the track's clips back to colour 0, so that they follow it.
  EXPECT_TRUE(Execute("ActTrackColor5"));
  // The track in focus is the first one, which holds both clips. Not only the focused clip but
  // also the other one must lose its colour.
  EXPECT_EQ(Montage().GetTrack(0)->m_color, 5);
  EXPECT_EQ(clip->m_color, 0);
  EXPECT_EQ(other->m_color, 0);
  EXPECT_EQ(Steps(), 0);
  m_window.registry->UpdateAction("ActTrackColor5");
  EXPECT_TRUE(m_window.Action("ActTrackColor5")->isChecked());

  // On a mid/side clip the colour is refused with a message.
  Montage().GetTrack(0)->m_midSideLink = 4;
  TLogCapture log;
  // The slot is called by its own name, underscore included, without an action having been made
  // for it. The clip's colour is 0 from the track command above, so an applied colour would show
  // as 9.
  EXPECT_TRUE(m_window.registry->ExecuteSlot(m_window.view.get(), "_ActClipColor9"));
  EXPECT_EQ(clip->m_color, 0);
  EXPECT_TRUE(log.Contains("Mid/Side style has priority. This color is not applied."));
}

TEST_F(MontageViewCommandsTest, NewTracksGoBelowOrAboveAWholeMidSidePair)
{
  montage_test::EnsureTracks(Montage(), 3);
  Montage().GetTrack(1)->m_midSideLink = 4;
  Montage().GetTrack(2)->m_midSideLink = 5;
  struct TCase
  {
    // Track 0 is plain, tracks 1 and 2 are the pair. From either half the new track goes to 3,
    // below the pair; with control it goes to 1, above both halves; from track 0 it goes directly
    // below, to 1.
    int focused;
    bool control;
    int expected;
  };
  for (TCase const c : {TCase{2, false, 3}, TCase{2, true, 1}, TCase{1, false, 3}, TCase{0, false, 1}})
  {
    // The trace packs both inputs into one number: 21 stands for focused track 2 with control.
    SCOPED_TRACE(c.focused * 10 + c.control);
    Montage().SetFocusedTrack(c.focused, false);
    m_window.view->InsertTrackOfKind(1, c.control);
    ASSERT_EQ(Montage().GetTrackCount(), 4);
    EXPECT_EQ(Montage().GetTrack(c.expected)->m_channelCount, 1);
    EXPECT_EQ(Montage().GetTrack(c.expected)->m_midSideLink, 0);
    // Undone so that the next case starts from the same three tracks. It also shows that inserting
    // a track is one step.
    ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  }
}

TEST_F(MontageViewCommandsTest, APlainTrackMovesOverAWholePairAndAPairTrackNeverAlone)
{
  montage_test::EnsureTracks(Montage(), 3);
  Montage().GetTrack(0)->m_midSideLink = 4;
  Montage().GetTrack(1)->m_midSideLink = 5;
  Montage().GetTrack(2)->m_name = "plain";
  Montage().SetFocusedTrack(2, false);
  EXPECT_TRUE(Execute("ActMoveTrackUp"));
  // The plain track climbs two places at once, from 2 to 0, and the pair moves down to 1 and 2.
  // Stopping at 1 would have put it between the halves. The focus goes along with the moved track.
  EXPECT_EQ(Montage().GetTrack(0)->m_name, "plain");
  EXPECT_EQ(Montage().GetTrack(1)->m_midSideLink, 4);
  EXPECT_EQ(Montage().GetFocusedTrack(), 0);
  EXPECT_EQ(Steps(), 1);
  Montage().SetFocusedTrack(1, false);
  // The focused track is now the upper half of the pair, with the plain track above it, so there
  // would be room to move up. It is refused because the move would take the half away from its
  // partner.
  EXPECT_FALSE(Execute("ActMoveTrackUp"));
  EXPECT_FALSE(Execute("ActMoveTrackDown"));
  EXPECT_EQ(Steps(), 1);
}

TEST_F(MontageViewCommandsTest, DeletingTheOnlyPairLeavesOneStereoTrackInOneStep)
{
  montage_test::EnsureTracks(Montage(), 2);
  Montage().GetTrack(0)->m_midSideLink = 4;
  Montage().GetTrack(1)->m_midSideLink = 5;
  // The clip is on the focused half alone. That is enough for the question about clips, which the
  // recorder answers with yes.
  Add(1, 0, 1000, "side");
  Montage().SetFocusedTrack(1, false);
  TMontageState const before = Snapshot(Montage());
  EXPECT_TRUE(Execute("ActDeleteTrack"));
  EXPECT_TRUE(
      m_messages.texts.contains("There are some clips on this track. Are you sure you want to delete it?"));
  // Both halves go with the one command, and the montage is not left without a track. The single
  // undo below therefore has to bring back the two tracks with their links and the clip.
  ASSERT_EQ(Montage().GetTrackCount(), 1);
  EXPECT_EQ(Montage().GetTrack(0)->m_channelCount, 2);
  EXPECT_EQ(Montage().GetTrack(0)->m_midSideLink, 0);
  EXPECT_EQ(Steps(), 1);
  ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(Montage()) == before);
}

TEST_F(MontageViewCommandsTest, CancelOrNoLeaveTheTrackAndTheLastAudioTrackStays)
{
  montage_test::EnsureTracks(Montage(), 2);
  Add(0, 0, 1000, "a");
  Montage().SetFocusedTrack(0, false);
  TMontageState const before = Snapshot(Montage());
  // From here on the questions are declined. The command still counts as executed, so what was
  // declined shows in the unchanged montage and not in the return value.
  m_messages.answer = 1; // Cancel, No
  EXPECT_TRUE(Execute("ActDeleteTrack"));
  Montage().GetTrack(0)->SetLocked(true);
  EXPECT_TRUE(Execute("ActDeleteTrack"));
  EXPECT_TRUE(m_messages.texts.contains("This track is locked. Do you want to remove the lock?"));
  EXPECT_TRUE(Montage().GetTrack(0)->m_locked);
  // Unlocked again because the picture to compare with was taken before the lock.
  Montage().GetTrack(0)->SetLocked(false);
  EXPECT_TRUE(Snapshot(Montage()) == before);
  EXPECT_EQ(Steps(), 0);

  m_messages.answer = 0;
  Montage().SetFocusedTrack(1, false);
  EXPECT_TRUE(Execute("ActDeleteTrack"));
  ASSERT_EQ(Montage().GetTrackCount(), 1);
  // One track is left, and the command is now disabled instead of asking, so Execute returns false
  // without a question.
  EXPECT_FALSE(Execute("ActDeleteTrack"));
  EXPECT_EQ(Montage().GetTrackCount(), 1);
}

TEST_F(MontageViewCommandsTest, MuteAndSoloAreStepsAndTheLockIsNot)
{
  montage_test::EnsureTracks(Montage(), 2);
  Montage().SetFocusedTrack(0, false);
  EXPECT_TRUE(Execute("ActMuteTrack"));
  EXPECT_TRUE(Montage().GetTrack(0)->m_muted);
  m_window.registry->UpdateAction("ActMuteTrack");
  EXPECT_TRUE(m_window.Action("ActMuteTrack")->isChecked());
  EXPECT_TRUE(Execute("ActMuteTrack"));
  EXPECT_FALSE(Montage().GetTrack(0)->m_muted);
  // Switching the mute on and switching it off are separate steps; the second does not cancel the
  // first.
  EXPECT_EQ(Steps(), 2);
  EXPECT_TRUE(Execute("ActSoloTrack"));
  EXPECT_TRUE(Montage().GetTrack(0)->m_solo);
  // Solo works through the mute of the other tracks, and setting it together with those mutes is a
  // single step.
  EXPECT_TRUE(Montage().GetTrack(1)->m_muted);
  EXPECT_EQ(Steps(), 3);
  EXPECT_TRUE(Execute("ActLockTrack"));
  EXPECT_TRUE(Montage().GetTrack(0)->m_locked);
  EXPECT_EQ(Steps(), 3);
}

TEST_F(MontageViewCommandsTest, TheNextRegionEdgeSkipsMarkersThatBoundNoRegion)
{
  Add(0, 0, 441000, "long");
  struct TPlaced
  {
    int type;
    frame_t position;
  };
  // The first four types bound no region, the last two do. Placed in rising order 1000 frames
  // apart, the position reached tells which marker stopped the cursor: 5000 first, then 6000, as a
  // loop end counts as an edge too.
  for (TPlaced const m : {TPlaced{EMarkerGeneric, 1000}, TPlaced{EMarkerTemporary, 2000},
                          TPlaced{EMarkerCdTrackIndex, 3000}, TPlaced{EMarkerPlaybackStart, 4000},
                          TPlaced{EMarkerRegionStart, 5000}, TPlaced{EMarkerLoopEnd, 6000}})
    ASSERT_NE(Montage().CreateMarker(m.type, QString(), m.position), nullptr) << m.type;
  Montage().SetCursorPosition(0);
  EXPECT_TRUE(Execute("ActMoveCursorToNextRegionEdge"));
  EXPECT_EQ(Montage().GetCursorPosition(), 5000);
  TMarker const* const focused = Montage().GetFocusedMarker();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->GetType(), EMarkerRegionStart);
  // The montage holds the focused marker as an object, the window as an id. Moving the cursor onto
  // a marker has to bring both up to date.
  EXPECT_EQ(m_window.view->GetFocusedMarker(), focused->GetId());
  EXPECT_TRUE(Execute("ActMoveCursorToNextRegionEdge"));
  EXPECT_EQ(Montage().GetCursorPosition(), 6000);
  // Every type counts for the next marker.
  Montage().SetCursorPosition(0);
  EXPECT_TRUE(Execute("ActMoveCursorToNextMarker"));
  EXPECT_EQ(Montage().GetCursorPosition(), 1000);
  EXPECT_TRUE(Execute("ActMoveCursorToPrevClip"));
  EXPECT_EQ(Montage().GetCursorPosition(), 0);
  EXPECT_TRUE(Execute("ActMoveCursorToNextClip"));
  // The position after the clip's last frame: the clip covers 0 to 440999, so its end edge is
  // 441000.
  EXPECT_EQ(Montage().GetCursorPosition(), 441000);
}

TEST_F(MontageViewCommandsTest, TheRulerUnitsTakeTheirFormatsAndBarsCountFromAMovedOrigin)
{
  // A reference to the montage's own record, so each command's effect is seen through it without
  // asking again.
  TTimeRulerFormat const& format = Montage().GetTimeRulerFormatRecord();
  struct TCase
  {
    char const* command;
    int unit;
    int timeFormat;
  };
  Montage().SetCursorPosition(44100);
  // The order matters. Bars give 0x400008 while the origin is unmoved. Setting the offset from the
  // cursor moves the origin but leaves the format as it is, so the same bars command run again now
  // gives 0x800008. The clock and time code rows expect the formats that the record holds for
  // these units when the table is built.
  TCase const cases[] = {
      {"ActTimeRulerSamples", ERulerSamples, 0x8004},
      {"ActTimeRulerMeter", ERulerBars, 0x400008},
      {"ActTimeRulerOffsetCursor", ERulerBars, 0x400008},
      {"ActTimeRulerMeter", ERulerBars, 0x800008},
      {"ActTimeRulerClock", ERulerClock, format.clockFormat},
      {"ActTimeRulerTimeCode", ERulerTimecode, format.timecodeFormat},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(Execute(c.command));
    EXPECT_EQ(format.unit, c.unit);
    EXPECT_EQ(format.timeFormat, c.timeFormat);
    m_window.registry->UpdateAction(c.command);
  }
  // The cursor stood at frame 44100 when the offset was taken, and the record keeps it negated.
  // The later changes of unit left it alone.
  EXPECT_EQ(format.originOffset, -44100);
  EXPECT_TRUE(m_window.Action("ActTimeRulerTimeCode")->isChecked());
  EXPECT_TRUE(Execute("ActTimeRulerOffset0"));
  EXPECT_EQ(format.originOffset, 0);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageViewCommandsTest, SelectedMarkersAreDeletedBoundAndDeselected)
{
  TClip* const clip = Add(0, 10000, 10000, "clip");
  ASSERT_NE(Montage().CreateMarker(EMarkerGeneric, QString("a"), 12000), nullptr);
  ASSERT_NE(Montage().CreateMarker(EMarkerGeneric, QString("b"), 15000), nullptr);
  // Making the markers may have left steps of its own, so the counts below are taken relative to
  // this.
  int const steps = Steps();
  TMarkerSequence& markers = Montage().GetMontageMarkers();
  ASSERT_EQ(markers.GetCount(), 2);
  // The last marker made is the selected one.
  ASSERT_TRUE(markers.HasSelected());
  EXPECT_TRUE(Execute("ActInvertMarkerSelection"));
  // With one of two markers selected, inverting selects the other one. The test does not assume
  // which of them that is and picks the selected one by asking.
  EXPECT_TRUE(markers.At(0)->IsSelected() != markers.At(1)->IsSelected());
  TMarker* const selected = markers.At(0)->IsSelected() ? markers.At(0) : markers.At(1);

  // Bound to the clip for action: the selected clip.
  Montage().SelectClip(clip, false, false, false);
  EXPECT_TRUE(Execute("ActAttachMarkerToClipStart"));
  EXPECT_EQ(selected->GetClipId(), clip->m_uid);
  EXPECT_EQ(selected->GetClipReferenceKind(), 1);
  EXPECT_TRUE(Execute("ActDetachMarker"));
  EXPECT_EQ(selected->GetClipId(), 0);
  EXPECT_EQ(Steps(), steps + 2);

  // The binding's two steps merge once a step of another kind follows them.
  EXPECT_TRUE(Execute("ActDeleteSelectedMarkers"));
  EXPECT_EQ(markers.GetCount(), 1);
  // The total stays at two because attaching and detaching have become one step and the deletion
  // adds another.
  EXPECT_EQ(Steps(), steps + 2);
  EXPECT_FALSE(Execute("ActDeselectMarkers"));
  ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  // The marker comes back still selected. That enables the deselect command, which was refused
  // just before for want of a selected marker.
  EXPECT_EQ(markers.GetCount(), 2);
  EXPECT_TRUE(Execute("ActDeselectMarkers"));
  EXPECT_FALSE(markers.HasSelected());
}

TEST_F(MontageViewCommandsTest, ZoomOntoAFadeShowsAtLeastATenthOfASecondOfTheClipAlone)
{
  montage_test::EnsureTracks(Montage(), 3);
  TClip* const clip = Add(1, 100000, 441000, "clip");
  Montage().SetFocusedClip(clip, false);
  m_window.view->resize(1000, 600);
  m_window.view->show();
  QCoreApplication::processEvents();
  TTrackArea* const area = m_window.view->GetTrackArea();
  // Without a laid-out width there is no visible range to judge, so the test is skipped and not
  // failed. Resizing, showing and processing the events above is what gives the window its layout.
  if (area->width() <= 0)
    GTEST_SKIP() << "the track area has no width offscreen";
  EXPECT_TRUE(Execute("ActZoomClipFadeIn"));
  // The zoom changes the rows as well as the time range: of the three tracks just the clip's own,
  // track 1, remains shown.
  EXPECT_EQ(m_window.view->GetTrackLayout().GetTrackCount(), 1);
  EXPECT_EQ(m_window.view->GetTrackLayout().GetFirstTrack(), 1);
  // No fade: a tenth of a second from the clip start, with the margin around it.
  EXPECT_LE(area->GetVisibleStart(), 100000);
  // 4410 frames are a tenth of a second at 44100 Hz, so 100000 to 104410 must be visible. The
  // upper limit of 13230 frames below keeps the zoom from passing by simply showing far more.
  EXPECT_GE(area->GetVisibleEnd(), 100000 + 4410);
  EXPECT_LT(area->GetVisibleLength(), 3 * 4410);
  EXPECT_TRUE(Execute("ActZoomClipFadeOut"));
  EXPECT_LE(area->GetVisibleStart(), clip->m_end - 4410);
  EXPECT_GE(area->GetVisibleEnd(), clip->m_end);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageViewCommandsTest, APositionKeepsTwentyPixelsFromTheEdgesOrIsBroughtIn)
{
  Add(0, 0, 4410000, "long");
  m_window.view->resize(1000, 600);
  m_window.view->show();
  QCoreApplication::processEvents();
  TTrackArea* const area = m_window.view->GetTrackArea();
  // Twenty pixels are kept at each edge, so a width of 40 or less leaves no place between the
  // margins for a position.
  if (area->width() <= 40 || area->GetVisibleLength() <= 0)
    GTEST_SKIP() << "the track area has no width offscreen";
  frame_t const margin = area->PixelsToLength(20);
  frame_t const length = area->GetVisibleLength();
  // Ten screens in, so that scrolling left in the cases does not run into the start of the
  // montage. That limit is tested by itself at the end.
  frame_t const from = 10 * length;
  struct TCase
  {
    char const* what;
    frame_t position;
    int mode;
    frame_t start; // -1: unchanged
  };
  // With a screen of 1000 frames, a margin of 20 and a start of 10000: the position 10010 scrolls
  // to 9990, which puts it 20 from the left edge. 12000 centred scrolls to 11500. 12000 in mode 1
  // scrolls to 11021, whose last frame is 12020, so the position lies 20 before the right edge.
  TCase const cases[] = {
      {"inside both margins", from + 2 * margin, 0, -1},
      {"inside, near the right", from + length - 2 * margin, 1, -1},
      {"in the left margin, mode 0", from + margin / 2, 0, from + margin / 2 - margin},
      {"past the end, centred", from + 2 * length, -1, from + 2 * length - length / 2},
      {"past the end, mode 1", from + 2 * length, 1, from + 2 * length + 1 + margin - length},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    area->ScrollTo(from, false);
    ASSERT_EQ(area->GetVisibleStart(), from);
    area->EnsurePositionVisible(c.position, c.mode);
    // Pixels and frames do not convert exactly, so a deviation of a tenth of the margin, about two
    // pixels, is accepted.
    EXPECT_NEAR(double(area->GetVisibleStart()), double(c.start < 0 ? from : c.start), double(margin) / 10);
  }
  // At the start of the montage a position in the left margin is in view.
  area->ScrollTo(0, false);
  // The margin would ask for a start before 0. The view has to stay at 0 and let the position lie
  // closer to the edge than usual.
  area->EnsurePositionVisible(margin / 2, 0);
  EXPECT_EQ(area->GetVisibleStart(), 0);
}

TEST_F(MontageViewCommandsTest, TrackZoomShowsTheFocusedTrackAloneAndIsThenDisabled)
{
  montage_test::EnsureTracks(Montage(), 3);
  m_window.view->resize(1000, 600);
  m_window.view->show();
  QCoreApplication::processEvents();
  TTrackLayout& layout = m_window.view->GetTrackLayout();
  // Lays out the three tracks by hand, so that there is something to zoom out of. With fewer than
  // two rows the command could not be told from its result.
  layout.Layout(0, -1, 3, nullptr, false);
  if (layout.GetTrackCount() < 2)
    GTEST_SKIP() << "the layout shows no tracks offscreen";
  Montage().SetFocusedTrack(2, false);
  QAction* const action = m_window.Action("ActTrackZoom");
  m_window.registry->UpdateAction("ActTrackZoom");
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(Execute("ActTrackZoom"));
  EXPECT_EQ(layout.GetTrackCount(), 1);
  EXPECT_EQ(layout.GetFirstTrack(), 2);
  m_window.registry->UpdateAction("ActTrackZoom");
  // The focused track already fills the view alone, so there is nothing left to do. The view
  // before the zoom is reached again through the navigation history, not through undo.
  EXPECT_FALSE(action->isEnabled());
  // The window's navigation takes the view back.
  EXPECT_TRUE(Execute("ActNavigateBackwards"));
  EXPECT_EQ(layout.GetTrackCount(), 3);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageViewCommandsTest, EnvelopeCommandsActOnTheFocusedClipsActiveEnvelopeAndTickItsShape)
{
  TClip* const clip = Add(0, 0, 44100, "faded");
  clip->EnsureLevelEnvelope(false, false);
  // The fade is made with shape 4, which the checks below expect to show as the linear entry. The
  // level envelope has to exist before the fade is set on it.
  clip->SetFadeInLength(4410, true, nullptr, 4);
  Montage().SetFocusedClip(clip, false);
  QAction* const exp = m_window.Action("ActClipFadeInExp");
  QAction* const linear = m_window.Action("ActClipFadeInLinear");
  // Both entries are refreshed together here and after the command. The tick belongs to one shape
  // at a time, so the old one has to lose it when the new one gets it.
  m_window.registry->UpdateActions({"ActClipFadeInExp", "ActClipFadeInLinear"});
  EXPECT_TRUE(linear->isChecked());
  EXPECT_FALSE(exp->isChecked());
  TMontageState const before = Snapshot(Montage());
  EXPECT_TRUE(Execute("ActClipFadeInExp"));
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(clip->m_envelopes[0].GetFadeInShape(), 0x400000u);
  m_window.registry->UpdateActions({"ActClipFadeInExp", "ActClipFadeInLinear"});
  EXPECT_TRUE(exp->isChecked());
  EXPECT_FALSE(linear->isChecked());
  // No point is selected: the point commands wait.
  EXPECT_FALSE(Execute("ActEnvDeleteSelPoints"));
  ASSERT_TRUE(Montage().GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(Montage()) == before);
}

namespace
{
// The play requests the transport is handed, with a pre-roll of 3000 frames.
struct TPlayRecorder
{
  struct TPlayed
  {
    frame_t start, end;
    // The collector context of the request. The test compares it with the clip to see that each
    // request is for that clip and not for the other one on the second track.
    void const* context;
  };
  // The hooks are copied before the body replaces two of them, and the destructor puts the whole
  // set back. The static list is emptied here because it keeps its entries from one recorder to
  // the next.
  TPlayRecorder() : m_saved(DocumentTransportHooks())
  {
    s_played.clear();
    DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
    {
      s_played.push_back({request.region.start, request.region.end, request.collectorContext});
      return true;
    };
    // A fixed answer whatever the argument, so the expected start of a pre-roll can be worked out:
    // 10000 - 3000 = 7000.
    DocumentTransportHooks().preRollFrames = [](int) { return frame_t(3000); };
  }
  TPlayRecorder(TPlayRecorder const&) = delete;
  TPlayRecorder& operator=(TPlayRecorder const&) = delete;
  ~TPlayRecorder() { DocumentTransportHooks() = m_saved; }
  static std::vector<TPlayed> s_played;
  TDocumentTransportHooks m_saved;
};
std::vector<TPlayRecorder::TPlayed> TPlayRecorder::s_played;

// A media that keeps what it was asked to show.
class TShowingMedia : public TFakeMedia
{
public:
  using TFakeMedia::TFakeMedia;
  void ShowInEditor(frame_t start, frame_t end, frame_t position, bool, int, double) override
  {
    // Keeps the three positions and ignores the other arguments, then returns without opening an
    // editor. Calls are added in order, so the last entry belongs to the latest command.
    shown.push_back({start, end, position});
  }
  struct TShown
  {
    frame_t start, end, position;
    bool operator==(TShown const& o) const
    {
      return start == o.start && end == o.end && position == o.position;
    }
  };
  std::vector<TShown> shown;
};
} // namespace

TEST_F(MontageViewCommandsTest, AClipPlaysItsRangeFromThePreRollOrItsOverlapWithTheSelection)
{
  TClip* const clip = Add(0, 10000, 20000, "clip");
  Add(1, 0, 50000, "other");
  Montage().SelectClip(clip, true, false, false);
  Montage().SetFocusedClip(clip, false);
  TPlayRecorder recorder;
  EXPECT_TRUE(Execute("ActPlayClip"));
  EXPECT_TRUE(Execute("ActPlayClipPreRoll"));
  // No selection: nothing to play inside it.
  EXPECT_FALSE(Execute("ActPlayClipSelection"));
  Montage().SetSelection(25000, 40000);
  EXPECT_TRUE(Execute("ActPlayClipSelection"));
  // The clip covers 10000 to 29999 and the recorded end is the frame after the last, 30000. The
  // selection from 25000 to 40000 is cut off at the clip's end.
  ASSERT_EQ(TPlayRecorder::s_played.size(), 3u);
  EXPECT_EQ(TPlayRecorder::s_played[0].start, 10000);
  EXPECT_EQ(TPlayRecorder::s_played[0].end, 30000);
  EXPECT_EQ(TPlayRecorder::s_played[1].start, 7000);
  EXPECT_EQ(TPlayRecorder::s_played[1].end, 30000);
  EXPECT_EQ(TPlayRecorder::s_played[2].start, 25000);
  EXPECT_EQ(TPlayRecorder::s_played[2].end, 30000);
  for (auto const& played : TPlayRecorder::s_played)
    EXPECT_EQ(played.context, clip);
  // The pre-roll stops at the montage start.
  clip->m_start = 1000;
  // The clip now starts at 1000, closer to the montage start than the 3000 frames of pre-roll.
  // 1000 - 3000 would be negative, so the request has to begin at 0.
  clip->m_end = 20999;
  EXPECT_TRUE(Execute("ActPlayClipPreRoll"));
  ASSERT_EQ(TPlayRecorder::s_played.size(), 4u);
  EXPECT_EQ(TPlayRecorder::s_played[3].start, 0);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MontageViewCommandsTest, EditSourceShowsTheSourceUnderTheSelectionAndTheCursor)
{
  // This media belongs to the test and goes before the fixture's window and montage. The clip that
  // reads it is therefore removed from the montage at the end of the test.
  TShowingMedia media(&Montage());
  // Montage 5000..14999 plays the source 1000..10999.
  TClip* const clip = AddAudioClip(Montage(), &media, 0, 5000, 1000, 10999);
  Montage().SetFocusedClip(clip, false);
  using TShown = TShowingMedia::TShown;
  struct TCase
  {
    // A montage frame is mapped by subtracting 4000: the cursor at 8000 becomes 4000, the
    // selection 6000 to 6999 becomes 2000 to 2999. The result is held inside 1000 to 10999, so a
    // cursor at 2000 gives 1000 and one at 40000 gives 10999. An end before its start, as 0 to -1,
    // is no selection.
    frame_t selectionStart, selectionEnd, cursor;
    TShown shown;
  } const cases[] = {
      {0, -1, 8000, {1000, 10999, 4000}},          // no selection: the whole source
      {6000, 6999, 8000, {2000, 2999, 4000}},      // the overlap mapped into the source
      {0, 5999, 2000, {1000, 1999, 1000}},         // a cursor before the clip takes the source start
      {20000, 30000, 40000, {1000, 10999, 10999}}, // no overlap; the cursor stops at the source end
  };
  for (TCase const& c : cases)
  {
    Montage().SetSelection(c.selectionStart, c.selectionEnd);
    Montage().SetCursorPosition(c.cursor);
    EXPECT_TRUE(Execute("ActEditClipSource"));
    ASSERT_FALSE(media.shown.empty());
    EXPECT_TRUE(media.shown.back() == c.shown)
        << c.cursor << ": " << media.shown.back().start << ".." << media.shown.back().end << " at "
        << media.shown.back().position;
  }
  EXPECT_EQ(media.shown.size(), 4u);
  EXPECT_EQ(Steps(), 0);
  // The media goes before the window: its clip goes first.
  Montage().RemoveClip(clip, false, false);
}

TEST_F(MontageViewCommandsTest, ASubMontageKeepsItsRateAndTheWindowSaysSo)
{
  // The owner has another rate than the montage the sub-montage is made from, so taking over the
  // owner's 48000 would show. The locals are declared in the order of their dependence, and so the
  // registry goes before the window and the window before the montages.
  TSelectingMontage owner(TSamplePattern(0x8105, 2, true, 48000), "Owner");
  TMontage sub(Montage(), &owner);
  TMontageView view(&sub);
  TActionRegistry registry(&view);
  registry.SetTargetFinder([&view](TActionRegistry const&, int) { return QList<QObject*>{&view}; });
  CreateMontageActions(registry);
  registry.CreateAction("ActEditMontageAudioProperties");
  EXPECT_TRUE(registry.ExecuteAction("ActEditMontageAudioProperties"));
  ASSERT_FALSE(m_messages.texts.isEmpty());
  EXPECT_EQ(m_messages.texts.back(), "These properties cannot be edited for a sub-montage.");
  EXPECT_EQ(sub.m_sampleRate, 44100);
}

TEST_F(MontageViewCommandTableTest, FullClipAttachmentDecidesWhetherADeletedClipTakesItsBoundMarkers)
{
  for (bool attached : {true, false})
  {
    SCOPED_TRACE(attached);
    // A new window for each pass, since the deletion and the switched option would carry over into
    // the second one. State 1 provides the clip from 0 to 44099, which the marker at 12000 falls
    // into.
    TCommandWindow window(1);
    TMontage& montage = *window.montage;
    TMarkerSequence& markers = montage.GetMontageMarkers();
    ASSERT_NE(montage.CreateMarker(EMarkerGeneric, QString("bound"), 12000), nullptr);
    montage.SelectClip(window.clips[0], false, false, false);
    // The actions are made in advance because the registry is called directly below, without the
    // helper that creates them on demand.
    for (char const* name : {"ActAttachMarkerToClipStart", "ActFullClipAttachment", "ActDeleteClip"})
      window.Action(name);
    ASSERT_TRUE(window.registry->ExecuteAction("ActAttachMarkerToClipStart"));
    ASSERT_EQ(markers.At(0)->GetClipId(), window.clips[0]->m_uid);
    int const steps = montage.GetHistory().GetNumUndoableOperations();
    // On by default; switched off it is a setting, not a step.
    if (!attached)
    {
      ASSERT_TRUE(window.registry->ExecuteAction("ActFullClipAttachment"));
    }
    window.registry->UpdateAction("ActFullClipAttachment");
    EXPECT_EQ(window.Action("ActFullClipAttachment")->isChecked(), attached);
    EXPECT_EQ(montage.GetOptions().m_fma, attached);
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), steps);

    ASSERT_TRUE(window.registry->ExecuteAction("ActDeleteClip"));
    EXPECT_TRUE(montage.GetClips().empty());
    // While the option is on, the marker bound to the clip goes with it; while it is off, the
    // marker stays.
    EXPECT_EQ(markers.GetCount(), attached ? 0 : 1);
    // One undo brings back the clip and, where it went too, its marker, so both removals belong to
    // a single step.
    ASSERT_TRUE(montage.GetHistory().UndoOperation(1));
    EXPECT_EQ(montage.GetClips().size(), 1u);
    EXPECT_EQ(markers.GetCount(), 1);
  }
}

TEST_F(MontageViewCommandTableTest, ShowGridSwitchesTheTrackAreasTimeGridWithoutAStep)
{
  // The program's style paints; the grid's lines take a colour of their own.
  std::unique_ptr<TMontageStyle> saved = std::move(g_montageStyle);
  // The style is a global of the program. It is exchanged before the window is made and put back
  // after the window's block has ended, so nothing paints with a style that is gone.
  g_montageStyle = std::make_unique<TMontageStyle>(montage_test::DistinctMontageStyle());
  {
    TCommandWindow window(1);
    TMontage& montage = *window.montage;
    QAction* const grid = window.Action("ActMonShowGrid");
    window.view->resize(1000, 600);
    window.view->show();
    QCoreApplication::processEvents();
    TTrackArea* const area = window.view->GetTrackArea();
    std::vector<QImage> pictures;
    for (bool on : {true, false, true})
    {
      SCOPED_TRACE(on);
      // Each execution flips the setting. The grid starts switched off, so the first run turns it
      // on and the loop's values follow from that.
      ASSERT_TRUE(window.registry->ExecuteAction("ActMonShowGrid"));
      EXPECT_EQ(montage.GetOptions().m_stg, on);
      window.registry->UpdateAction("ActMonShowGrid");
      EXPECT_EQ(grid->isChecked(), on);
      // The picture was made again at once, with the grid's lines over the empty part of the row only
      // while on.
      QImage image(area->size(), QImage::Format_ARGB32_Premultiplied);
      area->render(&image);
      pictures.push_back(image);
    }
    if (area->width() > 0)
    {
      // The first and third pictures are with the grid, the second without. Equality of the outer
      // two shows that switching off and on again leaves nothing behind, and that the difference
      // comes from the grid alone.
      EXPECT_NE(pictures[0], pictures[1]);
      EXPECT_EQ(pictures[0], pictures[2]);
    }
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
  }
  g_montageStyle = std::move(saved);
}

// The fade part commands drive the main window's ribbon; the envelope zoom shows the level between the
// fades while the level envelope is edited in its first part, else the clip.
TEST_F(MontageViewCommandTableTest, TheFadePartsFollowTheRibbonAndTheEnvelopeZoomShowsTheLevelBetweenTheFades)
{
  // The builders have to be registered before the main window makes its ribbon. The check on
  // section 19 below then confirms that the section the fade commands work with exists.
  RegisterMontageRibbonSections();
  auto* const workspace = new TMainWorkspace;
  TRibbonControl* const ribbon = workspace->GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  ASSERT_NE(ribbon->SectionOfKey(19), nullptr);
  {
    TCommandWindow window(1);
    TClip* const clip = window.clips[0];
    clip->EnsureLevelEnvelope(false, false);
    clip->SetFadeInLength(4410, true, nullptr, 4);
    clip->SetFadeOutLength(8820, true, nullptr, 4);
    QAction* const in = window.Action("ActEditFadeIn");
    QAction* const out = window.Action("ActEditFadeOut");
    // The order is chosen for what follows: after the last row the first part is the one being
    // edited, which the first envelope zoom below needs.
    struct TCase
    {
      char const* command;
      bool first, second;
    } const cases[] = {{"ActEditFadeOut", false, true}, {"ActEditFadeIn", true, false}};
    for (TCase const& c : cases)
    {
      SCOPED_TRACE(c.command);
      ASSERT_TRUE(window.registry->ExecuteAction(c.command));
      EXPECT_EQ(ribbon->IsFirstEnvelopePartChecked(), c.first);
      EXPECT_EQ(ribbon->IsSecondEnvelopePartChecked(), c.second);
      window.registry->UpdateActions({"ActEditFadeIn", "ActEditFadeOut"});
      EXPECT_EQ(in->isChecked(), c.first);
      EXPECT_EQ(out->isChecked(), c.second);
    }

    window.Action("ActZoomEnvelope");
    window.view->resize(1000, 600);
    window.view->show();
    QCoreApplication::processEvents();
    TTrackArea* const area = window.view->GetTrackArea();
    if (area->width() > 0)
    {
      clip->SetEnvelopeActive(0x20002, -1, 0);
      // The zoom shows the level between the fades only while the level envelope is the edited
      // one, so the test first makes sure that the clip has an active envelope.
      ASSERT_NE(clip->m_envelopes.FindActiveEnvelope(), nullptr);
      ASSERT_TRUE(window.registry->ExecuteAction("ActZoomEnvelope"));
      frame_t const first = 4410;
      // The clip ends at 44099, so the stretch between the fades is 4410 to 35279. It has to be
      // fully in view, while the clip's own start and end must lie outside, or the check could not
      // tell this zoom from one onto the whole clip.
      frame_t const last = clip->m_end - 8820;
      EXPECT_GT(area->GetVisibleStart(), 0);
      EXPECT_LE(area->GetVisibleStart(), first);
      EXPECT_GE(area->GetVisibleEnd(), last);
      EXPECT_LT(area->GetVisibleEnd(), clip->m_end);

      // The fade-out edited: the whole clip, once it is the clip for action.
      ribbon->ShowEnvelopeSectionSecondPart(true);
      window.montage->SelectClip(clip, false, false, false);
      ASSERT_TRUE(window.registry->ExecuteAction("ActZoomEnvelope"));
      EXPECT_LE(area->GetVisibleStart(), 0);
      EXPECT_GE(area->GetVisibleEnd(), clip->m_end);
    }
    EXPECT_EQ(window.montage->GetHistory().GetNumUndoableOperations(), 0);
  }
  // Deleted after the inner block, so the command window that drives this ribbon is gone first.
  delete workspace;
}
