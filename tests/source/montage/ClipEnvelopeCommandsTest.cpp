// The clip envelope and fade commands on the focused clip of a montage: for every command the undo
// steps it leaves (one or none) and that undoing gives back exactly the state before; the shape codes
// and the bits they keep, the length a new fade takes, the copied and pasted parts, the presets with
// their fade time (a time that gives no length sets none), the defaults stored after a confirmation,
// the locks, the smoothing hint, the channel mode and the paste to every selected clip as one step.
#include "source/montage/ClipEnvelopeCommands.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/documents/AudioClipboard.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/FadeEditorSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
using montage_test::AddAudioClip;
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TMessageRecorder;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;

// One second at the montage's 44100 Hz, so 4410 frames are 100 ms and 882 frames are 20 ms.
constexpr frame_t kClipLength = 44100;

QStringList& Notices()
{
  // The notice hook is a plain function pointer and carries no data of its own, so the recorded
  // texts are kept in a static list.
  static QStringList notices;
  return notices;
}

void RecordNotice(QString const& text, int)
{
  Notices().append(text);
}

// Fade settings, clipboards, preset buffer and notice hook are global, so the fixture resets them
// before and after each test. The commands act on the focused clip; a test that adds another clip
// has to move the focus to it before running a key.
class ClipEnvelopeCommandsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FadeEditorSettings() = TFadeEditorSettings();
    Reset();
    m_previousNotice = g_showAutoCloseInfo;
    g_showAutoCloseInfo = &RecordNotice;
    Notices().clear();
    montage = std::make_unique<TSelectingMontage>(TSamplePattern(0x8105, 2, true, 44100), "M");
    media = std::make_unique<TFakeMedia>(montage.get(), 400000);
    clip = NewClip(0, 0);
    montage->SetFocusedClip(clip, false);
  }
  void TearDown() override
  {
    g_showAutoCloseInfo = m_previousNotice;
    FadeEditorSettings() = TFadeEditorSettings();
    Reset();
  }
  static void Reset()
  {
    g_envelopePresetBuffer = TClipEnvelope();
    // -1 stands for no stored time; 0 is a value a preset can really carry, as the one saved from
    // the whole envelope does.
    g_envelopePresetFadeTime = -1;
    g_fadeInClipboard = TClipEnvelope();
    g_fadeOutClipboard = TClipEnvelope();
    g_envelopeClipboard = TClipEnvelope();
    g_fadeInClipboardTime = g_fadeOutClipboardTime = 0;
  }
  // A clip of one second with a level envelope and fades of 4410 frames.
  TClip* NewClip(int track, frame_t start, frame_t fade = 4410)
  {
    TClip* c = AddAudioClip(*montage, media.get(), track, start, 0, kClipLength);
    // The fades are kept in the level envelope, so it must exist before their lengths are set. A
    // fade of 0 gives a clip that has the envelope but no fades.
    c->EnsureLevelEnvelope(false, false);
    c->SetFadeInLength(fade, true, nullptr, 4);
    c->SetFadeOutLength(fade, true, nullptr, 4);
    return c;
  }
  // Envelope 0 is the level curve, so the clip must already have one; clips made by AddAudioClip
  // alone do not.
  TClipEnvelope& Level(TClip* c = nullptr) { return (c ? c : clip)->m_envelopes[0]; }
  // True means that the key was handled, not that something changed: a command that finds nothing
  // to do also answers true.
  bool Run(char const* key) { return TMontage::ExecuteClipEnvelopeCommand(key, montage.get()); }
  int Steps() { return montage->GetHistory().GetNumUndoableOperations(); }
  // Runs the key: whether it left the steps given, and undo gives back the state before.
  ::testing::AssertionResult RunsWithSteps(char const* key, int steps)
  {
    // Takes the state before, runs the key, counts the new steps, then goes one step back and one
    // forward again. On success the command's effect is thus still in place for the next line of
    // the test. Only one step is undone, so the helper suits commands that leave one step or none.
    TMontageState const before = Snapshot(*montage);
    int const start = Steps();
    if (!Run(key))
      return ::testing::AssertionFailure() << key << " answered false";
    if (Steps() - start != steps)
      return ::testing::AssertionFailure() << key << " left " << Steps() - start << " steps";
    // With no step expected the state is not compared; a test that needs the envelope unchanged
    // has to check it itself.
    if (steps == 0)
      return ::testing::AssertionSuccess();
    TMontageState const after = Snapshot(*montage);
    if (after == before)
      return ::testing::AssertionFailure() << key << " recorded no change";
    if (!montage->GetHistory().UndoOperation(1) || !(Snapshot(*montage) == before))
      return ::testing::AssertionFailure() << key << " undid to another state";
    if (!montage->GetHistory().RedoOperation(1) || !(Snapshot(*montage) == after))
      return ::testing::AssertionFailure() << key << " redid to another state";
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<TSelectingMontage> montage;
  std::unique_ptr<TFakeMedia> media;
  TClip* clip = nullptr;
  void (*m_previousNotice)(QString const&, int) = nullptr;
};
} // namespace

