// A montage made from clips of another: tracks up to the last clip's, the copies in clip order on
// their tracks, and the cut at the length.
#include "source/montage/MontageCreation.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

class MontageFromClipsTest : public ::testing::Test
{
protected:
  TSamplePattern const m_pattern{0x8105, 2, true, kRate};
  TMontage m_source{m_pattern, 0, "S"};
  TFakeMedia m_media{nullptr, 10 * kRate};
};
} // namespace

TEST_F(MontageFromClipsTest, TracksAreMadeTheClipsComeInOrderAndTheLengthCuts)
{
  EnsureTracks(m_source, 3);
  TClip* const late = AddAudioClip(m_source, &m_media, 2, 3000, 0, 1999, 1);
  TClip* const early = AddAudioClip(m_source, &m_media, 0, 0, 100, 1099);
  std::unique_ptr<TMontage> const made(CreateMontageFromClips(m_pattern, {late, early}, nullptr, 4000));
  ASSERT_TRUE(made);
  // The montage's own stereo track, then the tracks the mono clip needs, of its channel count.
  ASSERT_EQ(made->GetTrackCount(), 3);
  EXPECT_EQ(made->GetTrack(0)->m_channelCount, 2);
  EXPECT_EQ(made->GetTrack(1)->m_channelCount, 1);
  EXPECT_EQ(made->GetTrack(2)->m_channelCount, 1);
  std::vector<TClip*> const clips = made->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_track, 0);
  EXPECT_EQ(clips[0]->m_start, 0);
  EXPECT_EQ(clips[0]->m_sourceStart, 100);
  EXPECT_EQ(clips[0]->m_sourceEnd, 1099);
  // The clip that reaches the length ends on the frame before it; its source start stays.
  EXPECT_EQ(clips[1]->m_track, 2);
  EXPECT_EQ(clips[1]->m_start, 3000);
  EXPECT_EQ(clips[1]->m_end, 3999);
  EXPECT_EQ(clips[1]->m_sourceStart, 0);
  EXPECT_EQ(clips[1]->m_sourceEnd, 999);
  // The source montage keeps its clips as they were.
  EXPECT_EQ(late->m_end, 4999);
  EXPECT_EQ(m_source.GetClips().size(), 2u);
}

TEST_F(MontageFromClipsTest, NoClipsOrNoLengthGiveAMontageWithoutClips)
{
  TClip* const clip = AddAudioClip(m_source, &m_media, 0, 0, 0, 999);
  struct
  {
    std::vector<TClip const*> clips;
    frame_t length;
  } const cases[] = {{{}, 1000}, {{clip}, 0}, {{clip}, -50}, {{nullptr}, 1000}};
  for (auto const& c : cases)
  {
    std::unique_ptr<TMontage> const made(CreateMontageFromClips(m_pattern, c.clips, nullptr, c.length));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->HasNoClips()) << c.length;
  }
}
