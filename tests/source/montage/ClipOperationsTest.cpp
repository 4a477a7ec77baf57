// Sliding, moving and resizing clips as the undo history records them: the live change is made
// first (as a drag makes it), the operation records it, and every undo and redo gives back exactly
// the clips as they were when that state first existed.
#include "source/montage/ClipOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/TAbstractMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

// Checks that changes already made on live clips become history steps that undo and redo exactly.
// A test first copies the old positions or resize entries, then edits the clips by hand, then
// calls the montage operation, which has to find the difference between the two. Recorded stores a
// snapshot after each kept step, and WalkHistory goes back and forth over the history comparing
// the montage with those snapshots. The order matters: a position list taken after the edit would
// hold the new values and leave nothing to record.
class ClipOperationsTest : public ::testing::Test
{
protected:
  // The starting layout is A at 0..999 and B at 5000..6999 on track 0, and C at 3000..3999 on
  // track 1. B gets its envelope before the first snapshot, so a test that clears the envelopes
  // makes a difference the snapshots can show.
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
    m_uid = m_montage.AddMediaFile(TMediaReference(&m_media));
    m_a = AddClip(0, 0, 1000);
    m_b = AddClip(0, 5000, 2000);
    m_c = AddClip(1, 3000, 1000);
    m_b->m_envelopes.Append(TClipEnvelope());
    m_states.push_back(Snapshot(m_montage));
  }
  // Members are destroyed in reverse order of declaration, so the event counter and the window go
  // before the montage. Both are detached here so that the montage is not left pointing at them.
  void TearDown() override
  {
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }

  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    // End positions are inclusive: a clip of 1000 frames at 0 ends at 999. The source range has
    // the same length, which the reader thread's check in the last test relies on.
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 10000;
    clip->m_sourceEnd = 10000 + length - 1;
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->m_mediaUid = m_uid;
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  // Records the state after a step that the history kept.
  void Recorded(bool kept)
  {
    // A fatal assertion in a helper leaves only the helper, so after a refused step no snapshot is
    // added and the test goes on.
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  // Undoes every step and redoes them again, checking each state against the recorded one.
  void WalkHistory()
  {
    TChiefOperator& history = m_montage.GetHistory();
    // One snapshot was taken before any step, so n steps need n + 1 snapshots. The check also
    // catches steps that were merged or split unexpectedly, which would pair the snapshots with
    // the wrong steps.
    ASSERT_EQ(history.GetNumUndoableOperations() + 1, static_cast<int>(m_states.size()));
    for (size_t i = m_states.size() - 1; i > 0; --i)
    {
      ASSERT_TRUE(history.UndoOperation(1));
      ASSERT_TRUE(Snapshot(m_montage) == m_states[i - 1]) << "after undoing step " << i;
      // The end position is compared apart from the snapshot, so an undo that restores the clips
      // but leaves the montage's own end behind is noticed.
      ASSERT_EQ(m_montage.GetEndPosition(), EndOf(m_states[i - 1]));
    }
    for (size_t i = 1; i < m_states.size(); ++i)
    {
      ASSERT_TRUE(history.RedoOperation(1));
      ASSERT_TRUE(Snapshot(m_montage) == m_states[i]) << "after redoing step " << i;
    }
  }

  static frame_t EndOf(TMontageState const& state) { return state.LastEnd(); }

  static void Shift(TClip& clip, frame_t offset)
  {
    // Only the place in the montage changes; the source range stays, so the clip keeps its length
    // and its audio.
    clip.m_start += offset;
    clip.m_end += offset;
  }

  // The media outlive the montage that plays them.
  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  TFakeWindow m_window;
  TEventCounter m_events;
  int32_t m_uid = 0;
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  TClip* m_c = nullptr;
  std::vector<TMontageState> m_states;
};

