// The montage's clipboard and deletion commands: copies kept apart from the montage and pasted as
// one step, the deletion question for two clips or more, ranges erased with and without closing the
// gap, and the documents' clearing of the clipboard reaching the montage's copies.
#include "source/montage/MontageClipboardObjects.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/support/WaveFixture.h"
#include "source/montage/MediaFileLinks.h"
#include "source/waveeditor/TAudioClipboardSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TMessageRecorder;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;
using montage_test::WalksHistoryThrough;

using TPlaced = std::tuple<int, frame_t, frame_t>;

class MontageClipboardCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.GetOptions().m_autoCrossfadeMode = 0;
    m_montage.InsertTrackOfKind(1, 1, 0, false);
  }
  void TearDown() override { ClearMontageClipboard(); }

  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceEnd = length - 1;
    clip->m_manualRangeEnd = length - 1;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }
  std::vector<TPlaced> Placed() const
  {
    std::vector<TPlaced> placed;
    for (TClip const* clip : m_montage.GetClips())
      placed.emplace_back(clip->m_track, clip->m_start, clip->m_end);
    std::sort(placed.begin(), placed.end());
    return placed;
  }

  TMontage m_document;
  TFakeMedia m_media{&m_document, 1000000};
  TSelectingMontage m_montage{TSamplePattern(0x8105, 1, true, 44100), "M"};
};

TEST_F(MontageClipboardCommandsTest, CopiedClipsPasteAsOneStepAndTheClearingReachesTheCopies)
{
  TClip* a = AddClip(0, 1000, 1000);
  TClip* b = AddClip(0, 3000, 1000);
  a->Select();
  b->Select();
  EXPECT_FALSE(IsMontagePastePossible());
  m_montage.CopyToMontageClipboard(2);
  EXPECT_EQ(g_montageClipboardTrackIndex, 0);
  EXPECT_TRUE(IsMontagePastePossible());
  // The copies are apart: deleting the originals leaves them.
  std::vector<TMontageState> states{Snapshot(m_montage)};
  ASSERT_TRUE(m_montage.DeleteSelectedClips(false));
  states.push_back(Snapshot(m_montage));

  m_montage.Paste(1, 10000);
  EXPECT_EQ(Placed(), (std::vector<TPlaced>{{1, 10000, 10999}, {1, 12000, 12999}}));
  states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));

  ClearMontageClipboard();
  EXPECT_FALSE(IsMontagePastePossible());
  EXPECT_EQ(g_montageClipboardTrackIndex, -1);
}

TEST_F(MontageClipboardCommandsTest, CuttingTheFocusedClipKeepsItOnTheClipboard)
{
  EXPECT_FALSE(m_montage.CutFocusedClip());
  TClip* a = AddClip(0, 1000, 1000);
  m_montage.SetFocusedClip(a, false);
  ASSERT_TRUE(m_montage.CutFocusedClip());
  EXPECT_TRUE(m_montage.GetClips().empty());
  ASSERT_TRUE(IsMontagePastePossible());
  m_montage.Paste(0, 500);
  EXPECT_EQ(Placed(), (std::vector<TPlaced>{{0, 500, 1499}}));
}

TEST_F(MontageClipboardCommandsTest, TwoClipsOrMoreAreDeletedOnlyWhenTheUserAgrees)
{
  TMessageRecorder const messages(false);
  TClip* a = AddClip(0, 1000, 1000);
  a->Select();
  // One clip: no question.
  std::vector<TMontageState> states{Snapshot(m_montage)};
  ASSERT_TRUE(m_montage.DeleteSelectedClips(true));
  EXPECT_TRUE(messages.Texts().isEmpty());
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));

  for (TClip* clip : {AddClip(0, 3000, 1000), AddClip(1, 3000, 1000)})
    clip->Select();
  m_montage.GetClips().front()->Select();
  EXPECT_FALSE(m_montage.DeleteSelectedClips(true));
  EXPECT_EQ(messages.Texts(), QStringList{"3 clips will be deleted. Are you sure?"});
  EXPECT_EQ(m_montage.GetClips().size(), 3u);
  TMessageRecorder::Answer() = true;
  states = {Snapshot(m_montage)};
  ASSERT_TRUE(m_montage.DeleteSelectedClips(true));
  EXPECT_TRUE(m_montage.GetClips().empty());
  states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(MontageClipboardCommandsTest, ASelectedRangeIsErasedAndTheGapClosedByTheRipple)
{
  struct
  {
    int ripple;
    std::vector<TPlaced> expected;
  } const cases[] = {
      // The clip cut in two, the right part pulled left with what follows on the track.
      {1, {{0, 1000, 1499}, {0, 1500, 1999}, {0, 3000, 3999}, {1, 3000, 3999}}},
      // The right part alone closes the gap inside the clip.
      {0, {{0, 1000, 1499}, {0, 1500, 1999}, {0, 3500, 4499}, {1, 3000, 3999}}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.ripple);
    for (TClip* clip : m_montage.GetClips())
      m_montage.RemoveClip(clip, false, false).release()->DeleteSelf();
    m_montage.GetHistory().CleanupHistory(false);
    AddClip(0, 1000, 1500);
    AddClip(0, 3500, 1000);
    AddClip(1, 3000, 1000);
    m_montage.SetSelection(1500, 1999);
    std::vector<TMontageState> states{Snapshot(m_montage)};
    m_montage.DeleteSelectionRange({1500, 1999}, 0, c.ripple);
    EXPECT_EQ(Placed(), c.expected);
    EXPECT_FALSE(m_montage.HasSelection());
    states.push_back(Snapshot(m_montage));
    EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
  }
}