TEST(ClipEnvelopeCommandKeysTest, TheTableHoldsEveryKeyOnceButTheFadeOutTime)
{
  EXPECT_EQ(ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, "ActSetFadeOutTime"),
            12080);
  EXPECT_EQ(ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, "ActClipFadeOutLog"),
            1226);
  EXPECT_EQ(ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, "ActPasteFadeInMulti"),
            11192);
  // An unknown key gives 0, which is therefore no valid command id.
  EXPECT_EQ(ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, "ActNothing"), 0);
  int fadeOutTimes = 0;
  // Three rows share this key, yet the lookup by key gives the single id 12080.
  for (TActionKeyPair const& row : g_clipEnvelopeCommands)
    fadeOutTimes += QLatin1String(row.key) == QLatin1String("ActSetFadeOutTime");
  EXPECT_EQ(fadeOutTimes, 3);
}

TEST(ClipEnvelopeCommandKeysTest, ShapeBitsNameTheirCommandPair)
{
  struct
  {
    // Bits 20 to 22 hold the shape code, which is added to 1210 for a fade-in and to 1220 for a
    // fade-out. 0x640000 has code 6 and gives 1216 and 1226; bit 18 plays no part. Code 7 has no
    // command and falls back to the linear pair, and 0x1000000 lies above the three bits and
    // counts as code 0.
    uint32_t flags;
    int in, out;
  } const cases[] = {{0, 1210, 1220},        {0x100000, 1211, 1221},  {0x640000, 1216, 1226},
                     {0x700000, 1210, 1220}, {0x1000000, 1210, 1220}, {0x4c0000, 1214, 1224}};
  for (auto const& c : cases)
  {
    int in = 0;
    int out = 0;
    GetFadeShapeCommandIds(c.flags, in, out);
    EXPECT_EQ(in, c.in) << std::hex << c.flags;
    EXPECT_EQ(out, c.out) << std::hex << c.flags;
  }
}

