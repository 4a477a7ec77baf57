#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class TEventLog : public TEventSubscriber
{
public:
  TEventLog() : TEventSubscriber("TEventLog") {}
  void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
  {
    events.push_back(event);
  }
  std::vector<int> events;
};

class ClipLookupsTest : public ::testing::Test
{
protected:
  TClip& AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 500;
    clip->m_sourceEnd = 500 + length - 1;
    clip->m_gapMs = 0;
    return *m_montage.AddClip(std::move(clip));
  }

  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
};

TEST_F(ClipLookupsTest, GapsBeforeClipsAreSilenceOrMinusTheSmallestOverlap)
{
  TClip& first = AddClip(0, 1000, 1000);  // 1000 .. 1999
  TClip& after = AddClip(0, 2099, 500);   // 100 frames after the end of the first
  TClip& inside = AddClip(0, 2549, 200);  // 50 frames inside the second
  TClip& otherTrack = AddClip(1, 0, 100); // starts at 0 and nothing holds its start
  m_montage.ComputeClipGaps(false);
  EXPECT_EQ(first.m_gapBefore, 1000);
  EXPECT_EQ(after.m_gapBefore, 99);
  EXPECT_EQ(inside.m_gapBefore, -50);
  EXPECT_EQ(otherTrack.m_gapBefore, 0);

  // Counted across tracks, the clip on track 1 closes no gap of track 0's first clip.
  m_montage.ComputeClipGaps(true);
  EXPECT_EQ(first.m_gapBefore, 900);
}

TEST_F(ClipLookupsTest, ConversionsFollowTheRateAndTheOptions)
{
  EXPECT_EQ(m_montage.GetDfmInSamples(), 88200);
  EXPECT_EQ(m_montage.GetFadeInFrames(true), 882);
  EXPECT_EQ(m_montage.GetFadeOutFrames(false), 882);
  EXPECT_EQ(m_montage.GetFramesOf20Ms(), 882);
  frame_t remainder = 0;
  EXPECT_EQ(m_montage.FramesToMs(44101, &remainder), 1000);
  EXPECT_EQ(remainder, 1000);
  m_montage.GetOptions().m_autoCrossfadeMode = 5;
  EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 5);
}

TEST_F(ClipLookupsTest, SearchesFindClipsAndBoundaries)
{
  TClip& a = AddClip(0, 1000, 1000); // 1000 .. 1999
  TClip& b = AddClip(0, 1500, 1000); // 1500 .. 2499
  TClip& c = AddClip(1, 3000, 100);  // 3000 .. 3099
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 999), 1000);
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 1200), 1500) << "another clip starts before the end";
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 2600), 3000);
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 3100), -1);
  EXPECT_EQ(m_montage.FindPreviousClipBoundary(-1, 2600), 2500);
  EXPECT_EQ(m_montage.FindPreviousClipBoundary(-1, 1000), -1);

  EXPECT_EQ(m_montage.FindClipAt(-1, 1700, -1, nullptr), &a);
  EXPECT_EQ(m_montage.FindClipAt(-1, 1700, -1, &a), &b);
  EXPECT_EQ(m_montage.FindFirstClipStartingAtOrAfter(-1, 1001, -1), &b);
  EXPECT_EQ(m_montage.FindLastClipEndingBefore(-1, 2999, -1), &b);
  EXPECT_EQ(m_montage.FindLastClipOnTrack(0), &b);
  EXPECT_EQ(m_montage.FindCrossfadePartner(b), &a);
  EXPECT_EQ(m_montage.FindCrossfadePartner(a), nullptr);

  int count = 0;
  EXPECT_EQ(m_montage.FindClipInRange(-1, {1800, 2600}, -1, 0, &count), &b);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(m_montage.FindClipInRange(-1, {1800, 2600}, -1, a.m_uid, &count), &a);
  EXPECT_EQ(count, 1);

  c.m_flags |= TClip::kMutedFlag;
  EXPECT_EQ(m_montage.GetEndOfLastClip(false), 2500);
}

