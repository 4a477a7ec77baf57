// Splitting clips: where the two parts of a split, a split/cut and a split/erase lie, with their
// fades, cue points and bound markers, what is refused, and undo and redo that only exchange the
// clips (the parts keep their uids) while a reader holding the mutex never sees half a split.
#include "source/montage/ClipSplitOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include "core/runtime/TCriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

// The clip covers 10000 to 29999, both ends included.
constexpr frame_t kStart = 10000;
constexpr frame_t kLength = 20000;

class ClipSplitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
    m_clip = AddClip(0, kStart, kLength);
    // The state before any step. From here m_states[i] is the montage after i undoable steps,
    // which WalkHistory() depends on.
    m_states.push_back(Snapshot(m_montage));
  }
  // The window and the event counter are declared after the montage and destroyed before it, so
  // the montage has to let go of them here.
  void TearDown() override
  {
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }

  // Adding a clip this way is not an undoable step. A test that adds one and then compares states
  // must replace the last snapshot itself.
  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    // The source starts at 500, not at the montage position, so a mix-up of the two shows: montage
    // frame 10000 is source frame 500.
    clip->m_sourceStart = 500;
    clip->m_sourceEnd = 500 + length - 1;
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    clip->m_name = "Take";
    // A level envelope with its fade points, both fades 0.
    clip->m_envelopes.EnsureEnvelope(0x20002, length - 1);
    clip->m_envelopes[0].InitLevelPoints(length - 1, 0, false);
    return m_montage.AddClip(std::move(clip));
  }

  TMarker* Bind(TClip& clip, frame_t offset)
  {
    auto* marker = new TMarker(clip.m_start + offset, "m" + QString::number(offset), QString(), 0, 0, 0);
    marker->SetClipBinding(&clip, clip.m_uid, offset);
    m_montage.GetMontageMarkers().Insert(marker);
    // Binding is not a step in the history either, so the last snapshot is replaced, not added to;
    // otherwise an undo would be compared with a montage lacking the marker.
    m_states.back() = Snapshot(m_montage);
    return marker;
  }

  // Call once after each single undoable step. The assertion leaves only this function, so the
  // test goes on after a failure.
  void Recorded(bool kept)
  {
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  void WalkHistory()
  {
    TChiefOperator& history = m_montage.GetHistory();
    // There is one state more than there are steps, the first being the untouched montage.
    ASSERT_EQ(history.GetNumUndoableOperations() + 1, static_cast<int>(m_states.size()));
    // The second pass undoes what the first one redid, which catches clips or markers that a redo
    // restored only in part. Each pass ends with every step redone.
    for (int pass = 0; pass < 2; ++pass)
    {
      for (size_t i = m_states.size() - 1; i > 0; --i)
      {
        ASSERT_TRUE(history.UndoOperation(1));
        ASSERT_EQ(Snapshot(m_montage), m_states[i - 1]) << "after undoing step " << i;
        ASSERT_EQ(m_montage.GetEndPosition(), m_states[i - 1].LastEnd());
      }
      for (size_t i = 1; i < m_states.size(); ++i)
      {
        ASSERT_TRUE(history.RedoOperation(1));
        ASSERT_EQ(Snapshot(m_montage), m_states[i]) << "after redoing step " << i;
      }
    }
  }

  // The two clips of the montage other than the ones given, in start order.
  std::pair<TClip*, TClip*> Parts() const
  {
    // A copy of the list, so the swap below does not reorder the montage's clips.
    std::vector<TClip*> clips = m_montage.GetClips();
    EXPECT_EQ(clips.size(), 2u);
    // The null pair lets the caller's assertion stop the test before it dereferences a part.
    if (clips.size() != 2)
      return {nullptr, nullptr};
    if (clips[0]->m_start > clips[1]->m_start)
      std::swap(clips[0], clips[1]);
    return {clips[0], clips[1]};
  }

  // Stands behind the fake media, which takes its address, and so is declared first.
  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  TFakeWindow m_window;
  TEventCounter m_events;
  TClip* m_clip = nullptr;
  std::vector<TMontageState> m_states;
};