TEST_F(ClipEnvelopeCommandsTest, EveryShapeCommandSetsItsCodeKeepsBits18And19AndIsOneStep)
{
  char const* const in[] = {"ActClipFadeInLinear",   "ActClipFadeInSinus", "ActClipFadeInSqRoot",
                            "ActClipFadeInSinusoid", "ActClipFadeInExp",   "ActClipFadeInExpPlus",
                            "ActClipFadeInLog"};
  char const* const out[] = {"ActClipFadeOutLinear",   "ActClipFadeOutSinus", "ActClipFadeOutSqRoot",
                             "ActClipFadeOutSinusoid", "ActClipFadeOutExp",   "ActClipFadeOutExpPlus",
                             "ActClipFadeOutLog"};
  // Start from the last code with a complement mode, so that every command changes the shape.
  Level().SetFadeInShape(0x6c0000, true);
  Level().SetFadeOutShape(0x6c0000, true);
  for (int code = 0; code < 7; ++code)
  {
    SCOPED_TRACE(code);
    ASSERT_TRUE(RunsWithSteps(in[code], 1));
    ASSERT_TRUE(RunsWithSteps(out[code], 1));
    // For code 4 this is 0x400000 | 0xc0000 = 0x4c0000: the command replaces the three code bits
    // and leaves bits 18 and 19 as they were set above.
    EXPECT_EQ(Level().GetFadeInShape(), (uint32_t(code) << 20) | 0xc0000);
    EXPECT_EQ(Level().GetFadeOutShape(), (uint32_t(code) << 20) | 0xc0000);
    EXPECT_EQ(clip->GetFadeInLength(), 4410);
    EXPECT_EQ(clip->GetFadeOutLength(), 4410);
  }
  // The clip had both fades already, so no command had to create one and none was announced.
  EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(ClipEnvelopeCommandsTest, AShapeOnAClipWithoutFadeTakesTheSettingOrTheSelection)
{
  clip = NewClip(1, 100000, 0);
  montage->SetFocusedClip(clip, false);
  ASSERT_EQ(clip->GetFadeInLength(), 0);
  ASSERT_TRUE(RunsWithSteps("ActClipFadeInExp", 1));
  // No selection is set, so the length comes from the fade time setting: 20 ms at 44100 Hz are 882
  // frames.
  EXPECT_EQ(clip->GetFadeInLength(), 882);
  // The new length is also stored as the manual fade, the one an automatic crossfade can later
  // give back.
  EXPECT_EQ(clip->m_manualFadeIn, 882);
  EXPECT_EQ(Level(clip).GetFadeInShape(), 0x400000u);
  ASSERT_EQ(Notices().size(), 1);
  EXPECT_TRUE(Notices()[0].startsWith("Fade created with a time of: ")) << Notices()[0].toStdString();

  // A selection from inside the clip past its end: the fade-out starts at the selection start.
  Notices().clear();
  montage->SetSelection(130000, 200000);
  ASSERT_TRUE(RunsWithSteps("ActClipFadeOutSinus", 1));
  // 100000 + 44100 - 130000 + 1 = 14101 frames. The part of the selection beyond the clip does not
  // count, and a length the user selected is not announced.
  EXPECT_EQ(clip->GetFadeOutLength(), 100000 + kClipLength - 130000 + 1);
  EXPECT_TRUE(Notices().isEmpty());

  montage->SetSelection(90000, 100999);
  // Rebuilds the envelope without fades; with the ones made above still there, the next command
  // would only change the shape and ignore the selection.
  clip->m_envelopes[0].InitLevelPoints(kClipLength, 0, false);
  ASSERT_TRUE(RunsWithSteps("ActClipFadeInSinus", 1));
  // The selection begins 10000 frames before the clip, so only 100000 to 100999 counts, which is
  // 1000 frames.
  EXPECT_EQ(clip->GetFadeInLength(), 1000);
}

TEST_F(ClipEnvelopeCommandsTest, AZeroFadeTimeWithoutSelectionCreatesNoFade)
{
  clip = NewClip(1, 100000, 0);
  montage->SetFocusedClip(clip, false);
  // A time of 0 leaves nothing to create, so the command is handled but records no step.
  FadeEditorSettings().fadeInTime = 0;
  EXPECT_TRUE(RunsWithSteps("ActClipFadeInLog", 0));
  EXPECT_EQ(clip->GetFadeInLength(), 0);
}

// The Fade tab on a clip without fade-in: the shape commands and Apply make the fade they name, with
// the notice only for a fade a shape command made; an envelope without a fade junction to move (a
// lone first-channel envelope as new clips once got) gets no fade, no step and no notice.
TEST_F(ClipEnvelopeCommandsTest, TheFadeTabMakesTheFadeItAnnounces)
{
  struct
  {
    // In each row 500 ms are 22050 frames. A notice comes only with a fade made by a shape
    // command, while setting the time raises the fade event even when no fade results.
    char const* key;
    int32_t ms;
    bool movable;
    frame_t fadeIn;
    int steps, notices, fadeEvents;
    uint32_t shape;
  } const cases[] = {
      {"ActClipFadeInSinus", 500, true, 22050, 1, 1, 1, 0x100000},
      {"ActClipFadeInSinus", 0, true, 0, 0, 0, 0, 0},
      {"ActSetFadeInTime", 500, true, 22050, 1, 0, 1, 0x100000},
      {"ActClipFadeInSinus", 500, false, 0, 0, 0, 0, 0},
      {"ActSetFadeInTime", 500, false, 0, 0, 0, 1, 0}, // the fade-in event still goes
  };
  int track = 0;
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.ms << " ms, movable " << c.movable);
    TClip* const target = NewClip(++track, 100000, 0);
    montage->SetFocusedClip(target, false);
    if (c.movable)
      Level(target).SetFadeInShape(0x100000, true); // the part's shape the tab shows
    else
    {
      // The whole set is replaced by a single envelope of kind 2, which covers one channel and has
      // no junction that could move.
      target->m_envelopes.Clear();
      target->m_envelopes.EnsureEnvelope(2, kClipLength);
    }
    FadeEditorSettings().fadeInTime = c.ms;
    Notices().clear();
    // Subscribed after the preparation, so only the command and its undo and redo are counted;
    // event 38 seen once means that undo and redo do not raise it again.
    montage_test::TEventCounter events;
    montage->SubscribeAll(events);
    TClipEnvelope const before = Level(target);
    EXPECT_TRUE(RunsWithSteps(c.key, c.steps));
    montage->UnsubscribeAll(events);
    EXPECT_EQ(target->GetFadeInLength(), c.fadeIn);
    EXPECT_EQ(Notices().size(), c.notices);
    if (c.notices)
    {
      EXPECT_EQ(Notices()[0], "Fade created with a time of: 500 ms");
    }
    EXPECT_EQ(events.Count(38), c.fadeEvents);
    // The helper compares no state when no step is expected, so the untouched envelope is checked
    // against the copy made before the run.
    if (c.steps == 0)
      EXPECT_TRUE(Level(target).IsEqual(before));
    else
    {
      EXPECT_EQ(target->m_manualFadeIn, c.fadeIn);
      EXPECT_EQ(Level(target).GetFadeInShape(), c.shape);
      // The junction follows directly after the first point, so nothing lies between them.
      EXPECT_EQ(Level(target).FindFadePointIndex(false), 1) << "a plain curve, no inner points";
    }
  }
}

