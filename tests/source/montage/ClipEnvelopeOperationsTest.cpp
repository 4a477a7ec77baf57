/*
 * Checks the montage operations that record envelope, fade, cue point and pan mode edits in the
 * undo history. For envelope edits the caller copies the old state, changes the clip directly and
 * then hands the old state to the montage, which compares and records. Toggling auto fade, setting
 * the cue point and changing the pan mode are single calls that make the change and record it.
 * Snapshots taken along the way are finally compared with the states reached by walking the
 * history.
 */
#include "source/montage/ClipEnvelopeOperations.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

// Holds two clips that the montage owns; m_a and m_b merely point to them.
class ClipEnvelopeOperationsTest : public ::testing::Test
{
protected:
  // The first snapshot is taken after both level envelopes exist, so it is the state with nothing
  // left to undo.
  void SetUp() override
  {
    m_a = &AddClip(0, "A");
    m_b = &AddClip(1, "B");
    m_states.push_back(Snapshot(m_montage));
  }

  TClip& AddClip(int track, QString const& name)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_end = 9999;
    clip->m_sourceEnd = 9999;
    clip->m_name = name;
    TClip& added = *m_montage.AddClip(std::move(clip));
    added.EnsureLevelEnvelope(true, false);
    return added;
  }

  // Takes the result of a recording call and stores the state after it. A failed ASSERT_TRUE
  // returns from this helper, not from the calling test.
  void Recorded(bool kept)
  {
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  // Needs at least one recorded operation, as the result of FirstUndoableOperation is used
  // unchecked.
  std::string LastDescription()
  {
    return m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription().toStdString();
  }

  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
  std::vector<TMontageState> m_states;
};

TEST_F(ClipEnvelopeOperationsTest, EveryOperationUndoesAndRedoesToTheRecordedStates)
{
  // Two drags of the fade-in end in one context: one step; the cue point followed the fade-in.
  for (frame_t const length : {2000, 3000})
  {
    // These must be copies made before SetFadeInLength, which changes the envelope, the manual
    // fade and the cue point in place.
    TClipEnvelope const before = m_a->m_envelopes[0];
    TManualFades const fades = TManualFades::Of(*m_a);
    frame_t const cue = m_a->m_cuePoint;
    ASSERT_TRUE(m_a->SetFadeInLength(length, true, nullptr, 4));
    ASSERT_TRUE(m_montage.ModifyEnvelope(1, *m_a, 0, before, fades, cue, 0, true, "drag"));
  }
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(m_a->m_cuePoint, 3000);
  // One snapshot covers both drags, since they form a single step; the state at 2000 cannot be
  // reached by undo.
  m_states.push_back(Snapshot(m_montage));
  EXPECT_EQ(LastDescription(), "Modify level envelope of clip \"A\"");

  // Both clips' levels at once.
  std::vector<TClip*> const both = {m_a, m_b};
  TEnvelopeList before;
  // Collects the old level envelopes of both clips before the edit, for the one operation that
  // covers them together.
  CollectEnvelopes(both, before, 0x20002);
  m_a->m_envelopes[0].ChangePointLevels(true, 0.5f);
  m_b->m_envelopes[0].ChangePointLevels(true, 0.5f);
  Recorded(m_montage.ModifyMultiLevels(1, 0x20002, before, both, false));
  EXPECT_EQ(LastDescription(), "Modify multiple clip levels");

  // A pan envelope added to B as a new envelope set.
  TEnvelopeList const set = m_b->m_envelopes;
  TManualFades const fades = TManualFades::Of(*m_b);
  ASSERT_TRUE(m_b->SetEnvelopeActive(0x10001, -1, 1));
  Recorded(m_montage.ChangeClipEnvelopeSet(1, *m_b, set, fades, "Add pan envelope", false));
  EXPECT_EQ(LastDescription(), "Clip Name: \"B\"");
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription().toStdString(),
            "Add pan envelope");

  Recorded(m_montage.ToggleAutoFade(*m_a, true));
  // The second toggle brings the flag back to its earlier value, yet it is recorded as a change of
  // its own.
  Recorded(m_montage.ToggleAutoFade(*m_a, true));
  Recorded(m_montage.SetCuePoint(*m_b, 1234, 0));
  // The second cue point change of the clip joins the first: one undo returns to before both.
  ASSERT_TRUE(m_montage.SetCuePoint(*m_b, 0, 2));
  m_states.back() = Snapshot(m_montage);
  // Mode 2 works out the position from the fade-out and ignores the 0 passed as value.
  EXPECT_EQ(m_b->m_cuePoint, 9999 - m_b->m_manualFadeOut);
  EXPECT_FALSE(m_montage.ChangePanMode(*m_b, m_b->m_panMode)) << "the current mode records nothing";
  Recorded(m_montage.ChangePanMode(*m_b, 3));
  EXPECT_EQ(LastDescription(), "Clip Name: \"B\"");

  EXPECT_TRUE(WalksHistoryThrough(m_montage, m_states));
}

