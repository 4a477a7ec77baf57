#include "source/documents/TTimeRulerFormat.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class TimeRulerRecords : public testing::TestWithParam<EStreamMode>
{
};

// A "tm" section written by hand with the metrics' own keys.
QByteArray FormatWithMetrics(EStreamMode mode, double sr, double fs, double tempo, int ticks, int beats,
                             int unit)
{
  TTaggedOutputStream out(mode, "Doc", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup format(out, "fmt", 0);
    out.SetValue(3, "Uni");
    TTaggedOutputStream::TScopedGroup metrics(out, "tm", 0);
    out.SetValue(sr, "sr");
    out.SetValue(fs, "fs");
    TTaggedOutputStream::TScopedGroup music(out, "tm", 0);
    out.SetValue(tempo, "tp");
    out.SetValue(ticks, "ti");
    out.SetValue(beats, "bm");
    out.SetValue(unit, "bw");
  }
  return out.GetAsByteArray();
}
} // namespace

TEST_P(TimeRulerRecords, RoundTripEveryField)
{
  TTimeRulerFormat written(48000);
  written.originOffset = -5000000000LL;
  written.unit = ERulerBars;
  written.timeFormat = 0x400008;
  written.timecodeFormat = 0x1000002;
  written.clockFormat = 1985;
  written.bytesPerFrame = 6;
  written.metrics.m_framesPerSecond = 29.97;
  written.metrics.m_options = 1;
  written.metrics.m_music.m_tempo = 97.5;
  written.metrics.m_music.m_beatsPerBar = 7;
  written.metrics.m_music.m_beatUnit = 8;
  TTimeRulerStyle style;
  style.flags = 3;
  style.font = 4;
  style.rounding = 9;
  style.tickColor = QColor(1, 2, 3, 4);
  style.textColor = Qt::transparent;
  style.mode = 1;

  TTaggedOutputStream out(GetParam(), "Doc", EAutoDeleteItems);
  written.WriteState(out, "fmt", 0);
  style.WriteState(out, "tru", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTimeRulerFormat read;
  ASSERT_TRUE(read.ReadState(in, "fmt", 0));
  EXPECT_EQ(read, written);
  TTimeRulerStyle readStyle;
  ASSERT_TRUE(readStyle.ReadState(in, "tru", 0));
  EXPECT_EQ(readStyle, style);
  TTimeRulerFormat untouched;
  untouched.bytesPerFrame = 2;
  EXPECT_FALSE(untouched.ReadState(in, "missing", 0));
  EXPECT_EQ(untouched.bytesPerFrame, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeRulerRecords, testing::Values(ETaggedMode, EXmlMode));

TEST(TimeRulerFormat, DefaultsAndTexts)
{
  TTimeRulerFormat const f;
  EXPECT_EQ(f.originOffset, 0);
  EXPECT_EQ(f.unit, 1);
  EXPECT_EQ(f.timeFormat, 961);
  EXPECT_EQ(f.timecodeFormat, 2);
  EXPECT_EQ(f.clockFormat, 961);
  EXPECT_EQ(f.bytesPerFrame, 4);
  EXPECT_EQ(f.metrics.m_sampleRate, 44100);
  TTimeRulerStyle const s;
  EXPECT_EQ(s.flags, 1);
  EXPECT_EQ(s.font, 2);
  EXPECT_EQ(s.rounding, 0);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.tickColor, s.textColor);

  TTimeRulerFormat shifted;
  shifted.originOffset = -44100;
  TTimeRulerFormat plain;
  EXPECT_EQ(shifted.PositionToString(44100, true, 0), plain.PositionToString(0, false, 0));
  EXPECT_EQ(shifted.PositionToString(44100, false, 0), plain.PositionToString(44100, false, 0));

  TTimeRulerFormat bars;
  bars.unit = ERulerBars;
  bars.timeFormat = 0x400008;
  EXPECT_EQ(bars.LengthToString(88200), QString("1:0.000"));
  EXPECT_EQ(bars.PositionToString(88200, false, 0), QString("2:1.000"));
  TTimeRulerFormat samples;
  samples.timeFormat = 0x8004;
  EXPECT_EQ(samples.PositionToString(1234567, false, 0), QString("1 234 567 smp"));

  bars.timeFormat = 0x800008;
  EXPECT_TRUE(bars.AdjustBarsFormat());
  EXPECT_EQ(bars.timeFormat, 0x400008);
  EXPECT_FALSE(bars.AdjustBarsFormat());
  TTimeRulerFormat clock;
  EXPECT_FALSE(clock.AdjustBarsFormat());
  EXPECT_EQ(clock.timeFormat, 961);
}

// Stored metrics that cannot drive a ruler keep the record's values field by field.
TEST(TimeRulerFormat, UnsoundMetricsKeepTheCurrentValues)
{
  double const inf = std::numeric_limits<double>::infinity();
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct
  {
    double sr, fs, tempo;
    int ticks, beats, unit;
  } const cases[] = {{0, 0, 0, 0, 0, 0},
                     {-48000, -25, -120, -480, -4, -4},
                     {inf, inf, inf, 0, 0, 0},
                     {nan, nan, nan, 0, 0, 0}};
  for (auto const& c : cases)
  {
    QByteArray const bytes = FormatWithMetrics(ETaggedMode, c.sr, c.fs, c.tempo, c.ticks, c.beats, c.unit);
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTimeRulerFormat f(22050);
    ASSERT_TRUE(f.ReadState(in, "fmt", 0));
    EXPECT_EQ(f.unit, 3);
    EXPECT_EQ(f.metrics, TTimeMetrics(22050));
    EXPECT_TRUE(AreRulerMetricsSound(f.metrics));
  }
  QByteArray const good = FormatWithMetrics(ETaggedMode, 96000, 30, 90, 960, 3, 8);
  TTaggedInputStream in(ETaggedMode, good, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTimeRulerFormat f;
  ASSERT_TRUE(f.ReadState(in, "fmt", 0));
  EXPECT_EQ(f.metrics.m_sampleRate, 96000);
  EXPECT_EQ(f.metrics.m_framesPerSecond, 30);
  EXPECT_EQ(f.metrics.m_music.m_tempo, 90);
  EXPECT_EQ(f.metrics.m_music.m_ticksPerQuarter, 960);
  EXPECT_EQ(f.metrics.m_music.m_beatsPerBar, 3);
  EXPECT_EQ(f.metrics.m_music.m_beatUnit, 8);
}
