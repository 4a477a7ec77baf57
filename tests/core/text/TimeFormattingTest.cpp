/*
 * Checks how a position in sample frames becomes text: clock fields, time code, sample counts, and
 * bars with beats and ticks. Tables of TTimeCase go through ExpectTimes, which calls TimeToString
 * for both character widths under the given TTimeMetrics. Further tests feed extreme values to
 * show that the text stays inside its buffer, compare the integer overload and the
 * string-returning wrappers, and check the drop-frame count by itself.
 */
#include "core/text/TimeFormatting.h"

#include "FormattingTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>

namespace
{
class TimeFormatting : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(TimeFormatting);

struct TTimeCase
{
  double position; // sample frames
  int format;
  int options;
  char const* expected;
};

void ExpectTimes(TTimeCase const* cases, size_t n, TTimeMetrics const& metrics)
{
  for (size_t i = 0; i < n; ++i)
  {
    TTimeCase const& c = cases[i];
    SCOPED_TRACE(testing::Message() << "position " << c.position << " format 0x" << std::hex << c.format
                                    << " options 0x" << c.options);
    ExpectBothWidths(
        [&](auto* out)
        {
          TimeToString(c.position, out, c.format, metrics, c.options);
          return -1;
        },
        c.expected);
  }
}

// Takes the case count from the array type, so a table can grow without a count to keep in step.
template<size_t N> void ExpectTimes(TTimeCase const (&cases)[N], TTimeMetrics const& metrics)
{
  ExpectTimes(cases, N, metrics);
}

// Turns seconds into positions, and must equal the sample rate of a default TTimeMetrics: 65.5 s
// is frame 2888550.
constexpr double kRate = 44100;

// The code sits in the format from bit 18 up, so code 1 is 0x40000 and code 15 fills bits 18 to
// 21.
int FrameRateCode(int code)
{
  return code << 18;
}
} // namespace

TEST_P(TimeFormatting, ClockFields)
{
  // 961 is 0x3C1: the cases show 0x40 for hours, 0x80 for minutes, 0x100 for seconds and 0x200 for
  // milliseconds. The last shown field takes the rounding, so 449, without milliseconds, turns 5.5
  // s into 6 s. Time of a field left out stays in the next smaller one, hence "65 s". The sign
  // comes from the position before rounding, which gives "-0 s".
  TTimeCase const cases[] = {
      {65.5 * kRate, 961, 0, "1 mn 5 s 500 ms"},
      {65.5 * kRate, 449, 0, "1 mn 6 s"},
      {0, 961, 0, "0 s"},
      {65.5 * kRate, 0x301, 0, "65 s 500 ms"},
      {3723.5 * kRate, 961, 0, "1 h 2 mn 3 s 500 ms"},
      {3600 * kRate, 961, 0, "1 h"},
      {90 * kRate, 0x81, 0, "1 mn"}, // without the seconds field the rest is not shown
      {90 * kRate, 0x181, 0, "1 mn 30 s"},
      {65.5 * kRate, 0x201, 0, "500 ms"}, // seconds taken out but not shown
      {-0.4, 961, 0, "-0 s"},
      {-65.5 * kRate, 961, 0, "-1 mn 5 s 500 ms"},
      {kRate, 961, 0x200, "+1 s"},
      {0, 961, 0x200, "0 s"},
  };
  ExpectTimes(cases, TTimeMetrics());
}

TEST_P(TimeFormatting, ClockRoundingAndCarry)
{
  // One millisecond is 44.1 sample frames and one microsecond 0.0441; the extra 0.01 keeps the sum
  // just above 234 us. In the last case 54 frames follow the full second: 1 ms takes 44.1 and
  // leaves 9.9, shown as 10.
  TTimeCase const cases[] = {
      // 999.6 ms rounds to 1000: carried into the seconds when they are shown.
      {0.9996 * kRate, 0x301, 0, "1 s"},
      {0.9996 * kRate, 0x201, 0, "1000 ms"},
      // Microseconds make the milliseconds truncate.
      {kRate + 44.1 + 0.0441 * 234 + 0.01, 0x701, 0, "1 s 1 ms 234 us"},
      // Samples field: whatever is left below the last time field.
      {kRate + 17, 0x105, 0, "1 s 17 smp"},
      {17, 0x105, 0, "17 smp"},
      {0, 0x105, 0, "0 s"},
      {kRate + 44 + 10, 0x305, 0, "1 s 1 ms 10 smp"},
  };
  ExpectTimes(cases, TTimeMetrics());
}