TEST_F(ClipEnvelopeOperationsTest, TheCuePointModeReturnsOnUndo)
{
  ASSERT_TRUE(m_montage.SetCuePoint(*m_a, 500, 0));
  // Mode 0 places the cue point freely and clears both tie bits, 0x010 for the fade-in and 0x020
  // for the fade-out.
  EXPECT_EQ(m_a->m_flags & 0x030, 0);
  ASSERT_TRUE(m_montage.SetCuePoint(*m_a, 0, 1));
  EXPECT_EQ(m_a->m_flags & 0x030, 0x010);
  EXPECT_EQ(m_a->m_cuePoint, m_a->m_manualFadeIn);
  TChiefOperator& history = m_montage.GetHistory();
  ASSERT_TRUE(history.UndoOperation(1));
  // Undo has to restore the position and the tie bits together. With 0x010 still set, the next cue
  // update would pull the point from 500 back to the fade-in end.
  EXPECT_EQ(m_a->m_cuePoint, 500);
  EXPECT_EQ(m_a->m_flags & 0x030, 0);
  ASSERT_TRUE(history.RedoOperation(1));
  EXPECT_EQ(m_a->m_flags & 0x030, 0x010);
  ASSERT_TRUE(history.UndoOperation(1));
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_a->m_flags & 0x030, 0x010) << "the clip started tied to its fade-in";
  EXPECT_EQ(m_a->m_cuePoint, 882);
}

TEST_F(ClipEnvelopeOperationsTest, TwoAutoFadeTogglesAndOneUndoLeaveTheFirstToggle)
{
  int32_t const start = m_a->m_flags;
  ASSERT_TRUE(m_montage.ToggleAutoFade(*m_a, true));
  int32_t const first = m_a->m_flags;
  EXPECT_EQ(first, start ^ 0x001);
  ASSERT_TRUE(m_montage.ToggleAutoFade(*m_a, true));
  // Were the two toggles merged, one undo would lead back to the starting flags instead of the
  // first toggle's.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_a->m_flags, first);
}

TEST_F(ClipEnvelopeOperationsTest, AnEditThatChangesNothingRecordsNothing)
{
  TEnvelopeList const list = m_a->m_envelopes;
  // The envelope is passed as its own earlier state, so old and new are equal and the call returns
  // false.
  EXPECT_FALSE(m_montage.ModifyEnvelope(1, *m_a, 0, m_a->m_envelopes[0], TManualFades::Of(*m_a),
                                        m_a->m_cuePoint, 0, false, nullptr));
  EXPECT_FALSE(m_montage.ModifyMultiLevels(1, 0x20002, list, {m_a}, false));
  EXPECT_FALSE(m_montage.ChangeClipEnvelopeSet(1, *m_a, list, TManualFades::Of(*m_a), "x", false));
  // A count of 0 also shows that adding the clips in SetUp leaves no undo step.
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

TEST_F(ClipEnvelopeOperationsTest, TheCueHelpersFollowTheFadeFlags)
{
  m_a->m_flags |= 0x030;
  m_a->UpdateManualFadeOutAndCue(false);
  EXPECT_EQ(m_a->m_cuePoint, m_a->m_manualFadeIn) << "0x010 counts when both are set";
  // With 0x010 cleared, 0x020 decides, and the cue point moves to 9999 - 882 = 9117.
  m_a->m_flags &= ~0x010;
  m_a->UpdateCuePoint(false);
  EXPECT_EQ(m_a->m_cuePoint, 9999 - 882);

  std::vector<std::tuple<TMontage*, int32_t, int>> heard;
  SetFadeChangeHint([&](TMontage& montage, int32_t uid, int kind)
                    { heard.emplace_back(&montage, uid, kind); });
  TellFadeChanged(m_montage, *m_b, 4);
  // The hint is set through a free function and its lambda refers to the local vector, so it must
  // be removed before the test ends. With no hint set, the next call does nothing and the count
  // stays at 1.
  SetFadeChangeHint(nullptr);
  TellFadeChanged(m_montage, *m_b, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_tuple(&m_montage, m_b->m_uid, 4));
}
} // namespace
