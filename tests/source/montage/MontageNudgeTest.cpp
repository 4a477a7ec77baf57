/*
 * Nudges a montage's cursor, clips, edges, fades, crossfades, selection edges, markers, envelopes
 * and the playback offset, and checks the distance moved, the undo steps, the messages and the
 * events. A nudge is given by a target number, a kind whose size picks the step and whose sign
 * picks the direction, an interactive flag and a factor. ComputeNudgeStep is tested on its own
 * first; the other tests go through the montage, mostly with the fixture's one selected and
 * focused clip. Undo is checked by comparing a snapshot taken before a run of nudges with one
 * taken after a single undo, so the history has to be empty when a run starts.
 */
#include "source/montage/MontageNudge.h"

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TOperation.h"
#include "source/documents/AudioClipboard.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/transport/TPlaybackOutputStream.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TMessageRecorder;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;

// NaN and infinity stand for unusable factors: they have to come out as no movement rather than
// reach a conversion to frames.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

char const* const kNeedSingleClip =
    "The operation could not be carried out: a single clip needs to be selected.";
char const* const kNoSelectedClip =
    "The operation could not be carried out because there is no selected clip.";
char const* const kNeedFocus = "Put the focus on a clip before using the Nudge function.";

// The window keeps the commands run by key and the positions brought into sight.
class TCommandWindow : public montage_test::TFakeWindow
{
public:
  // Accepts any name and runs nothing, so a test sees which commands were asked for and in which
  // order, while the montage stays as it was.
  bool RunViewAction(char const* name) override
  {
    commands << QString::fromLatin1(name);
    return true;
  }
  void EnsureVisible(frame_t position) override { shown.push_back(position); }
  QStringList commands;
  std::vector<frame_t> shown;
};

// Keeps the self-closing infos shown while it lives.
class TInfoRecorder
{
public:
  // Saves the global hook before replacing it. The hook is a plain function pointer, so the lambda
  // can't capture the recorder; this is why the texts live in a static list.
  TInfoRecorder() : m_saved(g_showAutoCloseInfo)
  {
    // The list outlives each recorder, so texts from an earlier test have to go first.
    Texts().clear();
    g_showAutoCloseInfo = [](QString const& text, int milliseconds)
    {
      EXPECT_EQ(milliseconds, 2000);
      Texts() << text;
    };
  }
  // Puts the former hook back, so recorders must end in the reverse order of their creation.
  ~TInfoRecorder() { g_showAutoCloseInfo = m_saved; }
  TInfoRecorder(TInfoRecorder const&) = delete;
  TInfoRecorder& operator=(TInfoRecorder const&) = delete;
  static QStringList& Texts()
  {
    static QStringList texts;
    return texts;
  }

private:
  void (*m_saved)(QString const&, int);
};

// Holds a montage at 44100 Hz with one clip on track 0 at frames 10000 to 29999, selected and
// focused. Most expected values in the tests are offsets from these two positions.
class MontageNudgeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
    m_clip = AddClip(0, 10000, 20000);
    m_clip->Select();
    m_montage.SetFocusedClip(m_clip);
  }
  // m_events and m_window are destroyed before m_montage, so the montage has to let go of both
  // here. The options are global and are set back to their defaults for the next test.
  void TearDown() override
  {
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
    GlobalMontageOptions() = TGlobalMontageOptions();
  }

  // An audio clip with the level envelope 0x20002 and the default fades (882 frames at 44100 Hz).
  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    // Ends are inclusive: a length of 20000 at 10000 ends at 29999 and takes source frames 1000 to
    // 20999. Source audio is left on both sides, so an edge can also be nudged outwards.
    TClip* clip = montage_test::AddAudioClip(m_montage, &m_media, track, start, 1000, 1000 + length - 1);
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
    clip->EnsureLevelEnvelope(true, false);
    clip->UpdateManualFadeIn();
    clip->UpdateManualFadeOut();
    return clip;
  }
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }
  bool Undo() { return m_montage.GetHistory().UndoOperation(1); }
  // A run of nudges that leaves one step, whose undo gives back the state before the first.
  void ExpectOneStepThatUndoes(TMontageState const& before)
  {
    // Holds only if the history was empty before the run and all its nudges merged.
    EXPECT_EQ(Steps(), 1);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Snapshot(m_montage), before);
  }

  // Declared first because m_media takes its address.
  TMontage m_document;
  TFakeMedia m_media{&m_document, 1000000};
  TSelectingMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), "M"};
  TCommandWindow m_window;
  TEventCounter m_events;
  TClip* m_clip = nullptr;
};

