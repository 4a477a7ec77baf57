#include "source/montage/AutoCrossfades.h"

#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

using montage_test::TFakeMedia;

class AutoCrossfadesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_a = &AddClip(0);
    m_b = &AddClip(12000);
  }

  TClip& AddClip(frame_t start)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = start;
    clip->m_end = start + 9999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 10999;
    clip->m_manualRangeStart = 1000;
    clip->m_manualRangeEnd = 10999;
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    TClip& added = *m_montage.AddClip(std::move(clip));
    added.EnsureLevelEnvelope(true, false);
    return added;
  }

  // B dragged to the start given, the crossfades recomputed as a drag step does.
  void DragLaterClipTo(frame_t start)
  {
    frame_t const shift = start - m_b->m_start;
    m_b->m_start += shift;
    m_b->m_end += shift;
    m_montage.ClearCrossfadePartners();
    m_montage.ApplyAutoCrossfade(*m_b, CrossfadeAnyClip, nullptr, true, true);
    m_montage.UpdateCrossfadeMementos(false, 0, nullptr, false);
  }

  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
};

struct TCrossfadeModeCase
{
  int mode;
  frame_t laterManualFadeIn, earlierManualFadeOut;
  frame_t earlierEnd, laterStart, fadeOut, fadeIn;
};

class AutoCrossfadeModes : public AutoCrossfadesTest, public ::testing::WithParamInterface<TCrossfadeModeCase>
{
};

TEST_P(AutoCrossfadeModes, TheModeChoosesHowTheOverlapBecomesACrossfade)
{
  TCrossfadeModeCase const& c = GetParam();
  m_montage.GetOptions().m_autoCrossfadeMode = c.mode;
  m_b->SetFadeInLength(c.laterManualFadeIn, true, nullptr, 4);
  m_a->SetFadeOutLength(c.earlierManualFadeOut, true, nullptr, 4);
  m_montage.SaveCrossfadeCopies();
  DragLaterClipTo(8000);
  EXPECT_EQ(m_a->m_end, c.earlierEnd);
  EXPECT_EQ(m_b->m_start, c.laterStart);
  EXPECT_EQ(m_a->GetFadeOutLength(), c.fadeOut);
  EXPECT_EQ(m_b->GetFadeInLength(), c.fadeIn);
  EXPECT_EQ(m_a->m_manualFadeOut, c.earlierManualFadeOut) << "the manual fades stay";
  EXPECT_EQ(m_a->m_sourceEnd - m_a->m_sourceStart, m_a->m_end - m_a->m_start);
  EXPECT_EQ(m_b->m_sourceEnd - m_b->m_sourceStart, m_b->m_end - m_b->m_start);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoCrossfadeModes,
                         ::testing::Values(
                             // Off: nothing changes.
                             TCrossfadeModeCase{0, 882, 882, 9999, 8000, 882, 882},
                             // Free overlap: both fades take its 2000 frames.
                             TCrossfadeModeCase{3, 882, 882, 9999, 8000, 2000, 2000},
                             // The earlier clip is cut to the later one's manual fade-in.
                             TCrossfadeModeCase{5, 500, 882, 8499, 8000, 500, 500},
                             // The later clip starts where the earlier one's manual fade-out allows.
                             TCrossfadeModeCase{9, 882, 500, 9999, 9500, 500, 500}));

TEST_F(AutoCrossfadesTest, DraggingApartGivesTheOwnFadesBackAndUndoRestoresThem)
{
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  std::vector<TMontageState> states = {Snapshot(m_montage)};

  // Into the overlap, further in, then out again within one drag: the own fades come back.
  TClipPositionList const before = {{m_b->m_start, m_b->m_track, m_b}};
  DragLaterClipTo(8000);
  DragLaterClipTo(7000);
  EXPECT_EQ(m_b->GetFadeInLength(), 3000);
  DragLaterClipTo(10500);
  EXPECT_EQ(m_a->GetFadeOutLength(), 882);
  EXPECT_EQ(m_b->GetFadeInLength(), 882);

  // A second drag ends in the overlap; its move takes the mementos.
  DragLaterClipTo(8000);
  ASSERT_TRUE(m_montage.MoveClips(before, nullptr, -1, false));
  EXPECT_EQ(m_a->GetFadeOutLength(), 2000);
  states.push_back(Snapshot(m_montage));

  // The next drag pulls the pair apart: the fades from before the crossfade return.
  TClipPositionList const overlapped = {{m_b->m_start, m_b->m_track, m_b}};
  DragLaterClipTo(7900);
  DragLaterClipTo(15000);
  EXPECT_EQ(m_a->GetFadeOutLength(), 882);
  EXPECT_EQ(m_b->GetFadeInLength(), 882);
  ASSERT_TRUE(m_montage.MoveClips(overlapped, nullptr, -1, false));
  states.push_back(Snapshot(m_montage));

  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(AutoCrossfadesTest, AManualRangeNeverSetLeavesTheClipsRangeAsItIs)
{
  // A clip read from a file without its manual range keeps the default 0..-1.
  for (int mode : {5, 9})
  {
    SCOPED_TRACE(mode);
    m_a->m_manualRangeStart = mode == 9 ? 20000 : 0;
    m_a->m_manualRangeEnd = -1;
    m_a->ApplyAutoCrossfadeMode(mode);
    EXPECT_EQ(m_a->m_start, 0);
    EXPECT_EQ(m_a->m_end, 9999);
    EXPECT_EQ(m_a->m_sourceStart, 1000);
    EXPECT_EQ(m_a->m_sourceEnd, 10999);
  }
  // A manual range that is set still gives the edge.
  m_a->m_manualRangeStart = 1000;
  m_a->m_manualRangeEnd = 8999;
  m_a->ApplyAutoCrossfadeMode(5);
  EXPECT_EQ(m_a->m_sourceEnd, 8999);
  EXPECT_EQ(m_a->m_end, 7999);
}

TEST_F(AutoCrossfadesTest, AClipWithoutAutomaticFadeInKeepsItsFadeIn)
{
  m_montage.GetOptions().m_autoCrossfadeMode = 3;
  m_b->m_flags &= ~0x001;
  DragLaterClipTo(8000);
  EXPECT_EQ(m_b->GetFadeInLength(), 882);
  EXPECT_EQ(m_a->GetFadeOutLength(), 2000);
}
} // namespace
