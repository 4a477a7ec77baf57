// The clip envelope preset: folders and defaults, what makes two presets differ, copies that keep
// their folder, the stored form in both stream modes, and the capture from the focused clip of the
// active montage before a save.
#include "source/montage/TAudioClipEnvelopeConfig.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace
{
// Three points rising from 0 to 1 at positions 0, 500 and 1000. A default preset has no points and
// the tests' clip envelopes differ from this one, so a replaced or lost envelope shows up in a
// comparison.
TClipEnvelope Shape()
{
  TClipEnvelope envelope;
  for (auto [position, value] : {std::pair{0.0, 0.0f}, {500.0, 0.7f}, {1000.0, 1.0f}})
  {
    TEnvelopePoint point;
    point.position = position;
    point.value = value;
    envelope.AppendPoint(point);
  }
  return envelope;
}

// Stores the preset as group "pre" directly under the root. Read has to ask for the same tag and
// the same mode to find it again.
QByteArray Write(EStreamMode mode, TAudioClipEnvelopeConfig const& preset)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  preset.WriteState(out, 0, "pre", 0);
  return out.GetAsByteArray();
}

// Opens the bytes without exceptions, so a group that is absent comes back as false instead of a
// throw. A caller passes another tag to ask for a group the bytes do not hold.
bool Read(EStreamMode mode, QByteArray const& bytes, TAudioClipEnvelopeConfig& preset,
          char const* tag = "pre")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return preset.RestoreState(in, 0, tag, 0);
}
} // namespace

TEST(TAudioClipEnvelopeConfig, FoldersDefaultsAndComparison)
{
  TAudioClipEnvelopeConfig const envelope;
  EXPECT_EQ(envelope.GetFolder(), QString("Presets/Audio Clip Envelopes"));
  EXPECT_EQ(envelope.GetKind(), QByteArray("AudioClipEnvelope"));
  EXPECT_EQ(envelope.m_fadeTime, 20.0f);
  // -1 means no part of a clip is chosen yet; a capture before a save accepts 0 to 2 only.
  EXPECT_EQ(envelope.m_kind, -1);
  EXPECT_EQ(envelope.m_envelope.PointCount(), 0);
  EXPECT_EQ(envelope.m_envelope.m_flags, 1);
  EXPECT_EQ(TAudioClipEnvelopeConfig(TAudioClipEnvelopeConfig::kFadeInFolder).GetFolder(),
            QString("Presets/Audio Clip Fade-ins"));

  // The second, third and fifth rows change one thing against the first: time, kind or envelope.
  // The fourth gives both presets the same kind and a NaN time, which must still count as a
  // difference because NaN equals nothing.
  struct TCase
  {
    float timeA, timeB;
    int kindA, kindB;
    bool shapeA;
    bool equal;
  } const cases[] = {{20, 20, 0, 0, false, true},
                     {20, 21, 0, 0, false, false},
                     {20, 20, 0, 1, false, false},
                     {NAN, NAN, 2, 2, false, false},
                     {20, 20, 0, 0, true, false}};
  for (TCase const& c : cases)
  {
    TAudioClipEnvelopeConfig a, b;
    a.m_fadeTime = c.timeA, b.m_fadeTime = c.timeB, a.m_kind = c.kindA, b.m_kind = c.kindB;
    // Only one side gets the points, so the two presets differ in the envelope alone.
    if (c.shapeA)
      a.m_envelope = Shape();
    EXPECT_EQ(a.Compare(b) == 0, c.equal) << c.timeA << " " << c.kindA << " " << c.kindB << " " << c.shapeA;
  }
  // Comparing an object with itself rules out a shortcut that returns 0 for equal addresses before
  // it looks at the time.
  TAudioClipEnvelopeConfig nan;
  nan.m_fadeTime = NAN;
  EXPECT_NE(nan.Compare(nan), 0);
}

