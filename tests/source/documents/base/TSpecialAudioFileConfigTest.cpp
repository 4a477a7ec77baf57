// The headerless-file settings: their stored form, comparison, construction from a sample pattern
// and their conversion into a pattern.
#include "source/documents/base/TSpecialAudioFileConfig.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/TSamplePattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
QByteArray Written(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "T", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// Every stored field differs from its default, for example code 6 against 4 and tail size 100
// against 0. The restore and comparison tests rely on this: a field that is skipped shows up as a
// difference.
TSpecialAudioFileConfig Changed()
{
  TSpecialAudioFileConfig config;
  config.m_sampleRate = 48000;
  config.m_channelCount = 2;
  config.m_sampleFormat = TSpecialAudioFileConfig::EInt24;
  config.m_headerSize = 44;
  config.m_tailSize = 100;
  config.m_extension = "pcm";
  config.m_littleEndian = false;
  return config;
}

// Assigns the flag word directly, past the normalising constructor, so the configuration sees
// exactly the word of the case.
TSamplePattern PatternOf(int32_t flags, int rate, int channels)
{
  TSamplePattern pattern;
  pattern.m_formatFlags = flags;
  pattern.m_sampleRate = rate;
  pattern.SetNumChannels(channels, -1, 0);
  return pattern;
}
} // namespace

TEST(TSpecialAudioFileConfigTest, DefaultsAndPresetPlace)
{
  TSpecialAudioFileConfig const config;
  EXPECT_EQ(config.m_sampleRate, 44100);
  EXPECT_EQ(config.m_channelCount, 1);
  // Code 4 is 16 bit; with the little-endian default below it converts to the flags 0x8105.
  EXPECT_EQ(config.m_sampleFormat, 4);
  EXPECT_EQ(config.m_headerSize, 0);
  EXPECT_EQ(config.m_tailSize, 0);
  EXPECT_TRUE(config.m_extension.isEmpty());
  EXPECT_TRUE(config.m_littleEndian);
  EXPECT_EQ(config.GetKind(), QByteArray("SpecialAudioFile"));
  EXPECT_EQ(config.GetFolder(), QStringLiteral("Presets/SpecialAudioFile"));
  // A null pattern is accepted and gives the defaults.
  EXPECT_EQ(TSpecialAudioFileConfig(nullptr), config);
}

TEST(TSpecialAudioFileConfigTest, WrittenAndRestoredInBothStreamForms)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    // The list lives as long as the loop, so the reference to each temporary record stays valid.
    for (TSpecialAudioFileConfig const& saved : {TSpecialAudioFileConfig(), Changed()})
    {
      QByteArray const bytes =
          Written(mode, [&](TTaggedOutputStream& out) { saved.WriteState(out, 0, "sa", 0); });
      TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      // Restored over the other record, so that every field has to come from the stream (in the XML
      // form an empty text reads as missing and keeps the field).
      TSpecialAudioFileConfig restored =
          saved == TSpecialAudioFileConfig() ? Changed() : TSpecialAudioFileConfig();
      // Without this the restored record would keep the "pcm" of Changed() and differ from the
      // saved one.
      if (mode == EXmlMode && saved.m_extension.isEmpty())
        restored.m_extension.clear();
      ASSERT_TRUE(restored.RestoreState(in, 0, "sa", 0));
      EXPECT_EQ(restored.Compare(saved), 0);
      EXPECT_EQ(restored.m_extension, saved.m_extension);
    }
  }
  // The keys as stored, for the readers of older and newer versions.
  QByteArray const bytes =
      Written(ETaggedMode, [&](TTaggedOutputStream& out) { Changed().WriteState(out, 0, "sa", 0); });
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const group(in, "sa");
  ASSERT_TRUE(group.Exists());
  // The fallbacks in these reads differ from the stored values, so a renamed or missing key fails
  // instead of passing by chance.
  EXPECT_EQ(in.GetValue(0, "sr"), 48000);
  EXPECT_EQ(in.GetValue(0, "nch"), 2);
  EXPECT_EQ(in.GetValue(0, "sfo"), 6);
  EXPECT_EQ(in.GetValue(0, "hsz"), 44);
  EXPECT_EQ(in.GetValue(0, "tsz"), 100);
  EXPECT_EQ(in.GetValueBS("", "fex"), QByteArray("pcm"));
  EXPECT_FALSE(in.GetValue(true, "lie"));
}

