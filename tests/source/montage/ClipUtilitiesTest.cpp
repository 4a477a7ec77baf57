// Clip order, fade ranges, the source under the time selection and clip groups.
#include "source/montage/ClipUtilities.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/TClip.h"

#include <gtest/gtest.h>

namespace
{
// The inclusive end of a clip at 1000 with length 1000 is 1999, over source frames 500..1499. The
// source starts at 500 so that a mix-up of timeline and source positions shows.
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
  // Start and track are equal here, so the uid decides: 5 comes before 9.
  EXPECT_LT(CompareClipsByPosition(a, b), 0);
  EXPECT_GT(CompareClipsByPosition(b, a), 0);
  EXPECT_GT(CompareClipsByPosition(a, c), 0);
  // The start outranks the track: d begins at 50 and comes first although it lies on the highest
  // track.
  EXPECT_EQ(CompareClipsByPosition(d, a), -1);
  EXPECT_EQ(CompareClipsByPosition(a, d), 1);
  EXPECT_EQ(CompareClipsByPosition(a, a), 0);
}

TEST(ClipUtilitiesTest, TwoClipsAreOrderedByStartAndATieKeepsTheirOrder)
{
  TClip early = MakeClip(1, 0, 100, 10);
  TClip late = MakeClip(2, 1, 105, 10);
  TClip same = MakeClip(3, 0, 100, 10);
  // In the last case both clips start at 100 and the one with the higher uid is passed first. It
  // stays first, so the uid breaks no tie here, unlike in CompareClipsByPosition.
  struct
  {
    TClip* first;
    TClip* second;
    TClip* expectedFirst;
  } const cases[] = {{&early, &late, &early}, {&late, &early, &early}, {&same, &early, &same}};
  for (auto const& c : cases)
  {
    TClip* first = c.first;
    TClip* second = c.second;
    // The pointers are passed by reference and exchanged in place; the clips themselves do not
    // move.
    OrderClipsByStart(first, second);
    EXPECT_EQ(first, c.expectedFirst);
    EXPECT_EQ(second, c.first == c.expectedFirst ? c.second : c.first);
  }
}

TEST(ClipUtilitiesTest, AGroupOnTwoTracksHasNoTrack)
{
  TClip a = MakeClip(1, 2, 0, 10);
  TClip b = MakeClip(2, 2, 10, 10);
  TClip c = MakeClip(3, 4, 20, 10);
  // The result -1 stands for an empty group as well as for one spread over several tracks.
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
  // Clip c is in both groups, and the first match in the list wins.
  EXPECT_EQ(IndexOfClipGroup(groups, &c), 0);
  EXPECT_EQ(IndexOfClipGroup(groups, &a), 1);
  TClip d = MakeClip(4, 0, 0, 1);
  EXPECT_EQ(IndexOfClipGroup(groups, &d), -1);
}

TEST(ClipUtilitiesTest, TheSourceUnderTheTimeSelection)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 1, true, 44100), "M");
  TClip clip = MakeClip(1, 0, 1000, 1000);
  // The clip reaches the time selection through its montage.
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
  // The clip covers 1000..1999, so a source frame is the time minus 500. Selection 1200..1299
  // gives 700..799; 500..1099 is first cut to 1000..1099 and gives 500..599. A selection that is
  // empty or misses the clip gives the whole source range.
  for (auto const& c : cases)
  {
    montage.SetSelection(c.s1, c.s2);
    TFrameRange const range = clip.GetSourceRangeInTimeSelection();
    EXPECT_EQ(range.first, c.expected.first) << c.s1;
    EXPECT_EQ(range.last, c.expected.last) << c.s1;
  }
  // Without fades, no fade range.
  EXPECT_EQ(clip.GetFadeInRange().last, -1);
  EXPECT_EQ(clip.GetFadeOutRange().last, -1);
}

namespace
{
// An active or inactive envelope of points at the positions, those listed in selected selected.
TClipEnvelope MakeEnvelope(std::vector<double> const& positions, std::vector<double> const& selected,
                           bool active)
{
  TClipEnvelope envelope;
  envelope.Clear();
  for (double p : positions)
  {
    TEnvelopePoint point;
    point.position = p;
    // Exact comparison of doubles works because the callers write the same literals in both lists.
    // A selected value that is not among the positions has no effect.
    for (double s : selected)
      if (s == p)
        point.flags |= EnvPointSelected;
    envelope.AppendPoint(point);
  }
  envelope.m_flags = active ? 1 : 0;
  return envelope;
}
} // namespace