// At 44100 Hz with factor 1.0, kinds 1, 2, 3 and 4 give 1 ms, 10 ms, 100 ms and 0.1 ms: 44, 441,
// 4410 and 4 frames. The factor scales the step before rounding, so 0.5 of 441 is 220.5 and
// becomes 221, while 0.4 of a frame becomes 0. Target 15 takes a whole second for kind 3 whatever
// the factor. Kind 0 gives the 10 ms step even with factor 0, and the unknown kind 5 gives none.
TEST(NudgeStep, FramesByKindValueAndRate)
{
  struct TCase
  {
    int rate, target, kind;
    double value;
    frame_t frames;
  };
  TGlobalMontageOptions const options;
  for (TCase const& c : {
           TCase{44100, 7, 2, 1.0, 441},
           TCase{44100, 7, 1, 1.0, 44},
           TCase{44100, 7, 4, 1.0, 4},
           TCase{44100, 7, -3, 1.0, -4410},
           TCase{44100, 7, 3, 1.0, 4410},
           TCase{44100, 7, -1, 1.0, -44},
           TCase{44100, 7, 0, 0.0, 441},
           TCase{44100, 7, 2, 0.5, 221},
           TCase{44100, 7, 2, 0.0, 0},
           TCase{8000, 7, 4, 0.5, 0},
           TCase{8000, 7, 2, 1.0, 80},
           TCase{8000, 7, 1, 1.0, 8},
           TCase{44100, 15, 3, 0.25, 44100},
           TCase{44100, 15, -3, 7.0, -44100},
           TCase{8000, 15, 3, 1.0, 8000},
           TCase{44100, 7, 5, 1.0, 0},
           TCase{44100, 7, 2, kNaN, 0},
           TCase{44100, 7, 2, kInf, 0},
       })
  {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, target " << c.target << ", kind " << c.kind << ", v "
                                    << c.value);
    EXPECT_EQ(ComputeNudgeStep(c.target, c.kind, c.value, c.rate, options).frames, c.frames);
  }
  // The level step is that of the option, in dB, and the gain inverts backwards.
  TNudgeStep const up = ComputeNudgeStep(13, 2, 1.0, 44100, options);
  // Gains multiply, so a step down has to be the reciprocal of the step up: 0.2 dB is a factor of
  // about 1.0233 one way and 1 / 1.0233 the other. Unlike that, target 11 has a linear step, with
  // kind -1 giving -0.002 and kind 3 giving 0.2.
  TNudgeStep const down = ComputeNudgeStep(13, -2, 1.0, 44100, options);
  EXPECT_NEAR(up.db, 0.2, 1e-9);
  EXPECT_NEAR(up.gain, std::pow(10.0, 0.2 / 20), 1e-12);
  EXPECT_NEAR(down.gain * up.gain, 1.0, 1e-12);
  EXPECT_NEAR(ComputeNudgeStep(11, -1, 1.0, 44100, options).point, -1.0 / 500, 1e-12);
  EXPECT_NEAR(ComputeNudgeStep(11, 3, 1.0, 44100, options).point, 1.0 / 5, 1e-12);
}

