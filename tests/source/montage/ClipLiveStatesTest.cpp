/*
 * Exercises live dragging and edge trimming of montage clips through TClipMoveState and
 * TClipResizeState. A test builds a state on an anchor clip, calls MoveTo or MoveEdgeTo with
 * offsets counted from where the drag began, and closes it with AdjustOffset or Commit, which puts
 * one step in the montage's history. Most checks compare snapshots taken before the edit, after it
 * and after an undo, so a field left behind by the undo shows up. The fixture's three clips share
 * one fake media and one montage. One test runs a second thread that reads the clips under the
 * montage's lock while they are being edited.
 */
#include "source/montage/AutoCrossfades.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

using montage_test::TFakeMedia;
using montage_test::TFakeWindow;

// Each test starts with A at 1000 .. 1999 and B at 5000 .. 5999 on track 0, and C at 3000 .. 3999
// on track 1. The numbers expected in the tests are worked out from these positions, so changing
// them here changes nearly every expectation below.
class ClipLiveStatesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_a = &AddClip(0, 1000, 1000);
    m_b = &AddClip(0, 5000, 1000);
    m_c = &AddClip(1, 3000, 1000);
  }
  // The window is declared after the montage and so is destroyed before it; the montage must let
  // go of the pointer first.
  void TearDown() override { m_montage.SetWindow(nullptr); }

  TClip& AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    // Ends are inclusive on the timeline and in the source: a start of 1000 and a length of 1000
    // give an end of 1999. The source range has the same length as the clip, a rule that the trim
    // and renderer tests check.
    clip->m_end = start + length - 1;
    // Starting 10000 frames into the media leaves source on both sides, so a trim can extend
    // either edge.
    clip->m_sourceStart = 10000;
    clip->m_sourceEnd = 10000 + length - 1;
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    clip->m_flags = 0x003;
    TClip& added = *m_montage.AddClip(std::move(clip));
    added.EnsureLevelEnvelope(false, false);
    return added;
  }

  void SelectOnly(TClip& clip)
  {
    m_montage.DeselectAllClips();
    clip.Select();
  }

  // Members are destroyed in reverse order: the montage with its clips goes before the media they
  // point to, and the media before the document it was built on.
  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  TFakeWindow m_window;
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  TClip* m_c = nullptr;
};

// Offsets are not added up: after 100, 2500, 3600 and 3500 the clips stand 3500 from their start,
// not 9700. Going back from 3600 to 3500 makes the overlap of A with B shrink from 600 frames to
// 500, so a crossfade made on the way has to be recomputed and not just grown.
TEST_F(ClipLiveStatesTest, AMoveDrivenStepByStepEqualsTheOneMoveItAddsUpTo)
{
  for (int autoCrossfade : {0, 3})
  {
    SCOPED_TRACE(autoCrossfade);
    m_montage.GetOptions().m_autoCrossfadeMode = autoCrossfade;
    TMontageState const start = Snapshot(m_montage);
    SelectOnly(*m_a);
    m_c->Select();
    {
      // The block ends the move state before the snapshot, so the comparison sees the montage as
      // the finished move leaves it.
      TClipMoveState move(m_montage, nullptr, *m_a, 0, false, false, false, false, false);
      for (frame_t const offset : {100, 2500, 3600, 3500})
        move.MoveTo(offset);
      ASSERT_TRUE(move.AdjustOffset(0));
    }
    TMontageState const live = Snapshot(m_montage);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    ASSERT_TRUE(Snapshot(m_montage) == start);

    // The same move made at once and recorded.
    TClipPositionList const positions = {{m_a->m_start, 0, m_a}, {m_c->m_start, 1, m_c}};
    // MoveClips is handed the old starts and tracks, which is why the positions are taken before
    // the clips are shifted by hand.
    for (TClip* clip : {m_a, m_c})
    {
      clip->m_start += 3500;
      clip->m_end += 3500;
    }
    // The fades are saved before ApplyAutoCrossfade changes them and the mementos are updated
    // after it, all before MoveClips records the step. Only A needs the call: C lands at 6500 on
    // track 1, where it meets no other clip.
    if (autoCrossfade)
    {
      m_montage.SaveCrossfadeCopies();
      m_montage.ApplyAutoCrossfade(*m_a, CrossfadeAnyClip, nullptr, true, true);
      m_montage.UpdateCrossfadeMementos(false, 0, nullptr, false);
    }
    ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
    EXPECT_TRUE(Snapshot(m_montage) == live);
    // The next mode has to start from the same clips and from a history without this mode's steps.
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    m_montage.GetHistory().CleanupHistory(false);
  }
}