TEST_F(ClipEnvelopeCommandsTest, PointCommandsRecordOnlyWhatChanged)
{
  EXPECT_TRUE(RunsWithSteps("ActEnvDeleteSelPoints", 0));
  EXPECT_TRUE(RunsWithSteps("ActEnvResetSelectedPoints", 0));
  ASSERT_TRUE(Level().InsertPoint(20000, 0.5f));
  // Points 0 and 1 are the start and the end of the fade-in, so the point at frame 20000 becomes
  // number 2, ahead of the fade-out junction.
  int const inserted = 2;
  Level().MutablePoint(inserted).flags |= EnvPointSelected;
  Level().MutablePoint(0).flags |= EnvPointSelected;
  EXPECT_TRUE(RunsWithSteps("ActEnvResetSelectedPoints", 1));
  EXPECT_EQ(Level().Point(inserted).value, 1.0f);
  EXPECT_TRUE(RunsWithSteps("ActEnvDeleteSelPoints", 1));
  // Five points less the inserted one are four. The first was selected too, but it carries the
  // start of the curve and is kept.
  EXPECT_EQ(Level().PointCount(), 4) << "the first point stays";

  montage_test::TEventCounter events;
  montage->SubscribeAll(events);
  // Selection is no undoable change: the points are deselected and one event goes out, but the
  // history stays as it was.
  EXPECT_TRUE(RunsWithSteps("ActEnvDeselectAllPoints", 0));
  EXPECT_EQ(Level().CountSelectedPoints(false), 0);
  EXPECT_EQ(events.Count(79), 1);
  montage->UnsubscribeAll(events);

  // Run by key alone, these three are accepted and record nothing.
  for (char const* key : {"ActEnvNewPoint", "ActEnvDeletePoint", "ActEnvResetPoint"})
    EXPECT_TRUE(RunsWithSteps(key, 0)) << key;
}

TEST_F(ClipEnvelopeCommandsTest, SustainAndResetAllAreOneStepEach)
{
  EXPECT_TRUE(RunsWithSteps("ActEnvSustain0", 0)) << "a flat middle changes nothing";
  ASSERT_TRUE(Level().InsertPoint(20000, 0.5f));
  EXPECT_TRUE(RunsWithSteps("ActEnvSustain0", 1));
  // Levelling the middle part removes the inserted point; the two ends and the two junctions stay.
  EXPECT_EQ(Level().PointCount(), 4);

  // 0x1c is 0x4 | 0x8 | 0x10, the lock bits for fade-in, fade-out and envelope. Resetting
  // everything clears them along with the fades.
  Level().m_flags |= 0x1c;
  EXPECT_TRUE(RunsWithSteps("ActEnvResetAll", 1));
  EXPECT_EQ(clip->GetFadeInLength(), 0);
  EXPECT_EQ(clip->GetFadeOutLength(), 0);
  EXPECT_EQ(Level().m_flags & 0x1c, 0);
  EXPECT_NE(clip->m_flags & 0x010, 0);
}

TEST_F(ClipEnvelopeCommandsTest, LocksToggleTheMontageAndTheEnvelopeWithoutStep)
{
  struct
  {
    char const* key;
    bool TMontage::TOptions::*member;
    int32_t bit;
  } const locks[] = {{"ActLockFadeIn", &TMontage::TOptions::m_lockFadeIn, 0x4},
                     {"ActLockFadeOut", &TMontage::TOptions::m_lockFadeOut, 0x8},
                     {"ActLockEnvelope", &TMontage::TOptions::m_lockEnvelope, 0x10}};
  for (auto const& lock : locks)
  {
    // Each key writes the lock in two places, the montage option and a bit of the clip's envelope,
    // and both have to agree after every toggle. Neither change can be undone, so the loop runs
    // each key twice to leave the locks open for the next row.
    EXPECT_TRUE(RunsWithSteps(lock.key, 0));
    EXPECT_TRUE(montage->GetOptions().*lock.member) << lock.key;
    EXPECT_EQ(Level().m_flags & lock.bit, lock.bit) << lock.key;
    EXPECT_TRUE(RunsWithSteps(lock.key, 0));
    EXPECT_FALSE(montage->GetOptions().*lock.member) << lock.key;
    EXPECT_EQ(Level().m_flags & lock.bit, 0) << lock.key;
  }
}

TEST_F(ClipEnvelopeCommandsTest, SmoothingHintsAtTooFewPointsAndIsOneStep)
{
  TMessageRecorder messages;
  EXPECT_TRUE(RunsWithSteps("ActFadeInSmoothing", 1));
  // Smoothing is a flag on the point that starts the part, so the fade-in keeps it on point 0.
  EXPECT_NE(Level().Point(0).flags & EnvPointSmooth, 0u);
  // The fade-in has too few points for smoothing to show, so switching it on brings the hint; the
  // mode is set all the same.
  ASSERT_EQ(TMessageRecorder::Texts().size(), 1);
  EXPECT_TRUE(TMessageRecorder::Texts()[0].startsWith("The smoothing mode has been activated for this part"));
  // Off again: no hint.
  EXPECT_TRUE(RunsWithSteps("ActFadeInSmoothing", 1));
  EXPECT_EQ(TMessageRecorder::Texts().size(), 1);
  EXPECT_TRUE(RunsWithSteps("ActEnvSmoothing", 1));
  EXPECT_TRUE(RunsWithSteps("ActFadeOutSmoothing", 1));
}