struct TSplitCase
{
  char const* name;
  frame_t offset;    // p - s
  frame_t crossfade; // total overlap asked for
  frame_t leftEnd;   // offsets from s
  frame_t rightStart;
  frame_t fade; // the right part's fade-in
  // The left part's fade-out: the same, but a fade never reaches the first frame of a short part.
  frame_t leftFade;
};

class SplitCasesTest : public ClipSplitTest, public ::testing::WithParamInterface<TSplitCase>
{
};

TEST_P(SplitCasesTest, GiveTheParts)
{
  TSplitCase const& c = GetParam();
  frame_t const p = kStart + c.offset;
  ASSERT_NE(TOp_SplitClip::Create(m_montage, *m_clip, p, c.crossfade), nullptr);
  auto const [left, right] = Parts();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->m_start, kStart);
  EXPECT_EQ(left->m_end, kStart + c.leftEnd);
  EXPECT_EQ(right->m_start, kStart + c.rightStart);
  EXPECT_EQ(right->m_end, kStart + kLength - 1);
  // Splitting does not stretch: each part spans as many source frames as montage frames.
  EXPECT_EQ(left->m_end - left->m_start, left->m_sourceEnd - left->m_sourceStart);
  EXPECT_EQ(right->m_end - right->m_start, right->m_sourceEnd - right->m_sourceStart);
  // The clip that was split is still readable here, because the operation keeps it for undo.
  EXPECT_EQ(right->m_sourceEnd, m_clip->m_sourceEnd);
  EXPECT_EQ(left->m_manualFadeOut, c.leftFade);
  EXPECT_EQ(right->m_manualFadeIn, c.fade);
  EXPECT_NE(right->m_flags & 0x010, 0);
  // The right part's cue sits where its fade-in ends, at offset 0 if there is no fade.
  EXPECT_EQ(right->m_cuePoint, right->m_manualFadeIn);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(), "Clip Name: \"Take\"");
}

// Half the crossfade goes to each side: 200 at 5000 ends the left part at 4999 + 100 and starts
// the right one at 4900, an overlap of 200. For 201 the half is again 100. At 50 only 49 frames
// fit before the split without using up the first one, so the parts are 0-98 and 1-19999 and
// overlap by 98. The left part's fade-out is then 97, starting at frame 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCasesTest,
    ::testing::Values(TSplitCase{"OneFrameLeft", 1, 0, 0, 1, 0, 0},
                      TSplitCase{"Middle", 5000, 0, 4999, 5000, 0, 0},
                      TSplitCase{"Crossfade", 5000, 200, 5099, 4900, 200, 200},
                      TSplitCase{"OddCrossfadeLosesAFrame", 5000, 201, 5099, 4900, 200, 200},
                      TSplitCase{"CrossfadeNearTheStartShrinks", 50, 200, 98, 1, 98, 97},
                      TSplitCase{"AtTheLastFrame", kLength - 1, 0, kLength - 2, kLength - 1, 0, 0}),
    [](::testing::TestParamInfo<TSplitCase> const& info) { return std::string(info.param.name); });