// Three different kinds of step follow one another on the same clips, so each undo has to restore
// its own change without disturbing those of the others. C, for example, starts at 3000, is
// dragged to 3500 and is rippled to 3200.
TEST_F(ClipOperationsTest, MovesResizesAndSlidesUndoAndRedoToTheRecordedStates)
{
  // Two clips dragged by 500 frames, one of them onto the other track.
  TClipPositionList moved = {{m_a->m_start, m_a->m_track, m_a}, {m_c->m_start, m_c->m_track, m_c}};
  // A goes to 500..1499 and C to 3500..4499. The list above still holds 0 and 3000, the values an
  // undo has to bring back.
  Shift(*m_a, 500);
  Shift(*m_c, 500);
  m_c->m_track = 0;
  Recorded(m_montage.MoveClips(moved, nullptr, -1, false));
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(),
            "Move several clips (Track and Position)");

  // The right edge of B pulled in with its source end, its envelope dropped; C shifted by the ripple.
  std::vector<TClipResizeEntry> entries = {TClipResizeEntry(*m_b)};
  TClipPositionList ripple = {{m_c->m_start, m_c->m_track, m_c}};
  // The edge and the source end move by the same 300 frames, B ending at 6699 and its source at
  // 11699. Fade, cue point and envelopes change as well, because a resize step has to restore them
  // together with the range.
  m_b->m_end -= 300;
  m_b->m_sourceEnd -= 300;
  m_b->m_manualFadeOut = 40;
  m_b->m_cuePoint = 12;
  m_b->m_envelopes.Clear();
  Shift(*m_c, -300);
  Recorded(m_montage.ResizeClips(entries, &ripple, false, false, nullptr));

  // The audio of A slid 200 frames later in its source, with new manual fades.
  TManualFades const fadesBefore = TManualFades::Of(*m_a);
  frame_t const oldSourceStart = m_a->m_sourceStart;
  // Both source ends move by 200, to 10200..11199, while the place in the montage stays. The old
  // start and the old fades are passed in because the clip no longer holds them.
  m_a->m_sourceStart += 200;
  m_a->m_sourceEnd += 200;
  m_a->m_manualFadeIn = 77;
  Recorded(m_montage.SlideClipSource(*m_a, oldSourceStart, m_a->m_sourceStart, fadesBefore));

  WalkHistory();
}

// The inner operations are only asserted, not passed to Recorded, since the macro as a whole is
// the single step. WalkHistory then expects one undoable operation for two snapshots.
TEST_F(ClipOperationsTest, AMoveAndAResizeInsideOneMacroUndoAndRedoTogether)
{
  TChiefOperator& history = m_montage.GetHistory();
  history.StartMacroRecording(g_kindDeleteTimeRange, true);
  TClipPositionList const positions = {{m_c->m_start, m_c->m_track, m_c}};
  Shift(*m_c, 700);
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  // The entry is copied after the move, so the resize starts from C at 3700 and ends at 3800.
  // Undoing the macro has to reverse the resize before the move to arrive at 3000.
  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*m_c)};
  m_c->m_sourceStart += 100;
  m_c->m_start += 100;
  m_c->m_cuePoint = 5;
  ASSERT_TRUE(m_montage.ResizeClips(entries, nullptr, false, false, nullptr));
  Recorded(history.ValidateMacroRecording(true, true, false));
  WalkHistory();
}

TEST_F(ClipOperationsTest, AnOperationThatFindsNothingChangedLeavesNoStep)
{
  TClipPositionList const back = {{m_a->m_start, m_a->m_track, m_a}};
  // The clip was touched but ends where it began, so the comparison with the recorded start finds
  // no difference and no step is kept. An empty step would make one undo appear to do nothing.
  Shift(*m_a, 100);
  Shift(*m_a, -100);
  EXPECT_FALSE(m_montage.MoveClips(back, nullptr, -1, false));
  EXPECT_FALSE(m_montage.ResizeClips({TClipResizeEntry(*m_a), TClipResizeEntry(*m_b)}, nullptr, false, false,
                                     nullptr));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_TRUE(Snapshot(m_montage) == m_states.front());
}