TEST_P(TimeFormatting, ClockLayouts)
{
  // Option 0x100000 shows the zero fields too and pads them, with spaces instead of zeros when
  // 0x4000 is added. In the colon form 65.5 s reads "1:06" while seconds are the last field, but
  // "1:05 500 ms" once milliseconds follow.
  double const t = 65.5 * kRate;
  TTimeCase const cases[] = {
      {t, 961, 0x100000, "00 h 01 mn 05 s 500 ms"},
      {0, 961, 0x100000, "00 h 00 mn 00 s 000 ms"},
      {t, 961, 0x104000, " 0 h  1 mn  5 s 500 ms"},
      {t, 961 | 0x20000, 0, "1mn 5s 500ms"},
      {5 * kRate, 961 | 0x20000, 0, "5 s"}, // one field: units keep their space
      {t, 0x4000181, 0, "1:06"},
      {t, 0x4000381, 0, "1:05 500 ms"},
      {5 * kRate, 0x4000181, 0, "05"},
      {65 * kRate, 0x2000181, 0, "1'05\""},
      {65 * kRate, 0x2000181, 0x40000, "1' 05\""},
      {65 * kRate, 0x42000181, 0, "1'05"},
  };
  ExpectTimes(cases, TTimeMetrics());
}

TEST_P(TimeFormatting, TimeCodeFieldsAndSeparators)
{
  double const hms = (3723 + 4 / 25.0) * kRate; // 1 h 2 mn 3 s 4 frames at 25 fps
  double const fiveFrames = 5 * kRate / 25;
  // Format bit 0x20000 drops leading zero fields but keeps those below the first one shown, so 60
  // s is "01:00.00". With 0x10000000 the hour goes into the minutes, 60 + 2 = 62, and stays there
  // even when 0x40 brings the hours field back.
  TTimeCase const cases[] = {
      {0, 0x2, 0, "00:00:00.00"},
      {hms, 0x2, 0, "01:02:03.04"},
      {-hms, 0x2, 0, "-01:02:03.04"},
      {hms, 0x2, 0x200, "+01:02:03.04"},
      {hms, 0x8002, 0, "01h 02mn 03s 04fr "},
      {(3 + 4 / 25.0) * kRate, 0x28002, 0, "03s 04fr "},
      {0, 0x28002, 0, "00s "},
      {fiveFrames, 0x20002, 0, ".05"},
      {60 * kRate, 0x20002, 0, "01:00.00"},
      {0, 0x20002, 0, "00"},
      {hms, 0x4002, 0, "1:2:3.4"},
      {hms, 0x8000002, 0, "01:02:03:04"},
      {hms, 0x10000002, 0, "62:03.04"},
      {hms, 0x10000042, 0, "00:62:03.04"},
      {hms, 0x20000002, 0, "01:02:03"},
      // Half a frame less a little rounds down, just over rounds up.
      {(4.49 / 25) * kRate, 0x2, 0, "00:00:00.04"},
      {(4.51 / 25) * kRate, 0x2, 0, "00:00:00.05"},
      {(24.6 / 25) * kRate, 0x2, 0, "00:00:01.00"},
  };
  ExpectTimes(cases, TTimeMetrics());
}

