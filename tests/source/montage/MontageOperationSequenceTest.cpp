// A fixed-seed sequence of edits and undos on a small montage (moves, resizes, splits, deletions,
// mutes, track insertions and deletions, crossfades, source substitutions): after every step each
// clip's montage and source lengths agree, every clip's media entry holds at least its uses (the
// history holds the others), the media list stays sorted, the end position is right and the tracks
// hold the clips; undoing everything at the end gives back the montage as it started, and once the
// history is gone the use counts are exactly the clips'.
#include "source/montage/ClipEditOperations.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/TrackOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

// Declared ahead because Invariants ends by calling it. Both return an empty string when all is
// well and otherwise the first broken rule, which the assertions then print.
std::string UseCounts(TMontage const& montage, bool exact);

std::string Invariants(TMontage const& montage)
{
  // Starts at 0, so a montage without clips is expected to end at 0.
  frame_t end = 0;
  for (TClip const* clip : montage.GetClips())
  {
    // Ends are inclusive on both sides, so the differences can be compared directly: 0..19999 on
    // the montage and 1000..20999 in the source both give 19999.
    if (clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart)
      return "a clip's montage and source lengths differ";
    // An end equal to the start is accepted, being a clip of one frame.
    if (clip->m_start < 0 || clip->m_sourceStart < 0 || clip->m_end < clip->m_start)
      return "a clip lies before 0 or is reversed";
    if (clip->m_track < 0 || clip->m_track >= montage.GetTrackCount())
      return "a clip lies on no track";
    end = std::max(end, clip->m_end);
  }
  if (montage.GetEndPosition() != end)
    return "the end position is wrong";
  std::vector<TMediaFileEntry*> const media = montage.GetMediaFiles();
  // Using >= rejects equal neighbours too, so a medium listed twice fails as well as one out of
  // order.
  for (size_t i = 1; i < media.size(); ++i)
    if (media[i - 1]->m_reference.m_uid >= media[i]->m_reference.m_uid)
      return "the media list is not sorted";
  for (int i = 0; i < montage.GetTrackCount(); ++i)
    if (montage.GetTrack(i)->m_index != i)
      return "a track's index is not its position";
  // Not exact, since operations in the undo history may hold uses beyond those of the clips.
  return UseCounts(montage, false);
}

// Each clip's entry counts its use; exact: no other user (no history) holds one.
std::string UseCounts(TMontage const& montage, bool exact)
{
  std::vector<TMediaFileEntry*> const media = montage.GetMediaFiles();
  // The loop below walks the entries and would never notice a clip whose entry is absent, so that
  // is checked first.
  for (TClip const* clip : montage.GetClips())
    if (std::none_of(media.begin(), media.end(),
                     [clip](TMediaFileEntry const* entry)
                     { return entry->m_reference.m_uid == clip->m_mediaUid; }))
      return "a clip's media entry is missing";
  for (TMediaFileEntry const* entry : media)
  {
    int users = 0;
    for (TClip const* clip : montage.GetClips())
      users += clip->m_mediaUid == entry->m_reference.m_uid ? 1 : 0;
    // With two clips on an entry and a third use held by the history, the count of 3 passes the
    // loose check and fails the exact one.
    if (exact ? entry->m_useCount != users : entry->m_useCount < users)
      return "an entry's use count is not its clips'";
  }
  return std::string();
}

// Each clip with the clip of its track that starts inside it nearest after its start.
std::vector<std::pair<TClip*, TClip*>> OverlappingPairs(TMontage const& montage)
{
  std::vector<std::pair<TClip*, TClip*>> pairs;
  for (TClip* clip : montage.GetClips())
  {
    TClip* found = nullptr;
    // Clips with the same start are not paired. The end is inclusive, so for a clip at 0..19999
    // another one starting at 19999 overlaps by a frame, while one at 20000 does not.
    for (TClip* other : montage.GetClips())
      if (other != clip && other->m_track == clip->m_track && other->m_start > clip->m_start &&
          other->m_start <= clip->m_end && (!found || other->m_start < found->m_start))
        found = other;
    if (found)
      pairs.emplace_back(clip, found);
  }
  return pairs;
}