TEST_F(ClipLookupsTest, RippleSelectionTakesTouchingFollowingAndSiblingClips)
{
  TClip& a = AddClip(0, 0, 100);
  TClip& touching = AddClip(0, 100, 100); // starts right after a
  TClip& later = AddClip(0, 1000, 100);
  TClip& locked = AddClip(0, 2000, 100);
  locked.m_flags |= 0x004;
  TClip& otherTrack = AddClip(1, 1000, 100);
  TClip& sibling = AddClip(1, 5000, 100);
  later.m_siblingUid = sibling.m_uid;

  m_montage.GetOptions().m_cag = 1;
  a.Select();
  bool single = false;
  EXPECT_EQ(m_montage.SelectRippleClips(0, false, &single), 0) << "grouping is not counted";
  EXPECT_TRUE(touching.IsSelected());
  EXPECT_FALSE(later.IsSelected());
  EXPECT_TRUE(single);

  // Ripple on the track: the later clip and, through it, its sibling; never the locked one.
  EXPECT_EQ(m_montage.SelectRippleClips(1, false, &single), 2);
  EXPECT_TRUE(later.IsSelected());
  EXPECT_TRUE(sibling.IsSelected());
  EXPECT_FALSE(locked.IsSelected());
  EXPECT_FALSE(otherTrack.IsSelected());
  EXPECT_FALSE(single);

  m_montage.RestoreSelectionAfterEdit(true, false);
  EXPECT_TRUE(a.IsSelected());
  EXPECT_FALSE(later.IsSelected());

  EXPECT_EQ(m_montage.SelectForRipple(2, touching, 2, false, &single, nullptr), 3);
  EXPECT_FALSE(a.IsSelected());
  EXPECT_TRUE(otherTrack.IsSelected());
  EXPECT_FALSE(otherTrack.m_pickable);
  EXPECT_FALSE(single);

  auto const groups = m_montage.GroupTouchingClips(1, 0, false);
  ASSERT_EQ(groups.size(), 2u) << "a+touching and later; the locked clip's group is dropped";
  EXPECT_EQ(groups[0].size(), 2u);
}

TEST_F(ClipLookupsTest, MarkersAreAddedMovedBoundAndFollowTheirClip)
{
  TClip& clip = AddClip(0, 1000, 1000);
  TEventLog log;
  m_montage.GetPublisher().SubscribeAll(log);
  TChiefOperator& history = m_montage.GetHistory();

  auto* start = new TMarker(1100, "start", "", 0, 0, 0);
  auto* content = new TMarker(1500, "content", "", 0, 0, 0);
  ASSERT_TRUE(m_montage.AddMarker(start, content));
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 2);
  int32_t const startId = start->GetId();
  int32_t const contentId = content->GetId();
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({startId}, &clip, 1));
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({contentId}, &clip, 3));
  EXPECT_FALSE(m_montage.ChangeMarkerClipReference({contentId}, &clip, 3)) << "already bound";
  ASSERT_TRUE(m_montage.MoveMarker(startId, 1200, false));
  EXPECT_FALSE(m_montage.MoveMarker(startId, 1200, false));
  EXPECT_EQ(start->GetClipOffset(), 200);

  // A move of the clip takes both markers along; a slide moves the content marker only.
  TClipPositionList const positions = {{clip.m_start, clip.m_track, &clip}};
  clip.m_start += 3000;
  clip.m_end += 3000;
  log.events.clear();
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  EXPECT_EQ(start->GetPosition(), 4200);
  EXPECT_EQ(content->GetPosition(), 4500);
  EXPECT_NE(std::find(log.events.begin(), log.events.end(), 14), log.events.end());
  TManualFades const fades = TManualFades::Of(clip);
  clip.m_sourceStart += 100;
  clip.m_sourceEnd += 100;
  ASSERT_TRUE(m_montage.SlideClipSource(clip, 500, 600, fades));
  EXPECT_EQ(start->GetPosition(), 4200);
  EXPECT_EQ(content->GetPosition(), 4400);

  int const steps = history.GetNumUndoableOperations();
  EXPECT_EQ(steps, 6);
  for (int i = 0; i < steps; ++i)
    ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 0);
  for (int i = 0; i < steps; ++i)
    ASSERT_TRUE(history.RedoOperation(1));
  TMarker const* redone = m_montage.GetMontageMarkers().FindById(contentId);
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->GetPosition(), 4400);
  EXPECT_EQ(redone->GetClip(), &clip);
  EXPECT_EQ(m_montage.GetMontageMarkers().FindById(startId)->GetPosition(), 4200);
  m_montage.GetPublisher().UnsubscribeAll(log);
}
} // namespace