TEST_F(ClipEnvelopeCommandsTest, CopiedFadesPasteWithOrWithoutTheirLength)
{
  TClip* other = NewClip(1, 0, 1000);
  montage->SetFocusedClip(clip, false);
  Level().SetFadeInShape(0x400000, true);
  Level().SetFadeOutShape(0x100000, true);
  EXPECT_TRUE(RunsWithSteps("ActCopyFadeIn", 0));
  EXPECT_TRUE(RunsWithSteps("ActCopyFadeOut", 0));
  // 4410 / 44100 = 0.1: the fade clipboards keep seconds, while the preset time is in
  // milliseconds.
  EXPECT_DOUBLE_EQ(g_fadeInClipboardTime, 0.1);
  montage->SetFocusedClip(other, false);
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeInShape", 1));
  // Only the shape comes over here; the next command also brings the 4410 frames of the copied
  // fade.
  EXPECT_EQ(other->GetFadeInLength(), 1000) << "the shape keeps the clip's length";
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeIn", 1));
  EXPECT_EQ(other->GetFadeInLength(), 4410);
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeOut", 1));
  EXPECT_EQ(other->GetFadeOutLength(), 4410);

  // A fade-out template whose first point is no fade-out point is ignored.
  g_fadeOutClipboard.MutablePoint(0).flags &= ~uint32_t(EnvPointFadeOutPart);
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeOut", 0));
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeOutShape", 0));

  TClip* bare = NewClip(2, 0, 0);
  montage->SetFocusedClip(bare, false);
  TMessageRecorder messages;
  // Pasting a shape needs a fade to put it on. A clip without one gets a message and no step, and
  // no fade is made for it.
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeInShape", 0));
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeOutShape", 0));
  EXPECT_EQ(TMessageRecorder::Texts(),
            QStringList({"This command requires that the target clip contains a fade-in.",
                         "This command requires that the target clip contains a fade-out."}));
}

TEST_F(ClipEnvelopeCommandsTest, TheEnvelopeClipboardTakesTheMiddlePart)
{
  ASSERT_TRUE(Level().InsertPoint(20000, 0.5f));
  EXPECT_TRUE(RunsWithSteps("ActCopyEnvelope", 0));
  // The middle part runs from junction to junction: the end of the fade-in, the inserted point and
  // the start of the fade-out.
  EXPECT_EQ(g_envelopeClipboard.PointCount(), 3);
  TClip* other = NewClip(1, 0);
  montage->SetFocusedClip(other, false);
  EXPECT_TRUE(RunsWithSteps("ActPasteEnvelope", 1));
  // The two junctions of the target are replaced by the three copied points, and its first and
  // last points remain: 1 + 3 + 1 = 5.
  EXPECT_EQ(Level(other).PointCount(), 5);
  EXPECT_FLOAT_EQ(Level(other).GetPointValueAt(20000), 0.5f);
}

TEST_F(ClipEnvelopeCommandsTest, PresetsExchangeTheirPartAndTime)
{
  TMessageRecorder messages;
  TClip* bare = NewClip(1, 0, 0);
  montage->SetFocusedClip(bare, false);
  EXPECT_TRUE(RunsWithSteps("ActSaveFadeInPreset", 0));
  // The refused save must not touch the time, or a later preset would apply a length that no fade
  // had.
  EXPECT_EQ(g_envelopePresetFadeTime, -1) << "no fade leaves the preset's time";
  EXPECT_EQ(TMessageRecorder::Texts(), QStringList("The clip has no fade!"));

  montage->SetFocusedClip(clip, false);
  Level().SetFadeInShape(0x200000, true);
  EXPECT_TRUE(RunsWithSteps("ActSaveFadeInPreset", 0));
  // 4410 frames are 100 ms.
  EXPECT_FLOAT_EQ(g_envelopePresetFadeTime, 100.0f);
  EXPECT_TRUE(RunsWithSteps("ActSaveEnvelopePreset", 0));
  // A preset of the whole envelope has no fade length, so it stores 0 and overwrites the 100 of
  // the fade before.
  EXPECT_EQ(g_envelopePresetFadeTime, 0.0f);

  // The fade-in preset of 50 ms on a clip with a linear fade of 4410 frames.
  g_envelopePresetFadeTime = -1;
  EXPECT_TRUE(RunsWithSteps("ActSaveFadeInPreset", 0));
  // Changed by hand after saving, so that the length in the preset differs from the one of the
  // clip: 50 ms are 2205 frames against 4410.
  g_envelopePresetFadeTime = 50;
  // Back to linear, so that the saved shape 0x200000 arriving from the preset is a visible change.
  Level().SetFadeInShape(0, true);
  EXPECT_TRUE(RunsWithSteps("ActSetFadeInPreset", 1));
  EXPECT_EQ(clip->GetFadeInLength(), 2205);
  EXPECT_EQ(Level().GetFadeInShape(), 0x200000u);

  // Without "restorePresetFadeTime" only the shape comes.
  montage->GetHistory().UndoOperation(1);
  FadeEditorSettings().restorePresetFadeTime = false;
  EXPECT_TRUE(RunsWithSteps("ActSetFadeInPreset", 1));
  EXPECT_EQ(clip->GetFadeInLength(), 4410);
  EXPECT_EQ(Level().GetFadeInShape(), 0x200000u);
}