TEST_F(ClipLiveStatesTest, MovesAreLimitedAndLockedClipsStay)
{
  SelectOnly(*m_a);
  m_b->Select();
  // B is selected but carries the time lock 0x800, so A is the only clip left to move.
  m_b->m_flags |= 0x800;
  TClipMoveState move(m_montage, &m_window, *m_a, 0, false, false, false, false, false);
  ASSERT_EQ(move.GetMovedClips().size(), 1u) << "the time-locked clip does not move";
  frame_t offset = -1500;
  EXPECT_TRUE(move.ConstrainOffset(offset));
  // A starts at 1000, so 1000 frames to the left is as far as it can go before its start would
  // pass 0.
  EXPECT_EQ(offset, -1000);
  move.MoveTo(offset);
  EXPECT_EQ(m_a->m_start, 0);
  EXPECT_EQ(m_b->m_start, 5000);
  EXPECT_GT(m_window.redraws, 0);

  // With the source fixed, the anchor stays inside its media.
  SelectOnly(*m_c);
  // The last argument fixes the source. To the left, C's source start of 10000 would allow 10000
  // frames, but the clip start of 3000 is the nearer limit.
  TClipMoveState fixed(m_montage, nullptr, *m_c, 0, false, false, false, false, true);
  frame_t left = -20000;
  EXPECT_TRUE(fixed.ConstrainOffset(left));
  EXPECT_EQ(left, -3000) << "no clip before 0 either";
  frame_t right = 200000;
  EXPECT_TRUE(fixed.ConstrainOffset(right));
  // The media has 100000 frames, the last being 99999, and C's source ends at 10999, which leaves
  // 89000 frames.
  EXPECT_EQ(right, 100000 - 1 - 10999);

  // A move that only changes tracks takes the time-locked clip along: its time cannot change.
  SelectOnly(*m_a);
  m_b->Select();
  m_a->m_flags |= 0x004;
  // B still carries 0x800 from the first part and A now has 0x004, yet both are in the move.
  TClipMoveState vertical(m_montage, nullptr, *m_a, 0, false, false, false, true, false);
  EXPECT_EQ(vertical.GetMovedClips().size(), 2u);
  frame_t sideways = 700;
  EXPECT_TRUE(vertical.ConstrainOffset(sideways));
  vertical.MoveTo(0);
  EXPECT_EQ(m_a->m_start, 0);
  EXPECT_EQ(m_b->m_start, 5000);
}

