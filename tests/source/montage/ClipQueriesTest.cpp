// The montage's clip queries: the range query with its filters, gaps and cue points, the focused
// clip a refreshing query moves to the current position, the cached first selected clip, and the
// range query and selection counts against a walk over the clips after each step of an editing
// session (so that whatever the queries keep beside the clips cannot fall behind).
#include "source/montage/ClipOperations.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TMontage.h"

#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// At this rate one frame lasts one millisecond, so gaps given in milliseconds and positions in
// frames can be compared directly.
constexpr int32_t kRate = 1000;

// Builds small montages of clips named by one letter, so that the result of a range query can be
// written as a string such as "ABD". The string also fixes the order in which the clips come back.
class ClipQueriesTest : public ::testing::Test
{
protected:
  void SetUp() override { m_montage.m_sampleRate = kRate; }

  TClip* Add(char name, frame_t start, frame_t end, int track, int mediaType = 0)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_name = QString(QChar(name));
    clip->m_start = start;
    clip->m_end = end;
    // The source range is given the clip's own length, and the gap is set to zero so that a clip
    // reaches no further than its end unless a test says otherwise.
    clip->m_sourceEnd = end - start;
    clip->m_track = track;
    clip->m_mediaType = mediaType;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  std::string InRange(frame_t start, frame_t end, int track = -1, int filter = 0, int mediaType = -1,
                      bool startInside = false, bool withExtras = false)
  {
    // The list starts with a null entry on purpose: the query has to clear what it is given, or
    // the loop below would stumble over the null.
    std::vector<TClip*> out{nullptr};
    m_montage.GetClipsInRange(out, start, end, track, filter, mediaType, startInside, withExtras);
    std::string names;
    for (TClip* clip : out)
      names += clip->m_name.toStdString();
    return names;
  }

  TMontage m_montage;
};
} // namespace

TEST_F(ClipQueriesTest, RangeQueriesFilterTrackTypeAudibilityPassAndSelection)
{
  Add('A', 0, 999, 0);
  Add('B', 1000, 1999, 1);
  TClip* c = Add('C', 500, 2999, 0, 1);
  TClip* d = Add('D', 3000, 3999, 1);
  // Ends exactly at a range start and starts exactly at a range end: both touch it.
  struct
  {
    // Both range ends are inclusive. A track or media type of -1 means no restriction.
    frame_t start, end;
    int track, filter, mediaType;
    bool startInside;
    char const* expected;
  } const cases[] = {
      {0, 5000, -1, 0, -1, false, "ABCD"}, {999, 1000, -1, 0, -1, false, "ABC"},
      {0, 5000, 1, 0, -1, false, "BD"},    {0, 5000, -1, 0, 0, false, "ABD"},
      {1000, 1500, -1, 0, 1, true, ""},    {500, 1500, -1, 0, 1, true, "C"},
      {4000, 9000, -1, 0, -1, false, ""},  {3999, 9000, -1, 0, -1, false, "D"},
  };
  for (auto const& t : cases)
    EXPECT_EQ(InRange(t.start, t.end, t.track, t.filter, t.mediaType, t.startInside), t.expected)
        << t.start << ".." << t.end << " track " << t.track;

  // C is muted itself, while B and D fall silent through their track, which leaves A for the
  // audible filter. D is then found by the pass filter and C by the selection filter although
  // neither is audible, so each filter bit acts on its own.
  c->m_flags |= TClip::kMutedFlag;
  m_montage.GetTrack(1)->m_muted = true;
  EXPECT_EQ(InRange(0, 5000, -1, 4), "A");
  d->m_inPass = 1;
  EXPECT_EQ(InRange(0, 5000, -1, 1), "D");
  c->Select();
  EXPECT_EQ(InRange(0, 5000, -1, 8), "C");
}

TEST_F(ClipQueriesTest, ExtrasCountTheGapAndANegativeCuePoint)
{
  TClip* early = Add('E', 0, 999, 0);
  TClip* late = Add('L', 4000, 4999, 0);
  early->m_gapMs = 2000;
  late->m_cuePoint = -1500;
  // Gap and cue point were written straight to the clips after they had been added, so the montage
  // has to work out its end again.
  m_montage.UpdateEndPosition();
  // The early clip ends 1 s before the range, its gap of 2 s reaches into it; the late clip's
  // cue point lies 1.5 s before its start.
  EXPECT_EQ(InRange(2000, 3000), "");
  // The gap carries the early clip from 999 to about 2999, and the late clip's cue point lies at
  // 4000 - 1500 = 2500. Both fall within 2000..3000, but count only when extras are asked for.
  EXPECT_EQ(InRange(2000, 3000, -1, 0, -1, false, true), "EL");
  // A range starting after the montage end finds nothing, even a clip of no length at its end.
  Add('Z', m_montage.GetEndPosition(), m_montage.GetEndPosition(), 1);
  EXPECT_EQ(InRange(m_montage.GetEndPosition() + 1, m_montage.GetEndPosition() + 100), "");
}

