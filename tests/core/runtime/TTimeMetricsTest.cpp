/*
 * Checks that TTimeMetrics converts between frames and time, compares field by field and survives
 * a trip through a tagged stream, then checks the music, note and frame helpers next to it. The
 * persistence tests write a section with WriteState or by hand, follow it with a value at the
 * root, and read both back, so a reader left inside the section is noticed. They run once for the
 * tagged mode and once for XML. The remaining tests are plain tables of inputs and results, many
 * of them placed on a rounding edge.
 */
#include "core/runtime/TTimeMetrics.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
// No field here equals its default: 48000 against 44100, 29.97 against 25, a set option against 0,
// and so on. A field that is lost while copying, writing or reading therefore shows up as a
// difference.
TTimeMetrics UnusualMetrics()
{
  TTimeMetrics m(48000);
  m.m_framesPerSecond = 29.97;
  m.m_options = TTimeMetrics::EDropFrame2997;
  m.m_music.m_tempo = 97.5;
  m.m_music.m_ticksPerQuarter = 960;
  m.m_music.m_beatsPerBar = 7;
  m.m_music.m_beatUnit = 8;
  return m;
}

class TimeMetricsPersistence : public ::testing::TestWithParam<EStreamMode>
{
protected:
  // Writes the metrics under "tmx", then an int "after" at the root.
  QByteArray Write(void (*fill)(TTaggedOutputStream&))
  {
    // The fill callback is a plain function pointer, so the lambdas passed in cannot capture
    // anything. It has to leave the stream at the root group, because "after" is written wherever
    // the stream then stands.
    TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
    fill(out);
    out.SetValue(1234, "after", 0);
    return out.GetAsByteArray();
  }
};
INSTANTIATE_TEST_SUITE_P(Modes, TimeMetricsPersistence, ::testing::Values(ETaggedMode, EXmlMode));
} // namespace

TEST(TimeMetrics, DefaultsAndConversions)
{
  TTimeMetrics const m;
  EXPECT_EQ(m.m_sampleRate, 44100.0);
  EXPECT_EQ(m.m_framesPerSecond, 25.0);
  EXPECT_EQ(m.m_options, 0);
  EXPECT_EQ(m.m_music.m_tempo, 120.0);
  EXPECT_EQ(m.m_music.m_ticksPerQuarter, 480);
  EXPECT_EQ(m.m_music.m_beatsPerBar, 4);
  EXPECT_EQ(m.m_music.m_beatUnit, 4);

  EXPECT_EQ(m.FramesToSec(441000), 10);
  EXPECT_EQ(m.FramesToMin(5292000), 2);
  EXPECT_EQ(m.FramesToMin(158760000), 60); // total minutes, not minutes of the hour
  EXPECT_EQ(m.FramesToHours(158760000), 1);
  // One frame short of an hour still gives 0, so hours are cut off and not rounded.
  EXPECT_EQ(m.FramesToHours(158759999), 0);
  EXPECT_EQ(m.FramesToMs(22050), 500);
  // Milliseconds are rounded to the nearest: 22 frames are 0.499 ms and give 0, 23 frames are
  // 0.522 ms and give 1.
  EXPECT_EQ(m.FramesToMs(22), 0);
  EXPECT_EQ(m.FramesToMs(23), 1);
  EXPECT_EQ(m.FramesToMs(-22050), -500);
  // Seconds are cut toward zero. This is -1.00002 s, which a floor would turn into -2.
  EXPECT_EQ(m.FramesToSec(-44101), -1);
  EXPECT_EQ(m.MsToFrames(1000), 44100);
  EXPECT_EQ(m.MsToFrames(-1), -44);
  EXPECT_EQ(m.SecToFrames(2), 88200);

  // A fractional rate separates the two conversions. SecToFrames gives 2 * 44100 = 88200, without
  // the fraction of the rate, while MsToFrames keeps it: 2 * 44100.5 = 88201.
  TTimeMetrics odd;
  odd.m_sampleRate = 44100.5;
  EXPECT_EQ(odd.SecToFrames(2), 88200);
  EXPECT_EQ(odd.MsToFrames(2000), 88201);

  EXPECT_EQ(TTimeMetrics(48000).m_sampleRate, 48000.0);
  EXPECT_EQ(TTimeMetrics(48000).m_framesPerSecond, 25.0);
}