TEST_F(MontageNudgeTest, TheCursorMovesByTheStepWithinZeroAndTheMarginBeyondTheEnd)
{
  struct TCase
  {
    int kind;
    double value;
    frame_t moved;
  };
  for (TCase const& c : {TCase{2, 1.0, 441}, TCase{1, 1.0, 44}, TCase{4, 1.0, 4}, TCase{-3, 1.0, -4410},
                         TCase{0, 1.0, 0}, TCase{2, 0.0, 0}})
  {
    SCOPED_TRACE(c.kind);
    m_montage.SetCursor(100000, BProgramAction);
    // The result tells whether something moved: kind 0 and factor 0 leave the cursor in place and
    // return false.
    EXPECT_EQ(m_montage.Nudge(7, c.kind, true, c.value), c.moved != 0);
    EXPECT_EQ(m_montage.GetCursorPosition(), 100000 + c.moved);
  }
  EXPECT_TRUE(m_montage.IsCursorMovedByUser());
  // The last two cases move nothing, so the latest position shown is still that of the backward
  // step, 95590.
  EXPECT_EQ(m_window.shown.back(), 100000 - 4410);

  // 100 - 4410 would be negative, so the cursor stops at 0. That shortened move still counts as a
  // nudge; the next one, which starts at 0, does not.
  m_montage.SetCursor(100, BProgramAction);
  EXPECT_TRUE(m_montage.Nudge(7, -3, false, 1.0));
  EXPECT_EQ(m_montage.GetCursorPosition(), 0);
  EXPECT_FALSE(m_montage.Nudge(7, -3, false, 1.0));

  // The upper limit lies 300 seconds of frames beyond the length with margin. Starting 10 frames
  // short of it, the step of 4410 is cut to 10.
  frame_t const limit = m_montage.GetLengthWithMargin() + 300 * 44100;
  m_montage.SetCursor(limit - 10, BProgramAction);
  EXPECT_TRUE(m_montage.Nudge(7, 3, false, 1.0));
  EXPECT_EQ(m_montage.GetCursorPosition(), limit);
  // Cursor moves leave nothing to undo.
  EXPECT_EQ(Steps(), 0);
}

// At 8000 Hz the 0.1 ms step is 0.8 frames: half of it, 0.4, rounds to 0 and is refused, while
// twice it, 1.6, rounds to 2.
TEST(MontageNudgeRates, AStepBelowHalfAFrameDoesNothingAtAll)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 8000), 0, "M");
  montage.SetCursor(1000, BProgramAction);
  EXPECT_FALSE(montage.Nudge(7, 4, true, 0.5));
  EXPECT_EQ(montage.GetCursorPosition(), 1000);
  EXPECT_TRUE(montage.Nudge(7, 4, true, 2.0));
  EXPECT_EQ(montage.GetCursorPosition(), 1002);
}

// Each case starts from what the undo of the case before restored, so all expectations count from
// the same 10000 and 29999. The undo also has to keep the clip object itself alive, because m_clip
// is read again in the next round.
TEST_F(MontageNudgeTest, RunsOfClipEdgeAndFadeNudgesAreOneStepEachThatUndoesExactly)
{
  struct TCase
  {
    char const* name;
    int target, kind;
    frame_t start, end, fadeIn, fadeOut;
  };
  frame_t const fade = 882;
  for (TCase const& c : {
           TCase{"clip", 1, 2, 10000 + 3 * 441, 29999 + 3 * 441, fade, fade},
           TCase{"clip back", 1, -1, 10000 - 3 * 44, 29999 - 3 * 44, fade, fade},
           TCase{"left edge", 2, 2, 10000 + 3 * 441, 29999, fade, fade},
           TCase{"right edge", 3, -2, 10000, 29999 - 3 * 441, fade, fade},
           TCase{"fade-in", 4, 2, 10000, 29999, fade + 3 * 441, fade},
           TCase{"fade-out", 5, -2, 10000, 29999, fade, fade + 3 * 441},
       })
  {
    SCOPED_TRACE(c.name);
    // Empties the history, so that the single step counted at the end of the case comes from this
    // run alone.
    m_montage.GetHistory().CleanupHistory(false);
    m_events.Clear();
    TMontageState const before = Snapshot(m_montage);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(m_montage.Nudge(c.target, c.kind, false, 1.0)) << i;
    EXPECT_EQ(m_clip->m_start, c.start);
    EXPECT_EQ(m_clip->m_end, c.end);
    EXPECT_EQ(m_clip->GetFadeInLength(), c.fadeIn);
    EXPECT_EQ(m_clip->GetFadeOutLength(), c.fadeOut);
    // A fade nudge sends its own event each time, 38 for the fade-in and 39 for the fade-out, even
    // though the three merge into one undo step. The fade-out grows with a negative kind, since
    // its inner end moves to the left.
    if (c.target == 4 || c.target == 5)
    {
      EXPECT_EQ(m_events.Count(c.target == 4 ? 38 : 39), 3);
      EXPECT_EQ(m_clip->m_manualFadeIn, c.fadeIn);
      EXPECT_EQ(m_clip->m_manualFadeOut, c.fadeOut);
    }
    ExpectOneStepThatUndoes(before);
  }
}

