/*
 * Runs the montage's mute and lock toggles, gain changes, crossfades and media substitutions on
 * three overlapping or parallel clips, and checks both the clips and the undo history. The fixture
 * takes a snapshot before the first edit and Recorded adds one after each edit that was kept, so
 * m_states[i] is the state after i undo steps. WalksHistoryThrough gets the montage and that list,
 * so a test must add one snapshot per history step, not per call. The montage owns the clips; the
 * tests hold plain pointers to them.
 */
#include "source/montage/ClipToggleOperations.h"

#include "core/files/TFileName.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

class TNamedMedia : public TAbstractMedia
{
public:
  TNamedMedia(TAudioObject* document, QString path, frame_t length)
      : TAbstractMedia(document), m_path(std::move(path)), m_length(length)
  {
  }
  // Each output pointer may be null. The second name and the compact text are emptied, so a
  // caller's old contents do not survive the call.
  void GetFileNames(TFileName* name, TFileName* secondName, TFileName const*, QString* compact) const override
  {
    if (name)
      *name = TFileName(m_path);
    if (secondName)
      *secondName = TFileName();
    if (compact)
      compact->clear();
  }
  // The last path part up to its first dot: "/audio/drums.wav" gives "drums". The substitution
  // test relies on this title matching the clip name.
  QString GetMediaTitle(int) const override { return m_path.section('/', -1).section('.', 0, 0); }
  frame_t GetMediaLength(int) const override { return m_length; }

private:
  QString m_path;
  frame_t m_length;
};

using TEventLog = montage_test::TEventCounter;

class ClipToggleOperationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Clips a (0..999) and b (800..1799) share track 0 and overlap by 200 frames; c lies alone on
    // track 1. Both a and c are named like their file, b is not.
    m_a = &AddClip(0, 0, 1000, "drums");
    m_b = &AddClip(0, 800, 1000, "Bass line");
    m_c = &AddClip(1, 0, 1000, "drums");
    m_states.push_back(Snapshot(m_montage));
  }

  // Ends are inclusive: start 800 and length 1000 give m_end 1799, and the source runs from 100 to
  // 1099.
  TClip& AddClip(int track, frame_t start, frame_t length, QString const& name)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 100;
    clip->m_sourceEnd = 100 + length - 1;
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->m_name = name;
    clip->m_media = &m_drums;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_drums));
    return *m_montage.AddClip(std::move(clip));
  }

  // A failed ASSERT leaves only this helper, so an edit that was refused adds no snapshot while
  // the test itself goes on.
  void Recorded(bool kept)
  {
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  static QStringList Files(TClip const& clip) { return clip.m_fileList.ToQStringList(); }

  // The media outlive the montage that plays them.
  TMontage m_document;
  // Members are destroyed in reverse order, so these must stay declared after m_document and
  // before m_montage.
  TNamedMedia m_drums{&m_document, "/audio/drums.wav", 50000};
  TNamedMedia m_loop{&m_document, "/audio/loop.wav", 1500};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  TClip* m_c = nullptr;
  std::vector<TMontageState> m_states;
};

TEST_F(ClipToggleOperationsTest, MutingTakesTheFocusedAndTheSelectedClipsTogether)
{
  // One clip is muted and the other is not, which shows that the focused clip decides: both end up
  // muted instead of each being flipped.
  m_b->m_flags |= TClip::kMutedFlag;
  m_b->Select();
  // The flag and the selection were set directly, without a history step, so the starting snapshot
  // has to be taken again.
  m_states.front() = Snapshot(m_montage);
  Recorded(m_montage.ToggleClipsMute(m_a));
  EXPECT_TRUE(m_a->IsMuted());
  EXPECT_TRUE(m_b->IsMuted());
  Recorded(m_montage.ToggleClipsMute(m_a));
  EXPECT_FALSE(m_a->IsMuted());
  EXPECT_FALSE(m_b->IsMuted());
  // The text is the same for the step that unmutes.
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString(),
            "Mute clip");
  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
}

