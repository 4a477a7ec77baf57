// Renaming, commenting and deleting clips as undoable steps: descriptions, what records nothing,
// merged runs, and the clips and bound markers that come back on undo.
#include "source/montage/ClipEditOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

// The fixture keeps m_states in step with the undo history: one snapshot of the start and one
// after each recorded step. A test that changes the montage outside the history must replace the
// last snapshot before it walks.
class ClipEditOperationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
    // A covers frames 0 to 999 and B 2000 to 2999 on track 0, C covers 500 to 3499 on track 1, so
    // C decides where the montage ends.
    m_a = AddClip(0, 0, 1000, "A");
    m_b = AddClip(0, 2000, 1000, "B");
    m_c = AddClip(1, 500, 3000, "C");
    m_states.push_back(Snapshot(m_montage));
  }
  void TearDown() override
  {
    // The montage is declared before the counter and the window and so outlives both; it must let
    // go of them here.
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }

  TClip* AddClip(int track, frame_t start, frame_t length, QString const& name)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceEnd = length - 1;
    clip->m_name = name;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  void Bind(TClip& clip, frame_t offset)
  {
    // The marker gets its absolute position and also the offset from the clip start, as B at 2000
    // with offset 100 gives 2100.
    auto* marker = new TMarker(clip.m_start + offset, "m", QString(), 0, 0, 0);
    marker->SetClipBinding(&clip, clip.m_uid, offset);
    m_montage.GetMontageMarkers().Insert(marker);
  }

  void Recorded(bool kept)
  {
    // The edit has already run as the argument of this call, so the snapshot shows the state after
    // it. A failed assertion leaves only this helper, not the test.
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  void WalkHistory()
  {
    TChiefOperator& history = m_montage.GetHistory();
    // Catches a step recorded without a snapshot, or two edits merged into one step, before the
    // states are compared pairwise.
    ASSERT_EQ(history.GetNumUndoableOperations() + 1, static_cast<int>(m_states.size()));
    for (size_t i = m_states.size() - 1; i > 0; --i)
    {
      ASSERT_TRUE(history.UndoOperation(1));
      ASSERT_EQ(Snapshot(m_montage), m_states[i - 1]) << "after undoing step " << i;
      ASSERT_EQ(m_montage.GetEndPosition(), m_states[i - 1].LastEnd());
    }
    // The way forward ends in the last state, so the montage is left as it was found.
    for (size_t i = 1; i < m_states.size(); ++i)
    {
      ASSERT_TRUE(history.RedoOperation(1));
      ASSERT_EQ(Snapshot(m_montage), m_states[i]) << "after redoing step " << i;
    }
  }

  QString Described() { return m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(); }
  QString ShortDescribed() { return m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(); }

  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  TFakeWindow m_window;
  TEventCounter m_events;
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  TClip* m_c = nullptr;
  std::vector<TMontageState> m_states;
};

TEST_F(ClipEditOperationsTest, RenamesAndCommentsAreDescribedAndUndone)
{
  m_events.Clear();
  Recorded(m_montage.RenameClip(*m_a, "Intro"));
  EXPECT_EQ(m_a->m_name, "Intro");
  EXPECT_EQ(ShortDescribed(), "Rename clip");
  EXPECT_EQ(Described(), "Old name: A / New name: Intro");
  EXPECT_EQ(m_events.Count(6), 1);

  // The pointer is kept to ask the same step for its text later, when it has been undone and the
  // clip is called A again.
  TOperation const* rename = m_montage.GetHistory().FirstUndoableOperation();
  Recorded(m_montage.SetClipComment(*m_b, "take 3"));
  EXPECT_EQ(ShortDescribed(), "Edit clip comment");
  EXPECT_EQ(Described(), "Clip Name: \"B\"");
  EXPECT_EQ(m_events.Count(7), 1);

  // The current text again records nothing.
  EXPECT_FALSE(m_montage.RenameClip(*m_a, "Intro"));
  EXPECT_FALSE(m_montage.SetClipComment(*m_b, "take 3"));
  WalkHistory();
  // Undone, the rename still tells the old and the new name.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_a->m_name, "A");
  EXPECT_EQ(rename->GetDetailedDescription(), "Old name: A / New name: Intro");
}