TEST_P(TimeFormatting, TimeCodeSubFramesAndFrameRates)
{
  double const frame = kRate / 25;
  // Quarter frames round over the whole position: 4.6 frames are 18.4 quarters, so 18, shown as
  // 04.2; 4.9 are 19.6, so 20, which carries to 05.0. Frames only multiplies out: 3723 s at 25 per
  // second plus 4 is 93079.
  TTimeCase const cases[] = {
      {3 * kRate + 4.5 * frame, 0x802, 0, "00:00:03.04.2"},
      {3 * kRate + 4.6 * frame, 0x802, 0, "00:00:03.04.2"},
      {3 * kRate + 4.9 * frame, 0x802, 0, "00:00:03.05.0"},
      {4.37 * frame, 0x1002, 0, "00:00:00.04.37"},
      {4.995 * frame, 0x1002, 0, "00:00:00.04.99"},
      {4.37 * frame, 0x5002, 0, "0:0:0.4.37"},
      {3 * kRate + 4.5 * frame, 0x8802, 0, "00h 00mn 03s 04fr 2qf"},
      {4.37 * frame, 0x9002, 0, "00h 00mn 00s 04fr 37hf"},
      {1.5 * kRate, 0x2 | FrameRateCode(1), 0, "00:00:01.12"},
      {1.5 * kRate, 0x2 | FrameRateCode(4), 0, "00:00:01.15"},
      {1.5 * kRate, 0x2 | FrameRateCode(5), 0, "00:00:01.37"},
      {1.5 * kRate, 0x2 | FrameRateCode(6), 0, "00:00:01.500"},
      {1.5 * kRate, 0x2 | FrameRateCode(8), 0, "00:00:01.0"},
      // Code 7: frames of 40 samples at 44100 Hz, so four frame digits.
      {1.5 * kRate, 0x2 | FrameRateCode(7), 0, "00:00:01.0551"},
      // Frames only: the whole position as one frame count.
      {3600 * kRate, 0x1000002 | FrameRateCode(2), 0, "90000"},
      {(3723 + 4 / 25.0) * kRate, 0x1000002, 0, "93079"},
  };
  ExpectTimes(cases, TTimeMetrics());

  // The frame of code 7 grows with the sample rate, 40, 80, then 160 samples. Both higher rates
  // thus give 1200 frames per second, and half a second is frame 600.
  TTimeMetrics hiRate(96000);
  TTimeCase const hiRateCases[] = {
      {48000, 0x2 | FrameRateCode(7), 0, "00:00:00.0600"}, // 96000 / 80 frames per second
  };
  ExpectTimes(hiRateCases, hiRate);
  TTimeMetrics veryHiRate(192000);
  TTimeCase const veryHiRateCases[] = {
      {96000, 0x2 | FrameRateCode(7), 0, "00:00:00.0600"}, // 192000 / 160
  };
  ExpectTimes(veryHiRateCases, veryHiRate);

  TTimeMetrics thirty;
  thirty.m_framesPerSecond = 30;
  TTimeCase const metricsRate[] = {
      {1.5 * kRate, 0x2, 0, "00:00:01.15"},
      {1.5 * kRate, 0x2 | FrameRateCode(12), 0, "00:00:01.15"},
  };
  ExpectTimes(metricsRate, thirty);

  TTimeMetrics noRate;
  noRate.m_framesPerSecond = 0; // taken as 25
  // Half a second at 25 is 12.5 frames and shows as 12: an exact half does not round up here.
  TTimeCase const noRateCases[] = {{1.5 * kRate, 0x2, 0, "00:00:01.12"}};
  ExpectTimes(noRateCases, noRate);
}