TEST_F(ClipLiveStatesTest, TrackChangesNeedAFittingTrackAndEndTheRipple)
{
  // Track 0 is stereo and track 1 mono at first; each refusal below is caused by one property
  // only.
  m_montage.GetTrack(0)->m_channelCount = 2;
  m_montage.GetTrack(1)->m_channelCount = 1;
  SelectOnly(*m_a);
  {
    TClipMoveState move(m_montage, nullptr, *m_a, 1, false, false, false, false, false);
    ASSERT_EQ(move.GetMovedClips().size(), 2u) << "B follows the ripple";
    move.MoveTo(300);
    EXPECT_EQ(m_b->m_start, 5300);
    EXPECT_FALSE(move.MoveToTrack(1)) << "stereo onto mono";
    // With the channel counts equal, the track type is the only thing left that can refuse the
    // move.
    m_montage.GetTrack(1)->m_channelCount = 2;
    m_montage.GetTrack(1)->m_trackType = 1;
    EXPECT_FALSE(move.MoveToTrack(1)) << "audio onto a picture track";
    m_montage.GetTrack(1)->m_trackType = 0;
    ASSERT_TRUE(move.MoveToTrack(1));
    // Once the anchor changes track, B's shift of 300 frames is taken back, so only A is part of
    // what gets recorded.
    EXPECT_EQ(m_b->m_start, 5000) << "the ripple-only clip went back";
    EXPECT_EQ(m_b->m_track, 0);
    EXPECT_EQ(m_a->m_track, 1);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString(),
            "Move clip \"\" (Track and Position)");

  // A vertical-only move back onto its own track records nothing.
  SelectOnly(*m_a);
  TClipMoveState vertical(m_montage, nullptr, *m_a, 0, false, false, false, true, false);
  ASSERT_TRUE(vertical.MoveToTrack(0));
  ASSERT_TRUE(vertical.MoveToTrack(1));
  // The net change is nothing, since A was on track 1 when the move began. AdjustOffset answers
  // false and the history keeps its single step from the first move.
  EXPECT_FALSE(vertical.AdjustOffset(0));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
}

// The snap happens in AdjustOffset and not during the drag. With a cue at 1000, B starts at 2000 -
// 1000 so that the cue falls on frame 2000, the first after A. With an end cue of 5 ms, 240 frames
// at 48 kHz, which is below 500, B starts at 1760.
TEST_F(ClipLiveStatesTest, ACuePointOrThePreviousEndCueSnapsAfterThePreviousClip)
{
  // B (1000 frames) dropped right after A's end; A's own end cue gap in ms (flag 0x400) at 48 kHz.
  struct TCase
  {
    char const* name;
    frame_t cue;
    int32_t endCueMs;
    bool snap;
    frame_t start;
  } const cases[] = {
      {"the cue point lands after A", 1000, 0, true, 1000},
      {"without a cue, A's end cue (240 frames) under half B's length", 0, 5, true, 2000 - 240},
      {"an end cue of 960 frames is not less than half", 0, 20, true, 2000},
      {"A's default end cue (2 s) is too long", 0, -1, true, 2000},
      {"without the option nothing snaps", 1000, 5, false, 2000},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const start = Snapshot(m_montage);
    m_b->m_cuePoint = c.cue;
    m_b->m_flags = 0;
    // A value of -1 leaves 0x400 off, so A's default end cue applies instead of its own gap.
    m_a->m_flags = c.endCueMs >= 0 ? 0x403 : 0x003;
    m_a->m_gapMs = std::max(c.endCueMs, 0);
    SelectOnly(*m_b);
    TClipMoveState move(m_montage, nullptr, *m_b, 0, false, false, c.snap, false, false);
    move.MoveTo(2000 - 5000);
    // Before the move is closed, B stands exactly where it was dragged, whatever the snap option
    // says.
    ASSERT_EQ(m_b->m_start, 2000);
    ASSERT_TRUE(move.AdjustOffset(0));
    EXPECT_EQ(m_b->m_start, c.start);
    EXPECT_EQ(m_b->m_end - m_b->m_start, 999);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    m_montage.GetHistory().CleanupHistory(false);
    // These fields were set directly and not by a recorded operation, so the undo does not cover
    // them; they are put back by hand before the comparison with the start.
    m_a->m_flags = 0x003;
    m_a->m_gapMs = 0;
    m_b->m_cuePoint = 0;
    m_b->m_flags = 0x003;
    ASSERT_TRUE(Snapshot(m_montage) == start);
  }
}