TEST_F(ClipOperationsTest, AResizeOfSeveralClipsCountsEveryClipNotOnlyTheFirst)
{
  // A already sits at its minimum length and does not change; B and C are shortened.
  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*m_a), TClipResizeEntry(*m_b),
                                                 TClipResizeEntry(*m_c)};
  // B becomes 5000..6899 and C 3000..3899. If the first entry alone decided whether anything
  // changed, the unchanged A would make the operation drop both edits.
  m_b->m_end -= 100;
  m_b->m_sourceEnd -= 100;
  m_c->m_end -= 100;
  m_c->m_sourceEnd -= 100;
  Recorded(m_montage.ResizeClips(entries, nullptr, false, false, nullptr));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  WalkHistory();
}

TEST_F(ClipOperationsTest, ARippleShiftAloneIsAStep)
{
  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*m_a)};
  TClipPositionList const ripple = {{m_b->m_start, m_b->m_track, m_b}};
  // The only resize entry, A, is unchanged; B moving from 5000 to 5050 through the ripple list has
  // to be enough to keep the step.
  Shift(*m_b, 50);
  Recorded(m_montage.ResizeClips(entries, &ripple, false, false, nullptr));
  WalkHistory();
}

// Both values of the merge argument have to lead to the same history: two undoable steps for three
// calls.
TEST_F(ClipOperationsTest, ConsecutiveMovesOfTheSameClipsAreOneStep)
{
  for (bool atOnce : {true, false})
  {
    SCOPED_TRACE(atOnce ? "merged at once" : "merged later");
    TChiefOperator& history = m_montage.GetHistory();
    // In the second round this drops what the first left in the history, so the count below starts
    // from zero again. The clips are already back in place through the two undos.
    history.CleanupHistory(false);
    TMontageState const before = Snapshot(m_montage);
    for (int drag = 0; drag < 2; ++drag)
    {
      // On the second drag the list holds 100 and 5100, yet the merged step has to keep the
      // positions of the first, 0 and 5000, or the undo would stop halfway.
      TClipPositionList const positions = {{m_a->m_start, m_a->m_track, m_a},
                                           {m_b->m_start, m_b->m_track, m_b}};
      Shift(*m_a, 100);
      Shift(*m_b, 100);
      ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, atOnce));
    }
    // Another set of clips: a step of its own, which also closes the run of the two moves.
    TClipPositionList const other = {{m_c->m_start, m_c->m_track, m_c}};
    Shift(*m_c, 100);
    ASSERT_TRUE(m_montage.MoveClips(other, nullptr, -1, atOnce));
    EXPECT_EQ(history.GetNumUndoableOperations(), 2);
    // The first undo takes back the move of C and the second both drags together, A going from 200
    // straight to 0.
    ASSERT_TRUE(history.UndoOperation(1));
    ASSERT_TRUE(history.UndoOperation(1));
    EXPECT_TRUE(Snapshot(m_montage) == before);
  }
}

TEST_F(ClipOperationsTest, UndoingAMoveGivesBackTheFadesOfAnAutomaticCrossfade)
{
  // The drag crossfaded B: its fades and source range changed and it kept what it had.
  TClipPositionList const positions = {{m_a->m_start, m_a->m_track, m_a}};
  Shift(*m_a, 4500);
  // The memento has to be made before B is altered, as it holds the values to return to. B is not
  // in the position list, so this is the only way its old state reaches the step.
  m_b->m_pendingCrossfade = std::make_unique<TCrossfadeMemento>(*m_b);
  m_b->m_sourceStart += 100;
  m_b->m_start += 100;
  m_b->m_manualFadeIn = 400;
  m_b->m_envelopes.Clear();
  Recorded(m_montage.MoveClips(positions, nullptr, -1, false));
  // Recording the move takes the memento off the clip, so a later move cannot pick it up again.
  EXPECT_EQ(m_b->m_pendingCrossfade, nullptr);
  WalkHistory();
}