TEST_F(ClipToggleOperationsTest, GainsAndTheEnvelopeOrderUndoAndRedo)
{
  // Two clips change in one call, and one snapshot is recorded for them: a single undo has to
  // restore both gains.
  Recorded(m_montage.AdjustClipGains({{m_a, 0.5f}, {m_c, 2.0f}}));
  EXPECT_FLOAT_EQ(m_c->m_gain, 2.0f);
  Recorded(m_montage.ToggleEnvelopeAfterEffects(*m_b));
  EXPECT_EQ(m_b->m_flags & 0x080, 0x080);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString(),
            "Clip Name: \"Bass line\"");
  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
}

TEST_F(ClipToggleOperationsTest, CrossfadeChangesMergedAtOnceAreOneStep)
{
  TClip* earlier = nullptr;
  TClip* later = nullptr;
  m_montage.SetFocusedClip(m_b);
  m_montage.GetFocusedCrossfade(earlier, later);
  ASSERT_EQ(earlier, m_a);
  ASSERT_EQ(later, m_b);

  // The entries carry the geometry from before an edit. Here they equal the live clips, so there
  // is nothing to record.
  EXPECT_FALSE(m_montage.XFadeClips(TClipResizeEntry(*m_a), TClipResizeEntry(*m_b), true)) << "nothing moved";
  for (int nudge = 0; nudge < 3; ++nudge)
  {
    TClipResizeEntry const a(*m_a);
    TClipResizeEntry const b(*m_b);
    // Each pass widens the overlap by 10 frames on both sides, from 800..999 to 770..1029 after
    // three. The source edges move along, so the audio keeps its place in time.
    m_a->m_end += 10;
    m_a->m_sourceEnd += 10;
    m_b->m_start -= 10;
    m_b->m_sourceStart -= 10;
    ASSERT_TRUE(m_montage.XFadeClips(a, b, true));
  }
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString(),
            "Crossfade clips \"drums\" and \"Bass line\"");
  // One snapshot for all three passes, because they were merged into a single step.
  m_states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
}

TEST_F(ClipToggleOperationsTest, ACrossfadeThatCarriesAnEndPastTheOthersMovesTheEndPosition)
{
  frame_t const endBefore = m_montage.GetEndPosition();
  TClipResizeEntry const a(*m_a);
  TClipResizeEntry const b(*m_b);
  // Puts the last frame of b exactly 500 past the old end position. The source end moves equally
  // far and still lies well inside the 50000 frames of media.
  frame_t const reach = endBefore + 500 - m_b->m_end;
  m_b->m_end += reach;
  m_b->m_sourceEnd += reach;
  ASSERT_TRUE(m_montage.XFadeClips(a, b, false));
  EXPECT_GT(m_montage.GetEndPosition(), endBefore) << "the end follows the clip that now ends last";
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetEndPosition(), endBefore);
}

