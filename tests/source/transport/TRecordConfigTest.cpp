#include "source/transport/TRecordConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

namespace
{
QByteArray Written(EStreamMode mode, TRecordConfig const& config)
{
  TTaggedOutputStream out(mode, "Recording", EAutoDeleteItems);
  config.WriteState(out, 0, "pre", 0);
  return out.GetAsByteArray();
}

bool Read(EStreamMode mode, QByteArray const& bytes, TRecordConfig& into, char const* tag = "pre")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  return into.RestoreState(in, 0, tag, 0);
}

TRecordConfig Changed()
{
  TRecordConfig c;
  c.m_startTime = TTimeSpan(43200);
  c.m_duration = TTimeSpan(300);
  c.m_meterType = 1;
  c.m_levelThreshold = 0.25f;
  c.m_silenceThreshold = 0.01f;
  c.m_autoStartOnSound = true;
  c.m_autoPauseOnSilence = true;
  c.m_cmk = false;
  c.m_stayOnTop = true;
  c.m_counter = 17;
  c.m_silenceMs = 2500;
  c.m_soundKeepMs = 750;
  c.m_pauseMemoryMs = 4000;
  c.m_fileKind = 1;
  c.m_fileName = TFileName(QStringLiteral("/tmp/takes/Session.wav"));
  c.m_spT = 42;
  c.m_cursorOffsetMs = -120;
  c.m_markerDelayMs = 250;
  c.m_rcd = 5;
  c.m_channelMask = 0xF;
  return c;
}

class RecordConfigStreams : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(RecordConfig, DefaultsAreTheDocumentedOnes)
{
  TRecordConfig const c;
  EXPECT_EQ(c.GetKind(), QByteArray("Recording"));
  EXPECT_EQ(c.GetFolder(), QStringLiteral("Presets/Recording"));
  EXPECT_FLOAT_EQ(c.m_levelThreshold, float(1.4142135623730951 / 128.0));
  EXPECT_FLOAT_EQ(c.m_silenceThreshold, float(1.4142135623730951 / 128.0));
  EXPECT_EQ(c.m_silenceMs, 1000);
  EXPECT_EQ(c.m_soundKeepMs, 500);
  EXPECT_EQ(c.m_pauseMemoryMs, 2000);
  EXPECT_EQ(c.m_markerDelayMs, 1000);
  EXPECT_EQ(c.m_channelMask, 3u);
  EXPECT_EQ(c.m_sps, 100);
  EXPECT_EQ(c.m_spT, 600);
  EXPECT_EQ(c.m_lmp, 2);
  EXPECT_TRUE(c.m_monitor && c.m_mixWithPlayback && c.m_monitorAtOpen && c.m_moveCursorToEnd);
  EXPECT_EQ(c.Compare(TRecordConfig()), 0);
}

TEST(RecordConfig, WritesTheTagsInTheirOrder)
{
  QByteArray const xml = Written(EXmlMode, Changed());
  std::vector<char const*> const tags = {"st6", "du7", "mty", "Att", "ast", "atm", "stm", "ass", "asi", "aps",
                                         "mpa", "msi", "cdi", "cst", "cmk", "sdb", "owa", "ama", "sot", "rcd",
                                         "cof", "mca", "anb", "can", "mon", "mmo", "mis", "sde", "pbs", "tof",
                                         "fnM", "amw", "ame", "asp", "tom", "dsi", "spm", "sas", "phm", "sps",
                                         "spT", "lmp", "ft0", "ft1", "del", "lmc"};
  int at = 0;
  for (char const* tag : tags)
  {
    int const found = xml.indexOf(QByteArray("<") + tag, at);
    ASSERT_GE(found, 0) << tag << " missing or out of order";
    at = found + 1;
  }
}

TEST_P(RecordConfigStreams, ReadBackEqualsExceptTheUnreadFields)
{
  TRecordConfig const written = Changed();
  TRecordConfig reader;
  reader.m_stayOnTop = false;
  reader.m_counter = 9;
  ASSERT_TRUE(Read(GetParam(), Written(GetParam(), written), reader));
  EXPECT_FALSE(reader.m_stayOnTop) << "sot is the reader's own";
  EXPECT_EQ(reader.m_counter, 0);
  EXPECT_EQ(reader.m_channelMask, 3u);
  EXPECT_EQ(reader.m_rcd, 5);
  TRecordConfig expected = written;
  expected.m_stayOnTop = false;
  expected.m_counter = 0;
  expected.m_channelMask = 3;
  EXPECT_EQ(reader.Compare(expected), 0);
  EXPECT_EQ(reader.m_temporaryFormat.Compare(expected.m_temporaryFormat), 0);
  EXPECT_EQ(reader.m_namedFormat.Compare(expected.m_namedFormat), 0);
  EXPECT_EQ(reader.m_fileName.qString(), QStringLiteral("/tmp/takes/Session.wav"));
  EXPECT_EQ(reader.m_startTime.m_span, 43200);
}