// The overlap replaces the fades of 100 and 50 frames by 400, but the clips' own lengths must
// outlive the committed move, because the second move is a new state that has to find them again.
TEST_F(ClipLiveStatesTest, ClipsDraggedOutOfACrossfadeGetTheirOwnFadesBack)
{
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  m_a->SetFadeOutLength(100, true, nullptr, 4);
  m_b->SetFadeInLength(50, true, nullptr, 4);
  TMontageState const apart = Snapshot(m_montage);
  SelectOnly(*m_b);
  {
    TClipMoveState move(m_montage, nullptr, *m_b, 0, false, false, false, false, false);
    move.MoveTo(1600 - 5000);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  ASSERT_EQ(m_a->GetFadeOutLength(), 400) << "the overlap 1600 .. 1999";
  ASSERT_EQ(m_b->GetFadeInLength(), 400);
  TMontageState const crossfaded = Snapshot(m_montage);
  // The clips start the next move crossfaded: dragged apart, each has its own fade again.
  SelectOnly(*m_b);
  {
    TClipMoveState move(m_montage, nullptr, *m_b, 0, false, false, false, false, false);
    // The offset counts from B's present start: 1600 + 3000 gives 4600, well clear of A's end at
    // 1999.
    move.MoveTo(3000);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(m_b->m_start, 4600);
  EXPECT_EQ(m_a->GetFadeOutLength(), 100);
  EXPECT_EQ(m_b->GetFadeInLength(), 50);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == crossfaded);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == apart);
}

// The fourth constructor argument picks the edge: 5 is the start and 10 the end. The fifth
// switches the ripple, 1 meaning that later clips on the same track follow.
TEST_F(ClipLiveStatesTest, EdgeEditsKeepTheirLimitsAndRipple)
{
  // A start trim past the end leaves a fiftieth of a second of source.
  {
    TClipResizeState trim(m_montage, nullptr, *m_a, 5, 0, false, false);
    trim.MoveEdgeTo(5000);
    // At 48 kHz the minimum is 960 frames, so the source start stops at 10040 although the edge
    // was dragged 5000 frames.
    EXPECT_EQ(m_a->m_sourceEnd - m_a->m_sourceStart + 1, 48000 / 50);
    EXPECT_EQ(m_a->m_end - m_a->m_start, m_a->m_sourceEnd - m_a->m_sourceStart);
    trim.MoveEdgeTo(-50000);
    // The second offset again counts from the original edge. A can grow left by the 1000 frames
    // before it, which takes the source start from 10000 to 9000.
    EXPECT_EQ(m_a->m_sourceStart, 9000) << "the clip start stops at 0";
    EXPECT_EQ(m_a->m_start, 0);
    ASSERT_TRUE(trim.Commit(0, nullptr));
  }
  {
    TClipResizeState start(m_montage, nullptr, *m_c, 5, 0, false, false);
    start.MoveEdgeTo(-20000);
    EXPECT_EQ(m_c->m_sourceStart, 7000) << "clip start 0";
    // This state begins while the start trim is still open. Neither is committed, yet C keeps the
    // new edges, and the ripple check further down relies on its start being 0.
    TClipResizeState end(m_montage, nullptr, *m_c, 10, 0, false, false);
    end.MoveEdgeTo(200000);
    EXPECT_EQ(m_c->m_sourceEnd, 99999) << "the media's last frame";
  }

  // Ripple on the track: the later clip follows the end edge; a locked one does not.
  TClip& locked = AddClip(0, 8000, 100);
  locked.m_flags |= 0x004;
  TMontageState const before = Snapshot(m_montage);
  {
    SelectOnly(*m_a);
    TClipResizeState resize(m_montage, &m_window, *m_a, 10, 1, false, false);
    resize.MoveEdgeTo(400);
    EXPECT_EQ(m_b->m_start, 5400);
    EXPECT_EQ(locked.m_start, 8000);
    EXPECT_EQ(m_c->m_start, 0) << "another track";
    ASSERT_TRUE(resize.Commit(0, nullptr));
  }
  // One undo takes back the ripple resize alone; the committed start trim of A lies before the
  // snapshot and stays.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == before);
}