TEST_F(ClipToggleOperationsTest, LockTogglesAreNotUndoable)
{
  TEventLog log;
  m_montage.GetPublisher().SubscribeAll(log);
  m_montage.ToggleClipLock(*m_a);
  m_montage.ToggleClipTimeLock(*m_a);
  // The log is a local object, so it is unsubscribed before it goes out of scope.
  m_montage.GetPublisher().UnsubscribeAll(log);
  EXPECT_EQ(m_a->m_flags & 0x804, 0x804);
  EXPECT_EQ(log.events, (std::vector<int>{45, 46}));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

TEST_F(ClipToggleOperationsTest, SubstitutionRenamesOnlyClipsNamedLikeTheirFile)
{
  // Counted before the loop is first used, so that the check after the walk can expect exactly one
  // more entry, although the loop is substituted three times.
  size_t const entries = m_montage.GetMediaFiles().size();
  Recorded(m_montage.SubstituteClipMedia(*m_a, TMediaReference(&m_loop), 1, 200, 1000, true));
  Recorded(m_montage.SubstituteClipMedia(*m_b, TMediaReference(&m_loop), 1, 200, 1000, true));
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString(),
            "Old file drums; New file: loop");
  EXPECT_EQ(m_a->m_name, "loop");
  EXPECT_EQ(m_b->m_name, "Bass line");
  EXPECT_EQ(m_a->m_media, &m_loop);
  EXPECT_EQ(m_a->m_channelMask, 1u);
  // The loop holds 1500 frames: from 200 on, 1000 fit; the manual range stops at its length.
  EXPECT_EQ(m_a->m_sourceStart, 200);
  // The end is inclusive: 200 + 1000 - 1 = 1199.
  EXPECT_EQ(m_a->m_sourceEnd, 1199);
  EXPECT_LE(m_a->m_manualRangeEnd, 1500);
  EXPECT_EQ(Files(*m_a), QStringList{"/audio/drums.wav"});

  // And back: the list never holds the current file, nor one file twice.
  Recorded(m_montage.SubstituteClipMedia(*m_a, TMediaReference(&m_drums), 3, 0, 1000, true));
  // The name matched the loop's title after the first substitution, so it follows the file again.
  EXPECT_EQ(m_a->m_name, "drums");
  EXPECT_EQ(Files(*m_a), QStringList{"/audio/loop.wav"});
  Recorded(m_montage.SubstituteClipMedia(*m_a, TMediaReference(&m_loop), 1, 1400, 1000, true));
  // 1400 + 1000 would need 2400 frames and the loop has 1500, so the range starts from 0 instead.
  EXPECT_EQ(m_a->m_sourceStart, 0) << "too little media after the given start";
  EXPECT_EQ(Files(*m_a), QStringList{"/audio/drums.wav"});

  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
  // The loop below counts only the montage's clips as users, so the history is cleaned up before
  // use counts are compared.
  m_montage.GetHistory().CleanupHistory(false);
  EXPECT_EQ(m_montage.GetMediaFiles().size(), entries + 1);
  for (TMediaFileEntry const* entry : m_montage.GetMediaFiles())
  {
    int users = 0;
    for (TClip const* clip : m_montage.GetClips())
      users += clip->m_mediaUid == entry->m_reference.m_uid ? 1 : 0;
    EXPECT_EQ(entry->m_useCount, users) << entry->m_reference.m_uid;
  }
}
TEST_F(ClipToggleOperationsTest, ASubstitutionRefreshesEveryClipOfTheNewMediaAndNoOther)
{
  auto const refreshed = [this](TClip& clip, TNamedMedia& media)
  {
    TEventLog log;
    m_montage.GetPublisher().SubscribeAll(log);
    EXPECT_TRUE(m_montage.SubstituteClipMedia(clip, TMediaReference(&media), 1, 0, 1000, true));
    m_montage.GetPublisher().UnsubscribeAll(log);
    // The media's clips are told between the length (24) and the end of the refresh (23).
    std::vector<TClip*> clips;
    bool refreshing = false;
    for (size_t i = 0; i < log.events.size(); ++i)
    {
      // Event 24 opens the window and 23 closes it. With 77, 24, 77, 23 only the second 77 is
      // collected.
      refreshing = (refreshing || log.events[i] == 24) && log.events[i] != 23;
      if (refreshing && log.events[i] == 77)
        clips.push_back(reinterpret_cast<TClip*>(log.values[i]));
    }
    // Sorting makes the order of notification irrelevant, but a clip told twice stays in the list
    // twice and fails the comparison.
    std::sort(clips.begin(), clips.end());
    return clips;
  };
  auto const sorted = [](std::vector<TClip*> clips)
  {
    std::sort(clips.begin(), clips.end());
    return clips;
  };
  EXPECT_EQ(refreshed(*m_a, m_loop), sorted({m_a}));
  // The calls build on each other: a already plays the loop, so it is refreshed along with b. In
  // the last call a returns to c's media, while b stays on the loop and is left out.
  EXPECT_EQ(refreshed(*m_b, m_loop), sorted({m_a, m_b}));
  EXPECT_EQ(refreshed(*m_a, m_drums), sorted({m_a, m_c}));
}
} // namespace