TEST(ClipUtilitiesTest, SelectedEnvelopePointsAreFoundBothWays)
{
  // Point positions count from the clip's start, so a point at 100 lies at 1100 on the timeline.
  TClip clip = MakeClip(1, 0, 1000, 1000);
  clip.m_envelopes.Clear();
  // No selected point anywhere: no answer at any position.
  clip.m_envelopes.Append(MakeEnvelope({0, 100, 999}, {}, true));
  for (frame_t p : {frame_t(-5), frame_t(0), frame_t(1000), frame_t(1500), frame_t(1999), frame_t(5000)})
  {
    EXPECT_EQ(clip.FindNextSelectedEnvelopePoint(p), -1) << p;
    EXPECT_EQ(clip.FindPreviousSelectedEnvelopePoint(p), -1) << p;
  }
  // One selected point at 1100; an inactive envelope's selected points are not looked at.
  clip.m_envelopes.Clear();
  clip.m_envelopes.Append(MakeEnvelope({0, 100, 999}, {100}, true));
  // These points would be nearer in several of the cases below, so reading an inactive envelope by
  // mistake changes the results.
  clip.m_envelopes.Append(MakeEnvelope({0, 50, 999}, {0, 50, 999}, false));
  // The search is strict in both directions: at 1100 the point at 1100 itself is not found.
  // Positions outside the clip are allowed and still find points on the side where the clip lies.
  struct
  {
    frame_t at, next, previous;
  } const one[] = {
      {0, 1100, -1}, {1099, 1100, -1}, {1100, -1, -1}, {1101, -1, 1100}, {1999, -1, 1100}, {3000, -1, 1100},
  };
  for (auto const& c : one)
  {
    EXPECT_EQ(clip.FindNextSelectedEnvelopePoint(c.at), c.next) << c.at;
    EXPECT_EQ(clip.FindPreviousSelectedEnvelopePoint(c.at), c.previous) << c.at;
  }
  // Several selected points over two active envelopes: the nearest over both.
  clip.m_envelopes.Clear();
  clip.m_envelopes.Append(MakeEnvelope({0, 100, 300, 600, 999}, {100, 600}, true));
  clip.m_envelopes.Append(MakeEnvelope({0, 200, 400, 999}, {200, 400, 999}, true));
  // Together the two envelopes have selected points at 1100, 1200, 1400, 1600 and 1999. At 1150
  // the next one comes from the second envelope and the previous one from the first.
  struct
  {
    frame_t at, next, previous;
  } const several[] = {
      {500, 1100, -1},    {1100, 1200, -1},   {1150, 1200, 1100}, {1300, 1400, 1200}, {1400, 1600, 1200},
      {1500, 1600, 1400}, {1600, 1999, 1400}, {1999, -1, 1600},   {2500, -1, 1999},
  };
  for (auto const& c : several)
  {
    EXPECT_EQ(clip.FindNextSelectedEnvelopePoint(c.at), c.next) << c.at;
    EXPECT_EQ(clip.FindPreviousSelectedEnvelopePoint(c.at), c.previous) << c.at;
  }
}

namespace
{
// Two seconds of media at whatever rate it is asked in.
class TTwoSecondsMedia : public montage_test::TFakeMedia
{
public:
  using TFakeMedia::TFakeMedia;
  // The length depends on the rate, 96000 frames at 48000 but 88200 at 44100, so asking at a wrong
  // rate shows up in the result.
  frame_t GetMediaLength(int sampleRate) const override { return 2 * frame_t(sampleRate); }
};
} // namespace

TEST(ClipUtilitiesTest, TheSourceEndsInsideTheMediaAtTheMontageRate)
{
  montage_test::TSelectingMontage montage(TSamplePattern(0x8105, 1, true, 48000), "M");
  TTwoSecondsMedia media(nullptr);
  // The media has 96000 frames at the montage's rate, so 95999 is its last frame and 96000 is
  // already one past it.
  struct
  {
    frame_t sourceEnd;
    bool inside;
  } const cases[] = {{0, true}, {95999, true}, {96000, false}, {200000, false}};
  TClip clip = MakeClip(1, 0, 0, 10);
  clip.m_montage = &montage;
  EXPECT_FALSE(clip.SourceEndsInsideMedia()); // no media
  clip.m_media = &media;
  for (auto const& c : cases)
  {
    clip.m_sourceEnd = c.sourceEnd;
    EXPECT_EQ(clip.SourceEndsInsideMedia(), c.inside) << c.sourceEnd;
  }
  // Leaves the clip without a pointer to the local media when both are destroyed.
  clip.m_media = nullptr;
}