TEST_F(ClipLiveStatesTest, ACrossfadePairKeepsItsOverlapInsideThePartnersMedia)
{
  // The later clip b (1020 .. 2019) crossfades for 980 frames with a (1000 .. 1999); the boundary
  // moves between a's start and the end of a's media, b keeps the 980 frames of the overlap, and
  // a's end follows b's start (partner end -1: not looked at).
  struct TCase
  {
    char const* name;
    frame_t partnerSourceStart;
    frame_t offset, clamped, partnerEnd;
  } const cases[] = {
      {"the boundary stops at the partner's start", 10000, -5000, -20, 1979},
      {"inside the range nothing changes", 10000, -10, -10, 1989},
      {"the clip keeps the overlap's length of source", 10000, 5000, 20, -1},
      {"the partner's media ends at its end", 99000, 300, 0, 1999},
      {"the partner's media end leaves room to the left", 99000, -10, -10, 1989},
  };
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_a->m_sourceStart = m_a->m_manualRangeStart = c.partnerSourceStart;
    m_a->m_sourceEnd = m_a->m_manualRangeEnd = c.partnerSourceStart + 999;
    m_b->m_start = 1020;
    m_b->m_end = 2019;
    // The fade-in covers the overlap exactly: 1020 .. 1999 is 980 frames.
    m_b->m_manualFadeIn = 980;
    TMontageState const before = Snapshot(m_montage);
    {
      // The pair constructor takes the partner clip as well. With b at 1020 and a at 1000 the
      // boundary may go 20 frames left. To the right, b has 1000 frames and must keep 980, so 20
      // is the limit there too, unless a's media ends sooner.
      TClipResizeState pair(m_montage, nullptr, *m_b, 5, 3, false, false, m_a, true);
      EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 5);
      frame_t offset = c.offset;
      EXPECT_EQ(pair.ClampOffset(offset, -1), c.offset != c.clamped);
      EXPECT_EQ(offset, c.clamped);
      // The raw offset is passed, so MoveEdgeTo has to apply the same limits by itself.
      pair.MoveEdgeTo(c.offset);
      EXPECT_EQ(m_b->m_start, 1020 + c.clamped);
      EXPECT_EQ(m_b->m_end, 2019);
      EXPECT_EQ(m_a->m_start, 1000);
      EXPECT_GE(m_a->m_end, m_b->m_start) << "the pair still overlaps";
      if (c.partnerEnd >= 0)
      {
        // The partner's end is b's new start plus the overlap less one: 1000 + 979 gives 1979, and
        // 1010 + 979 gives 1989.
        EXPECT_EQ(m_a->m_end, c.partnerEnd);
      }
      EXPECT_EQ(m_a->m_end - m_a->m_start, m_a->m_sourceEnd - m_a->m_sourceStart);
      EXPECT_LE(m_a->m_sourceEnd, 99999);
      // An offset clamped to 0 changes nothing, so Commit may refuse it, and the undo further down
      // is skipped for that case.
      ASSERT_TRUE(pair.Commit(0, nullptr) || c.clamped == 0);
    }
    EXPECT_EQ(m_montage.GetOptions().m_autoCrossfadeMode, 3) << "the mode comes back";
    if (c.clamped != 0)
    {
      ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
      EXPECT_TRUE(Snapshot(m_montage) == before) << Snapshot(m_montage);
    }
    m_montage.GetHistory().CleanupHistory(false);
  }
  // Without a pair no range holds and the mode stays; one that follows the global option keeps
  // following it after a pair.
  TClipResizeState single(m_montage, nullptr, *m_b, 5, 0, false, false);
  EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 3);
  // INT32_MIN stands for following the global option. The pair must put this value itself back,
  // not the mode it resolves to.
  m_montage.GetOptions().m_autoCrossfadeMode = INT32_MIN;
  {
    TClipResizeState pair(m_montage, nullptr, *m_b, 5, 0, false, false, m_a, true);
    EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 5);
  }
  EXPECT_EQ(m_montage.GetOptions().m_autoCrossfadeMode, INT32_MIN);
}