TEST(TAudioClipEnvelopeConfig, CopiesKeepTheirFolderAndResetKeepsIt)
{
  // The folder is not the default one, so a copy that fell back to the default folder would be
  // noticed.
  TAudioClipEnvelopeConfig changed(TAudioClipEnvelopeConfig::kFadeOutFolder);
  changed.m_fadeTime = 5, changed.m_kind = 1, changed.m_envelope = Shape();

  // A copy is the same preset in the same folder; an assignment keeps the target's folder.
  std::unique_ptr<TAbstractPreset> clone(changed.Clone());
  EXPECT_EQ(clone->Compare(changed), 0);
  EXPECT_EQ(clone->GetFolder(), QString("Presets/Audio Clip Fade-outs"));
  TAudioClipEnvelopeConfig fadeIn(TAudioClipEnvelopeConfig::kFadeInFolder);
  fadeIn = changed;
  // The two presets are in different folders here and still compare as 0: the folder is no part of
  // the comparison and has to be checked on its own.
  EXPECT_EQ(fadeIn.Compare(changed), 0);
  EXPECT_EQ(fadeIn.m_envelope.PointCount(), 3);
  EXPECT_EQ(fadeIn.GetFolder(), QString("Presets/Audio Clip Fade-ins"));

  EXPECT_TRUE(changed.ResetToDefaults());
  EXPECT_EQ(changed.Compare(TAudioClipEnvelopeConfig()), 0);
  EXPECT_EQ(changed.m_fadeTime, 20.0f);
  EXPECT_EQ(changed.m_kind, -1);
  EXPECT_EQ(changed.m_envelope.PointCount(), 0);
  EXPECT_EQ(changed.GetFolder(), QString("Presets/Audio Clip Fade-outs"));
}

TEST(TAudioClipEnvelopeConfig, StoredFormRoundTripsInBothModes)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    TAudioClipEnvelopeConfig saved(TAudioClipEnvelopeConfig::kFadeInFolder);
    saved.m_envelope = Shape();
    // 125.5 has an exact binary form, so the value can be compared exactly after the XML text form
    // as well.
    saved.m_fadeTime = 125.5f;
    saved.m_kind = 0;
    QByteArray const bytes = Write(mode, saved);

    // The envelope and the time come back; the kind is the reader's own.
    TAudioClipEnvelopeConfig read;
    // 2 is neither the stored kind 0 nor the default -1, so both a kind taken from the stream and
    // a reset would be seen.
    read.m_kind = 2;
    ASSERT_TRUE(Read(mode, bytes, read));
    EXPECT_TRUE(read.m_envelope.IsEqual(saved.m_envelope));
    EXPECT_EQ(read.m_fadeTime, 125.5f);
    EXPECT_EQ(read.m_kind, 2);
    // The points come back without a curve; code that needs the curve cannot expect it right after
    // a read.
    EXPECT_TRUE(read.m_envelope.Curve().empty());

    // Without the group nothing changes.
    TAudioClipEnvelopeConfig untouched;
    // 7 is neither the default 20 nor the stored 125.5, which shows that a failed read neither
    // resets nor fills the preset.
    untouched.m_fadeTime = 7;
    EXPECT_FALSE(Read(mode, bytes, untouched, "other"));
    EXPECT_EQ(untouched.m_fadeTime, 7.0f);
    EXPECT_EQ(untouched.m_envelope.PointCount(), 0);
  }

  // A group without "tim" keeps the time the reader had.
  TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
  {
    // The group has to be closed before the bytes are taken, hence the scope of its own.
    TTaggedOutputStream::TScopedGroup const group(out, "pre", 0);
    Shape().WriteState(out, "env", 0);
  }
  TAudioClipEnvelopeConfig read;
  read.m_fadeTime = 42;
  ASSERT_TRUE(Read(ETaggedMode, out.GetAsByteArray(), read));
  EXPECT_EQ(read.m_fadeTime, 42.0f);
  EXPECT_EQ(read.m_envelope.PointCount(), 3);
}

