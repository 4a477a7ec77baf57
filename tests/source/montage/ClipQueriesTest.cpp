// The montage's clip queries: the range query with its filters, gaps and cue points, the focused
// clip a refreshing query moves to the current position, and the cached first selected clip.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr int32_t kRate = 1000;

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
    clip->m_sourceEnd = end - start;
    clip->m_track = track;
    clip->m_mediaType = mediaType;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  std::string InRange(frame_t start, frame_t end, int track = -1, int filter = 0, int mediaType = -1,
                      bool startInside = false, bool withExtras = false)
  {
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
  m_montage.UpdateEndPosition();
  // The early clip ends 1 s before the range, its gap of 2 s reaches into it; the late clip's
  // cue point lies 1.5 s before its start.
  EXPECT_EQ(InRange(2000, 3000), "");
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
  Add('P', 1000, 1999, 0, 1);
  m_montage.SetFocusedTrack(0, false);
  m_montage.SetFocusedClip(a);
  m_montage.SetCursor(500, BProgramAction);
  EXPECT_EQ(m_montage.GetFocusedClip(true), a);
  m_montage.SetCursor(1500, BProgramAction);
  EXPECT_EQ(m_montage.GetFocusedClip(false), a);
  EXPECT_EQ(m_montage.GetFocusedClip(true), b);
  m_montage.SetFocusedTrack(1, false);
  m_montage.SetFocusedClip(a);
  EXPECT_EQ(m_montage.GetFocusedClip(true), other);
  m_montage.SetCursor(5000, BProgramAction);
  EXPECT_EQ(m_montage.GetFocusedClip(true), nullptr);
}

TEST_F(ClipQueriesTest, TheFirstSelectedClipFollowsSelectionAndListChanges)
{
  TClip* a = Add('A', 0, 999, 0);
  TClip* b = Add('B', 1000, 1999, 0);
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), nullptr);
  b->Select();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), b);
  a->Select();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), a);
  std::unique_ptr<TClip> const removed = m_montage.RemoveClip(a, false, false);
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), b);
  b->Deselect();
  EXPECT_EQ(m_montage.GetFirstSelectedClip(), nullptr);
}