// Merging depends on which edge is nudged: two nudges of the left edge make one step, and the
// first nudge of the right edge opens a second, which the next one joins. The context of the
// latest step names its edge.
TEST_F(MontageNudgeTest, NudgesOfOneEdgeMergeButNotWithTheOtherEdge)
{
  ASSERT_TRUE(m_montage.Nudge(2, 2, false, 1.0));
  EXPECT_TRUE(m_clip->IsSelected());
  ASSERT_TRUE(m_montage.Nudge(2, 2, false, 1.0));
  EXPECT_EQ(Steps(), 1);
  ASSERT_TRUE(m_montage.Nudge(3, 2, false, 1.0));
  ASSERT_TRUE(m_montage.Nudge(3, 2, false, 1.0));
  EXPECT_EQ(Steps(), 2);
  EXPECT_STREQ(m_montage.GetHistory().FirstUndoableOperation()->GetContext().c_str(),
               "k_nudge_clipRightEdge");
}

TEST_F(MontageNudgeTest, AFadeOfTwoHalvesMovesInBothAndUndoesAsOneStep)
{
  // The level envelope split into its channels: each half holds its own fade.
  TEnvelopeList halves;
  // The two kinds are the two bits of 0x20002, the single envelope that AddClip made.
  for (int32_t kind : {2, 0x20000})
  {
    TClipEnvelope envelope;
    envelope.m_kind = kind;
    envelope.InitLevelPoints(m_clip->m_sourceEnd - m_clip->m_sourceStart, 882, true);
    halves.Append(envelope);
  }
  m_clip->m_envelopes = halves;
  m_clip->UpdateManualFadeIn();
  m_clip->m_flags |= 0x010;
  // Puts the cue point on the end of the fade-in, which it then has to follow: two nudges take
  // both from 882 to 1764, and the undo takes both back.
  m_clip->m_cuePoint = m_clip->m_manualFadeIn;
  TMontageState const before = Snapshot(m_montage);
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(m_montage.Nudge(4, 2, false, 1.0));
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(m_clip->m_envelopes[k].FindFadePoint(false)->position, 882 + 2 * 441) << k;
  EXPECT_EQ(m_clip->m_manualFadeIn, 882 + 2 * 441);
  EXPECT_EQ(m_clip->m_cuePoint, 882 + 2 * 441);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(), "Change fade-in length");
  ExpectOneStepThatUndoes(before);
  EXPECT_EQ(m_clip->m_cuePoint, 882);
}

TEST_F(MontageNudgeTest, SelectionEdgesMoveOnTheTrackThatHoldsTheSelection)
{
  TMessageRecorder const messages;
  // A quiet request without a selection just fails; the interactive one after it fails with the
  // message, so exactly one text is recorded.
  EXPECT_FALSE(m_montage.Nudge(8, 2, false, 1.0));
  EXPECT_FALSE(m_montage.Nudge(9, 2, true, 1.0));
  EXPECT_EQ(TMessageRecorder::Texts(),
            QStringList{"You must define a selection before you can nudge a selection edge."});

  m_montage.SetSelection(300, 5000);
  // A selected range alone is not enough. This refusal adds no message, which the count at the end
  // of the test confirms.
  EXPECT_FALSE(m_montage.Nudge(8, 2, true, 1.0)) << "no track holds it";
  m_montage.GetTrack(0)->m_timeSelectionChannels = 3;
  // 300 - 441 would be negative, so the selection starts at 0; the same nudge again has nowhere to
  // go and returns false.
  EXPECT_TRUE(m_montage.Nudge(8, -2, true, 1.0));
  EXPECT_EQ(m_montage.GetSelectionStart(), 0);
  EXPECT_FALSE(m_montage.Nudge(8, -2, true, 1.0));
  EXPECT_TRUE(m_montage.Nudge(9, 3, true, 1.0));
  EXPECT_EQ(m_montage.GetSelectionEnd(), 5000 + 4410);
  EXPECT_EQ(m_window.shown.back(), 5000 + 4410);
  EXPECT_EQ(m_events.Count(25), 2);
  EXPECT_EQ(TMessageRecorder::Texts().size(), 1);
}

