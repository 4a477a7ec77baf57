// The audio properties presets of audio files and montages through both stream forms (the XML form
// judged by xmllint), their equality rules, and damaged or missing groups that leave them unchanged.
#include "source/documents/TMontageSamplePatternConfig.h"
#include "source/documents/TSamplePatternConfig.h"

#include "support/PresetStreams.h"

#include <gtest/gtest.h>

// Writes presets to bytes, reads them back into fresh objects and compares patterns, titles and
// channel modes. The same steps run for the tagged and the XML form, so a field lost in just one
// of them shows up under that mode. Compare gives 0 for equal and 1 for different presets. Failed
// reads must return false and leave the target as it was, which the last test checks against
// untouched copies.
TEST(AudioPropertiesPresets, DefaultsAndBothStreamForms)
{
  TSamplePatternConfig const fresh;
  EXPECT_EQ(fresh.m_pattern, g_defaultPcmPattern);
  TMontageSamplePatternConfig const montageFresh;
  // A negative bit count stands for floating point, here 32-bit float.
  EXPECT_EQ(montageFresh.m_pattern.GetSignedBitCount(), -32);
  EXPECT_EQ(montageFresh.m_pattern.m_channelClass, 1);
  EXPECT_EQ(montageFresh.m_pattern.m_channelType, int(TChannelSet::ETypeStereo));

  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    TSamplePatternConfig written(96000, 1, 24);
    written.SetTitle("Voice");
    QByteArray const bytes = WritePreset(written, mode);
    if (mode == EXmlMode)
    {
      EXPECT_EQ(XmlLintVerdict(bytes), QString());
    }
    TSamplePatternConfig read;
    ASSERT_TRUE(ReadPreset(read, mode, bytes));
    EXPECT_EQ(read.m_pattern, written.m_pattern);
    EXPECT_EQ(read.ComputeTitle(), "Voice");

    TMontageSamplePatternConfig montage;
    montage.m_pattern.SetSampleRate(48000);
    // The channel mode is a field of the preset beside the pattern, so it needs its own check
    // after reading.
    montage.m_channelMode = 3;
    QByteArray const montageBytes = WritePreset(montage, mode);
    if (mode == EXmlMode)
    {
      EXPECT_EQ(XmlLintVerdict(montageBytes), QString());
    }
    TMontageSamplePatternConfig montageRead;
    ASSERT_TRUE(ReadPreset(montageRead, mode, montageBytes));
    EXPECT_EQ(montageRead.m_pattern, montage.m_pattern);
    EXPECT_EQ(montageRead.m_channelMode, 3);
  }
}

TEST(AudioPropertiesPresets, EqualityRules)
{
  TSamplePatternConfig a(44100, 2, 24);
  TSamplePatternConfig b(44100, 2, 24);
  EXPECT_EQ(a.Compare(b), 0);
  // The sample layout counts for equality even when rate, channels and bit depth agree.
  b.m_pattern.m_interleaved = false;
  EXPECT_EQ(a.Compare(b), 1);
  TSamplePatternConfig const c(44100, 2, -32);
  EXPECT_EQ(a.Compare(c), 1);
  TSamplePatternConfig const d(48000, 2, 24);
  EXPECT_EQ(a.Compare(d), 1);

  TMontageSamplePatternConfig m;
  TMontageSamplePatternConfig n;
  EXPECT_EQ(m.Compare(n), 0);
  n.m_channelMode = 1;
  EXPECT_EQ(m.Compare(n), 1);
  // Presets of different types compare as different, whatever their patterns hold.
  EXPECT_EQ(m.Compare(a), 1);
  EXPECT_TRUE(n.ResetToDefaults());
  EXPECT_EQ(m.Compare(n), 0);
}

TEST(AudioPropertiesPresets, MissingOrDamagedGroupLeavesPresetUnchanged)
{
  TSamplePatternConfig const source(22050, 1, 8);
  // The preset is stored under another group name, so the stream itself is sound but the group the
  // reader looks for is absent.
  QByteArray const bytes = WritePreset(source, ETaggedMode, "Other");
  TSamplePatternConfig kept(48000, 2, 24);
  EXPECT_FALSE(ReadPreset(kept, ETaggedMode, bytes));
  EXPECT_EQ(kept.m_pattern, TSamplePatternConfig(48000, 2, 24).m_pattern);

  QByteArray damaged = WritePreset(source, ETaggedMode);
  // XOR with a nonzero value is sure to change the byte, whatever it held.
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
  TMontageSamplePatternConfig montage;
  TMontageSamplePatternConfig const before;
  EXPECT_FALSE(ReadPreset(montage, ETaggedMode, damaged));
  EXPECT_EQ(montage.Compare(before), 0);
  // A stream cut to its first third must fail as well, and kept still has to hold the values it
  // was made with.
  EXPECT_FALSE(ReadPreset(kept, ETaggedMode, damaged.left(damaged.size() / 3)));
  EXPECT_EQ(kept.m_pattern, TSamplePatternConfig(48000, 2, 24).m_pattern);
}