TEST(TimeMetrics, EqualityCoversEveryField)
{
  TTimeMetrics const base = UnusualMetrics();
  TTimeMetrics copy(base);
  EXPECT_TRUE(copy == base);
  TTimeMetrics assigned;
  assigned = base;
  EXPECT_TRUE(assigned == base);

  // Each entry alters a single field to a value that differs from UnusualMetrics, or the
  // inequality below could not hold. A field added to the comparison needs its own entry here to
  // be covered.
  void (*const changes[])(TTimeMetrics&) = {
      [](TTimeMetrics& m) { m.m_sampleRate += 1; },
      [](TTimeMetrics& m) { m.m_framesPerSecond = 30; },
      [](TTimeMetrics& m) { m.m_options = 0; },
      [](TTimeMetrics& m) { m.m_music.m_tempo = 98; },
      [](TTimeMetrics& m) { m.m_music.m_ticksPerQuarter = 480; },
      [](TTimeMetrics& m) { m.m_music.m_beatsPerBar = 3; },
      [](TTimeMetrics& m) { m.m_music.m_beatUnit = 4; },
  };
  for (auto change : changes)
  {
    // A fresh copy each round keeps earlier changes from hiding a field that the comparison
    // ignores.
    TTimeMetrics other = base;
    change(other);
    EXPECT_FALSE(other == base);
    EXPECT_TRUE(other != base);
  }
}

TEST_P(TimeMetricsPersistence, WrittenMetricsReadBackEqual)
{
  QByteArray const bytes =
      Write([](TTaggedOutputStream& out) { UnusualMetrics().WriteState(out, 0, "tmx", 2); });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTimeMetrics read;
  ASSERT_TRUE(read.RestoreState(in, 0, "tmx", 2));
  EXPECT_TRUE(read == UnusualMetrics());
  // The reader is back where it was: the value after the section is found at the root.
  EXPECT_EQ(in.GetValue(0, "after", 0), 1234);
}

TEST_P(TimeMetricsPersistence, MissingSectionChangesNothing)
{
  QByteArray const bytes =
      Write([](TTaggedOutputStream& out) { UnusualMetrics().WriteState(out, 0, "tmx", 0); });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTimeMetrics read = UnusualMetrics();
  // 8000 is neither the default 44100 nor the written 48000, so both a reset and a partial read
  // would be seen.
  read.m_sampleRate = 8000;
  EXPECT_FALSE(read.RestoreState(in, 0, "other", 0));
  // The tag exists but only with index 0, so tag and index must both match.
  EXPECT_FALSE(read.RestoreState(in, 0, "tmx", 1));
  EXPECT_EQ(read.m_sampleRate, 8000.0);
  EXPECT_EQ(in.GetValue(0, "after", 0), 1234);
}

TEST_P(TimeMetricsPersistence, AbsentValuesTakeTheReaderDefaults)
{
  // A section from an older writer: only a sample rate, no frame rate, options or music.
  QByteArray const bytes = Write(
      [](TTaggedOutputStream& out)
      {
        // MoveDown changes the current group, so it is saved and put back by hand. XML mode must
        // also close its open section before anything else is written.
        int const saved = out.m_currentGroup;
        out.MoveDown("tmx", 0);
        out.SetValue(48000.0, "sr", 0);
        out.m_currentGroup = saved;
        if (out.m_mode == EXmlMode)
          out.ExitXmlSection();
      });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTimeMetrics read = UnusualMetrics();
  // 24 is not the written rate, the constructor's 25 or the fallback of 30, so the 30 checked
  // below can only come from RestoreState.
  read.m_framesPerSecond = 24;
  ASSERT_TRUE(read.RestoreState(in, 0, "tmx", 0));
  EXPECT_EQ(read.m_sampleRate, 48000.0);
  // Sections without "fs" have always been read at 30 frames per second.
  EXPECT_EQ(read.m_framesPerSecond, 30.0);
  // Options and music keep the values they had.
  EXPECT_EQ(read.m_options, UnusualMetrics().m_options);
  EXPECT_TRUE(read.m_music == UnusualMetrics().m_music);
  EXPECT_EQ(in.GetValue(0, "after", 0), 1234);
}