TEST_F(MontageNudgeTest, TheFocusedMarkerBecomesTheTargetAndItsNudgesUndoAsOne)
{
  TMessageRecorder const messages;
  EXPECT_FALSE(m_montage.Nudge(10, 2, true, 1.0));
  EXPECT_EQ(TMessageRecorder::Texts(),
            QStringList{"You must click to select a marker before you can nudge it."});

  auto* marker = new TMarker(20000, "m", QString(), EMarkerGeneric, 0, 0);
  m_montage.GetMontageMarkers().Insert(marker);
  m_montage.GetMontageMarkers().UpdateRegions();
  // Focusing the marker is what switches the target to 10; the test never sets the target itself.
  m_montage.SetFocusedMarker(marker);
  EXPECT_EQ(m_montage.GetNudgeTarget(), 10);
  TMontageState const before = Snapshot(m_montage);
  // The remote's step 1 is the 10 ms step, so three calls move the marker by 1323 frames.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(m_montage.NudgeFromRemote(1, m_montage.GetNudgeTarget(), 1.0));
  EXPECT_EQ(marker->GetPosition(), 20000 + 3 * 441);
  ExpectOneStepThatUndoes(before);
}

// The sign is turned round: a forward nudge takes frames away from the pending offset and a
// backward one gives them back. The factor 0.1 does not shrink kind 3, which stays at 44100 frames
// for this target.
TEST_F(MontageNudgeTest, ThePlaybackOffsetGivesUpTheStepsFrames)
{
  // The offset is a global, so its value is kept here and put back at the end.
  int32_t const start = g_playbackOffsetPending.exchange(1000);
  EXPECT_TRUE(m_montage.Nudge(15, 3, false, 0.1));
  EXPECT_EQ(g_playbackOffsetPending.load(), 1000 - 44100);
  EXPECT_TRUE(m_montage.Nudge(15, -2, false, 1.0));
  EXPECT_EQ(g_playbackOffsetPending.load(), 1000 - 44100 + 441);
  EXPECT_FALSE(m_montage.Nudge(15, 0, true, 1.0));
  g_playbackOffsetPending.store(start);
}

// Each target is tried twice: the quiet nudge has to fail without a text, the interactive one with
// the text for its target. Target 17 stays silent both ways.
TEST_F(MontageNudgeTest, WithoutAClipInteractiveNudgesSayWhyAndNothingChanges)
{
  m_montage.DeselectAllClips();
  TInfoRecorder const infos;
  TMontageState const before = Snapshot(m_montage);
  struct TCase
  {
    int target;
    char const* text;
  };
  for (TCase const& c : {TCase{1, kNeedFocus}, TCase{2, kNeedSingleClip}, TCase{3, kNeedSingleClip},
                         TCase{4, kNeedSingleClip}, TCase{5, kNeedSingleClip}, TCase{6, kNeedSingleClip},
                         TCase{11, kNeedSingleClip}, TCase{13, kNeedSingleClip}, TCase{16, kNeedSingleClip},
                         TCase{12, kNoSelectedClip}, TCase{14, kNoSelectedClip}, TCase{17, nullptr}})
  {
    SCOPED_TRACE(c.target);
    TInfoRecorder::Texts().clear();
    EXPECT_FALSE(m_montage.Nudge(c.target, 2, false, 1.0));
    EXPECT_TRUE(TInfoRecorder::Texts().isEmpty());
    EXPECT_FALSE(m_montage.Nudge(c.target, 2, true, 1.0));
    EXPECT_EQ(TInfoRecorder::Texts(), c.text ? QStringList{c.text} : QStringList{});
  }
  // Targets 12 and 17 create a missing envelope when they have a clip; here they must leave
  // neither an envelope nor an undo step behind.
  EXPECT_EQ(Snapshot(m_montage), before);
  EXPECT_EQ(Steps(), 0);
}