TEST_F(ClipOperationsTest, UndoAndRedoWithoutNotifySendNoEvent)
{
  TClipPositionList const positions = {{m_a->m_start, m_a->m_track, m_a}};
  Shift(*m_a, 100);
  // Events raised while the fixture was set up are dropped, so that the count covers the recorded
  // move alone.
  m_events.events.clear();
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  EXPECT_EQ(std::count(m_events.events.begin(), m_events.events.end(), 23), 1);
  m_events.events.clear();
  // An argument of 0 asks for no notification. The start of 100 checked at the end shows that the
  // redo still did its work.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(0));
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(0));
  EXPECT_EQ(std::count(m_events.events.begin(), m_events.events.end(), 23), 0);
  EXPECT_EQ(m_a->m_start, 100);
}

TEST_F(ClipOperationsTest, DescriptionsOfMoves)
{
  struct TCase
  {
    bool two;
    frame_t offset;
    bool changeTrack;
    char const* text;
  };
  TCase const cases[] = {
      {false, 0, true, "Change track of clip \"%1\""},
      {false, 10, true, "Move clip \"%1\" (Track and Position)"},
      {false, 10, false, "Change position of clip \"%1\""},
      {true, 0, true, "Change track of several clips"},
      {true, 10, true, "Move several clips (Track and Position)"},
      {true, 10, false, "Change position of several clips"},
  };
  m_a->m_name = "Intro";
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TClipPositionList positions = {{m_a->m_start, m_a->m_track, m_a}};
    if (c.two)
      positions.push_back({m_b->m_start, m_b->m_track, m_b});
    // With an offset of 0 this changes nothing, which leaves the track as the only difference.
    // Positions are not reset between cases; each list is read afresh from where the previous case
    // left the clips.
    for (TClipPosition const& p : positions)
      Shift(*p.clip, c.offset);
    // Flipping between tracks 0 and 1 makes a real change in each case that asks for one. In the
    // cases with two clips only A changes track, and that is enough for the text to mention the
    // track.
    if (c.changeTrack)
      m_a->m_track ^= 1;
    ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
    EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(),
              QString(c.text).replace("%1", "Intro"));
    EXPECT_EQ(m_montage.GetHistory().GetUndoDescription(0), "Move clips");
    // Without the cleanup, consecutive moves of the same clips could merge, and the description
    // would cover more than the current case.
    m_montage.GetHistory().CleanupHistory(false);
  }
}

TEST_F(ClipOperationsTest, DescriptionsOfResizesAndSlides)
{
  m_a->m_name = "Intro";
  TTimeRulerFormat const& format = m_montage.GetTimeRulerFormatRecord();
  // The flag tells whether the position counts from the montage's origin: it is true for places in
  // the montage and false for places in the source.
  auto const at = [&format](frame_t position, bool origin)
  { return format.PositionToString(position, origin, 0); };

  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*m_a)};
  m_a->m_end -= 100;
  m_a->m_sourceEnd -= 100;
  ASSERT_TRUE(m_montage.ResizeClips(entries, nullptr, false, false, nullptr));
  TOperation const* resize = m_montage.GetHistory().FirstUndoableOperation();
  EXPECT_EQ(resize->GetShortDescription(), "Resize clip");
  EXPECT_EQ(
      resize->GetDetailedDescription(),
      QString("Resize clip \"Intro\". New range in Audio Montage: [%1 / %2]. New range in source: [%3 / %4]")
          .arg(at(0, true), at(899, true), at(10000, false), at(10899, false)));

  // A now covers 0..899 and 10000..10899 in its source. The slide starts from there, so its old
  // and new starts are 10000 and 10050.
  TManualFades const fades = TManualFades::Of(*m_a);
  m_a->m_sourceStart += 50;
  m_a->m_sourceEnd += 50;
  ASSERT_TRUE(m_montage.SlideClipSource(*m_a, 10000, 10050, fades));
  TOperation const* slide = m_montage.GetHistory().FirstUndoableOperation();
  EXPECT_EQ(slide->GetShortDescription(), "Slide audio source in clip");
  EXPECT_EQ(slide->GetDetailedDescription(),
            QString("Move origin of clip \"Intro\" from %1 to %2 (in the source file)")
                .arg(at(10000, false), at(10050, false)));
}

