// The kinds of montage operations as the undo history sees them: identifiers, names and flags, and
// what those flags make of two operations of one kind in a row.
#include "source/montage/MontageOperationKinds.h"

#include "core/runtime/TChiefOperator.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
struct TKindRow
{
  char const* identifier;
  char const* name;
  int flags;
};

TKindRow const kKinds[] = {
    {"TOp_ApplyAudioMontageSnapshot", "Apply Snapshot", 142},
    {"TOp_ApplyAudioMontageSnapshotIM", "Apply Snapshot", 141},
    {"TOp_SlideClipSource", "Slide audio source in clip", 10},
    {"TOp_MoveClip", "Move clips", 10},
    {"TOp_ResizeClip", "Resize clip", 10},
    {"TOp_RenameClip", "Rename clip", 10},
    {"TOp_SetClipComment", "Edit clip comment", 10},
    {"TOp_DeleteClips", "Delete Selected Clips", 10},
    {"TOp_ModifyEnvelope", "Modify envelope", 10},
    {"TOp_ModifyMultiLevels", "Modify multiple clip levels", 10},
    {"Op_ChangeClipEnvelopeSet", "", 10},
    {"TOp_AutoFadeToggle", "Change auto-fade mode", 8},
    {"TOp_SetCuePoint", "Change cue point", 10},
    {"TOp_ChangePanMode", "Change Pan Mode", 10},
    {"TOp_SplitClip", "Split clip", 8},
    {"TOp_EnvPrePostToggle", "Level/fade envelope after effects", 8},
    {"TOp_SplitCutClip", "Split/Cut clip", 8},
    {"TOp_SplitEraseClip", "Split/Erase clip", 8},
    {"TOp_AdjustMultiGain", "Meta Normalizing", 8},
    {"TOp_SubstituteMediaInOneClip", "Substitute source", 8},
    {"TOP_SplitAllTracks", "Split clips", 8},
    {"TOP_EraseRangeInAllTracks", "Erase range across tracks", 8},
    {"TOp_XFadeClip", "Crossfade clips", 10},
    {"TOp_MuteClips", "Mute clip", 8},
    {"TOp_InsertNewClip", "Insert clip", 8},
    {"TOp_PasteInsertClip", "Paste-insert clip", 8},
    {"TOp_PasteOverwriteClip", "Paste-overwrite clip", 8},
    {"TOp_PasteMixClip", "Paste-mix clip", 8},
    {"TOp_CopyClips", "Copy/Insert clip(s)", 8},
    {"InsertFiles", "Insert file(s)", 8},
    {"TOp_AddFilesAccrossTracks", "Insert file(s)", 8},
    {"TOp_DeleteTimeRange", "Delete Audio in time range", 8},
    {"TOp_DeleteSelectionRange", "Delete track selected range", 8},
    {"TOp_TranscribeMarkers", "Create Markers", 8},
    {"TOp_ResetClip", "Reset clips", 8},
    {"TOp_ResetClips", "Reset clips", 8},
    {"TOp_ChangeEffect", "Change effect", 10},
    {"PasterStereoToMidSide", "Paste Stereo to Mid/Side Tracks", 8},
    {"TOP_PasteFadeInMulti", "Paste fade-in to selected clips", 8},
    {"TOP_PasteFadeOutMulti", "Paste fade-out to selected clips", 8},
};

// The montage's kinds by identifier, as the history's list holds them.
std::map<std::string, TOperation::TTemplate const*> KindsByName()
{
  std::map<std::string, TOperation::TTemplate const*> kinds;
  TMontageKindList const list = GetMontageOperationKinds();
  for (int i = 0; i < list.count; ++i)
    kinds.emplace(list.kinds[i]->name, list.kinds[i]);
  return kinds;
}

TOperation::TTemplate const& Kind(char const* identifier)
{
  return *KindsByName().at(identifier);
}

TEST(MontageOperationKinds, EveryKindHasItsIdentifierNameAndFlags)
{
  TMontageKindList const list = GetMontageOperationKinds();
  ASSERT_EQ(list.count, static_cast<int>(sizeof kKinds / sizeof kKinds[0]));
  std::map<std::string, TOperation::TTemplate const*> const kinds = KindsByName();
  ASSERT_EQ(kinds.size(), size_t(list.count)) << "identifiers are unique";
  std::set<TOperation::TTemplate const*> seen;
  for (TKindRow const& row : kKinds)
  {
    SCOPED_TRACE(row.identifier);
    auto const found = kinds.find(row.identifier);
    ASSERT_NE(found, kinds.end());
    TOperation::TTemplate const* kind = found->second;
    EXPECT_TRUE(seen.insert(kind).second);
    EXPECT_STREQ(kind->shortDescription, row.name);
    // No montage kind has a detailed name of its own.
    EXPECT_STREQ(kind->detailedDescription, row.name);
    EXPECT_EQ(kind->flags, row.flags);
  }
}

TEST(MontageOperationKinds, KindsMadeOnFirstUseAreTheSameObjectEveryTime)
{
  EXPECT_EQ(&KindPasteStereoToMidSide(), &KindPasteStereoToMidSide());
  EXPECT_EQ(&KindPasteFadeInMulti(), &Kind("TOP_PasteFadeInMulti"));
}

// An operation of a given kind and key that only counts how often it was done.
class TCountingOperation : public TOperation
{
public:
  TCountingOperation(TTemplate const& kind, TChiefOperator& history, long key)
      : TOperation(kind, history, key, 0)
  {
  }
  bool Execute(int) override { return true; }
  void Unexecute(int) override {}
};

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
    TFixedClock clock;
    TChiefOperator history("Test", nullptr, -1, 0);
    history.SetClock(&clock);
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind(c.first), history, c.firstKey),
                                        TChiefOperator::EExecute, 1));
    clock.now += c.millisecondsBetween;
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind(c.second), history, c.secondKey),
                                        TChiefOperator::EExecute, 1));
    // A delayed merge happens when an operation of another kind follows.
    ASSERT_TRUE(history.SubmitOperation(new TCountingOperation(Kind("TOp_InsertNewClip"), history, 99),
                                        TChiefOperator::EExecute, 1));
    EXPECT_EQ(history.GetNumUndoableOperations(), c.stepsLeft + 1);
    history.SetClock(nullptr);
  }
}
} // namespace