TEST_P(TimeMetricsPersistence, EmptySectionRestoresTheDefaultSampleRate)
{
  QByteArray const bytes = Write(
      [](TTaggedOutputStream& out)
      {
        int const saved = out.m_currentGroup;
        out.MoveDown("tmx", 0);
        // The section exists but holds no known tag. Restoring thus succeeds, and the rate falls
        // back to 44100 instead of keeping the reader's 96000.
        out.SetValue(5, "unrelated", 0);
        out.m_currentGroup = saved;
        if (out.m_mode == EXmlMode)
          out.ExitXmlSection();
      });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTimeMetrics read(96000);
  ASSERT_TRUE(read.RestoreState(in, 0, "tmx", 0));
  EXPECT_EQ(read.m_sampleRate, 44100.0);
}

TEST(MusicMetrics, BarsBeatsTicksAndSeconds)
{
  TMusicMetrics const m;
  EXPECT_DOUBLE_EQ(m.GetTicksPerBeat(), 480.0);
  // At tempo 120 a beat lasts 0.5 s, so a bar of four takes 2 s. One beat and 240 of 480 ticks
  // take 0.5 + 0.25 s.
  EXPECT_DOUBLE_EQ(m.BarsToSeconds(1, 0, 0), 2.0);
  EXPECT_DOUBLE_EQ(m.BarsToSeconds(0, 1, 240), 0.75);
  // The tempo argument replaces the stored 120: four beats at 60 last 4 s.
  EXPECT_DOUBLE_EQ(m.TempoToTime(60, 1, 0, 0), 4.0);
  EXPECT_DOUBLE_EQ(m.TimeToTempo(60, 1, 0, 0), 4.0);

  int bars = -1, beats = -1, ticks = -1;
  // 2.75 s are 5.5 beats: one bar, one beat and half a beat, or 240 ticks. The ticks are also the
  // return value, so any of the pointers may be null.
  EXPECT_EQ(m.TimeToBars(2.75, &bars, &beats, &ticks), 240);
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(beats, 1);
  EXPECT_EQ(ticks, 240);
  EXPECT_EQ(m.TimeToBars(2.75, nullptr, nullptr, nullptr), 240);
  EXPECT_EQ(m.TimeToBars(0, &bars, &beats, nullptr), 0);
  EXPECT_EQ(bars, 0);
  EXPECT_EQ(beats, 0);

  // 6/8: a beat is an eighth (240 ticks), a bar six of them.
  TMusicMetrics sixEight;
  sixEight.m_beatsPerBar = 6;
  sixEight.m_beatUnit = 8;
  EXPECT_DOUBLE_EQ(sixEight.GetTicksPerBeat(), 240.0);
  // The tempo counts quarters even when the beat is an eighth. An eighth lasts 0.25 s, a bar 1.5
  // s, and the extra 0.0625 s below is a quarter of an eighth, or 60 ticks.
  EXPECT_DOUBLE_EQ(sixEight.BarsToSeconds(1, 0, 0), 1.5);
  EXPECT_EQ(sixEight.TimeToBars(1.5 + 0.25 + 0.0625, &bars, &beats, &ticks), 60);
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(beats, 1);
}

