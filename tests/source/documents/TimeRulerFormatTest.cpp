/*
 * Checks that ruler formats and styles survive storage in tagged streams and turn frame counts
 * into the right texts. Data mostly goes one way: a format is written to a stream, the bytes feed
 * a second stream, and a fresh object read from it is compared with the first. Damaged or absent
 * records must leave the current values alone. The three global default formats are shared state:
 * the settings test expects them untouched on entry and leaves them changed.
 */
#include "source/documents/TTimeRulerFormat.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <iterator>

#include <limits>

namespace
{
// The parameter is the stream mode, so a TEST_P body runs once for each mode listed in the
// instantiation.
class TimeRulerRecords : public testing::TestWithParam<EStreamMode>
{
};

// A "tm" section written by hand with the metrics' own keys.
QByteArray FormatWithMetrics(EStreamMode mode, double sr, double fs, double tempo, int ticks, int beats,
                             int unit)
{
  TTaggedOutputStream out(mode, "Doc", EAutoDeleteItems);
  {
    // The inner block ends the groups in reverse order of declaration before the bytes are taken.
    TTaggedOutputStream::TScopedGroup format(out, "fmt", 0);
    // 3 differs from the default unit of 1, so a caller can tell that the record itself was read.
    out.SetValue(3, "Uni");
    TTaggedOutputStream::TScopedGroup metrics(out, "tm", 0);
    out.SetValue(sr, "sr");
    out.SetValue(fs, "fs");
    // The music values share the key "tm" with the metrics around them; only the nesting tells the
    // two groups apart.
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
  // Lies below the 32-bit minimum of -2147483648, so an offset cut to 32 bits on the way would not
  // compare equal.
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
  // Both colours have an alpha below 255, so storing only red, green and blue would fail the
  // comparison.
  style.tickColor = QColor(1, 2, 3, 4);
  style.textColor = Qt::transparent;
  style.mode = 1;

  TTaggedOutputStream out(GetParam(), "Doc", EAutoDeleteItems);
  written.WriteState(out, "fmt", 0);
  style.WriteState(out, "tru", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // Starts at the default rate of 44100, so the 48000 has to come from the stream.
  TTimeRulerFormat read;
  ASSERT_TRUE(read.ReadState(in, "fmt", 0));
  EXPECT_EQ(read, written);
  TTimeRulerStyle readStyle;
  ASSERT_TRUE(readStyle.ReadState(in, "tru", 0));
  EXPECT_EQ(readStyle, style);
  TTimeRulerFormat untouched;
  // 2 is neither the default 4 nor the 6 stored above, so a failed read that reset or filled the
  // object would show.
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
  // With the flag true the offset is added: 44100 - 44100 gives the text of frame 0. With false
  // the offset is ignored.
  shifted.originOffset = -44100;
  TTimeRulerFormat plain;
  EXPECT_EQ(shifted.PositionToString(44100, true, 0), plain.PositionToString(0, false, 0));
  EXPECT_EQ(shifted.PositionToString(44100, false, 0), plain.PositionToString(44100, false, 0));

  TTimeRulerFormat bars;
  bars.unit = ERulerBars;
  bars.timeFormat = 0x400008;
  // 88200 frames at 44100 are 2 seconds, which the default metrics must make exactly one bar. A
  // length counts that as 1:0, a position as bar 2, beat 1.
  EXPECT_EQ(bars.LengthToString(88200), QString("1:0.000"));
  EXPECT_EQ(bars.PositionToString(88200, false, 0), QString("2:1.000"));
  TTimeRulerFormat samples;
  // The unit stays at its default here, so the text form follows timeFormat and not unit.
  samples.timeFormat = 0x8004;
  EXPECT_EQ(samples.PositionToString(1234567, false, 0), QString("1 234 567 smp"));

  bars.timeFormat = 0x800008;
  // The return value tells whether timeFormat was changed, so a second call on the adjusted value
  // gives false.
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
  // Infinity passes a plain "greater than 0" test and NaN makes every ordered comparison false, so
  // a soundness check has to deal with both explicitly.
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
    // 22050 instead of the default 44100 separates keeping the current metrics from resetting
    // them. The read still succeeds and takes the unit from the same record.
    TTimeRulerFormat f(22050);
    ASSERT_TRUE(f.ReadState(in, "fmt", 0));
    EXPECT_EQ(f.unit, 3);
    EXPECT_EQ(f.metrics, TTimeMetrics(22050));
    EXPECT_TRUE(AreRulerMetricsSound(f.metrics));
  }
  // The counterpart: sound values must replace the current ones, so rejecting everything would not
  // pass.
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

namespace
{
// Pointers, so that the loops below change the globals themselves. The order must match
// kDefaultKeys.
TTimeRulerFormat* const kDefaults[] = {&g_defWaveMainTimeRulerFormat, &g_defWaveAltTimeRulerFormat,
                                       &g_defMontageTimeRulerFormat};
char const* const kDefaultKeys[] = {"defWaveMainTimeRulerFormat", "defWaveAltTimeRulerFormat",
                                    "defMontageTimeRulerFormat"};
} // namespace

// The setting group "TimeRulerFormat": the three defaults start as clock rulers, come back from the
// group, stay as they are when a record is absent, and keep sound metrics against a damaged "tm".
TEST(TimeRulerFormat, DefaultsOfNewWindowsAsASettingGroup)
{
  for (TTimeRulerFormat const* f : kDefaults)
  {
    EXPECT_EQ(f->unit, ERulerClock);
    EXPECT_EQ(f->timeFormat, 961);
    EXPECT_EQ(f->metrics.m_sampleRate, 44100);
  }
  TTaggedInputStream empty(ETaggedMode, ECanThrow);
  // With no records in the stream, the globals must keep their values.
  ReadTimeRulerFormatSetting(empty);
  EXPECT_EQ(g_defMontageTimeRulerFormat, TTimeRulerFormat());

  // Rates of 8000, 16000 and 24000 with different units and offsets make swapped records visible.
  for (int i = 0; i < 3; ++i)
  {
    *kDefaults[i] = TTimeRulerFormat(8000 * (i + 1));
    kDefaults[i]->unit = ERulerSamples + i;
    kDefaults[i]->originOffset = 1000 * i;
  }
  TTimeRulerFormat const main = g_defWaveMainTimeRulerFormat, alt = g_defWaveAltTimeRulerFormat,
                         montage = g_defMontageTimeRulerFormat;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
    {
      // The caller opens the group; the write function puts its records into whichever group is
      // current.
      TTaggedOutputStream::TScopedGroup const group(out, "TimeRulerFormat");
      WriteTimeRulerFormatSetting(out);
    }
    QByteArray const bytes = out.GetAsByteArray();
    // Resetting first means that equality below can come only from the stream. The second mode
    // then writes what the first one read back.
    for (TTimeRulerFormat* f : kDefaults)
      *f = TTimeRulerFormat();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const group(in, "TimeRulerFormat");
    ASSERT_TRUE(group.Exists());
    ReadTimeRulerFormatSetting(in);
    EXPECT_EQ(g_defWaveMainTimeRulerFormat, main) << mode;
    EXPECT_EQ(g_defWaveAltTimeRulerFormat, alt) << mode;
    EXPECT_EQ(g_defMontageTimeRulerFormat, montage) << mode;
  }

  // One record with a rate of 0 and 0 beats per bar, the others absent.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    // Written at the top level, without the enclosing group, because the reader below opens none
    // either.
    TTaggedOutputStream::TScopedGroup format(out, kDefaultKeys[1], 0);
    out.SetValue(ERulerBars, "Uni");
    TTaggedOutputStream::TScopedGroup metrics(out, "tm", 0);
    out.SetValue(0.0, "sr");
    TTaggedOutputStream::TScopedGroup music(out, "tm", 0);
    out.SetValue(0, "bm");
  }
  QByteArray const stored = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  ReadTimeRulerFormatSetting(in);
  EXPECT_EQ(g_defWaveMainTimeRulerFormat, main);
  EXPECT_EQ(g_defMontageTimeRulerFormat, montage);
  EXPECT_EQ(g_defWaveAltTimeRulerFormat.unit, ERulerBars);
  // The rate stays 16000 despite the stored 0, while the unit of the same record is accepted.
  EXPECT_EQ(g_defWaveAltTimeRulerFormat.metrics.m_sampleRate, alt.metrics.m_sampleRate);
  EXPECT_EQ(g_defWaveAltTimeRulerFormat.metrics.m_music.m_beatsPerBar, alt.metrics.m_music.m_beatsPerBar);
  EXPECT_TRUE(AreRulerMetricsSound(g_defWaveAltTimeRulerFormat.metrics));
}

// Bars and beats texts against python3's arithmetic: bars and beats count from 1 for positions and
// from 0 for lengths, ticks of 480 per quarter note padded to three digits.
TEST(TimeRulerFormat, BarsTextsFollowTheMetricsArithmetic)
{
  struct TMeter
  {
    int rate;
    double tempo;
    int beats, unit;
  };
  // Tempo counts quarter notes whatever the beat unit. In 7/8 a beat has 480 * 4 / 8 = 240 ticks
  // and a bar 1680.
  TMeter const meters[] = {{44100, 120, 4, 4}, {48000, 90, 3, 4}, {96000, 140, 7, 8}};
  // Frame 100000 at 44100 and tempo 120 is 2176.87 ticks, rounded to 2177. In 4/4 that is one bar
  // of 1920 and 257 ticks: 2:1.257 as a position, 1:0.257 as a length.
  int64_t const frames[] = {0, 1, 22050, 88200, 100000, 1234567, 48000 * 61};
  QString script = QStringLiteral("import math\n");
  // Ticks round to the nearest; a beat holds 480 x 4 / beat unit of them.
  script += QStringLiteral("def t(f, sr, tp, bm, bw, base):\n"
                           "  per_beat = 480 * 4 // bw\n"
                           "  total = math.floor(f * tp / 60.0 / sr * 480 + 0.5)\n"
                           "  bar, rest = divmod(total, bm * per_beat)\n"
                           "  beat, ticks = divmod(rest, per_beat)\n"
                           "  print('%d:%d.%03d' % (bar + base, beat + base, ticks))\n");
  // Prints the position before the length for each frame; the comparison loop at the end consumes
  // the lines in this same order.
  for (TMeter const& m : meters)
    for (int64_t f : frames)
      for (int base : {1, 0})
        script += QStringLiteral("t(%1, %2, %3, %4, %5, %6)\n")
                      .arg(f)
                      .arg(m.rate)
                      .arg(m.tempo)
                      .arg(m.beats)
                      .arg(m.unit)
                      .arg(base);
  QProcess python;
  python.start("python3", {"-c", script});
  // Needs python3 on the path; a failed start or a run over 30 seconds stops the test here.
  ASSERT_TRUE(python.waitForFinished(30000));
  QStringList const expected =
      QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // 3 meters, 7 frames and 2 bases make 42 lines. A script that broke off early is caught here,
  // before expected is indexed.
  ASSERT_EQ(expected.size(), int(std::size(meters) * std::size(frames) * 2));
  int k = 0;
  for (TMeter const& m : meters)
    for (int64_t f : frames)
    {
      // Ticks per quarter are not set below, so the constructor's value has to be the script's
      // 480.
      TTimeRulerFormat bars(m.rate);
      bars.unit = ERulerBars;
      bars.timeFormat = 0x400008;
      bars.metrics.m_music.m_tempo = m.tempo;
      bars.metrics.m_music.m_beatsPerBar = m.beats;
      bars.metrics.m_music.m_beatUnit = m.unit;
      EXPECT_EQ(bars.PositionToString(f, false, 0), expected[k++]) << m.rate << " " << f;
      EXPECT_EQ(bars.LengthToString(f), expected[k++]) << m.rate << " " << f;
    }
}