TEST_F(ClipEnvelopeCommandsTest, APresetTimeThatGivesNoLengthSetsNoneButTheShapeApplies)
{
  // None of these can become a frame count: negative, not a number, infinite, or far beyond the
  // range of a length. Each must be sorted out before it is converted, and the shape of the preset
  // is still applied.
  float const times[] = {-5.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         1e30f};
  Level().SetFadeOutShape(0x500000, true);
  EXPECT_TRUE(RunsWithSteps("ActSaveFadeOutPreset", 0));
  TClipEnvelope const preset = g_envelopePresetBuffer;
  Level().SetFadeOutShape(0, true);
  for (float time : times)
  {
    SCOPED_TRACE(time);
    // Buffer and time are set anew in each round, so that no round depends on what the one before
    // left.
    g_envelopePresetBuffer = preset;
    g_envelopePresetFadeTime = time;
    EXPECT_TRUE(RunsWithSteps("ActSetFadeOutPreset", 1));
    EXPECT_EQ(clip->GetFadeOutLength(), 4410);
    EXPECT_EQ(Level().GetFadeOutShape(), 0x500000u);
    // Brings the linear shape back; with 0x500000 already in place the next round would have
    // nothing to change and leave no step.
    montage->GetHistory().UndoOperation(1);
  }
}

TEST_F(ClipEnvelopeCommandsTest, DefaultFadesAndFadeTimesSetTheLength)
{
  EXPECT_TRUE(RunsWithSteps("ActApplyDefaultFadeIn", 1));
  // The default is 20 ms, or 882 frames; the 30 ms set below give 1323.
  EXPECT_EQ(clip->GetFadeInLength(), 882);
  montage->GetOptions().m_defaultFadeOutTime = 30;
  EXPECT_TRUE(RunsWithSteps("ActApplyDefaultFadeOut", 1));
  EXPECT_EQ(clip->GetFadeOutLength(), 1323);
  FadeEditorSettings().fadeInTime = 10;
  FadeEditorSettings().fadeOutTime = 15;
  EXPECT_TRUE(RunsWithSteps("ActSetFadeInTime", 1));
  EXPECT_TRUE(RunsWithSteps("ActSetFadeOutTime", 1));
  EXPECT_EQ(clip->GetFadeInLength(), 441);
  // 15 ms are 661.5 frames, which is rounded up to 662; cutting it off would give 661.
  EXPECT_EQ(clip->GetFadeOutLength(), 662);
  EXPECT_TRUE(RunsWithSteps("ActSetFadeOutTime", 0)) << "the same length again";
}

TEST_F(ClipEnvelopeCommandsTest, StoringADefaultAsksAndKeepsItOnCancel)
{
  struct
  {
    char const* key;
    int32_t TMontage::TOptions::*member;
  } const rows[] = {{"ActStoreFadeInDefault", &TMontage::TOptions::m_defaultFadeInTime},
                    {"ActStoreFadeOutDefault", &TMontage::TOptions::m_defaultFadeOutTime},
                    {"ActStoreXFadeInDefault", &TMontage::TOptions::m_defaultCrossfadeInTime},
                    {"ActStoreXFadeOutDefault", &TMontage::TOptions::m_defaultCrossfadeOutTime}};
  for (auto const& row : rows)
  {
    {
      // The recorder answers the question with cancel. Its scope ends before the second one is
      // made, so the next run is answered with OK.
      TMessageRecorder cancel(false);
      EXPECT_TRUE(RunsWithSteps(row.key, 0));
      EXPECT_EQ(montage->GetOptions().*row.member, 20) << row.key;
      EXPECT_EQ(TMessageRecorder::Texts(),
                QStringList("Please confirm that you want to change this setting."));
    }
    TMessageRecorder ok(true);
    EXPECT_TRUE(RunsWithSteps(row.key, 0));
    // The focused clip's fade of 4410 frames is stored as 100 ms, for the plain and for the
    // crossfade defaults alike, and without an undo step.
    EXPECT_EQ(montage->GetOptions().*row.member, 100) << row.key;
  }
  EXPECT_EQ(montage->GetDefaultEnvelope(0).PointCount(), 2);
}

