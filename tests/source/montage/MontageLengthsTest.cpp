// The montage's lengths, cursor and undo-history hooks: the end position with each clip's gap, the
// length with its margin, the cursor's limits and events, the deletion count around the deletion of
// operations and the focused clip check after an operation, the ripple mode of a new montage and its
// own render format.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TOperation.h"
#include "source/documents/MontageDeletion.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Checks numbers the montage derives from its clips and what its history triggers around steps.
// Clips go in through a helper without undo steps; a small removal operation supplies real steps
// where the history matters. A recorder subscribed to the montage's publisher collects
// notifications, so tests can compare whole sequences and notice surplus events. The last two
// tests look at a newly made montage.
constexpr frame_t kRate = 44100;

// Keeps event and value of each notification in the order of arrival.
class TRecorder : public TEventSubscriber
{
public:
  TRecorder() : TEventSubscriber("TRecorder") {}
  void OnNotification(int event, long value, double, void*, TEventPublisher*, int) override
  {
    received.push_back({event, int(value)});
  }
  std::vector<std::vector<int>> received;
};

// The end is inclusive and the gap is in milliseconds; the default of 2000 adds two seconds behind
// the clip to the end position.
TClip* AddClip(TMontage& montage, frame_t start, frame_t end, int32_t gapMs = 2000)
{
  auto clip = std::make_unique<TClip>();
  clip->m_start = start;
  clip->m_end = end;
  clip->m_gapMs = gapMs;
  return montage.AddClip(std::move(clip));
}

class MontageLengthsTest : public ::testing::Test
{
protected:
  // The expected values are seconds times this rate, so it is set before a clip is added.
  void SetUp() override { montage.m_sampleRate = kRate; }
  TMontage montage;
};

TOperation::TTemplate const kStep("MontageStep", EOpKeep, "Step", nullptr);
// A step that takes a clip out of the montage, as a deletion does.
class TRemoveStep : public TOperation
{
public:
  TRemoveStep(TMontage& montage, TClip* clip)
      : TOperation(kStep, montage.GetHistory(), 0, 0), m_montage(montage), m_clip(clip)
  {
  }
  // Ownership passes from the montage to the step, so the clip lives on while it is out. A null
  // result means nothing was removed and the step reports failure.
  bool Execute(int) override
  {
    m_removed = m_montage.RemoveClip(m_clip, false, false);
    return m_removed != nullptr;
  }
  // The clip goes back to the montage, and the returned pointer is kept for the next removal.
  void Unexecute(int) override { m_clip = m_montage.AddClip(std::move(m_removed)); }
  void Reexecute(int) override { Execute(0); }
  // Notes the global counter while the history is deleting the step. The value is static because
  // it is read after the step is gone.
  ~TRemoveStep() override { s_deletionCountAtDeletion = g_montageDeletionCount; }
  static int s_deletionCountAtDeletion;

private:
  TMontage& m_montage;
  TClip* m_clip;
  std::unique_ptr<TClip> m_removed;
};
int TRemoveStep::s_deletionCountAtDeletion = 0;
} // namespace

// The cases give margins of 100 s at 1000 s, 60 s at 100 s and 240 s at 5000 s; an empty montage
// also gets 60 s.
TEST_F(MontageLengthsTest, TheLengthWithMarginFollowsTheLargestEndEverReached)
{
  EXPECT_EQ(montage.GetLength(), 0);
  EXPECT_EQ(montage.GetLengthWithMargin(), 60 * kRate);
  struct
  {
    frame_t endSeconds;
    frame_t withMarginSeconds;
  } const cases[] = {{1000, 1100}, {100, 160}, {5000, 5240}};
  for (auto const& c : cases)
  {
    // The largest end is remembered, so 100 s after 1000 s needs a montage of its own.
    TMontage m;
    m.m_sampleRate = kRate;
    AddClip(m, 0, c.endSeconds * kRate, 0);
    EXPECT_EQ(m.GetLengthWithMargin(), c.withMarginSeconds * kRate) << c.endSeconds;
    // The clip's end is its last frame, so the length is one more.
    EXPECT_EQ(m.GetLength(), c.endSeconds * kRate + 1);
  }
}