TEST_F(ClipQueriesTest, ARefreshingQueryMovesTheFocusToTheCurrentPosition)
{
  TClip* a = Add('A', 0, 999, 0);
  TClip* b = Add('B', 1000, 1999, 0);
  TClip* other = Add('O', 1000, 1999, 1);
  // P has the same range and track as B but another media type, so the refresh has to pass over it
  // when it chooses B.
  Add('P', 1000, 1999, 0, 1);
  m_montage.SetFocusedTrack(0, false);
  m_montage.SetFocusedClip(a);
  m_montage.SetCursor(500, BProgramAction);
  EXPECT_EQ(m_montage.GetFocusedClip(true), a);
  m_montage.SetCursor(1500, BProgramAction);
  // The plain query has to come first: it still answers with the old focus although the cursor has
  // left A, while the refreshing query after it moves the focus to B.
  EXPECT_EQ(m_montage.GetFocusedClip(false), a);
  EXPECT_EQ(m_montage.GetFocusedClip(true), b);
  m_montage.SetFocusedTrack(1, false);
  // The focus is put on a clip of track 0 while track 1 is the focused one. The refresh goes by
  // the focused track and the cursor, so it arrives at O.
  m_montage.SetFocusedClip(a);
  EXPECT_EQ(m_montage.GetFocusedClip(true), other);
  m_montage.SetCursor(5000, BProgramAction);
  // No clip lies under 5000, and the focus is then given up, not kept on the last clip.
  EXPECT_EQ(m_montage.GetFocusedClip(true), nullptr);
}

TEST_F(ClipQueriesTest, TheFirstSelectedClipFollowsSelectionAndListChanges)
{
  TClip* a = Add('A', 0, 999, 0);
  TClip* b = Add('B', 1000, 1999, 0);
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), nullptr);
  b->Select();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), b);
  // First means first in the clip list, not first selected: A was selected after B but stands
  // before it.
  a->Select();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), a);
  // The removed clip is held until the end of the test, so the query has to turn to B because the
  // list changed, not because A was destroyed.
  std::unique_ptr<TClip> const removed = m_montage.RemoveClip(a, false, false);
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), b);
  b->Deselect();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), nullptr);
}