TEST(TSpecialAudioFileConfigTest, AMissingGroupChangesNothingAndAMissingKeyKeepsItsField)
{
  // A group with a single key, as a stream that lacks the other settings would have it.
  QByteArray const onlyRate = Written(ETaggedMode,
                                      [](TTaggedOutputStream& out)
                                      {
                                        TTaggedOutputStream::TScopedGroup const group(out, "sa");
                                        out.SetValue(22050, "sr");
                                      });
  TTaggedInputStream in(ETaggedMode, onlyRate, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TSpecialAudioFileConfig config = Changed();
  // An unknown group name is reported by the result, and no field may have been touched by then.
  EXPECT_FALSE(config.RestoreState(in, 0, "other", 0));
  EXPECT_EQ(config, Changed());
  ASSERT_TRUE(config.RestoreState(in, 0, "sa", 0));
  TSpecialAudioFileConfig expected = Changed();
  // The rate comes from the stream, the six other fields from the record that was there before.
  expected.m_sampleRate = 22050;
  EXPECT_EQ(config, expected);
  // The stream is back where it was: the group can be read again.
  EXPECT_TRUE(config.RestoreState(in, 0, "sa", 0));
}

TEST(TSpecialAudioFileConfigTest, ComparisonCopyAndReset)
{
  TSpecialAudioFileConfig a = Changed();
  TSpecialAudioFileConfig b = Changed();
  // The title is not part of the comparison, so differing titles still compare as equal.
  b.SetTitle(QStringLiteral("Another title"));
  EXPECT_EQ(a.Compare(b), 0);
  struct TField
  {
    char const* name;
    std::function<void(TSpecialAudioFileConfig&)> change;
  };
  TField const fields[] = {{"rate", [](TSpecialAudioFileConfig& c) { c.m_sampleRate = 8000; }},
                           {"channels", [](TSpecialAudioFileConfig& c) { c.m_channelCount = 1; }},
                           {"format", [](TSpecialAudioFileConfig& c) { c.m_sampleFormat = 2; }},
                           {"header", [](TSpecialAudioFileConfig& c) { c.m_headerSize = 0; }},
                           {"tail", [](TSpecialAudioFileConfig& c) { c.m_tailSize = 1; }},
                           {"extension", [](TSpecialAudioFileConfig& c) { c.m_extension = "PCM"; }},
                           {"byte order", [](TSpecialAudioFileConfig& c) { c.m_littleEndian = true; }}};
  for (TField const& field : fields)
  {
    SCOPED_TRACE(field.name);
    TSpecialAudioFileConfig other = Changed();
    field.change(other);
    // The result is 1 both where the other value is lower, such as rate 8000 against 48000, and
    // where it is higher, such as byte order true against false. It tells difference, not order.
    EXPECT_EQ(a.Compare(other), 1);
  }
  // Clone and CreateDefault hand out objects that the caller owns, hence the smart pointers.
  std::unique_ptr<TAbstractPreset> const clone(a.Clone());
  EXPECT_EQ(clone->Compare(a), 0);
  // Made from a changed object, yet it must hold the defaults and not a copy of that object's
  // fields.
  std::unique_ptr<TAbstractPreset> const fresh(a.CreateDefault());
  EXPECT_EQ(fresh->Compare(TSpecialAudioFileConfig()), 0);
  a.SetTitle(QStringLiteral("Mine"));
  EXPECT_TRUE(a.ResetToDefaults());
  EXPECT_EQ(a, TSpecialAudioFileConfig());
  // Equality ignores the title, so clearing it has to be checked separately.
  EXPECT_TRUE(a.ComputeTitle().isEmpty());
}

TEST(TSpecialAudioFileConfigTest, FromASamplePattern)
{
  struct TCase
  {
    int32_t flags;
    int32_t code;
    bool little;
  };
  // The byte order is read from the flags, so 0x8106 gives code 4 with little-endian off. The 8
  // bit words give little-endian on. 0x2180 and 0x2140 do not get codes 0 and 1 but end up as code
  // 4.
  TCase const cases[] = {{0x2104, 2, true},  {0x2108, 3, true},   {0x8106, 4, false}, {0x8105, 4, true},
                         {0x2180, 4, true},  {0x2140, 4, true},   {0x10205, 5, true}, {0x10206, 5, false},
                         {0x20105, 6, true}, {0x20106, 6, false}, {0x40105, 7, true}, {0x40106, 7, false},
                         {0x40111, 8, true}, {0x40112, 8, false}, {0x80111, 9, true}, {0x80112, 9, false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.flags);
    // Rate and channel count differ from the configuration's defaults of 44100 and 1, so they must
    // have been taken from the pattern.
    TSamplePattern const pattern = PatternOf(c.flags, 96000, 2);
    TSpecialAudioFileConfig const config(&pattern);
    EXPECT_EQ(config.m_sampleFormat, c.code);
    EXPECT_EQ(config.m_littleEndian, c.little);
    EXPECT_EQ(config.m_sampleRate, 96000);
    EXPECT_EQ(config.m_channelCount, 2);
    EXPECT_EQ(config.m_headerSize, 0);
    EXPECT_EQ(config.m_tailSize, 0);
    EXPECT_TRUE(config.m_extension.isEmpty());
    // Back into a pattern, the word comes out as it went in (the companded words read as 16 bit).
    TSamplePattern back = PatternOf(0x8105, 44100, 1);
    SamplePatternFromSpecialAudioFileConfig(back, config);
    // These two became code 4, which converts to 0x8105, so the original word cannot come back.
    if (c.flags != 0x2180 && c.flags != 0x2140)
    {
      EXPECT_EQ(back.m_formatFlags, c.flags);
    }
    EXPECT_EQ(back.m_sampleRate, 96000);
    EXPECT_EQ(back.m_channelCount, 2);
  }
  // Code 2 ignores the byte order.
  TSpecialAudioFileConfig config;
  config.m_sampleFormat = TSpecialAudioFileConfig::ESigned8;
  // The rows above with code 2 have little-endian on, so the other setting is tried here.
  config.m_littleEndian = false;
  TSamplePattern pattern = PatternOf(0x8105, 44100, 1);
  SamplePatternFromSpecialAudioFileConfig(pattern, config);
  EXPECT_EQ(pattern.m_formatFlags, 0x2104);
}