TEST(ClipMoveKey, IsTheFoldedExclusiveOrOfTheClipAddresses)
{
  // The addresses are made up and must not be dereferenced; the key is computed from the pointer
  // values alone.
  auto* const first = reinterpret_cast<TClip*>(uintptr_t(0x7f12345678a0));
  auto* const second = reinterpret_cast<TClip*>(uintptr_t(0x55aa00ff1230));
  auto const fold = [](TClip* clip)
  {
    auto const v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(clip));
    return v ^ (v >> 31);
  };
  // The folds are joined by exclusive or, and the low 32 bits are read as a signed number.
  // Exclusive or does not depend on order, so the swapped list below gives the same key, and
  // neither do its different starts and tracks count.
  long const expected = static_cast<int32_t>(static_cast<uint32_t>(fold(first) ^ fold(second)));
  EXPECT_EQ(MoveClipsKey({{0, 0, first}, {0, 0, second}}), expected);
  EXPECT_EQ(MoveClipsKey({{9, 1, second}, {4, 2, first}}), expected);
  EXPECT_NE(MoveClipsKey({{0, 0, first}}), expected);
}

// All clips of a move share one offset, so the earliest start limits it. With starts 100 and 40 an
// offset of -60 would put the second at -20, and it is cut to -40 for both. The function reports
// whether it had to change the offset: -100 for a start of 100 lands exactly on 0 and is left
// alone.
TEST(ClampMoveOffset, StopsTheEarliestClipAtZero)
{
  struct TCase
  {
    std::vector<frame_t> starts;
    frame_t offset, expected;
  };
  TCase const cases[] = {
      {{100}, -150, -100}, {{100}, -100, -100}, {{100, 40}, -60, -40}, {{100}, 500, 500}, {{0}, -1, 0}};
  for (TCase const& c : cases)
  {
    TClipPositionList positions;
    for (frame_t start : c.starts)
      positions.push_back({start, 0, nullptr});
    frame_t offset = c.offset;
    EXPECT_EQ(ClampMoveOffset(positions, offset), c.offset != c.expected);
    EXPECT_EQ(offset, c.expected) << c.offset;
  }
}