TEST_F(ClipSplitTest, RefusedSplitsLeaveNoTrace)
{
  // A split at the first frame would leave nothing on the left.
  EXPECT_EQ(TOp_SplitClip::Create(m_montage, *m_clip, kStart, 0), nullptr);
  // Frame 30000 is one past the clip's last frame, 29999.
  EXPECT_EQ(TOp_SplitClip::Create(m_montage, *m_clip, kStart + kLength, 0), nullptr);
  TClip* single = AddClip(1, 0, 1);
  // Frame 0 is the first frame of this one-frame clip, so there is no position at which it can be
  // split.
  EXPECT_EQ(TOp_SplitClip::Create(m_montage, *single, 0, 0), nullptr);
  TClip* missing = AddClip(2, 0, 1000);
  missing->m_media = nullptr;
  EXPECT_EQ(TOp_SplitClip::Create(m_montage, *missing, 500, 0), nullptr);
  TOp_SplitCutClip::Create(m_montage, *missing, {200, 300});
  TOp_SplitEraseClip* erase = new TOp_SplitEraseClip(m_montage, *missing, {200, 300}, true);
  EXPECT_FALSE(m_montage.GetHistory().SubmitOperation(erase, TChiefOperator::EExecute, 1, true, nullptr));
  // Ranges that touch the clip's ends.
  TOp_SplitCutClip::Create(m_montage, *m_clip, {kStart, kStart + 10});
  // Either range would leave one side without a part. The cuts are checked through the history
  // count below, as their result is not looked at here.
  TOp_SplitCutClip::Create(m_montage, *m_clip, {kStart + 10, kStart + kLength - 1});
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_EQ(m_montage.GetClips().size(), 3u);
}

TEST_F(ClipSplitTest, ACueAtTheFadeOutStaysThereInTheRightPart)
{
  m_clip->m_flags = 0x022;
  ASSERT_NE(TOp_SplitClip::Create(m_montage, *m_clip, kStart + 1000, 0), nullptr);
  TClip* right = Parts().second;
  EXPECT_EQ(right->m_flags & 0x030, 0x030);
  // A cue tied to the fade-out is counted back from the end: the right part runs from offset 1000
  // to 19999, so the cue is 18999 less the fade-out.
  EXPECT_EQ(right->m_cuePoint, right->m_sourceEnd - right->m_sourceStart - right->m_manualFadeOut);
}

TEST_F(ClipSplitTest, UndoAndRedoExchangeTheSamePartsAndTheirMarkers)
{
  Bind(*m_clip, 100);
  Bind(*m_clip, 8000);
  frame_t const p = kStart + 5000;
  Recorded(TOp_SplitClip::Create(m_montage, *m_clip, p, 0) != nullptr);
  auto const [left, right] = Parts();
  // Noted before the history is walked, to show later that redo brings back the same parts and
  // does not make new ones.
  int32_t const leftUid = left->m_uid;
  int32_t const rightUid = right->m_uid;
  TMontageMarkerSequence const& markers = m_montage.GetMontageMarkers();
  ASSERT_EQ(markers.GetCount(), 2);
  EXPECT_EQ(markers.At(0)->GetClip(), left);
  EXPECT_EQ(markers.At(0)->GetPosition(), kStart + 100);
  EXPECT_EQ(markers.At(1)->GetClip(), right);
  EXPECT_EQ(markers.At(1)->GetPosition(), kStart + 8000);
  // The marker stays at montage frame 18000; only its offset is recounted from the right part's
  // start, 8000 - 5000.
  EXPECT_EQ(markers.At(1)->GetClipOffset(), 3000);

  // Another split of the right part, then the whole history back and forth twice.
  Recorded(TOp_SplitClip::Create(m_montage, *right, kStart + 12000, 400) != nullptr);
  WalkHistory();
  // WalkHistory() leaves both splits done, so one undo takes back the second and leaves the two
  // parts of the first.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(Parts().first->m_uid, leftUid);
  EXPECT_EQ(Parts().second->m_uid, rightUid);
}

