// One user's session on a montage of three clips on two tracks: clips moved and resized through the
// live states, split, crossfaded and deleted, a track inserted, moved, soloed and deleted; every step
// undoes and redoes to exactly the state it left and made, clips, tracks and bound markers alike.
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"

#include "source/markers/TMarkerSequence.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

class MontageOperationsEndToEndTest : public ::testing::Test
{
protected:
  void SetUp() override { m_montage.SetWindow(&m_window); }
  void TearDown() override { m_montage.SetWindow(nullptr); }

  TClip& AddClip(char name, int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_name = QString(QChar(name));
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 10000;
    clip->m_sourceEnd = 10000 + length - 1;
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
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

  TClip* ClipStartingAt(frame_t start, int track) const
  {
    for (TClip* clip : m_montage.GetClips())
      if (clip->m_start == start && clip->m_track == track)
        return clip;
    return nullptr;
  }

  void Step()
  {
    m_states.push_back(Snapshot(m_montage));
    ASSERT_EQ(m_montage.GetHistory().GetNumUndoableOperations() + 1, int(m_states.size()))
        << "step " << m_states.size() - 1 << " is not one undo step";
    ASSERT_FALSE(m_states[m_states.size() - 2] == m_states.back()) << "step " << m_states.size() - 1;
  }

  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  TFakeWindow m_window;
  std::vector<TMontageState> m_states;
};

TEST_F(MontageOperationsEndToEndTest, EveryStepOfASessionUndoesAndRedoesExactly)
{
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  TClip& a = AddClip('a', 0, 1000, 4000);
  TClip& b = AddClip('b', 0, 8000, 4000);
  TClip& c = AddClip('c', 1, 3000, 4000);
  ASSERT_EQ(m_montage.GetTrackCount(), 2);
  m_states.push_back(Snapshot(m_montage));

  // A marker bound to the start of B follows it through the session.
  auto* marker = new TMarker(8000, "bound", "", 0, 0, 0);
  ASSERT_TRUE(m_montage.AddMarker(marker, nullptr));
  Step();
  int32_t const markerId = marker->GetId();
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({markerId}, &b, 1));
  Step();

  // B dragged left onto the end of A: the overlap becomes a crossfade, the marker follows.
  SelectOnly(b);
  {
    TClipMoveState move(m_montage, &m_window, b, 0, false, false, false, false, false);
    for (frame_t const offset : {-500, -2000, -3500})
      move.MoveTo(offset);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(b.m_start, 4500);
  EXPECT_EQ(b.GetFadeInLength(), 500);
  EXPECT_EQ(m_montage.GetMontageMarkers().FindById(markerId)->GetPosition(), 4500);
  Step();

  // C moved onto track 0 after B and back left a little, in one gesture.
  SelectOnly(c);
  {
    TClipMoveState move(m_montage, &m_window, c, 0, false, false, false, false, false);
    move.MoveTo(6000);
    ASSERT_TRUE(move.MoveToTrack(0));
    move.MoveTo(6500);
    ASSERT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(c.m_track, 0);
  EXPECT_EQ(c.m_start, 9500);
  Step();

  // The end of A trimmed live, then the start of C.
  SelectOnly(a);
  {
    TClipResizeState resize(m_montage, &m_window, a, 10, 0, false, false);
    resize.MoveEdgeTo(-100);
    resize.MoveEdgeTo(-200);
    ASSERT_TRUE(resize.Commit(0, nullptr));
  }
  EXPECT_EQ(a.m_end, 4799);
  Step();
  SelectOnly(c);
  {
    TClipResizeState resize(m_montage, &m_window, c, 5, 0, false, false);
    resize.MoveEdgeTo(300);
    ASSERT_TRUE(resize.Commit(0, nullptr));
  }
  EXPECT_EQ(c.m_start, 9800);
  Step();

  // C split with a crossfade, its two parts then crossfaded wider.
  ASSERT_TRUE(TOp_SplitClip::Create(m_montage, c, 11000, 200));
  Step();
  ASSERT_EQ(m_montage.GetClips().size(), 4u);
  TClip* const left = ClipStartingAt(9800, 0);
  TClip* const right = ClipStartingAt(10900, 0);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->m_end, 11099);
  EXPECT_EQ(right->m_start, 10900);
  {
    TClipResizeEntry const earlier(*left);
    TClipResizeEntry const later(*right);
    left->m_end += 50;
    left->m_sourceEnd += 50;
    right->m_start -= 50;
    right->m_sourceStart -= 50;
    ASSERT_TRUE(m_montage.XFadeClips(earlier, later, false));
  }
  Step();

  // A deleted with its neighbours' crossfade; the marker stays on B.
  ASSERT_TRUE(m_montage.DeleteClips({&a}));
  Step();
  ASSERT_EQ(m_montage.GetClips().size(), 3u);

  // A track inserted first, moved last, soloed, and the old first track deleted with its clips.
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  ASSERT_TRUE(m_montage.InsertNewTrack(0, 2, 0, dispatching));
  Step();
  ASSERT_EQ(m_montage.GetTrackCount(), 3);
  ASSERT_TRUE(m_montage.MoveTrack(0, 2));
  Step();
  m_montage.SoloTrack(m_montage.GetTrack(2));
  Step();
  EXPECT_TRUE(m_montage.GetTrack(2)->m_solo);
  ASSERT_TRUE(m_montage.DeleteTrack(0));
  Step();
  EXPECT_EQ(m_montage.GetTrackCount(), 2);
  EXPECT_EQ(m_montage.GetClips().size(), 0u);
  EXPECT_FALSE(m_montage.GetMontageMarkers().FindById(markerId) &&
               m_montage.GetMontageMarkers().FindById(markerId)->GetClip())
      << "no clip left to hold the marker";

  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
  // And once more from the start, after the redo pass.
  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
  m_montage.GetHistory().CleanupHistory(false);
}
} // namespace