TEST(ClampResizeOffset, KeepsTheMinimumLengthAndTheSourceInsideItsMedia)
{
  TMontage document;
  TFakeMedia media(&document); // 100000 frames: the last is 99999
  TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  TClip clip(&montage);
  clip.m_media = &media;
  clip.m_start = 1000;
  clip.m_end = 2999;
  clip.m_sourceStart = 500;
  clip.m_sourceEnd = 2499;
  TClipResizeEntry const entry(clip);
  // The expected values in the table are worked out from 960, so a different minimum stops the
  // test here and does not fail case by case.
  frame_t const minimum = clip.GetMinimumLength();
  ASSERT_EQ(minimum, 960);

  // Two independent bits make four modes: which edge of the clip is dragged, and whether the
  // source end follows it in place of the source start.
  int const left = 0, right = TClipResizeEntry::kRightEdge, endFollows = TClipResizeEntry::kSourceEndFollows;
  struct TCase
  {
    int mode;
    frame_t delta, expected;
  };
  // The clip covers 1000..2999 and its source 500..2499. For the left edge by 1500, the latest
  // start is 2999 - 960 + 1 = 2040, so the delta becomes 1040. For the right edge with the source
  // end following, 99999 - 2499 leaves 97500 frames to grow.
  TCase const cases[] = {
      {left, 100, 100},                    // inside: unchanged
      {left, -400, -400},                  // the source start reaches 100
      {left, -600, -500},                  // the source start stops at 0
      {left, 1500, 1040},                  // the source start stops at end - minimum + 1
      {left, -5000, -500},                 // the edge would go before 0; then the source stops it
      {left | endFollows, -100, -100},     // the source end grows
      {left | endFollows, -200000, -1000}, // the edge stops at 0 before the source end would
      {left | endFollows, 1500, 1040},     // the source end stops at start + minimum - 1
      {right, -300, -300},                 // the source start moves right
      {right, 1000, 500},                  // the source start stops at 0
      {right, -1500, -1040},               // the source start stops at end - minimum + 1
      {right | endFollows, -1500, -1040},  // the source end stops at start + minimum - 1
      {right | endFollows, 200000, 97500}, // the source end stops at the media's last frame
      {right | endFollows, -900, -900},    // inside: unchanged
  };
  for (TCase const& c : cases)
  {
    frame_t delta = c.delta;
    EXPECT_EQ(clip.ClampResizeOffset(c.mode, entry, minimum, delta), c.delta != c.expected)
        << c.mode << " " << c.delta;
    EXPECT_EQ(delta, c.expected) << c.mode << " " << c.delta;
  }
}

// One thread undoes and redoes a move and a resize while another looks at the clips under the
// montage's mutex. With both steps applied A starts at 300 and B at 5500, with the resize undone
// at 300 and 5300, and with both undone at 0 and 5000.
TEST_F(ClipOperationsTest, AReaderHoldingTheMutexNeverSeesHalfAnExchange)
{
  TClipPositionList const positions = {{m_a->m_start, m_a->m_track, m_a}, {m_b->m_start, m_b->m_track, m_b}};
  Shift(*m_a, 300);
  Shift(*m_b, 300);
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*m_a), TClipResizeEntry(*m_b)};
  m_a->m_end -= 200;
  m_a->m_sourceEnd -= 200;
  m_b->m_sourceStart += 200;
  m_b->m_start += 200;
  ASSERT_TRUE(m_montage.ResizeClips(entries, nullptr, false, false, nullptr));

  std::atomic<bool> editing{true};
  std::atomic<long> blocks{0};
  std::string fault;
  std::thread reader(
      [&]
      {
        // The minimum of 100 looks keeps the test meaningful when the edits finish before the
        // reader has properly started. The first fault ends the loop.
        while ((editing.load() || blocks.load() < 100) && fault.empty())
        {
          {
            // The lock covers all the reads of one look and is released before the yield, so the
            // editing thread can get in between two looks.
            TScopedCriticalSection const lock(m_montage.GetCriticalSection());
            frame_t const a = m_a->m_start;
            frame_t const b = m_b->m_start;
            for (TClip const* clip : m_montage.GetClips())
              if (clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart)
                fault = "a clip's length differs from its source length";
            // Both clips of the move go together.
            if ((a == 0) != (b == 5000) && fault.empty())
              fault = "only one clip of the move was exchanged";
          }
          blocks.fetch_add(1);
          std::this_thread::yield();
        }
      });
  for (int round = 0; round < 200; ++round)
  {
    // Two undos and two redos bring each round back to where it began. No notification is asked
    // for.
    m_montage.GetHistory().UndoOperation(0);
    m_montage.GetHistory().UndoOperation(0);
    m_montage.GetHistory().RedoOperation(0);
    m_montage.GetHistory().RedoOperation(0);
  }
  editing = false;
  // The reader writes the fault text without a lock of its own; joining first makes it readable
  // here.
  reader.join();
  EXPECT_EQ(fault, "");
}
} // namespace