// Kind 0 asks for the default instead of a step. Only the two fades, the level and the pan answer
// it, by asking the window for a command; the other targets return false and ask for nothing.
TEST_F(MontageNudgeTest, DefaultRequestsRunTheViewsCommandsAndOtherTargetsIgnoreThem)
{
  for (int target : {1, 2, 3, 7, 8, 9, 10, 12, 14, 15, 16, 17})
    EXPECT_FALSE(m_montage.Nudge(target, 0, true, 1.0)) << target;
  EXPECT_TRUE(m_window.commands.isEmpty());

  EXPECT_TRUE(m_montage.Nudge(4, 0, true, 1.0));
  EXPECT_TRUE(m_montage.Nudge(5, 0, true, 1.0));
  EXPECT_TRUE(m_montage.Nudge(13, 0, true, 1.0));
  // Without a pan envelope there is nothing to reset.
  EXPECT_FALSE(m_montage.Nudge(11, 0, true, 1.0));
  m_clip->AddEnvelope(0x10001);
  EXPECT_TRUE(m_montage.Nudge(11, 0, true, 1.0));
  // Four commands for five requests: the pan request made before the envelope was added left no
  // entry.
  EXPECT_EQ(m_window.commands, (QStringList{"ActApplyDefaultFadeIn", "ActApplyDefaultFadeOut",
                                            "ActEnvSustain0", "ActEnvResetAll"}));
  EXPECT_EQ(Steps(), 0);

  // With no window there is nothing to run the command, so the request fails.
  m_montage.SetWindow(nullptr);
  EXPECT_FALSE(m_montage.Nudge(4, 0, true, 1.0));
}

// Remote steps 0, 1 and 2 stand for kinds 1, 2 and 3, and the sign of x gives the direction. Half
// a step back is -220.5 frames and becomes -221, so rounding is symmetric about zero. Steps
// outside 0 to 2 and values that are not finite move nothing.
TEST_F(MontageNudgeTest, RemoteNudgesMapStepsAndSignsAndRefuseBadValues)
{
  struct TCase
  {
    int step;
    double x;
    frame_t moved;
  };
  for (TCase const& c : {TCase{0, 1.0, 44}, TCase{1, 1.0, 441}, TCase{2, 1.0, 4410}, TCase{1, -1.0, -441},
                         TCase{1, -0.5, -221}, TCase{2, 0.0, 0}, TCase{3, 1.0, 0}, TCase{-1, 1.0, 0},
                         TCase{1, kNaN, 0}, TCase{1, kInf, 0}, TCase{1, -kInf, 0}})
  {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.x);
    m_montage.SetCursor(100000, BProgramAction);
    EXPECT_EQ(m_montage.NudgeFromRemote(c.step, 7, c.x), c.moved != 0);
    EXPECT_EQ(m_montage.GetCursorPosition(), 100000 + c.moved);
  }
}

// The second argument marks an explicit choice. Without it, repeating the current target sends no
// further event 98, and switching m_ant off makes the montage ignore a new target. An explicit
// choice gets through in both cases and notifies even when the target stays the same.
TEST_F(MontageNudgeTest, TheTargetFollowsMouseActionsOnlyWhenAllowed)
{
  int refreshes = 0;
  TMontage::SetRemoteRefreshHook([&refreshes] { ++refreshes; });
  TInfoRecorder const infos;
  m_montage.SetNudgeTarget(2, false);
  EXPECT_EQ(m_montage.GetNudgeTarget(), 2);
  m_montage.SetNudgeTarget(2, false);
  EXPECT_EQ(m_events.Count(98), 1);
  EXPECT_EQ(refreshes, 1);

  m_montage.GetOptions().m_ant = false;
  m_montage.SetNudgeTarget(3, false);
  EXPECT_EQ(m_montage.GetNudgeTarget(), 2);
  m_montage.SetNudgeTarget(2, true);
  EXPECT_EQ(m_events.Count(98), 2);
  EXPECT_TRUE(TInfoRecorder::Texts().isEmpty());

  // An explicit choice of a clip target without a focused clip says so, and is still taken.
  m_montage.SetFocusedClip(nullptr);
  m_montage.SetNudgeTarget(4, true);
  EXPECT_EQ(m_montage.GetNudgeTarget(), 4);
  EXPECT_EQ(TInfoRecorder::Texts(), QStringList{kNeedFocus});
  // One refresh each for the first change to 2, the explicit repeat of 2 and the explicit choice
  // of 4.
  EXPECT_EQ(refreshes, 3);
  // The hook is static and its lambda refers to the local counter, so it has to be removed before
  // the test returns.
  TMontage::SetRemoteRefreshHook(nullptr);
}
} // namespace