namespace
{
// Makes a montage of its own the active one for the presets. A capture passes its result through
// the globals g_envelopePresetBuffer and g_envelopePresetFadeTime, so whatever one test leaves
// there would reach the next unless it is cleared.
class ClipEnvelopePresetCaptureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    montage = std::make_unique<montage_test::TSelectingMontage>(TSamplePattern(0x8105, 2, true, 44100), "M");
    media = std::make_unique<montage_test::TFakeMedia>(montage.get(), 400000);
    // The source holds a plain pointer and does not keep the montage alive; TearDown removes the
    // source before the fixture's members are destroyed.
    TMontage* const active = montage.get();
    TAudioClipEnvelopeConfig::SetActiveMontageSource([active] { return active; });
  }
  void TearDown() override
  {
    TAudioClipEnvelopeConfig::SetActiveMontageSource(nullptr);
    g_envelopePresetBuffer = TClipEnvelope();
    g_envelopePresetFadeTime = -1;
  }
  // A clip of one second with a level envelope and fades of the length, focused.
  TClip* FocusedClip(frame_t fade)
  {
    TClip* clip = montage_test::AddAudioClip(*montage, media.get(), 0, 0, 0, 44100);
    clip->EnsureLevelEnvelope(false, false);
    clip->SetFadeInLength(fade, true, nullptr, 4);
    clip->SetFadeOutLength(fade, true, nullptr, 4);
    montage->SetFocusedClip(clip, false);
    return clip;
  }
  // The time of 7 is one that no capture here yields (they give 100 or 0), so a preset left alone
  // can be told from one that was filled.
  TAudioClipEnvelopeConfig Preset(int32_t kind)
  {
    TAudioClipEnvelopeConfig preset;
    preset.m_kind = kind;
    preset.m_envelope = Shape();
    preset.m_fadeTime = 7.0f;
    return preset;
  }

  // Declared before the media, so it is destroyed after it and the media's pointer to the montage
  // stays valid throughout.
  std::unique_ptr<montage_test::TSelectingMontage> montage;
  std::unique_ptr<montage_test::TFakeMedia> media;
};
} // namespace

TEST_F(ClipEnvelopePresetCaptureTest, TheFocusedClipsPartAndFadeTimeAreTaken)
{
  // 4410 frames at 44100 Hz are 0.1 seconds, which the preset states as 100 milliseconds. Kinds 0
  // and 1 take that time, kind 2 has no fade and gets 0.
  FocusedClip(4410);
  struct TCase
  {
    int32_t kind;
    float time;
  } const cases[] = {{0, 100.0f}, {1, 100.0f}, {2, 0.0f}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.kind);
    TAudioClipEnvelopeConfig preset = Preset(c.kind);
    ASSERT_TRUE(preset.PrepareForSave(nullptr));
    EXPECT_FLOAT_EQ(preset.m_fadeTime, c.time);
    // The captured shape remains in the shared buffer after the save is prepared, and the preset
    // holds the same one.
    EXPECT_TRUE(preset.m_envelope.IsEqual(g_envelopePresetBuffer));
    EXPECT_FALSE(preset.m_envelope.IsEqual(Shape()));
  }
}

TEST_F(ClipEnvelopePresetCaptureTest, NothingToTakeLeavesThePresetAndCancelsTheSave)
{
  montage_test::TMessageRecorder messages;
  // An earlier capture's shape is never taken again.
  g_envelopePresetBuffer = Shape();
  g_envelopePresetFadeTime = 50.0f;
  TAudioClipEnvelopeConfig unset = Preset(-1);
  EXPECT_FALSE(unset.AboutToSave()) << "a kind outside 0..2";
  // A refused capture also clears the time: the 50 from before becomes -1 and cannot pass for a
  // new result.
  EXPECT_EQ(g_envelopePresetFadeTime, -1);
  TAudioClipEnvelopeConfig fadeIn = Preset(0);
  EXPECT_FALSE(fadeIn.AboutToSave()) << "no focused clip";
  // Now a clip is focused and has a level envelope, but its fades are 0 frames long, so the
  // refusal comes from the missing fade.
  FocusedClip(0);
  EXPECT_FALSE(fadeIn.AboutToSave()) << "a clip without a fade";
  // One text in the list means that the two refusals before, for the kind and for the missing
  // focus, were silent.
  EXPECT_EQ(montage_test::TMessageRecorder::Texts(), QStringList("The clip has no fade!"));
  TAudioClipEnvelopeConfig::SetActiveMontageSource(nullptr);
  EXPECT_FALSE(fadeIn.AboutToSave()) << "no active montage";
  for (TAudioClipEnvelopeConfig const* preset : {&unset, &fadeIn})
  {
    EXPECT_TRUE(preset->m_envelope.IsEqual(Shape()));
    // 7 is neither the 50 of the earlier capture nor the -1 it was reset to.
    EXPECT_FLOAT_EQ(preset->m_fadeTime, 7.0f);
  }
}