TEST_P(TimeFormatting, DropFrameTimeCodeAt2997)
{
  int const format = 0x2 | FrameRateCode(3);
  double const frame = 48000 / 29.97;
  TTimeMetrics drop(48000);
  drop.m_options = TTimeMetrics::EDropFrame2997;
  // Drop-frame counting skips the numbers 00 and 01 at the start of each minute except every
  // tenth, so frame 1800 is called 00:01:00.02. Ten minutes hold 1800 + 9 * 1798 = 17982 frames
  // and end on an even 00:10:00.00.
  TTimeCase const dropCases[] = {
      {1799 * frame, format, 0, "00:00:59.29"},   {1800 * frame, format, 0, "00:01:00.02"},
      {17982 * frame, format, 0, "00:10:00.00"},  {19782 * frame, format, 0, "00:11:00.02"},
      {107892 * frame, format, 0, "01:00:00.00"},
  };
  ExpectTimes(dropCases, drop);

  // Without drop-frame counting: 30 frames per nominal second over a time scaled by 0.999.
  TTimeMetrics plain(48000);
  // Frame 17982 lies at 600 s; scaled by 0.999 that is 599.4 s, so 9 mn 59 s and 0.4 * 30 = 12
  // frames.
  TTimeCase const plainCases[] = {
      {1800 * frame, format, 0, "00:01:00.00"},
      {17982 * frame, format, 0, "00:09:59.12"},
  };
  ExpectTimes(plainCases, plain);
}

TEST_P(TimeFormatting, SamplesBarsAndEmptyForms)
{
  // Sample counts round halves away from zero. Bit 0x400000 numbers bars and beats from 1 instead
  // of 0. With the default metrics a bar lasts 2 s, so 2.75 s is one bar, one beat of 0.5 s and
  // half a beat, 240 of 480 ticks.
  TTimeCase const cases[] = {
      {1234567, 0x4, 0, "1234567"},
      {1234567, 0x4, 0x100, "1 234 567"},
      {1234567, 0x8004, 0x100, "1 234 567 smp"},
      {0.5, 0x4, 0, "1"},
      {-2.5, 0x4, 0, "-3"},
      {0, 0x4, 0x200, "0"},
      {5, 0x4, 0x200, "+5"},
      {0, 0x400008, 0, "1:1.000"},
      {0, 0x8, 0, "0:0.000"},
      {88200, 0x400008, 0, "2:1.000"},
      {2.75 * kRate, 0x8, 0, "1:1.240"},
      {-2.75 * kRate, 0x8, 0, "-1:1.240"},
      {2.75 * kRate, 0x8, 0x200, "+1:1.240"},
      {-0.4, 0x8, 0, "0:0.000"}, // rounds to frame 0: no sign
      {0, 0x8, 0x4000, "0:0.  0"},
      {65.5 * kRate, 0x40, 0, ""},
      {65.5 * kRate, 0, 0, ""},
  };
  ExpectTimes(cases, TTimeMetrics());

  // Tick digits follow the ticks per beat.
  TTimeMetrics eighths;
  // 24 ticks per quarter make 12 per eighth, so the highest tick is 11 and needs two digits; the 2
  // ticks of the coarse case need one.
  eighths.m_music.m_ticksPerQuarter = 24;
  eighths.m_music.m_beatUnit = 8; // 12 ticks per beat
  TTimeCase const eighthCases[] = {{0, 0x8, 0, "0:0.00"}};
  ExpectTimes(eighthCases, eighths);
  TTimeMetrics coarse;
  coarse.m_music.m_ticksPerQuarter = 2; // 2 ticks per beat
  TTimeCase const coarseCases[] = {{2.75 * kRate, 0x8, 0, "1:1.1"}};
  ExpectTimes(coarseCases, coarse);
}

TEST_P(TimeFormatting, SampleRateOfNothingMeans44100)
{
  TTimeMetrics zero;
  zero.m_sampleRate = 0;
  TTimeMetrics fraction;
  fraction.m_sampleRate = 44100.9; // truncated
  // The result tells truncation apart: dividing by 44100.9 would give about 65.4987 s and show 499
  // ms.
  TTimeCase const cases[] = {{65.5 * kRate, 961, 0, "1 mn 5 s 500 ms"}};
  ExpectTimes(cases, zero);
  ExpectTimes(cases, fraction);
}