TEST_F(MontageNudgeTest, ACrossfadeGrowsByTheStepAroundItsCentreAndARunUndoesAsOneStep)
{
  // The clip before the focused one overlaps its first 1000 frames.
  TClip* const before = AddClip(0, 0, 11000);
  m_montage.SetFocusedClip(m_clip);
  m_montage.GetHistory().CleanupHistory(false);
  TMontageState const state = Snapshot(m_montage);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(m_montage.Nudge(6, 2, false, 1.0)) << i;
  // Both edges move by the same amount: a step of 441 frames makes the crossfade 442 longer.
  frame_t const length = 1000 + 3 * 442;
  // m_end is the last frame inside the clip, hence the + 1: the overlap starts as 10999 + 1 -
  // 10000 = 1000 and is 2326 after three nudges, each moving both edges by 221 frames. Both fades
  // have to span the new overlap exactly.
  EXPECT_EQ(before->m_end + 1 - m_clip->m_start, length);
  EXPECT_EQ(m_clip->GetFadeInLength(), length);
  EXPECT_EQ(before->GetFadeOutLength(), length);
  ExpectOneStepThatUndoes(state);
  // Without a partner there is no crossfade to nudge.
  m_montage.SetFocusedClip(before);
  // The undo has brought the overlap back, yet the nudge is refused: the focused clip has to be
  // the later of the two, with its partner at its front.
  EXPECT_FALSE(m_montage.Nudge(6, 2, false, 1.0));
}

TEST_F(MontageNudgeTest, EnvelopePointsChangeByTheGainOrTheValueAndARunUndoesAsOneStep)
{
  // The option is a factor, so three nudges by the gain multiply a level of 1 by its cube. The
  // targets that go by the value add 0.02 a time instead, giving 1 + 3 * 0.02 = 1.06.
  double const g = GlobalMontageOptions().nudgeLevelStep;
  struct TCase
  {
    char const* name;
    int target;
    int32_t kind;
    double value; // of the fade-in end point after three nudges of kind 2
  };
  for (TCase const& c : {
           TCase{"level by the gain", 13, 0x20002, g * g * g},
           TCase{"level or a single level by the gain", 14, 0x20002, g * g * g},
           TCase{"level by the value", 16, 0x20002, 1.06},
           TCase{"level made when missing, by the value", 17, 0x20002, 1.06},
           TCase{"pan made when missing, by the value", 12, 0x10001, 1.06},
       })
  {
    SCOPED_TRACE(c.name);
    m_montage.GetHistory().CleanupHistory(false);
    TMontageState const state = Snapshot(m_montage);
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(m_montage.Nudge(c.target, 2, false, 1.0)) << i;
    TClipEnvelope const* envelope = nullptr;
    m_clip->m_envelopes.FindByKind(c.kind, &envelope, nullptr);
    ASSERT_NE(envelope, nullptr);
    // Only the level rows compare the value. For the pan row it counts that the envelope now
    // exists and that one undo removes it again together with the nudges.
    if (c.kind == 0x20002)
    {
      ASSERT_NE(envelope->FindFadePoint(false), nullptr);
      EXPECT_NEAR(envelope->FindFadePoint(false)->value, c.value, 1e-5);
    }
    ExpectOneStepThatUndoes(state);
  }
  // Target 11 makes a missing pan envelope as well, within its one step.
  m_montage.GetHistory().CleanupHistory(false);
  TMontageState const state = Snapshot(m_montage);
  EXPECT_TRUE(m_montage.Nudge(11, 2, false, 1.0));
  TClipEnvelope const* pan = nullptr;
  m_clip->m_envelopes.FindByKind(0x10001, &pan, nullptr);
  EXPECT_NE(pan, nullptr) << "made for the nudge";
  ExpectOneStepThatUndoes(state);
}

TEST_F(MontageNudgeTest, WithOtherClipsSelectedTheirLevelsChangeInTheSameStep)
{
  // Lies on another track and is selected but not focused, so a change to its level can only come
  // from the selection.
  TClip* const other = AddClip(1, 0, 20000);
  other->Select();
  m_montage.GetHistory().CleanupHistory(false);
  TMontageState const state = Snapshot(m_montage);
  double const g = GlobalMontageOptions().nudgeLevelStep;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(m_montage.Nudge(13, 2, false, 1.0)) << i;
  // Both clips have to carry the full three steps, and the single undo afterwards has to restore
  // both.
  for (TClip* clip : {m_clip, other})
  {
    TClipEnvelope const* level = nullptr;
    clip->m_envelopes.FindByKind(0x20002, &level, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->FindFadePoint(false)->value, g * g * g, 1e-5);
  }
  ExpectOneStepThatUndoes(state);
}