TEST_F(ClipEnvelopeCommandsTest, TheChannelModeTogglesToAPairAndBack)
{
  EXPECT_TRUE(RunsWithSteps("ActEnvToMono", 0)) << "already one curve";
  EXPECT_TRUE(RunsWithSteps("ActEnvToStereo", 1));
  ASSERT_EQ(clip->m_envelopes.Count(), 2);
  // The single curve of kind 0x20002 is split into kinds 2 and 0x20000, one for each channel;
  // going back joins the two values again.
  EXPECT_EQ(clip->m_envelopes[0].m_kind, 2);
  EXPECT_EQ(clip->m_envelopes[1].m_kind, 0x20000);
  EXPECT_TRUE(RunsWithSteps("ActEnvToMono", 1));
  ASSERT_EQ(clip->m_envelopes.Count(), 1);
  EXPECT_EQ(clip->m_envelopes[0].m_kind, 0x20002);

  clip->AddEnvelope(0x10001);
  // Envelope 1 is a pan envelope here and has no pair form, so toggling it leaves its kind alone.
  EXPECT_EQ(montage->ToggleEnvelopeChannelMode(*clip, 1), 1);
  EXPECT_EQ(clip->m_envelopes[1].m_kind, 0x10001);
}

TEST_F(ClipEnvelopeCommandsTest, PastingToSelectedClipsIsOneStep)
{
  TClip* second = NewClip(1, 0, 1000);
  TClip* third = NewClip(2, 0, 2000);
  // Made without NewClip, so this clip has no envelope at all although it is selected.
  TClip* bare = AddAudioClip(*montage, media.get(), 3, 0, 0, kClipLength);
  for (TClip* c : {second, third, bare})
    montage->SelectClip(c, false, true, false);
  montage->SetFocusedClip(clip, false);
  EXPECT_TRUE(RunsWithSteps("ActCopyFadeIn", 0));
  TMontageState const before = Snapshot(*montage);
  EXPECT_TRUE(RunsWithSteps("ActPasteFadeInMulti", 1));
  EXPECT_EQ(second->GetFadeInLength(), 4410);
  EXPECT_EQ(third->GetFadeInLength(), 4410);
  // The paste passes over a clip without a level envelope and does not add one.
  EXPECT_EQ(bare->m_envelopes.Count(), 0);
  // A single undo has to restore all the pasted clips, since the command counts as one step.
  montage->GetHistory().UndoOperation(1);
  EXPECT_TRUE(Snapshot(*montage) == before);
}

TEST_F(ClipEnvelopeCommandsTest, WithoutFocusedClipOrForAnotherKeyNothingRuns)
{
  EXPECT_FALSE(Run("ActNoSuchCommand"));
  montage->SetFocusedClip(nullptr, false);
  EXPECT_FALSE(Run("ActClipFadeInExp"));
  EXPECT_FALSE(TMontage::ExecuteClipEnvelopeCommand("ActClipFadeInExp", nullptr));
  // The clip has one envelope, so index 3 is refused even though montage, clip and key are valid.
  EXPECT_FALSE(TMontage::ExecuteEnvelopeCommand("ActClipFadeInExp", montage.get(), clip, 3));
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ClipEnvelopeCommandsTest, FadesOnlyCommandsLeaveAPanEnvelope)
{
  clip->AddEnvelope(0x10001);
  for (char const* key : {"ActClipFadeInExp", "ActSetFadeInTime", "ActLockFadeIn", "ActPasteFadeIn",
                          "ActApplyDefaultFadeOut", "ActEnvToStereo"})
  {
    TMontageState const before = Snapshot(*montage);
    // Index 1 is the pan envelope. The key counts as handled and the answer is true, but fades,
    // locks and the channel pair belong to the level envelope and nothing may change.
    EXPECT_TRUE(TMontage::ExecuteEnvelopeCommand(key, montage.get(), clip, 1)) << key;
    EXPECT_TRUE(Snapshot(*montage) == before) << key;
  }
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ClipEnvelopeCommandsTest, TheAssistantMovesTheFadeOfEverySelectedClipAsOneStep)
{
  TClip* second = NewClip(1, 0, 1000);
  TClip* bare = AddAudioClip(*montage, media.get(), 2, 0, 0, kClipLength);
  for (TClip* c : {clip, second, bare})
    montage->SelectClip(c, false, true, false);
  // The assistant works on the point the user pressed, here the junction where the fade-out
  // starts; moving it left makes the fade longer.
  int const junction = Level().FindFadePointIndex(true);
  TClipEnvelopeAssistant assistant(*clip, 0, true, junction);
  // Collecting comes before the first move, since each move is applied to the clips gathered here
  // from their envelopes at that moment.
  ASSERT_TRUE(assistant.CollectSelectedClips());
  EXPECT_EQ(assistant.Kind(), 0x20002);
  ASSERT_EQ(bare->m_envelopes.Count(), 1) << "a selected clip without level envelope gets one";
  std::vector<TClip*> changed;
  // Two steps of one drag: each starts from the envelopes at the press.
  EXPECT_EQ(assistant.MoveFadePoints(true, -500, false, false, changed, 0.0f), 2);
  changed.clear();
  EXPECT_EQ(assistant.MoveFadePoints(true, -1000, false, false, changed, 0.0f), 2);
  EXPECT_EQ(changed.size(), 3u);
  // Only the last distance counts, 4410 + 1000; if the steps added up, it would be 5910. The other
  // two clips move by the same distance, from 1000 to 2000 and from 0 to 1000.
  EXPECT_EQ(clip->GetFadeOutLength(), 5410);
  EXPECT_EQ(second->GetFadeOutLength(), 2000);
  EXPECT_EQ(bare->GetFadeOutLength(), 1000);
  // The whole drag is recorded only now, so its steps leave a single entry in the history.
  EXPECT_TRUE(assistant.Commit(0, false));
  EXPECT_EQ(Steps(), 1);
  TMontageState const after = Snapshot(*montage);
  ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
  // The envelope added to the bare clip stays, without fade; the fades come back.
  EXPECT_EQ(clip->GetFadeOutLength(), 4410);
  EXPECT_EQ(second->GetFadeOutLength(), 1000);
  EXPECT_EQ(bare->GetFadeOutLength(), 0);
  ASSERT_TRUE(montage->GetHistory().RedoOperation(1));
  EXPECT_TRUE(Snapshot(*montage) == after);
}

