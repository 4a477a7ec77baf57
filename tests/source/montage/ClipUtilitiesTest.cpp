// Clip order, fade ranges, the source under the time selection and clip groups.
#include "source/montage/ClipUtilities.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/TClip.h"

#include <gtest/gtest.h>

namespace
{
TClip MakeClip(int32_t uid, int32_t track, frame_t start, frame_t length)
{
  TClip clip;
  clip.m_uid = uid;
  clip.m_track = track;
  clip.m_start = start;
  clip.m_end = start + length - 1;
  clip.m_sourceStart = 500;
  clip.m_sourceEnd = 500 + length - 1;
  return clip;
}
} // namespace

TEST(ClipUtilitiesTest, ClipsOrderByStartTrackAndUid)
{
  TClip const a = MakeClip(5, 1, 100, 10);
  TClip const b = MakeClip(9, 1, 100, 10);
  TClip const c = MakeClip(2, 0, 100, 10);
  TClip const d = MakeClip(1, 3, 50, 10);
  EXPECT_LT(CompareClipsByPosition(a, b), 0);
  EXPECT_GT(CompareClipsByPosition(b, a), 0);
  EXPECT_GT(CompareClipsByPosition(a, c), 0);
  EXPECT_EQ(CompareClipsByPosition(d, a), -1);
  EXPECT_EQ(CompareClipsByPosition(a, d), 1);
  EXPECT_EQ(CompareClipsByPosition(a, a), 0);
}

TEST(ClipUtilitiesTest, AGroupOnTwoTracksHasNoTrack)
{
  TClip a = MakeClip(1, 2, 0, 10);
  TClip b = MakeClip(2, 2, 10, 10);
  TClip c = MakeClip(3, 4, 20, 10);
  EXPECT_EQ(TClipGroup().GetTrack(), -1);
  TClipGroup group(&a);
  group.Add(&b);
  EXPECT_EQ(group.GetTrack(), 2);
  TClipGroup const shared = group;
  group.Add(&c);
  EXPECT_EQ(group.GetTrack(), -1);
  // A copy shares the list.
  EXPECT_EQ(shared.GetClips().size(), 3);
  QList<TClipGroup> const groups{TClipGroup(&c), group};
  EXPECT_EQ(IndexOfClipGroup(groups, &c), 0);
  EXPECT_EQ(IndexOfClipGroup(groups, &a), 1);
  TClip d = MakeClip(4, 0, 0, 1);
  EXPECT_EQ(IndexOfClipGroup(groups, &d), -1);
}

TEST(ClipUtilitiesTest, TheSourceUnderTheTimeSelection)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 1, true, 44100), "M");
  TClip clip = MakeClip(1, 0, 1000, 1000);
  clip.m_montage = &montage;
  struct
  {
    frame_t s1, s2;
    TFrameRange expected;
  } const cases[] = {
      {1, 0, {500, 1499}},       // empty selection
      {3000, 4000, {500, 1499}}, // misses the clip
      {1200, 1299, {700, 799}},  {500, 1099, {500, 599}}, {1900, 5000, {1400, 1499}},
  };
  for (auto const& c : cases)
  {
    montage.SetSelection(c.s1, c.s2);
    TFrameRange const range = GetClipSourceRangeInTimeSelection(clip);
    EXPECT_EQ(range.first, c.expected.first) << c.s1;
    EXPECT_EQ(range.last, c.expected.last) << c.s1;
  }
  // Without fades, no fade range.
  EXPECT_EQ(GetClipFadeInRange(clip).last, -1);
  EXPECT_EQ(GetClipFadeOutRange(clip).last, -1);
}
