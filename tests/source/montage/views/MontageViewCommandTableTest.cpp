// The montage window's command slots against their table in five montage states (empty; one clip;
// two selected clips on two tracks; a time selection over a clip; a mid/side pair): each action made
// from its seed, as the main window makes it, answered by the window's slot through the registry's own
// lookup. A refresh reports the enabled and checked state and changes nothing; executing an enabled
// command leaves the undo steps of its row, which undo back to the state before and redo to the state
// after; a disabled command executed does nothing.
#include "source/montage/views/TMontageView.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using montage_test::AddAudioClip;
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;

constexpr int kStates = 5;
char const* const kStateNames[kStates] = {"empty", "one clip", "two selected clips", "time selection",
                                          "mid/side pair"};

// A montage window in one of the states, with a registry whose actions come from their seeds and are
// answered by the window's slots.
struct TCommandWindow
{
  explicit TCommandWindow(int state)
  {
    // The program's seeds, as the application registers them at start.
    RegisterProgramActionSeedTables();
    ClearMontageClipboard();
    montage = std::make_unique<TSelectingMontage>(TSamplePattern(0x8105, 2, true, 44100), "M");
    media = std::make_unique<TFakeMedia>(montage.get(), 100000);
    if (state == 1 || state == 3)
      clips[0] = AddAudioClip(*montage, media.get(), 0, 0, 0, 44099);
    if (state == 2 || state == 4)
    {
      clips[0] = AddAudioClip(*montage, media.get(), 0, 0, 0, 44099);
      clips[1] = AddAudioClip(*montage, media.get(), 1, 0, 0, 44099);
    }
    if (state == 2)
      for (TClip* clip : clips)
        montage->SelectClip(clip, false, true, false);
    if (state == 4)
    {
      montage->GetTrack(0)->m_midSideLink = 4;
      montage->GetTrack(1)->m_midSideLink = 5;
    }
    if (clips[0])
      montage->SetFocusedClip(clips[0], false);
    montage->SetFocusedTrack(0, false);
    montage->SetCursorPosition(state == 0 ? 0 : 5000);
    if (state == 3)
    {
      montage->SetSelection(1000, 1999);
      montage->SetSnapshotSelection(1000, 1999, 1);
    }
    view = std::make_unique<TMontageView>(montage.get());
    registry = std::make_unique<TActionRegistry>(view.get());
    TMontageView* const target = view.get();
    registry->SetTargetFinder([target](TActionRegistry const&, int) { return QList<QObject*>{target}; });
    CreateMontageActions(*registry);
    CreateWorkspaceActions(*registry);
  }
  ~TCommandWindow()
  {
    registry.reset();
    view.reset();
    ClearMontageClipboard();
  }
  QAction* Action(char const* name)
  {
    QAction* action = registry->GetAction(name);
    return action ? action : registry->CreateAction(name);
  }

  std::unique_ptr<TSelectingMontage> montage;
  std::unique_ptr<TFakeMedia> media;
  TClip* clips[2] = {};
  std::unique_ptr<TMontageView> view;
  std::unique_ptr<TActionRegistry> registry;
};

// Per state: enabled (1/0), checked (1/0, -1 not judged), the undo steps an execution leaves (-1 not
// judged).
struct TRow
{
  char const* name;
  int enabled[kStates];
  int checked[kStates];
  int steps[kStates];
};

#define N                                                                                                    \
  {                                                                                                          \
    -1, -1, -1, -1, -1                                                                                       \
  }
#define Z                                                                                                    \
  {                                                                                                          \
    0, 0, 0, 0, 0                                                                                            \
  }
#define ALWAYS                                                                                               \
  {                                                                                                          \
    1, 1, 1, 1, 1                                                                                            \
  }
#define FOCUSED                                                                                              \
  {                                                                                                          \
    0, 1, 1, 1, 1                                                                                            \
  }
#define FOR_ACTION                                                                                           \
  {                                                                                                          \
    0, 0, 1, 0, 0                                                                                            \
  }
#define PLAIN_TRACK                                                                                          \
  {                                                                                                          \
    1, 1, 1, 1, 0                                                                                            \
  }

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
  bool operator==(TOptionsSeen const& o) const
  {
    return magnets == o.magnets && snap == o.snap && autoFades == o.autoFades &&
           crossfadeMode == o.crossfadeMode;
  }
};

TOptionsSeen SeeOptions(TMontage const& montage)
{
  return {montage.GetOptions().m_magnetMask, montage.GetOptions().m_snapToMagnets,
          GlobalMontageOptions().autoCreateFades, GlobalMontageOptions().autoCrossfadeMode};
}

class MontageViewCommandTableTest : public ::testing::Test
{
protected:
  void SetUp() override { m_saved = GlobalMontageOptions(); }
  void TearDown() override { GlobalMontageOptions() = m_saved; }
  TGlobalMontageOptions m_saved;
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
    TMontageState const before = Snapshot(*window.montage);
    TOptionsSeen const options = SeeOptions(*window.montage);
    for (TRow const& row : kTable)
    {
      SCOPED_TRACE(row.name);
      QAction* const action = window.Action(row.name);
      ASSERT_NE(action, nullptr);
      action->setEnabled(!row.enabled[state]);
      window.registry->UpdateAction(row.name);
      EXPECT_EQ(action->isEnabled(), row.enabled[state] == 1);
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
      if (!row.enabled[state])
        continue;
      SCOPED_TRACE(std::string(kStateNames[state]) + ": " + row.name);
      TCommandWindow window(state);
      window.Action(row.name);
      TMontageState const before = Snapshot(*window.montage);
      TChiefOperator& history = window.montage->GetHistory();
      ASSERT_TRUE(window.registry->ExecuteAction(row.name));
      TMontageState const after = Snapshot(*window.montage);
      int const steps = history.GetNumUndoableOperations();
      if (row.steps[state] >= 0)
      {
        EXPECT_EQ(steps, row.steps[state]);
      }
      if (steps == 0)
      {
        // Only the colours and view settings change without a step.
        continue;
      }
      EXPECT_FALSE(after == before);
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
    int const messages = m_messages.texts.size();
    for (TRow const& row : kTable)
    {
      if (row.enabled[state])
        continue;
      SCOPED_TRACE(row.name);
      window.Action(row.name);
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
