#include "source/transport/TRecordConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <limits>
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

TEST(RecordConfig, ANonFiniteThresholdIsNotReadAndEqualInfinitiesCompareEqual)
{
  float const inf = std::numeric_limits<float>::infinity();
  float const nan = std::numeric_limits<float>::quiet_NaN();
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
    for (char const* tag : {"Att", "ast"})
      for (float const value : {-inf, inf, nan})
      {
        TTaggedOutputStream out(mode, "Recording", EAutoDeleteItems);
        {
          TTaggedOutputStream::TScopedGroup const group(out, "pre");
          out.SetValue(value, tag);
          out.SetValue(3000, "mis");
        }
        TRecordConfig reader = Changed();
        ASSERT_TRUE(Read(mode, out.GetAsByteArray(), reader)) << tag << " " << value;
        EXPECT_EQ(reader.m_levelThreshold, 0.25f) << tag << " " << value;
        EXPECT_EQ(reader.m_silenceThreshold, 0.01f) << tag << " " << value;
        EXPECT_EQ(reader.m_silenceMs, 3000) << tag << " " << value;
      }
  // The input the fuzzer found: "Att" as the XML form's -inf.
  TRecordConfig reader;
  float const before = reader.m_levelThreshold;
  ASSERT_TRUE(Read(EXmlMode, QByteArray("<o><pre><Att>AACA/2P=</Att>"), reader));
  EXPECT_EQ(reader.m_levelThreshold, before);
  EXPECT_EQ(TRecordConfig(reader).Compare(reader), 0);

  TRecordConfig infinite;
  infinite.m_levelThreshold = -inf;
  infinite.m_silenceThreshold = inf;
  EXPECT_EQ(TRecordConfig(infinite).Compare(infinite), 0);
  EXPECT_EQ(TRecordConfig().Compare(infinite), 1);
}

TEST(RecordConfig, EveryOtherFieldTakesPartInTheComparison)
{
  // One change per field but the two thresholds (above): each alone makes the records differ.
  struct TChange
  {
    char const* field;
    void (*change)(TRecordConfig&);
  };
  TChange const changes[] = {
      {"startTime", [](TRecordConfig& c) { c.m_startTime = TTimeSpan(1); }},
      {"duration", [](TRecordConfig& c) { c.m_duration = TTimeSpan(1); }},
      {"meterType", [](TRecordConfig& c) { c.m_meterType = 1; }},
      {"autoStartAtTime", [](TRecordConfig& c) { c.m_autoStartAtTime = true; }},
      {"autoStopAfterTime", [](TRecordConfig& c) { c.m_autoStopAfterTime = true; }},
      {"autoStartOnSound", [](TRecordConfig& c) { c.m_autoStartOnSound = true; }},
      {"autoStopOnSilence", [](TRecordConfig& c) { c.m_autoStopOnSilence = true; }},
      {"autoPauseOnSilence", [](TRecordConfig& c) { c.m_autoPauseOnSilence = true; }},
      {"markersAtPauses", [](TRecordConfig& c) { c.m_markersAtPauses = true; }},
      {"markersAtSilences", [](TRecordConfig& c) { c.m_markersAtSilences = true; }},
      {"cdi", [](TRecordConfig& c) { c.m_cdi = false; }},
      {"cst", [](TRecordConfig& c) { c.m_cst = true; }},
      {"cmk", [](TRecordConfig& c) { c.m_cmk = false; }},
      {"sdb", [](TRecordConfig& c) { c.m_sdb = false; }},
      {"owa", [](TRecordConfig& c) { c.m_owa = false; }},
      {"addMarkersOnInsert", [](TRecordConfig& c) { c.m_addMarkersOnInsert = false; }},
      {"stayOnTop", [](TRecordConfig& c) { c.m_stayOnTop = true; }},
      {"addNumber", [](TRecordConfig& c) { c.m_addNumber = true; }},
      {"monitorAtOpen", [](TRecordConfig& c) { c.m_monitorAtOpen = false; }},
      {"ame", [](TRecordConfig& c) { c.m_ame = true; }},
      {"stopPlayback", [](TRecordConfig& c) { c.m_stopPlayback = true; }},
      {"getStartIds", [](TRecordConfig& c) { c.m_getStartIds = true; }},
      {"splitMode", [](TRecordConfig& c) { c.m_splitMode = true; }},
      {"moveCursorToEnd", [](TRecordConfig& c) { c.m_moveCursorToEnd = false; }},
      {"counter", [](TRecordConfig& c) { c.m_counter = 1; }},
      {"monitor", [](TRecordConfig& c) { c.m_monitor = false; }},
      {"mixWithPlayback", [](TRecordConfig& c) { c.m_mixWithPlayback = false; }},
      {"silenceMs", [](TRecordConfig& c) { c.m_silenceMs = 1001; }},
      {"soundKeepMs", [](TRecordConfig& c) { c.m_soundKeepMs = 501; }},
      {"pauseMemoryMs", [](TRecordConfig& c) { c.m_pauseMemoryMs = 2001; }},
      {"fileKind", [](TRecordConfig& c) { c.m_fileKind = 1; }},
      {"fileName", [](TRecordConfig& c) { c.m_fileName = TFileName("/x/y.wav"); }},
      {"tomorrow", [](TRecordConfig& c) { c.m_tomorrow = true; }},
      {"sas", [](TRecordConfig& c) { c.m_sas = false; }},
      {"phm", [](TRecordConfig& c) { c.m_phm = true; }},
      {"sps", [](TRecordConfig& c) { c.m_sps = 101; }},
      {"spT", [](TRecordConfig& c) { c.m_spT = 601; }},
      {"lmp", [](TRecordConfig& c) { c.m_lmp = 7; }},
      {"cursorOffsetMs", [](TRecordConfig& c) { c.m_cursorOffsetMs = -1; }},
      {"temporaryFormat", [](TRecordConfig& c) { c.m_temporaryFormat.m_sampleRate = 96000; }},
      {"namedFormat", [](TRecordConfig& c) { c.m_namedFormat.m_resolution = 24; }},
      {"markerDelayMs", [](TRecordConfig& c) { c.m_markerDelayMs = 1001; }},
      {"channelMask", [](TRecordConfig& c) { c.m_channelMask = 1; }},
      {"rcd", [](TRecordConfig& c) { c.m_rcd = 1; }},
      {"levelMeter", [](TRecordConfig& c) { c.m_levelMeter.m_scaleLow = -60; }},
  };
  for (TChange const& c : changes)
  {
    TRecordConfig changed;
    c.change(changed);
    EXPECT_EQ(1, TRecordConfig().Compare(changed)) << c.field;
    EXPECT_EQ(1, changed.Compare(TRecordConfig())) << c.field;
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