// Live edits change a clip's start, end and source range in several writes. The second thread
// takes the montage's lock for each pass and counts clips whose length differs from their source
// range or whose start is negative; a single one means that an edit was visible halfway.
TEST_F(ClipLiveStatesTest, TheRendererNeverSeesAHalfMovedClip)
{
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  std::atomic<int> faults{0};
  std::thread renderer(
      [&]
      {
        while (!stop.load())
        {
          // The lock is held for one pass only, so the editing thread gets its turn between
          // passes.
          TScopedCriticalSection const lock(m_montage.GetCriticalSection());
          for (TClip const* clip : m_montage.GetClips())
            if (clip->m_start < 0 || clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart ||
                clip->m_sourceStart < 0)
              ++faults;
          ++passes;
        }
      });
  // Without this wait the edits could be over before the renderer has looked even once, and the
  // test would prove nothing.
  while (passes.load() == 0)
    std::this_thread::yield();

  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  SelectOnly(*m_a);
  {
    TClipMoveState move(m_montage, nullptr, *m_a, 1, false, false, false, false, false);
    // The offset starts at -1000, the furthest left that A can go, and moves B along through the
    // ripple.
    for (frame_t offset = -1000; offset < 6000; offset += 7)
      move.MoveTo(offset);
    move.AdjustOffset(0);
  }
  {
    TClipResizeState resize(m_montage, nullptr, *m_b, 10, 1, false, false);
    for (frame_t offset = -2000; offset < 3000; offset += 11)
      resize.MoveEdgeTo(offset);
    resize.Commit(0, nullptr);
  }
  // A pass may be under way when the count is read. The second pass counted after that surely
  // began later, so it saw the finished edits.
  int const seen = passes.load();
  while (passes.load() < seen + 2)
    std::this_thread::yield();
  stop = true;
  // The thread uses the local counters by reference, so it has to end before they do.
  renderer.join();
  EXPECT_EQ(faults.load(), 0);
}
} // namespace

namespace
{
TEST_F(ClipLiveStatesTest, LiveEditsAndClipOperationsUndoAndRedoWithTheirBoundMarkers)
{
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  // One snapshot is kept per recorded step, plus the starting one: six steps and seven states. The
  // intermediate MoveTo and MoveEdgeTo calls add no steps, otherwise the walk through the history
  // would not match the list.
  std::vector<TMontageState> states = {Snapshot(m_montage)};
  auto* marker = new TMarker(5100, "bound", "", 0, 0, 0);
  ASSERT_TRUE(m_montage.AddMarker(marker, nullptr));
  states.push_back(Snapshot(m_montage));
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({marker->GetId()}, m_b, 1));
  states.push_back(Snapshot(m_montage));

  // B dragged onto the end of A: the bound marker follows, the overlap becomes a crossfade.
  SelectOnly(*m_b);
  {
    TClipMoveState move(m_montage, &m_window, *m_b, 0, false, false, false, false, false);
    for (frame_t const offset : {-1000, -3000, -3500})
      move.MoveTo(offset);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  // The marker follows by the clip's own shift: 5100 - 3500. B then starts at 1500 and overlaps
  // A's last 500 frames.
  EXPECT_EQ(m_montage.GetMontageMarkers().FindById(marker->GetId())->GetPosition(), 1600);
  EXPECT_EQ(m_b->GetFadeInLength(), 500);
  states.push_back(Snapshot(m_montage));

  // The start of B trimmed live (it may lose 40 of its 1000 frames).
  {
    TClipResizeState resize(m_montage, &m_window, *m_b, 5, 0, false, false);
    resize.MoveEdgeTo(10);
    resize.MoveEdgeTo(30);
    ASSERT_TRUE(resize.Commit(0, nullptr));
  }
  // Trimming 30 frames off the start moves it from 1500 to 1530, and the crossfade shrinks with
  // the overlap to 470.
  EXPECT_EQ(m_b->m_start, 1530);
  EXPECT_EQ(m_b->GetFadeInLength(), 470);
  states.push_back(Snapshot(m_montage));

  ASSERT_TRUE(m_montage.ToggleClipsMute(m_c));
  states.push_back(Snapshot(m_montage));
  ASSERT_TRUE(m_montage.SetCuePoint(*m_a, 10, 0));
  states.push_back(Snapshot(m_montage));

  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}
} // namespace