TEST_F(ClipSplitTest, ACutClosesTheGapAndLeavesTheMarkersUnboundUntilUndo)
{
  // Without automatic fades the parts meet exactly, with no overlap to reckon with.
  m_montage.GetOptions().m_autoCreateFades = 0;
  TMarker* marker = Bind(*m_clip, 15000);
  // The comma drops the result of Create and passes on whether the history now holds exactly one
  // step.
  Recorded((TOp_SplitCutClip::Create(m_montage, *m_clip, {kStart + 4000, kStart + 5999}),
            m_montage.GetHistory().GetNumUndoableOperations() == 1));
  auto const [left, right] = Parts();
  EXPECT_EQ(left->m_end, kStart + 3999);
  EXPECT_EQ(right->m_start, kStart + 4000);
  // The cut takes 4000 to 5999, both included, so 2000 frames go and the right part moves left by
  // as many. Its source still starts at 6000 past the clip's, after the removed stretch.
  EXPECT_EQ(right->m_end, kStart + kLength - 1 - 2000);
  EXPECT_EQ(right->m_sourceStart, 500 + 6000);
  EXPECT_FALSE(left->IsSelected() || right->IsSelected());
  EXPECT_EQ(marker->GetClip(), nullptr);
  // The sound under the marker moved but the marker did not, so it is no longer bound to a part.
  EXPECT_EQ(marker->GetPosition(), kStart + 15000);
  WalkHistory();
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(marker->GetClip(), m_clip);
}

TEST_F(ClipSplitTest, CutAndEraseWithAutomaticFades)
{
  m_montage.GetOptions().m_autoCreateFades = 1;
  m_montage.GetOptions().m_defaultCrossfadeInTime = 10; // 480 frames
  m_montage.GetOptions().m_defaultFadeInTime = 5;       // 240 frames
  TClip* other = AddClip(1, 0, kLength);
  m_states.back() = Snapshot(m_montage);
  TOp_SplitCutClip::Create(m_montage, *m_clip, {kStart + 4000, kStart + 5999});
  Recorded(m_montage.GetHistory().GetNumUndoableOperations() == 1);
  std::vector<TClip*> parts;
  // The other clip lies on track 1 and is passed over; the parts are expected in the list with the
  // left one first.
  for (TClip* clip : m_montage.GetClips())
    if (clip->m_track == 0)
      parts.push_back(clip);
  ASSERT_EQ(parts.size(), 2u);
  // The parts overlap by half the crossfade on each side.
  EXPECT_EQ(parts[0]->m_end, kStart + 3999 + 240);
  EXPECT_EQ(parts[1]->m_start, kStart + 4000 - 240);
  // The fade covers the whole overlap: offsets 3760 to 4239 are 480 frames.
  EXPECT_EQ(parts[0]->m_manualFadeOut, 480);

  // An erase leaves the gap open, so the parts end at 3999 and start at 6000 without overlapping,
  // and the new edges get fades of 240 frames and not the crossfade.
  auto* erase = new TOp_SplitEraseClip(m_montage, *other, {4000, 5999}, false);
  Recorded(m_montage.GetHistory().SubmitOperation(erase, TChiefOperator::EExecute, 1, true, nullptr));
  TClip* left = nullptr;
  // The left part has no getter in use here, so it is found as the clip on track 1 that is not the
  // right part.
  for (TClip* clip : m_montage.GetClips())
    if (clip->m_track == 1 && clip != erase->GetRightPart())
      left = clip;
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->m_end, 3999);
  EXPECT_EQ(erase->GetRightPart()->m_start, 6000);
  EXPECT_EQ(left->m_manualFadeOut, 240);
  EXPECT_EQ(erase->GetRightPart()->m_manualFadeIn, 240);
  WalkHistory();
}

TEST_F(ClipSplitTest, MarkersInsideAnErasedRangeGoAndComeBackOnUndo)
{
  m_montage.GetOptions().m_autoCreateFades = 0;
  Bind(*m_clip, 1000);
  // Only this marker lies within 4000 to 5999. The one at 9000 passes to the right part and keeps
  // its montage position, since nothing moves in an erase.
  Bind(*m_clip, 4500);
  Bind(*m_clip, 9000);
  auto* erase = new TOp_SplitEraseClip(m_montage, *m_clip, {kStart + 4000, kStart + 5999}, true);
  Recorded(m_montage.GetHistory().SubmitOperation(erase, TChiefOperator::EExecute, 1, true, nullptr));
  TMontageMarkerSequence const& markers = m_montage.GetMontageMarkers();
  ASSERT_EQ(markers.GetCount(), 2);
  EXPECT_EQ(markers.At(0)->GetClip(), Parts().first);
  EXPECT_EQ(markers.At(1)->GetClip(), erase->GetRightPart());
  EXPECT_EQ(markers.At(1)->GetPosition(), kStart + 9000);
  WalkHistory();
}