TEST(Notes, NotesToFrequencies)
{
  EXPECT_DOUBLE_EQ(NoteToFrequency(69, 0, 440.0), 440.0);
  EXPECT_DOUBLE_EQ(NoteToFrequency(81, 0, 440.0), 880.0);
  EXPECT_DOUBLE_EQ(NoteToFrequency(57, 0, 440.0), 220.0);
  EXPECT_NEAR(NoteToFrequency(69, 50, 440.0), 452.893, 0.001);
  EXPECT_NEAR(NoteToFrequency(60, 0, 440.0), 261.626, 0.001);
  // The step and octave form counts octaves from -2, so the note is (octave + 2) * 12 + step: (3 +
  // 2) * 12 + 9 = 69.
  EXPECT_DOUBLE_EQ(NoteToFrequency(9, 3, 0, 440.0), 440.0);
  EXPECT_DOUBLE_EQ(NoteToFrequency(9, 4, 0, 440.0), 880.0);
  EXPECT_NEAR(NoteToFrequency(0, 3, 0, 440.0), 261.626, 0.001);
  EXPECT_DOUBLE_EQ(NoteToFrequency(69, 0, 432.0), 432.0);
}

TEST(Notes, FrequenciesToNotes)
{
  // Cents run from -49 to 50. A ratio of 1.0299 is 51 cents above A, which is reported as the next
  // note, 70, with -49.
  struct
  {
    double frequency;
    int step, octave, cents, note;
  } const cases[] = {
      {440.0, 9, 3, 0, 69},
      {880.0, 9, 4, 0, 81},
      {0.0, 9, 3, 0, 69}, // no frequency counts as the reference
      {-5.0, 9, 3, 0, 69},
      {440.0 * 1.0293022366434921, 9, 3, 50, 69}, // exactly +50 cents stays on A
      {440.0 * 1.0289046, 9, 3, 49, 69},
      {440.0 * 1.0299, 10, 3, -49, 70},
      {440.0 / 1.0293022366434921, 8, 3, 50, 68}, // -50 cents: G# +50
      {261.6255653, 0, 3, 0, 60},
      {27.5, 9, -1, 0, 21},
      {8.1757989, 0, -2, 0, 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.frequency);
    int step = -1, octave = -1, cents = -1, note = -1, cents2 = -1;
    FrequencyToNote(c.frequency, &step, &octave, &cents, 440.0);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(octave, c.octave);
    EXPECT_EQ(cents, c.cents);
    FrequencyToNote(c.frequency, &note, &cents2, 440.0);
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(cents2, c.cents);
  }
  int note = -1;
  FrequencyToNote(440.0, &note, nullptr, 440.0);
  EXPECT_EQ(note, 69);
  int cents = -1;
  // Outputs that are not wanted may be null in both forms. 446 Hz lies 23.4 cents above A.
  FrequencyToNote(446.0, nullptr, nullptr, &cents, 440.0);
  EXPECT_EQ(cents, 23);
}

TEST(FrameConversions, AtAnIntegerRate)
{
  EXPECT_EQ(FramesFromMilliseconds(1500, 44100), 66150);
  EXPECT_EQ(FramesFromMilliseconds(1, 44100), 44);
  EXPECT_EQ(FramesFromMilliseconds(-1, 44100), -44);
  EXPECT_EQ(FramesFromMilliseconds(3, 44100), 132);
  EXPECT_EQ(FramesFromSeconds(3, 48000), 144000);
  // The result does not fit into 32 bits, so the product has to be formed in 64.
  EXPECT_EQ(FramesFromSeconds(100000, 192000), 19200000000LL);
  EXPECT_DOUBLE_EQ(FramesToSeconds(22050, 44100), 0.5);
  EXPECT_DOUBLE_EQ(FramesToMilliseconds(441, 44100), 10.0);
  // 999.98 ms gives 999: this helper cuts off, unlike TTimeMetrics::FramesToMs, which rounds.
  EXPECT_EQ(MillisecondsFromFrames32(44099, 44100), 999);
  EXPECT_EQ(MillisecondsFromFrames32(44100, 44100), 1000);
}