TEST_F(ClipEditOperationsTest, TwoRenamesOfOneClipInARowAreOneStep)
{
  ASSERT_TRUE(m_montage.RenameClip(*m_a, "First"));
  ASSERT_TRUE(m_montage.RenameClip(*m_a, "Second"));
  Recorded(m_montage.SetClipComment(*m_c, "other kind"));
  // Three edits leave two steps: the renames are joined and the comment stands alone. The second
  // undo therefore goes from "Second" straight to "A".
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 2);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_a->m_name, "A");
}

TEST_F(ClipEditOperationsTest, DeletionsAreDescribedByTheCountAskedFor)
{
  // With this flag B resists deletion: two clips go, while the text still counts the three asked
  // for.
  m_b->m_flags |= 0x004;
  Recorded(m_montage.DeleteClips({m_a, m_b, m_c}));
  EXPECT_EQ(ShortDescribed(), "Delete Selected Clips");
  EXPECT_EQ(Described(), "Delete 3 clips");
  ASSERT_EQ(m_montage.GetClips().size(), 1u);
  EXPECT_EQ(m_montage.GetClips().front(), m_b);

  EXPECT_FALSE(m_montage.DeleteClips({m_b}));
  m_b->m_flags &= ~0x004;
  // Clearing the flag is no undoable step, so the snapshot is taken again; undoing the next
  // deletion has to lead back to this state.
  m_states.back() = Snapshot(m_montage);
  Recorded(m_montage.DeleteClips({m_b}));
  EXPECT_EQ(Described(), "Delete clip");
  EXPECT_EQ(m_montage.GetEndPosition(), 0);
  // The two deletions merge once another kind follows.
  WalkHistory();
}

TEST_F(ClipEditOperationsTest, UndoingADeletionGivesBackTheClipsAndTheirBoundMarkers)
{
  // With this option the markers bound to a clip are deleted along with it.
  m_montage.GetOptions().m_fma = true;
  Bind(*m_b, 100);
  Bind(*m_c, 200);
  Bind(*m_a, 5);
  m_states.back() = Snapshot(m_montage);
  m_events.Clear();
  Recorded(m_montage.DeleteClips({m_c, m_b}));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
  // One event of each kind for the whole deletion, not one for each clip.
  EXPECT_EQ(m_events.Count(5), 1);
  EXPECT_EQ(m_events.Count(17), 1);
  EXPECT_EQ(m_montage.GetEndPosition(), 999);

  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  std::vector<TClip*> const clips = m_montage.GetClips();
  ASSERT_EQ(clips.size(), 3u);
  // The pointers held since SetUp match again: undo gives back the same clip objects, not copies.
  EXPECT_EQ(clips[1], m_c);
  EXPECT_EQ(clips[2], m_b);
  EXPECT_EQ(m_montage.GetFocusedClip(false), m_c);
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 3);
  for (TMarker const* marker : m_montage.GetMontageMarkers())
    EXPECT_NE(marker->GetClip(), nullptr);
  // The walk starts from the newest state, so the undone deletion is first redone.
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  WalkHistory();
}

TEST_F(ClipEditOperationsTest, WithoutBoundMarkerRemovalTheMarkersStayUnboundUntilUndo)
{
  m_montage.GetOptions().m_fma = false;
  Bind(*m_b, 100);
  m_states.back() = Snapshot(m_montage);
  Recorded(m_montage.DeleteClips({m_b}));
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
  EXPECT_EQ(m_montage.GetMontageMarkers().At(0)->GetClip(), nullptr);
  // The marker keeps its place, 2000 + 100, though its clip is gone.
  EXPECT_EQ(m_montage.GetMontageMarkers().At(0)->GetPosition(), 2100);
  WalkHistory();
}

TEST_F(ClipEditOperationsTest, TwoMergedDeletionsUndoTogether)
{
  ASSERT_TRUE(m_montage.DeleteClips({m_a}));
  ASSERT_TRUE(m_montage.DeleteClips({m_b}));
  Recorded(m_montage.RenameClip(*m_c, "last"));
  // Two merged deletions and the rename make two steps, while m_states got no snapshot between the
  // deletions. The states are therefore compared directly.
  ASSERT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 2);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(Snapshot(m_montage), m_states.front());
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(m_montage.GetClips().size(), 1u);
}
} // namespace