TEST_F(MontageClipboardCommandsTest, ARangeErasedAcrossTracksMovesNothing)
{
  AddClip(0, 1000, 1000);
  AddClip(1, 1500, 2000);
  std::vector<TMontageState> states{Snapshot(m_montage)};
  m_montage.EraseRangeAcrossTracks({1200, 1799});
  EXPECT_EQ(Placed(), (std::vector<TPlaced>{{0, 1000, 1199}, {0, 1800, 1999}, {1, 1800, 3499}}));
  states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
  EXPECT_EQ(m_montage.GetHistory().GetUndoDescription(0), "Erase range across tracks");
}

// Ranges of clips that play an open audio file go to the audio clipboard.
class ClipRangeCopyTest : public WaveFixture
{
protected:
  ClipRangeCopyTest()
  {
    m_montage.GetOptions().m_autoCrossfadeMode = 0;
    auto clip = std::make_unique<TClip>();
    clip->m_start = 1000;
    clip->m_end = 5999;
    clip->m_sourceStart = 2000;
    clip->m_sourceEnd = 6999;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_wave));
    clip->m_media = &m_wave;
    clip->m_gapMs = 0;
    m_clip = m_montage.AddClip(std::move(clip));
  }
  ~ClipRangeCopyTest() override
  {
    ClearMontageClipboard();
    FreeAudioClipboard();
  }

  TWave& m_wave = NewWave(10000, 1);
  TSelectingMontage m_montage{TSamplePattern(0x8105, 1, true, 44100), "M"};
  TClip* m_clip = nullptr;
};

TEST_F(ClipRangeCopyTest, ARangeAcrossTheClipStartCopiesOnlyThePartInside)
{
  TFrameRange range{500, 1999};
  ASSERT_TRUE(m_montage.CopyClipRange(*m_clip, range));
  EXPECT_EQ(range.first, 1000);
  EXPECT_EQ(range.last, 1999);
  EXPECT_EQ(g_clipboardSource.start, 2000);
  EXPECT_EQ(g_clipboardSource.end, 2999);
  TFrameRange outside{7000, 8000};
  EXPECT_FALSE(m_montage.CopyClipRange(*m_clip, outside));

  // Cutting where the track holds the time selection deletes the range and closes the gap.
  m_montage.GetTrack(0)->m_timeSelectionChannels = 1;
  m_montage.SetSelection(5500, 6500);
  m_montage.CutClipRange(*m_clip, {5500, 6500});
  ASSERT_EQ(m_montage.GetClips().size(), 1u);
  EXPECT_EQ(m_montage.GetClips().front()->m_end, 5499);
  EXPECT_EQ(g_clipboardSource.start, 6500);
  EXPECT_EQ(g_clipboardSource.end, 6999);
  EXPECT_FALSE(m_montage.HasSelection());
}

TEST_F(ClipRangeCopyTest, ARangeOfAnUntitledDocumentPastesAsAnUntitledCopy)
{
  // The document has no file to name: the clipboard document holds the range.
  ASSERT_TRUE(m_wave.GetFileName(0).IsEmpty());
  TFrameRange range{3000, 3999};
  ASSERT_TRUE(m_montage.CopyClipRange(*m_clip, range));
  ASSERT_NE(g_audioClipboard, nullptr);
  m_montage.Paste(0, 20000);
  ASSERT_EQ(m_montage.GetClips().size(), 2u);
  TClip const& pasted = *m_montage.GetClips().back();
  // The clip plays an untitled copy: the clipboard document is refilled by the next copy.
  ASSERT_NE(pasted.m_media, nullptr);
  auto* const played = qobject_cast<TWave*>(pasted.m_media->GetDocument());
  ASSERT_NE(played, nullptr);
  EXPECT_NE(played, g_audioClipboard);
  EXPECT_TRUE(played->IsUntitled());
  EXPECT_EQ(pasted.m_start, 20000);
  EXPECT_EQ(pasted.m_sourceStart, 0);
  EXPECT_EQ(pasted.m_sourceEnd, 999);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  TFrameRange longer{1000, 5999};
  ASSERT_TRUE(m_montage.CopyClipRange(*m_clip, longer));
  EXPECT_EQ(g_audioClipboard->GetLength(), 5000);
  EXPECT_EQ(pasted.m_media->GetMediaLength(44100), 1000);
  FreeAudioClipboard();
  EXPECT_EQ(pasted.m_media, static_cast<TAbstractMedia*>(played));
  EXPECT_EQ(pasted.m_media->GetMediaLength(44100), 1000);
  // No document manager owns the copy here; its clip falls back to a placeholder when it goes.
  played->DeleteSelf();
}

TEST_F(ClipRangeCopyTest, ALoneCopiedClipIsAlsoOnTheAudioClipboardYetPastesWhole)
{
  m_clip->m_name = "Intro";
  m_montage.SetFocusedClip(m_clip, false);
  m_montage.CopyFocusedClip();
  EXPECT_EQ(g_clipboardSource.start, 2000);
  EXPECT_EQ(g_clipboardSource.end, 6999);
  ASSERT_NE(g_audioClipboard, nullptr);
  EXPECT_EQ(g_audioClipboard->GetLength(), 5000);

  // The montage clipboard holds the newest copy: the clip comes back with its own settings, not as
  // a new clip of its source range.
  m_montage.Paste(0, 20000);
  ASSERT_EQ(m_montage.GetClips().size(), 2u);
  TClip const& pasted = *m_montage.GetClips().back();
  EXPECT_EQ(pasted.m_start, 20000);
  EXPECT_EQ(pasted.m_sourceStart, 2000);
  EXPECT_EQ(pasted.m_name, "Intro");
}
} // namespace
