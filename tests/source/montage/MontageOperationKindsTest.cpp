// The kinds of montage operations as the undo history sees them: identifiers, names and flags, and
// what those flags make of two operations of one kind in a row.
#include "source/montage/MontageOperationKinds.h"

#include "core/runtime/TChiefOperator.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace
{
// A row holds what the tests expect of one kind. The table drives the field checks, and through
// Kind() it also lets the merge cases name a kind by its identifier.
struct TKindRow
{
  // Held as a pointer, because the tests compare the identity of the kind objects as well as their
  // contents.
  TOperation::TTemplate const* kind;
  char const* identifier;
  char const* name;
  // The merge cases below show the effect: kinds with 10 merge when their keys match, those with 8
  // stay apart, and 141 and 142 merge after 100 ms but not after 501.
  int flags;
};

// Only the object and the identifier must be unique; names may repeat, as "Reset clips" does, or
// be empty. Identifiers are compared character for character, so the odd prefixes and spellings
// here have to match the kinds exactly.
TKindRow const kKinds[] = {
    {&g_kindApplySnapshot, "TOp_ApplyAudioMontageSnapshot", "Apply Snapshot", 142},
    {&g_kindApplySnapshotImmediate, "TOp_ApplyAudioMontageSnapshotIM", "Apply Snapshot", 141},
    {&g_kindSlideClipSource, "TOp_SlideClipSource", "Slide audio source in clip", 10},
    {&g_kindMoveClip, "TOp_MoveClip", "Move clips", 10},
    {&g_kindResizeClip, "TOp_ResizeClip", "Resize clip", 10},
    {&g_kindRenameClip, "TOp_RenameClip", "Rename clip", 10},
    {&g_kindSetClipComment, "TOp_SetClipComment", "Edit clip comment", 10},
    {&g_kindDeleteClips, "TOp_DeleteClips", "Delete Selected Clips", 10},
    {&g_kindModifyEnvelope, "TOp_ModifyEnvelope", "Modify envelope", 10},
    {&g_kindModifyMultiLevels, "TOp_ModifyMultiLevels", "Modify multiple clip levels", 10},
    {&g_kindChangeClipEnvelopeSet, "Op_ChangeClipEnvelopeSet", "", 10},
    {&g_kindAutoFadeToggle, "TOp_AutoFadeToggle", "Change auto-fade mode", 8},
    {&g_kindSetCuePoint, "TOp_SetCuePoint", "Change cue point", 10},
    {&g_kindChangePanMode, "TOp_ChangePanMode", "Change Pan Mode", 10},
    {&g_kindSplitClip, "TOp_SplitClip", "Split clip", 8},
    {&g_kindEnvPrePostToggle, "TOp_EnvPrePostToggle", "Level/fade envelope after effects", 8},
    {&g_kindSplitCutClip, "TOp_SplitCutClip", "Split/Cut clip", 8},
    {&g_kindSplitEraseClip, "TOp_SplitEraseClip", "Split/Erase clip", 8},
    {&g_kindAdjustMultiGain, "TOp_AdjustMultiGain", "Meta Normalizing", 8},
    {&g_kindSubstituteMediaInOneClip, "TOp_SubstituteMediaInOneClip", "Substitute source", 8},
    {&g_kindSplitAllTracks, "TOP_SplitAllTracks", "Split clips", 8},
    {&g_kindEraseRangeInAllTracks, "TOP_EraseRangeInAllTracks", "Erase range across tracks", 8},
    {&g_kindXFadeClip, "TOp_XFadeClip", "Crossfade clips", 10},
    {&g_kindMuteClips, "TOp_MuteClips", "Mute clip", 8},
    {&g_kindInsertNewClip, "TOp_InsertNewClip", "Insert clip", 8},
    {&g_kindPasteInsertClip, "TOp_PasteInsertClip", "Paste-insert clip", 8},
    {&g_kindPasteOverwriteClip, "TOp_PasteOverwriteClip", "Paste-overwrite clip", 8},
    {&g_kindPasteMixClip, "TOp_PasteMixClip", "Paste-mix clip", 8},
    {&g_kindCopyClips, "TOp_CopyClips", "Copy/Insert clip(s)", 8},
    {&g_kindInsertFiles, "InsertFiles", "Insert file(s)", 8},
    {&g_kindAddFilesAcrossTracks, "TOp_AddFilesAccrossTracks", "Insert file(s)", 8},
    {&g_kindDeleteTimeRange, "TOp_DeleteTimeRange", "Delete Audio in time range", 8},
    {&g_kindDeleteSelectionRange, "TOp_DeleteSelectionRange", "Delete track selected range", 8},
    {&g_kindTranscribeMarkers, "TOp_TranscribeMarkers", "Create Markers", 8},
    {&g_kindResetClip, "TOp_ResetClip", "Reset clips", 8},
    {&g_kindResetClips, "TOp_ResetClips", "Reset clips", 8},
    {&g_kindChangeEffect, "TOp_ChangeEffect", "Change effect", 10},
    {&KindPasteStereoToMidSide(), "PasterStereoToMidSide", "Paste Stereo to Mid/Side Tracks", 8},
};

// The kind of the identifier in the table.
TOperation::TTemplate const& Kind(char const* identifier)
{
  // The std::string makes this a comparison of text; two char pointers would be compared by
  // address.
  for (TKindRow const& row : kKinds)
    if (std::string(row.identifier) == identifier)
      return *row.kind;
  // A mistyped identifier in a merge case ends the test with an exception naming it, instead of
  // handing back a null kind.
  throw std::out_of_range(identifier);
}

TEST(MontageOperationKinds, EveryKindHasItsIdentifierNameAndFlags)
{
  // Both sets serve to find duplicates: insert() returns false in its second member when the value
  // is already there.
  std::set<TOperation::TTemplate const*> seen;
  std::set<std::string> identifiers;
  for (TKindRow const& row : kKinds)
  {
    SCOPED_TRACE(row.identifier);
    TOperation::TTemplate const* kind = row.kind;
    EXPECT_TRUE(seen.insert(kind).second);
    EXPECT_TRUE(identifiers.insert(kind->name).second) << "identifiers are unique";
    // The kind's name field holds the identifier, while the text shown as its name sits in
    // shortDescription.
    EXPECT_STREQ(kind->name, row.identifier);
    EXPECT_STREQ(kind->shortDescription, row.name);
    // No montage kind has a detailed name of its own.
    EXPECT_STREQ(kind->detailedDescription, row.name);
    EXPECT_EQ(kind->flags, row.flags);
  }
}

// Two calls must give one address, and that address must be the one the table stored when it was
// initialised. A function that built a new object for each call would fail here.
TEST(MontageOperationKinds, KindsMadeOnFirstUseAreTheSameObjectEveryTime)
{
  EXPECT_EQ(&KindPasteStereoToMidSide(), &KindPasteStereoToMidSide());
  EXPECT_EQ(&KindPasteStereoToMidSide(), &Kind("PasterStereoToMidSide"));
}

// An operation of a given kind and key that only counts how often it was done.
class TCountingOperation : public TOperation
{
public:
  // The key is what tells two operations of one kind apart: the cases expect equal keys to merge
  // and keys 7 and 8 not to.
  TCountingOperation(TTemplate const& kind, TChiefOperator& history, long key)
      : TOperation(kind, history, key, 0)
  {
  }
  // Changes nothing and reports success, so the number of steps depends on kind, key and clock
  // alone.
  bool Execute(int) override { return true; }
  void Unexecute(int) override {}
};

// Time stands still until the test changes now, so a gap of 60000 ms costs no waiting and the
// limits are hit exactly.
class TFixedClock : public TOperationClock
{
public:
  int64_t GetMilliseconds() const override { return now; }
  int64_t GetWallClockMilliseconds() const override { return now; }
  int64_t now = 1000000;
};

struct TMergeCase
{
  char const* first;
  long firstKey;
  char const* second;
  long secondKey;
  int64_t millisecondsBetween;
  // Counts the steps left of the two operations only: 1 if they merged, 2 if not. The closing
  // third operation is not included.
  int stepsLeft;
};

TEST(MontageOperationKinds, WhichPairsOfOperationsMerge)
{
  TMergeCase const cases[] = {
      {"TOp_MoveClip", 7, "TOp_MoveClip", 7, 0, 1},
      // Merging later has no time window.
      {"TOp_MoveClip", 7, "TOp_MoveClip", 7, 60000, 1},
      {"TOp_MoveClip", 7, "TOp_MoveClip", 8, 0, 2},
      {"TOp_MoveClip", 7, "TOp_ResizeClip", 7, 0, 2},
      {"TOp_ResizeClip", 3, "TOp_ResizeClip", 3, 0, 1},
      {"TOp_SplitClip", 3, "TOp_SplitClip", 3, 0, 2},
      {"TOp_MuteClips", 3, "TOp_MuteClips", 3, 0, 2},
      {"TOp_ApplyAudioMontageSnapshotIM", 0, "TOp_ApplyAudioMontageSnapshotIM", 0, 100, 1},
      {"TOp_ApplyAudioMontageSnapshotIM", 0, "TOp_ApplyAudioMontageSnapshotIM", 0, 501, 2},
      {"TOp_ApplyAudioMontageSnapshot", 0, "TOp_ApplyAudioMontageSnapshot", 0, 100, 1},
      {"TOp_ApplyAudioMontageSnapshot", 0, "TOp_ApplyAudioMontageSnapshot", 0, 501, 2},
  };
  for (TMergeCase const& c : cases)
  {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second + " after " +
                 std::to_string(c.millisecondsBetween));
    // Declared before the history, which keeps a pointer to it, so the clock is destroyed after
    // the history even when an ASSERT leaves the loop body early.
    TFixedClock clock;
    TChiefOperator history("Test", nullptr, -1, 0);
    history.SetClock(&clock);
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind(c.first), history, c.firstKey),
                                        TChiefOperator::EExecute, 1));
    // Only the gap between the first two operations varies; the third is submitted at the same
    // moment as the second.
    clock.now += c.millisecondsBetween;
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind(c.second), history, c.secondKey),
                                        TChiefOperator::EExecute, 1));
    // A delayed merge happens when an operation of another kind follows.
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind("TOp_InsertNewClip"), history, 99),
                                        TChiefOperator::EExecute, 1));
    // No case uses TOp_InsertNewClip, so the third operation adds a step of its own. Two moves
    // with key 7 give 1 + 1 = 2 steps, and keys 7 and 8 give 2 + 1 = 3.
    EXPECT_EQ(history.GetNumUndoableOperations(), c.stepsLeft + 1);
    history.SetClock(nullptr);
  }
}
} // namespace