TEST_P(RecordConfigStreams, AMissingTagKeepsTheCurrentValueButRcdBecomesZero)
{
  TTaggedOutputStream out(GetParam(), "Recording", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "pre");
    out.SetValue(3000, "mis");
  }
  TRecordConfig reader = Changed();
  ASSERT_TRUE(Read(GetParam(), out.GetAsByteArray(), reader));
  EXPECT_EQ(reader.m_silenceMs, 3000);
  EXPECT_EQ(reader.m_pauseMemoryMs, 4000);
  EXPECT_EQ(reader.m_rcd, 0);
  EXPECT_EQ(reader.m_counter, 0);
  EXPECT_TRUE(reader.m_stayOnTop);
}

TEST_P(RecordConfigStreams, AnAbsentGroupChangesNothing)
{
  TRecordConfig reader = Changed();
  EXPECT_FALSE(Read(GetParam(), Written(GetParam(), TRecordConfig()), reader, "other"));
  EXPECT_EQ(reader.Compare(Changed()), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordConfigStreams, ::testing::Values(ETaggedMode, EXmlMode));

TEST(RecordConfig, ADamagedPresetGivesAnErrorAndChangesNothing)
{
  QByteArray bytes = Written(ETaggedMode, Changed());
  for (int cut : {bytes.size() / 2, bytes.size() - 3})
  {
    TRecordConfig reader = Changed();
    reader.m_counter = 17;
    bool failed = false;
    try
    {
      Read(ETaggedMode, bytes.left(cut), reader);
    }
    catch (...)
    {
      failed = true;
    }
    EXPECT_TRUE(failed) << cut;
    EXPECT_EQ(reader.Compare(Changed()), 0) << cut;
  }
}

TEST(RecordConfig, ThresholdsCloserThanATenThousandthAreEqual)
{
  struct Case
  {
    float delta;
    int expected;
  };
  for (Case const c : {Case{0.00005f, 0}, Case{0.0002f, 1}})
  {
    TRecordConfig a, b;
    b.m_levelThreshold = a.m_levelThreshold + c.delta;
    EXPECT_EQ(a.Compare(b), c.expected) << c.delta;
    TRecordConfig d;
    d.m_silenceThreshold = a.m_silenceThreshold + c.delta;
    EXPECT_EQ(a.Compare(d), c.expected) << c.delta;
  }
}

TEST(RecordConfig, EveryOtherFieldTakesPartInTheComparison)
{
  std::vector<void (*)(TRecordConfig&)> const changes = {
      [](TRecordConfig& c) { c.m_counter = 1; },
      [](TRecordConfig& c) { c.m_channelMask = 1; },
      [](TRecordConfig& c) { c.m_rcd = 1; },
      [](TRecordConfig& c) { c.m_cdi = false; },
      [](TRecordConfig& c) { c.m_lmp = 7; },
      [](TRecordConfig& c) { c.m_fileName = TFileName("/x/y.wav"); },
      [](TRecordConfig& c) { c.m_duration = TTimeSpan(1); }};
  for (size_t i = 0; i < changes.size(); ++i)
  {
    TRecordConfig changed;
    changes[i](changed);
    EXPECT_EQ(TRecordConfig().Compare(changed), 1) << i;
  }
}

TEST(RecordConfig, CopiesAndResetsKeepEveryField)
{
  TRecordConfig const original = Changed();
  TRecordConfig copy(original);
  EXPECT_EQ(copy.Compare(original), 0);
  std::unique_ptr<TRecordConfig> clone(original.Clone());
  EXPECT_EQ(clone->Compare(original), 0);
  copy = copy;
  EXPECT_EQ(copy.Compare(original), 0);
  EXPECT_TRUE(copy.ResetToDefaults());
  EXPECT_EQ(copy.Compare(TRecordConfig()), 0);
}