namespace
{
// The range query's rule read off each clip as it is now.
std::vector<TClip*> WalkClipsInRange(TMontage& montage, frame_t start, frame_t end, int track, int filter,
                                     int mediaType, bool startInside)
{
  // Nothing is remembered between calls here, which makes the result a reference for the real
  // query. The clips are collected in list order, since the caller compares the order too.
  std::vector<TClip*> found;
  if (montage.GetEndPosition() < start)
    return found;
  // The range is cut at the montage's end, as a query may run far beyond it.
  frame_t const last = std::min(end, montage.GetEndPosition());
  for (TClip* clip : montage.GetClips())
  {
    bool const picture = clip->m_mediaType == 1 || clip->m_mediaType == 3;
    // When a start inside the range is asked for, it binds only media types 1 and 3. Other clips
    // still count when they merely reach into the range.
    bool const reaches = startInside && picture ? clip->m_start >= start : clip->m_end >= start;
    TAudioTrack const* clipTrack = montage.GetTrack(clip->m_track);
    // A clip is silent through its own mute or its track's; a missing track does not silence it.
    bool const audible = !clip->IsMuted() && !(clipTrack && clipTrack->m_muted);
    if ((track < 0 || clip->m_track == track) && clip->m_start <= last && reaches &&
        (mediaType == -1 || clip->m_mediaType == mediaType) && (!(filter & 4) || audible) &&
        (!(filter & 8) || clip->IsSelected()))
      found.push_back(clip);
  }
  return found;
}

// The first difference between the queries and the walk, empty when none.
std::string QueriesDisagree(TMontage& montage)
{
  // The clip list is copied once, and the counts, the first selected clip and the ranges are then
  // checked in turn. The first mismatch is returned as text that names the query, which a test can
  // print as it stands.
  std::vector<TClip*> const clips = montage.GetClips();
  auto const selectedOf = [&clips](int mediaType)
  {
    return int(std::count_if(clips.begin(), clips.end(),
                             [mediaType](TClip const* clip) {
                               return clip->IsSelected() && (mediaType < 0 || clip->m_mediaType == mediaType);
                             }));
  };
  for (int mediaType : {-1, 0, 1})
    if (montage.CountSelectedClips(mediaType) != selectedOf(mediaType))
      return "selected clips of media type " + std::to_string(mediaType);
  auto const first =
      std::find_if(clips.begin(), clips.end(), [](TClip const* clip) { return clip->IsSelected(); });
  if (montage.GetFirstSelectedClip() != (first == clips.end() ? nullptr : *first))
    return "first selected clip";
  // The same list is used for all queries, so one that fails to replace the former result shows up
  // as a difference.
  std::vector<TClip*> found;
  // In the starting layout 9999 is the last frame of a gap, 20000 the first frame of a clip and
  // 41000 lies inside one. The longest range runs past the end of the montage.
  for (frame_t start : {frame_t(0), frame_t(9999), frame_t(20000), frame_t(41000), frame_t(70000)})
    for (frame_t length : {frame_t(1), frame_t(6000), frame_t(1000000)})
      for (int track = -1; track < montage.GetTrackCount(); ++track)
        for (int filter : {0, 4, 8})
          for (int mediaType : {-1, 0, 1})
            for (bool startInside : {false, true})
            {
              // The end is inclusive, so a length of 1 asks about a single frame.
              frame_t const end = start + length - 1;
              montage.GetClipsInRange(found, start, end, track, filter, mediaType, startInside, false);
              if (found != WalkClipsInRange(montage, start, end, track, filter, mediaType, startInside))
                return "clips in " + std::to_string(start) + ".." + std::to_string(end) + " on track " +
                       std::to_string(track) + ", filter " + std::to_string(filter) + ", media type " +
                       std::to_string(mediaType) + (startInside ? ", starting inside" : "");
            }
  return std::string();
}

TEST(ClipQueriesAfterEdits, TheQueriesAgreeWithAWalkOverTheClipsAfterEveryStep)
{
  // Document and media are declared before the montage, so they outlive the clips that refer to
  // them.
  TMontage document;
  montage_test::TFakeMedia media(&document, 200000);
  TMontage montage(TSamplePattern(0x8105, 2, true, 1000), 0, "Q");
  montage_test::TFakeWindow window;
  montage.SetWindow(&window);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 2, 0, false));
  ASSERT_TRUE(montage.InsertTrackOfKind(2, 2, 0, false));
  // Seven audio clips over three tracks, and a picture on the last one.
  std::vector<TClip*> c;
  for (int i = 0; i < 8; ++i)
  {
    auto clip = std::make_unique<TClip>();
    // Clips 0, 3 and 6 go to track 0, clips 1, 4 and 7 to track 1, and clips 2 and 5 to track 2.
    // The steps below depend on this.
    clip->m_track = i % 3;
    // Each clip covers 8000 frames and leaves 2000 free before the next; clip 1, for example, is
    // at 10000..17999.
    clip->m_start = 10000 * i;
    clip->m_end = clip->m_start + 7999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 8999;
    clip->m_gapMs = 0;
    clip->m_mediaType = i == 7 ? 1 : 0;
    if (i < 7)
    {
      clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&media));
      clip->m_media = &media;
      clip->m_envelopes.EnsureEnvelope(0x20002, 7999);
    }
    // The montage takes ownership; the plain pointers are kept so that the steps can name their
    // clips.
    c.push_back(montage.AddClip(std::move(clip)));
  }
  TChiefOperator& history = montage.GetHistory();
  auto const move = [&montage](TClip& clip, frame_t offset, int track)
  {
    // The old place has to be read before the three changes, as the recorded step returns to it.
    TClipPositionList const positions = {{clip.m_start, clip.m_track, &clip}};
    clip.m_start += offset;
    clip.m_end += offset;
    clip.m_track = track;
    return montage.MoveClips(positions, nullptr, -1, false);
  };
  // Filled by the step that deletes the selected clips and used by later steps to reach a clip
  // that is out of the montage.
  std::vector<TClip*> deleted;

  // The steps are not independent: they run in order on one montage, and each starts from what the
  // one before it left.
  struct TStep
  {
    char const* name;
    std::function<bool()> run;
  };
  TStep const steps[] = {
      {"select a clip", [&] { return montage.SelectClip(c[0], false, false, false), c[0]->IsSelected(); }},
      {"extend the selection along its track",
       [&] { return montage.SelectClip(c[6], false, false, true), c[3]->IsSelected(); }},
      {"toggle another track's clip in", [&] { return montage.SelectClip(c[1], false, true, false), true; }},
      {"select the picture directly", [&] { return c[7]->Select(), true; }},
      {"move a clip later", [&] { return move(*c[1], 7000, 1); }},
      {"move a clip to another track", [&] { return move(*c[2], -3000, 0); }},
      {"shorten a clip",
       [&]
       {
         std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*c[4])};
         // Clip 4 goes from 40000..47999 to 40000..45499, its source end moving by the same
         // amount.
         c[4]->m_end -= 2500;
         c[4]->m_sourceEnd -= 2500;
         return montage.ResizeClips(entries, nullptr, false, false, nullptr);
       }},
      {"split a selected clip",
       [&] { return TOp_SplitClip::Create(montage, *c[3], c[3]->m_start + 3000, 0) != nullptr; }},
      {"undo the split", [&] { return history.UndoOperation(1); }},
      {"redo the split", [&] { return history.RedoOperation(1); }},
      {"undo the split and the resize", [&] { return history.UndoOperation(1) && history.UndoOperation(1); }},
      {"drag a clip along and onto another track, the views asking on the way",
       [&]
       {
         montage.SelectClip(c[5], false, false, false);
         // The drag changes the live clip before anything is recorded, so the queries are compared
         // twice on the way, once after the shift and once after the change of track.
         TClipMoveState drag(montage, &window, *c[5], 0, false, false, false, false, false);
         drag.MoveTo(4000);
         std::string const along = QueriesDisagree(montage);
         bool const onOther = drag.MoveToTrack(0);
         std::string const across = QueriesDisagree(montage);
         EXPECT_EQ(along, "") << "dragged along";
         EXPECT_EQ(across, "") << "dragged across";
         // The adjustment stands first because the remaining conditions may cut the expression
         // short; the drag is thus recorded even when a query disagreed, and the next step has
         // something to undo.
         return drag.AdjustOffset(0) && onOther && along.empty() && across.empty();
       }},
      {"undo the drag", [&] { return history.UndoOperation(1); }},
      {"insert a track above all",
       [&]
       {
         int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
         return montage.InsertNewTrack(0, 2, 0, dispatching);
       }},
      {"move a track down", [&] { return montage.MoveTrack(1, 3); }},
      {"delete a track with its clips", [&] { return montage.DeleteTrack(2); }},
      {"undo the track deletion", [&] { return history.UndoOperation(1); }},
      {"delete the selected clips",
       [&]
       {
         // The pointers are kept beyond the deletion: the following steps change the selection of
         // a clip while it is outside the montage, where it must not be counted, and select it
         // again just before the undo brings it back.
         montage.GetSelectedClips(deleted, -1);
         return montage.DeleteClips(deleted);
       }},
      {"change the selection of a deleted clip", [&] { return deleted.front()->Deselect(), true; }},
      {"undo the deletion", [&] { return deleted.front()->Select(), history.UndoOperation(1); }},
      {"redo the deletion", [&] { return history.RedoOperation(1); }},
      {"undo the deletion again", [&] { return history.UndoOperation(1); }},
      {"mute a track",
       [&]
       {
         // The states are read before the mute is set, since the recording step is given the old
         // ones to compare with.
         std::vector<bool> const before = montage.GetTrackMuteStates();
         montage.GetTrack(1)->SetMute(true, true);
         return montage.MuteTracks(before), true;
       }},
      {"deselect every clip", [&] { return montage.DeselectAllClips(), true; }},
      {"undo everything",
       [&]
       {
         // A failing undo would not lower the count, so the step gives up at once and does not
         // loop forever.
         while (history.GetNumUndoableOperations() > 0)
           if (!history.UndoOperation(1))
             return false;
         return true;
       }},
      {"redo everything",
       [&]
       {
         while (history.GetNumRedoableOperations() > 0)
           if (!history.RedoOperation(1))
             return false;
         return true;
       }},
  };
  // Agreement before the first step makes sure that a later difference belongs to the step named
  // in the message.
  ASSERT_EQ(QueriesDisagree(montage), "");
  for (TStep const& step : steps)
  {
    // Fatal checks are used because a failed step would leave a state the following ones are not
    // written for.
    ASSERT_TRUE(step.run()) << step.name;
    ASSERT_EQ(QueriesDisagree(montage), "") << "after: " << step.name;
  }
  // The window was declared after the montage and is destroyed first, so it is detached here.
  montage.SetWindow(nullptr);
}
} // namespace