TEST_F(ClipSplitTest, SplittingAtTheCursorIsOneStepOrNone)
{
  TClip* other = AddClip(1, kStart + 2000, 5000);
  AddClip(2, 0, 100);
  m_states.back() = Snapshot(m_montage);
  // Frame 30100 is beyond all three clips, so no empty step may be added to the history.
  m_montage.SetCursor(kStart + kLength + 100, BProgramAction);
  m_montage.SplitClipsAtCursor(false);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);

  // Frame 13000 lies inside the long clip (10000-29999) and the other one (12000-16999), but not
  // in the third (0-99).
  m_montage.SetCursor(kStart + 3000, BProgramAction);
  other->Select();
  m_states.back() = Snapshot(m_montage);
  // With true only the selected clip is split, making four clips of three.
  m_montage.SplitClipsAtCursor(true);
  EXPECT_EQ(m_montage.GetClips().size(), 4u);
  m_montage.SplitClipsAtCursor(false);
  // Two steps are recorded as one state, so WalkHistory() would not fit here; the undos are
  // checked one by one.
  Recorded(m_montage.GetHistory().GetNumUndoableOperations() == 2);
  // The parts of the first split end and start at the cursor: only the long clip is split again.
  EXPECT_EQ(m_montage.GetClips().size(), 5u);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(), "Split clips");
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetClips().size(), 4u);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(Snapshot(m_montage), m_states.front());
}

TEST_F(ClipSplitTest, AReaderHoldingTheMutexNeverSeesHalfASplit)
{
  ASSERT_NE(TOp_SplitClip::Create(m_montage, *m_clip, kStart + 7000, 300), nullptr);
  std::atomic<bool> editing{true};
  std::atomic<long> blocks{0};
  // Not atomic: only the reader touches it while it runs, and the main thread looks at it after
  // the join.
  std::string fault;
  std::thread reader(
      [&]
      {
        // Keeps looking for at least 100 rounds even if the edits finish first, and stops at the
        // first fault.
        while ((editing.load() || blocks.load() < 100) && fault.empty())
        {
          {
            // The inner block releases the mutex before the yield, so the editing thread gets its
            // turn.
            TScopedCriticalSection const lock(m_montage.GetCriticalSection());
            std::vector<TClip*> const clips = m_montage.GetClips();
            // One clip is the whole, two are its parts; three would mean that both are in the
            // list.
            if (clips.size() != 1 && clips.size() != 2)
              fault = "the list holds the clip and its parts at once";
            frame_t first = INT64_MAX, last = -1;
            for (TClip const* clip : clips)
            {
              if (clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart)
                fault = "a clip's length differs from its source length";
              first = std::min(first, clip->m_start);
              last = std::max(last, clip->m_end);
            }
            // The parts overlap by 300 frames, so only the outer ends are compared, and these are
            // the same before and after the split.
            if (first != kStart || last != kStart + kLength - 1)
              fault = "the clips do not cover the clip that was split";
          }
          blocks.fetch_add(1);
          std::this_thread::yield();
        }
      });
  // Nothing from the start of the thread to the join may leave the test early: destroying a
  // std::thread that is still joinable ends the program.
  for (int round = 0; round < 200; ++round)
  {
    m_montage.GetHistory().UndoOperation(0);
    m_montage.GetHistory().RedoOperation(0);
  }
  editing = false;
  reader.join();
  EXPECT_EQ(fault, "");
}
} // namespace