TEST(MontageOperationSequence, EveryStepKeepsTheInvariantsAndUndoingAllGivesBackTheStart)
{
  // The media are built on this separate montage and declared before the one under test, so they
  // outlive the clips that point to them.
  TMontage document;
  TFakeMedia first(&document, 200000);
  TFakeMedia second(&document, 200000);
  // Shorter than most source starts the substitution asks for.
  TFakeMedia loop(&document, 30000);
  TFakeMedia* const substitutes[] = {&first, &second, &loop};
  TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  TFakeWindow window;
  montage.SetWindow(&window);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 2, 0, false));
  // Six clips of 20000 frames start 30000 apart on alternating tracks, so none overlap yet;
  // overlaps arise from the later moves.
  for (int i = 0; i < 6; ++i)
  {
    TFakeMedia& media = i % 2 ? second : first;
    auto clip = std::make_unique<TClip>();
    clip->m_track = i % 2;
    clip->m_start = i * 30000;
    clip->m_end = clip->m_start + 19999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 20999;
    // Called once per clip, six times for two media; each call is expected to add a use to the
    // medium's entry, not a second entry.
    clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&media));
    clip->m_media = &media;
    clip->m_gapMs = 0;
    clip->m_envelopes.EnsureEnvelope(0x20002, 19999);
    clip->m_envelopes[0].InitLevelPoints(19999, 0, false);
    montage.AddClip(std::move(clip));
  }
  TMontageState const start = Snapshot(montage);

  // The standard fixes the output of mt19937 for a seed, and plain modulo keeps the picks the same
  // with each library. Adding or removing a draw changes all the steps after it.
  std::mt19937 random(76);
  // The count must not be 0, as it is the divisor.
  auto pick = [&random](size_t count) { return size_t(random() % count); };
  TChiefOperator& history = montage.GetHistory();
  int crossfades = 0;
  int substitutions = 0;
  for (int step = 0; step < 400; ++step)
  {
    // Fetched anew at each step, because an earlier deletion, undo or redo may have changed which
    // clips exist.
    std::vector<TClip*> const clips = montage.GetClips();
    int const kind = int(random() % 11);
    TClip* clip = clips.empty() ? nullptr : clips[pick(clips.size())];
    switch (kind)
    {
    case 0:
      if (clip)
      {
        // The edits on clips here share an order: record the old state, change the clip directly,
        // then pass the old state to the montage, which makes the undoable step. Recording after
        // the change would lose the position to go back to.
        TClipPositionList positions = {{clip->m_start, clip->m_track, clip}};
        frame_t offset = frame_t(random() % 4000) - 2000;
        // The raw offset runs from -2000 to 1999 and could push a clip near the start below 0,
        // which Invariants rejects.
        ClampMoveOffset(positions, offset);
        clip->m_start += offset;
        clip->m_end += offset;
        montage.MoveClips(positions, nullptr, -1, false);
      }
      break;
    case 1:
      // Cutting 500 frames from both ends' positions keeps the lengths equal, and the limit leaves
      // well over 1000 frames.
      if (clip && clip->m_end - clip->m_start > 2000)
      {
        std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*clip)};
        clip->m_end -= 500;
        clip->m_sourceEnd -= 500;
        montage.ResizeClips(entries, nullptr, false, false, nullptr);
      }
      break;
    case 2:
      if (clip)
        TOp_SplitClip::Create(montage, *clip, clip->m_start + (clip->m_end - clip->m_start) / 3,
                              random() % 2 ? 200 : 0);
      break;
    case 3:
      if (clip && clips.size() > 6)
        montage.DeleteClips({clip});
      break;
    case 4:
    {
      TAudioTrack& track = *montage.GetTrack(int(pick(size_t(montage.GetTrackCount()))));
      std::vector<bool> const before = montage.GetTrackMuteStates();
      track.SetMute(!track.m_muted, true);
      montage.MuteTracks(before);
      break;
    }
    case 5:
    {
      int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
      // Tracks are inserted until there are five; from then on one is deleted, provided more than
      // eight clips exist. The extra 1 in the pick allows a place after the last track.
      if (montage.GetTrackCount() < 5)
        montage.InsertNewTrack(int(pick(size_t(montage.GetTrackCount()) + 1)), 2, 0, dispatching);
      else if (clips.size() > 8)
        montage.DeleteTrack(int(pick(size_t(montage.GetTrackCount()))));
      break;
    }
    case 6:
      if (clip && montage.GetTrackCount() > 1)
      {
        TClipPositionList positions = {{clip->m_start, clip->m_track, clip}};
        // The time stays the same, so the clip can land on top of others, which gives case 9 its
        // overlaps.
        clip->m_track = (clip->m_track + 1) % montage.GetTrackCount();
        montage.MoveClips(positions, nullptr, -1, false);
      }
      break;
    case 7:
      // The result is ignored, since there may be nothing to undo at this point.
      history.UndoOperation(1);
      break;
    case 8:
      history.RedoOperation(1);
      break;
    case 9:
      // The shared edges of two overlapping clips dragged as one, the fades following the overlap.
      if (std::vector<std::pair<TClip*, TClip*>> const pairs = OverlappingPairs(montage); !pairs.empty())
      {
        auto const [earlierClip, later] = pairs[pick(pairs.size())];
        TClip& earlier = *earlierClip;
        frame_t const shift = frame_t(random() % 400) - 200;
        // Both edges move by shift in opposite directions, so the overlap grows by twice that. An
        // end at 19999 and a start at 19900 share 100 frames; a shift of 50 makes it 200, and one
        // of -60 gives -20 and is refused.
        frame_t const overlap = earlier.m_end - later->m_start + 1 + 2 * shift;
        // Refuses a drag that changes nothing, ends the overlap, runs out of source on either side
        // or lets one clip cover the other. The break leaves the switch, so the step makes no
        // edit.
        if (shift == 0 || overlap < 1 || later->m_sourceStart - shift < 0 || later->m_start - shift < 0 ||
            earlier.m_sourceEnd + shift >= earlier.m_media->GetMediaLength(48000) ||
            earlier.m_end + shift >= later->m_end || overlap >= later->m_end - later->m_start ||
            overlap >= earlier.m_end - earlier.m_start)
          break;
        TClipResizeEntry const earlierBefore(earlier);
        TClipResizeEntry const laterBefore(*later);
        earlier.m_end += shift;
        earlier.m_sourceEnd += shift;
        later->m_start -= shift;
        later->m_sourceStart -= shift;
        // Both fades get the length of the new overlap, and each names the other clip as its
        // partner.
        earlier.SetFadeOutLength(overlap, true, later, 0);
        later->SetFadeInLength(overlap, true, &earlier, 0);
        crossfades += montage.XFadeClips(earlierBefore, laterBefore, random() % 2 == 0) ? 1 : 0;
      }
      break;
    default:
      if (clip)
      {
        TFakeMedia& media = *substitutes[pick(3)];
        // Substituting the medium the clip already has is skipped, so the counter stands for real
        // changes of source.
        if (&media != clip->m_media)
          substitutions +=
              montage.SubstituteClipMedia(*clip, TMediaReference(&media), clip->m_channelMask,
                                          frame_t(random() % 40000), clip->m_end - clip->m_start + 1, true)
                  ? 1
                  : 0;
      }
      break;
    }
    ASSERT_EQ(Invariants(montage), "") << "step " << step << " of kind " << kind;
  }
  // The sequence did edit: most steps stand in the history.
  EXPECT_GT(history.GetNumUndoableOperations(), 50);
  EXPECT_GT(montage.GetClips().size(), 0u);
  // These counters guard against a sequence in which the conditions above refused every crossfade
  // or substitution and the test passed without trying them.
  EXPECT_GT(crossfades, 0);
  EXPECT_GT(substitutions, 0);
  while (history.GetNumUndoableOperations() > 0)
  {
    // Must be asserted: an undo that failed without shortening the history would keep this loop
    // running forever.
    ASSERT_TRUE(history.UndoOperation(1));
    ASSERT_EQ(Invariants(montage), "");
  }
  EXPECT_EQ(Snapshot(montage), start);
  // Has to come before the exact count, because operations waiting for redo can still hold uses of
  // media.
  history.CleanupHistory(false);
  EXPECT_EQ(UseCounts(montage, true), "");
  EXPECT_EQ(montage.GetMediaFiles().size(), 2u) << "the substitutes' entries went with the history";
  // The window is declared after the montage and is destroyed before it, so the montage must let
  // go of the pointer first.
  montage.SetWindow(nullptr);
}
} // namespace