TEST_F(ClipEnvelopeCommandsTest, TheAssistantChangesLevelsOfOneClipOrOfTheCollectedOnes)
{
  TClipEnvelopeAssistant single(*clip, 0, false, 1);
  EXPECT_FALSE(single.HasCollectedClips());
  TClipEnvelope copy = Level();
  // With true the value is the new level itself, and without collected clips it goes into the
  // envelope handed in.
  EXPECT_EQ(single.ChangeLevels(copy, true, 0.5f), 1);
  EXPECT_FLOAT_EQ(copy.Point(1).value, 0.5f);

  TClip* second = NewClip(1, 0);
  montage->SelectClip(clip, false, true, false);
  montage->SelectClip(second, false, true, false);
  TClipEnvelopeAssistant multi(*clip, 0, false, 1);
  ASSERT_TRUE(multi.CollectSelectedClips());
  // With false the value is added: 1.0 - 0.25 = 0.75, in the envelope of each collected clip.
  EXPECT_EQ(multi.ChangeLevels(copy, false, -0.25f), 2);
  EXPECT_FLOAT_EQ(Level(clip).Point(1).value, 0.75f);
  EXPECT_FLOAT_EQ(Level(second).Point(1).value, 0.75f);
  EXPECT_TRUE(multi.Commit(0, false));
  ASSERT_TRUE(montage->GetHistory().UndoOperation(1));
  EXPECT_FLOAT_EQ(Level(second).Point(1).value, 1.0f);

  // Alone, a clip's level of both channels has nothing to collect; the pan envelope neither.
  montage->SelectClip(second, false, true, false);
  ASSERT_FALSE(second->IsSelected());
  TClipEnvelopeAssistant alone(*clip, 0, false, 1);
  EXPECT_FALSE(alone.CollectSelectedClips());
}

TEST_F(ClipEnvelopeCommandsTest, HintTextsNameTheJunctionsAndLevels)
{
  int const in = Level().FindFadePointIndex(false);
  int const out = Level().FindFadePointIndex(true);
  EXPECT_TRUE(montage->GetEnvelopeHintText(14, *clip, 0, in).startsWith("Fade In: "));
  EXPECT_TRUE(montage->GetEnvelopeHintText(14, *clip, 0, out).startsWith("Fade Out: "));
  // An index of -1 names no point and gives an empty text.
  EXPECT_EQ(montage->GetEnvelopeHintText(14, *clip, 0, -1), QString());
  // With 15 the index stands for the stretch that begins at the point: 0 begins the fade-in curve,
  // the fade-in junction the middle part, and the fade-out junction the fade-out curve. With 14 it
  // stands for the junction itself.
  EXPECT_EQ(montage->GetEnvelopeHintText(15, *clip, 0, 0), "Fade In Curve");
  EXPECT_EQ(montage->GetEnvelopeHintText(15, *clip, 0, out), "Fade Out Curve");
  EXPECT_TRUE(montage->GetEnvelopeHintText(15, *clip, 0, in).endsWith("(Volume envelope)"))
      << montage->GetEnvelopeHintText(15, *clip, 0, in).toStdString();
}