TEST_P(TimeFormatting, AbsurdPositionsStayWithinTheBuffer)
{
  double const values[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 9.2e18};
  int const formats[] = {0x7C5, 0x1802 | 0x8000, 0x1000002, 0x8004, 0x400008, 0x2 | FrameRateCode(3)};
  TTimeMetrics drop;
  drop.m_options = TTimeMetrics::EDropFrame2997;
  for (double v : values)
    for (int f : formats)
    {
      // The text with its NUL must fit in 64 units. The 16 behind them are a guard, and the first
      // must still hold 'x' after the call.
      char narrow[64 + 16];
      std::fill(narrow, narrow + sizeof narrow, 'x');
      TimeToString(v, narrow, f, drop, 0x100000 | 0x200);
      EXPECT_LT(std::char_traits<char>::length(narrow), 64u) << v << " " << f;
      EXPECT_EQ(narrow[64], 'x');
    }
}

// Metrics as a damaged file may hold them: the frames-only count of each part saturated toward the
// same end, and their sum overflowed (found by fuzzing).
TEST_P(TimeFormatting, AbsurdMetricsStayWithinTheBuffer)
{
  TTimeMetrics absurd;
  absurd.m_sampleRate = -5.486124068793689e+303;
  absurd.m_framesPerSecond = -6.924462104297021e+274;
  TTimeMetrics huge;
  huge.m_sampleRate = 1e-300;
  huge.m_framesPerSecond = 1e300;
  int const formats[] = {-0x62fffd41, 0x1000002, 0x1000002 | FrameRateCode(15)};
  for (TTimeMetrics const* metrics : {&absurd, &huge})
    for (int f : formats)
      for (double v : {-4294967296.0, -2.315841784746455e+77, 4294967296.0})
      {
        char narrow[64 + 16];
        std::fill(narrow, narrow + sizeof narrow, 'x');
        TimeToString(v, narrow, f, *metrics, -0x62626263);
        EXPECT_LT(std::char_traits<char>::length(narrow), 64u) << v << " " << f;
        EXPECT_EQ(narrow[64], 'x');
        TimeToString(static_cast<long long>(v), narrow, f, *metrics, 0);
        EXPECT_EQ(narrow[64], 'x');
      }
}

TEST_P(TimeFormatting, IntegerPositionsAndWrappers)
{
  TTimeMetrics const m;
  char narrow[64];
  TimeToString(88200LL, narrow, 961, m, 0);
  EXPECT_STREQ(narrow, "2 s");
  char16_t wide[64];
  TimeToString(88200LL, wide, 0x400008, m, 0);
  EXPECT_TRUE(std::u16string(wide) == u"2:1.000");

  EXPECT_STREQ(AStringFromTime(2888550LL, 961, m, 0).c_str(), "1 mn 5 s 500 ms");
  EXPECT_STREQ(AStringFromTime(-0.4, 961, m, 0).c_str(), "-0 s");
  EXPECT_TRUE(std::u16string(WStringFromTime(1234567LL, 0x8004, m, 0x100).c_str()) == u"1 234 567 smp");
  EXPECT_TRUE(std::u16string(WStringFromTime(0.0, 0x2, m, 0).c_str()) == u"00:00:00.00");
  EXPECT_EQ(QStringFromTime(2888550LL, 449, m, 0), QString("1 mn 6 s"));
  EXPECT_EQ(QStringFromTime(0.0, 0x400008, m, 0), QString("1:1.000"));
}

TEST(DropFrameTable, DroppedFrameNumbersBeforeAnIndex)
{
  struct
  {
    int index;
    int dropped;
  } const cases[] = {
      {-5, 0},     {0, 0},      {1799, 0},   {1800, 2},   {3597, 2},     {3598, 4},       {16183, 16},
      {16184, 18}, {17982, 18}, {19781, 18}, {19782, 20}, {107892, 108}, {2592000, 2594}, {INT_MAX, 2594},
  };
  for (auto const& c : cases)
    EXPECT_EQ(GetExtraFrames2997(c.index), c.dropped) << c.index;
}