// The clip that reaches furthest with its gap decides: 10 + 2 = 12 s, then 20 + 0.5 = 20.5 s, and
// 12 s again once the second is removed.
TEST_F(MontageLengthsTest, TheEndPositionAddsEachClipsGapAndKeepsItsLargestValue)
{
  TClip* const first = AddClip(montage, 0, 10 * kRate);
  EXPECT_EQ(montage.GetEndPosition(), 12 * kRate);
  TClip* const second = AddClip(montage, 0, 20 * kRate, 500);
  EXPECT_EQ(montage.GetEndPosition(), 20 * kRate + kRate / 2);
  EXPECT_NE(montage.RemoveClip(second, false, false), nullptr);
  EXPECT_EQ(montage.GetEndPosition(), 12 * kRate);
  EXPECT_NE(montage.RemoveClip(first, false, false), nullptr);
  EXPECT_EQ(montage.GetEndPosition(), 0);
  // The montage is empty now, yet the margin is still added to the 20.5 s reached before.
  EXPECT_EQ(montage.GetLengthWithMargin(), 20 * kRate + kRate / 2 + 60 * kRate);
  EXPECT_EQ(montage.RemoveClip(first, false, false), nullptr);
}

TEST_F(MontageLengthsTest, TheCursorStaysInItsRangeAndTellsOnlyWhenItMoves)
{
  TRecorder recorder;
  montage.GetPublisher().Subscribe(nullptr, 13, recorder, false);
  struct
  {
    frame_t position;
    BUserAction user;
    frame_t expected;
  } const cases[] = {{-5, BUserIntent, 0},
                     {1000, BProgramAction, 1000},
                     {1000, BUserIntent, 1000},
                     {frame_t(1) << 40, BUserIntent, 360 * kRate}};
  for (auto const& c : cases)
  {
    montage.SetCursor(c.position, c.user);
    EXPECT_EQ(montage.GetCursorPosition(), c.expected) << c.position;
  }
  // The last move was a user's, and the two events received carry 0 for the program's move and 1
  // for the user's. Asking for 1000 a second time moves nothing and sends nothing.
  EXPECT_TRUE(montage.IsCursorMovedByUser());
  // -5 gives 0, the cursor's value already: no event.
  EXPECT_EQ(recorder.received, (std::vector<std::vector<int>>{{13, 0}, {13, 1}}));
  // The recorder is local and the montage outlives it.
  montage.GetPublisher().UnsubscribeAll(recorder);
}

TEST_F(MontageLengthsTest, TheHistoryCountsDeletionsAndChecksTheFocusedClipAfterEachStep)
{
  TRecorder recorder;
  montage.GetPublisher().SubscribeAll(recorder);
  TClip* const a = AddClip(montage, 0, 99);
  TClip* const b = AddClip(montage, 200, 299);
  montage.SetFocusedClip(a);
  montage.SetLastClickedClipUid(b->m_uid);
  // The history takes over the step and deletes it in the cleanup below.
  ASSERT_TRUE(montage.GetHistory().SubmitOperation(new TRemoveStep(montage, a)));
  // The focus leaves the removed clip for the clip clicked last.
  EXPECT_EQ(montage.GetFocusedClip(false), b);

  ASSERT_TRUE(montage.GetHistory().SubmitOperation(new TRemoveStep(montage, b)));
  // No clip is left to take the focus.
  EXPECT_EQ(montage.GetFocusedClip(false), nullptr);
  EXPECT_EQ(recorder.received, (std::vector<std::vector<int>>{{3, 0}, {3, 0}, {55, 0}}));

  // Audio files released while the history's operations go are told a montage deletion runs.
  int const before = g_montageDeletionCount;
  montage.GetHistory().CleanupHistory(false);
  // The counter is one higher only while the steps are deleted; the next check finds it back at
  // its old value.
  EXPECT_EQ(TRemoveStep::s_deletionCountAtDeletion, before + 1);
  EXPECT_EQ(g_montageDeletionCount, before);
  montage.GetPublisher().UnsubscribeAll(recorder);
}

TEST(MontageRipple, ANewMontageMovesTheClipsBehindAnEditOnItsTracks)
{
  TMontage montage;
  EXPECT_EQ(montage.GetRippleMode(), 1);
}

TEST(MontageRenderFormat, TheOwnOutputFormatIsTheMontagesRenderFormat)
{
  TMontage montage;
  // The same object, not a copy, so a change made through one is seen through the other.
  EXPECT_EQ(montage.GetOwnOutputFormat(), &montage.GetRenderFormat());
  EXPECT_FALSE(montage_test::StoresOwnRenderFormat(montage));
  montage.GetRenderFormat().m_sampleRate = 96000;
  EXPECT_EQ(montage.GetOwnOutputFormat()->m_sampleRate, 96000);
}
