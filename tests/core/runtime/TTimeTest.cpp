/*
 * Checks that TTime and TTimeSpan turn calendar fields, file times, DOS words and stream data into
 * 64-bit seconds and back. Local time depends on the process-wide TZ variable, so a test that
 * needs a zone creates a ScopedTimeZone before its first conversion and keeps it alive until the
 * last one. Expected instants come from timegm, which ignores that zone and so gives an
 * independent reference. The later tests cover text forms, comparison, the zone offset, QDateTime
 * conversion and both kinds of stream.
 */
#include "core/runtime/TTime.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// Copies up to the terminating zero, which gives a type that compares by content with the u""
// literals.
std::u16string Text(TString<char16_t> const& s)
{
  return std::u16string(s.c_str());
}

// Sets TZ for the test's lifetime and puts back what was there. POSIX zone strings need no zone
// database, so the results do not depend on the machine.
class ScopedTimeZone
{
public:
  explicit ScopedTimeZone(char const* zone)
  {
    // The text returned by getenv may be overwritten or freed by setenv, so it is copied into
    // m_old before TZ changes.
    char const* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (old)
      m_old = old;
    setenv("TZ", zone, 1);
    // tzset makes the C library take up the new TZ now, since not every conversion function is
    // bound to read the variable again.
    tzset();
  }
  ~ScopedTimeZone()
  {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Tells an unset TZ from an empty one. Restoring an unset variable as "" would leave it defined.
  bool m_had = false;
  std::string m_old;
};

// POSIX offsets count westward, so CET-1 lies one hour east of UTC and EST5 five hours west. The
// rules after the comma give the Sundays on which daylight time starts and ends.
char const* const kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
char const* const kUsEast = "EST5EDT,M3.2.0,M11.1.0";

// Seconds since 1970 of a UTC calendar time.
int64_t Utc(int year, int month, int day, int hour, int minute, int second)
{
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever TZ says,
  // so this can be called while a ScopedTimeZone is active.
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return static_cast<int64_t>(timegm(&fields));
}

_FILETIME FileTimeOf(uint64_t value)
{
  // The low half comes first in _FILETIME; the cast drops the upper bits.
  return _FILETIME{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}

uint64_t FileTimeOfUtc(int64_t seconds)
{
  // File times count units of 100 ns, ten million to the second. Negative seconds work as long as
  // the sum stays positive, as it does for the dates around 1900 used below.
  return static_cast<uint64_t>(seconds * 10000000 + kFileTimeOf1970);
}

struct TLocalCase
{
  char const* zone;
  int year, month, day, hour, minute, second;
  int64_t utc; // the instant these local fields denote
};

class TimeInZone : public testing::TestWithParam<TLocalCase>
{
};
} // namespace

// Local fields become the instant of that zone at that date and come back unchanged; summer dates
// get the daylight offset. Midnight of 1970-01-01 is an ordinary time, not moved to 01:00.
TEST_P(TimeInZone, LocalFieldsRoundTrip)
{
  TLocalCase const& c = GetParam();
  ScopedTimeZone zone(c.zone);
  // The daylight flag -1 leaves it to the zone rules whether daylight time applies. Noon on
  // 2020-07-01 in Central Europe is thus 10:00 UTC and not 11:00.
  TTime time(c.year, c.month, c.day, c.hour, c.minute, c.second, -1);
  EXPECT_EQ(time.m_time, c.utc);

  tm fields;
  ASSERT_EQ(time.GetLocalTm(&fields), &fields);
  EXPECT_EQ(fields.tm_year + 1900, c.year);
  EXPECT_EQ(fields.tm_mon + 1, c.month);
  EXPECT_EQ(fields.tm_mday, c.day);
  EXPECT_EQ(fields.tm_hour, c.hour);
  EXPECT_EQ(fields.tm_min, c.minute);
  EXPECT_EQ(fields.tm_sec, c.second);

  // The same instant read from its UTC file time, and written as a local file time.
  _FILETIME const utc = FileTimeOf(FileTimeOfUtc(c.utc));
  // The flag has no influence when the source is a UTC file time: 0 and 1 give the same instant.
  EXPECT_EQ(TTime(utc, 0).m_time, c.utc);
  EXPECT_EQ(TTime(utc, 1).m_time, c.utc);
  _SYSTEMTIME const st{static_cast<uint16_t>(c.year),
                       static_cast<uint16_t>(c.month),
                       0,
                       static_cast<uint16_t>(c.day),
                       static_cast<uint16_t>(c.hour),
                       static_cast<uint16_t>(c.minute),
                       static_cast<uint16_t>(c.second),
                       0};
  _FILETIME local;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &local));
  // TFileTime holds the local clock reading, not the UTC instant. 12:34:56 in a Central European
  // summer gives the file time of 12:34:56, just as SystemTimeToFileTime does, which knows no
  // zone.
  EXPECT_EQ(TFileTime(time).Get64(), TFileTime(TTime(st, -1)).Get64());
  EXPECT_EQ(TFileTime(time).Get64(), (uint64_t(local.dwHighDateTime) << 32) | local.dwLowDateTime);
}

// The first two rows are local midnight of 1970 on either side of UTC, giving -3600 and 18000. A
// negative m_time is therefore a valid result and not a sign of failure.
INSTANTIATE_TEST_SUITE_P(
    TwoZones, TimeInZone,
    testing::Values(TLocalCase{kCentralEurope, 1970, 1, 1, 0, 0, 0, -3600},
                    TLocalCase{kUsEast, 1970, 1, 1, 0, 0, 0, 5 * 3600},
                    TLocalCase{kCentralEurope, 2020, 7, 1, 12, 34, 56, Utc(2020, 7, 1, 10, 34, 56)},
                    TLocalCase{kUsEast, 2020, 7, 1, 12, 34, 56, Utc(2020, 7, 1, 16, 34, 56)},
                    TLocalCase{kCentralEurope, 2021, 1, 15, 8, 0, 0, Utc(2021, 1, 15, 7, 0, 0)},
                    TLocalCase{kUsEast, 2021, 1, 15, 8, 0, 0, Utc(2021, 1, 15, 13, 0, 0)},
                    TLocalCase{kCentralEurope, 1999, 12, 31, 23, 59, 59, Utc(1999, 12, 31, 22, 59, 59)},
                    TLocalCase{"UTC0", 1970, 1, 1, 0, 0, 1, 1}));

TEST(TTime, MidnightOf1970DiffersFromOneOClock)
{
  for (char const* z : {kCentralEurope, kUsEast})
  {
    SCOPED_TRACE(z);
    ScopedTimeZone zone(z);
    EXPECT_EQ(TTime(1970, 1, 1, 1, 0, 0, 0).m_time - TTime(1970, 1, 1, 0, 0, 0, 0).m_time, 3600);
  }
}

TEST(TTime, CalendarFieldsAreClampedAndNormalised)
{
  ScopedTimeZone zone(kCentralEurope);
  // Month and day are clamped to 1..12 and 1..31 first, then mktime carries what is left over.
  // February 31st passes the clamp and becomes March 2nd in the leap year 2020. The hour is not
  // clamped: 25 becomes 01:00 of the next day, or 00:00 UTC.
  struct
  {
    int year, month, day, hour;
    int64_t utc;
  } const cases[] = {
      {2020, 13, 40, 10, Utc(2020, 12, 31, 9, 0, 0)}, // December 31st
      {2020, 0, 0, 10, Utc(2020, 1, 1, 9, 0, 0)},     // January 1st
      {2020, 2, 31, 10, Utc(2020, 3, 2, 9, 0, 0)},    // mktime carries the extra days
      {2020, 1, 1, 25, Utc(2020, 1, 2, 0, 0, 0)},     // and the extra hour
      {1800, 1, 1, 0, Utc(1899, 12, 31, 23, 0, 0)},   // the year is kept from 1900
      // A year parsed from a damaged search pattern (found by fuzzing): subtracting 1900 overflowed.
      {INT_MIN, 1, 1, 0, Utc(1899, 12, 31, 23, 0, 0)},
      // And the month: subtracting 1 overflowed.
      {2020, INT_MIN, 1, 0, Utc(2019, 12, 31, 23, 0, 0)},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour);
    EXPECT_EQ(TTime(c.year, c.month, c.day, c.hour, 0, 0, -1).m_time, c.utc);
  }
  // The caller's daylight flag is honoured: 12:00 standard time is 13:00 summer time.
  EXPECT_EQ(TTime(2020, 7, 1, 12, 0, 0, 0).m_time, Utc(2020, 7, 1, 11, 0, 0));
}

TEST(TTime, DosAndSystemTimeFields)
{
  ScopedTimeZone zone(kCentralEurope);
  // 20:37:44 on 2025-01-01: afternoon hours use the top five bits of the unsigned word.
  EXPECT_EQ(TTime(static_cast<short>(0x5A21), static_cast<short>(0xA4B6), -1).m_time,
            Utc(2025, 1, 1, 19, 37, 44));

  // Month 13 becomes 12 and day 0 becomes 1, while the weekday 3 and the 999 ms have no effect.
  _SYSTEMTIME st{2024, 13, 3, 0, 6, 7, 8, 999};
  EXPECT_EQ(TTime(st, -1).m_time, Utc(2024, 12, 1, 5, 7, 8));
  st.wMonth = 0;
  st.wDay = 32;
  EXPECT_EQ(TTime(st, -1).m_time, Utc(2024, 1, 31, 5, 7, 8));
  // A year before 1900 gives 0 here, whereas the constructor taking separate fields raises it to
  // 1900.
  st.wYear = 1899;
  EXPECT_EQ(TTime(st, -1).m_time, 0);
}

TEST(TTime, FileTimesBefore1900OrUnconvertibleGiveZero)
{
  ScopedTimeZone zone(kUsEast);
  EXPECT_EQ(TTime(FileTimeOf(0), -1).m_time, 0);
  EXPECT_EQ(TTime(FileTimeOf(FileTimeOfUtc(Utc(1899, 12, 31, 12, 0, 0))), -1).m_time, 0);
  // This is still 19:00 on January 1st in the zone in use, so the year is 1900 in local time as
  // well as in UTC.
  EXPECT_EQ(TTime(FileTimeOf(FileTimeOfUtc(Utc(1900, 1, 2, 0, 0, 0))), -1).m_time, Utc(1900, 1, 2, 0, 0, 0));
  // A zero time turns into file time 0 and not into the file time of 1970.
  EXPECT_EQ(TFileTime(TTime(FileTimeOf(0), -1)).Get64(), 0u);
}

TEST(TTime, TextForms)
{
  ScopedTimeZone zone(kCentralEurope);
  TTime time(2024, 3, 5, 6, 7, 8, -1);
  // In TTime formats a doubled percent sign yields nothing, whereas TTimeSpan below prints one for
  // it.
  EXPECT_EQ(Text(time.ToString("%Y-%m-%d %%")), u"2024-03-05 ");
  EXPECT_EQ(Text(time.ToString("%H:%M:%S%%%")), u"06:07:08");
  EXPECT_EQ(Text(time.ConvertToGmtString("%H:%M")), u"05:07");
  EXPECT_EQ(Text(time.ToString("")), u"");
  // Output that does not fit the 256-byte buffer gives an empty text.
  EXPECT_EQ(Text(time.ToString(std::string(300, 'x').c_str())), u"");
  // 255 characters and the terminating zero just fill the buffer.
  EXPECT_EQ(Text(time.ToString(std::string(255, 'x').c_str())), std::u16string(255, u'x'));
}

TEST(TTimeSpan, TextForms)
{
  // 93784 s are 86400 + 2 * 3600 + 3 * 60 + 4. Days are not padded, the other fields have two
  // digits. An unknown letter vanishes together with its percent sign, and so does a single
  // percent sign at the end. The last row exceeds the signed 32-bit range.
  struct
  {
    int64_t seconds;
    char const* format;
    char16_t const* expected;
  } const cases[] = {
      {93784, "%D days %H:%M:%S", u"1 days 02:03:04"},
      {93784, "100%%", u"100%"},
      {93784, "%Z", u""},
      {93784, "a%Zb", u"ab"},
      {59, "%M:%S%", u"00:59"},
      {59, "%S%x", u"59"},
      {0, "%D/%H/%M/%S", u"0/00/00/00"},
      {86400LL * 40000, "%D", u"40000"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Text(TTimeSpan(c.seconds).ToString(c.format)), c.expected);
  }
}

TEST(TimeValues, CompareUsesAll64Bits)
{
  // The low 32 bits of 1 << 32 are zero, so a comparison cut to 32 bits would call the two spans
  // equal.
  EXPECT_EQ(TTimeSpan::Compare(TTimeSpan(1LL << 32), TTimeSpan(0)), 1);
  EXPECT_EQ(TTimeSpan::Compare(TTimeSpan(0), TTimeSpan(1LL << 33)), -1);
  EXPECT_EQ(TTimeSpan::Compare(TTimeSpan(5), TTimeSpan(5)), 0);
  // With only the low halves compared, a would be 0 and b 1, and the order would be reversed.
  TTime a(FileTimeOf(FileTimeOfUtc(1LL << 33)), -1);
  TTime b(FileTimeOf(FileTimeOfUtc(1)), -1);
  EXPECT_EQ(TTime::Compare(a, b), 1);
  EXPECT_EQ(TTime::Compare(b, a), -1);
  EXPECT_EQ(TTime::Compare(a, a), 0);

  QDateTime const t = QDateTime::fromMSecsSinceEpoch(1234);
  EXPECT_EQ(Compare(t, t.addMSecs(1)), -1);
  EXPECT_EQ(Compare(t.addMSecs(1), t), 1);
  EXPECT_EQ(Compare(t, t), 0);
}

TEST(TimeValues, GmtOffsetIsTheStandardOffsetWhateverTheSeason)
{
  // The result counts whole hours west of UTC, with minutes cut toward zero: 5:30 east gives -5
  // and 9:45 west gives 9.
  struct
  {
    char const* zone;
    int hoursWest;
  } const cases[] = {{kCentralEurope, -1},
                     {kUsEast, 5},
                     {"UTC0", 0},
                     {"XYZ-5:30", -5},
                     {"XYZ9:45", 9},
                     // Southern summer in January: the standard offset comes from July.
                     {"AEST-10AEDT,M10.1.0,M4.1.0/3", -10}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(GetGmtOffset(), c.hoursWest);
  }
}

TEST(TimeValues, QDateTimeConversions)
{
  EXPECT_EQ(FileTimeFromQDateTime(QDateTime::fromMSecsSinceEpoch(0)), uint64_t(kFileTimeOf1970));
  // The last value lies about 200 years before 1970, so it is negative in milliseconds but still
  // after 1601, where file times begin.
  for (qint64 ms : {0LL, 1LL, 1600000000123LL, -86400000LL * 365 * 200 + 7})
  {
    SCOPED_TRACE(ms);
    QDateTime const t = QDateTime::fromMSecsSinceEpoch(ms);
    _FILETIME const ft = FileTimeOf(FileTimeFromQDateTime(t));
    EXPECT_EQ(FileTimeToQDateTime(&ft), t);
    EXPECT_EQ(FileTimeToQDateTime(&ft).toMSecsSinceEpoch(), ms);
  }
}

TEST(TimeValues, PlainStreamForms)
{
  for (EDataFormat format : {EBinaryFormat, ETextFormat})
  {
    SCOPED_TRACE(format);
    TOutputMemoryStream out(0, EAutoDeleteItems, ELittleEndian);
    TTime time(FileTimeOf(FileTimeOfUtc(1700000000)), -1);
    // Binary form is the 8-byte value. Text form is the bare decimal digits, with no terminator
    // counted in the position.
    time.Write64(out, format);
    if (format == ETextFormat)
      EXPECT_EQ(std::string(reinterpret_cast<char const*>(out.m_start), out.GetCurrentPosition()),
                "1700000000");
    else
      EXPECT_EQ(out.GetCurrentPosition(), 8u);
    TInputMemoryStream in(out.m_start, out.GetCurrentPosition(), ELittleEndian);
    TTime back(FileTimeOf(0), -1);
    back.Read64(in, format);
    EXPECT_EQ(back.m_time, 1700000000);

    TOutputMemoryStream spanOut(0, EAutoDeleteItems, ELittleEndian);
    // A negative value beyond 32 bits shows that both the sign and the upper half survive.
    TTimeSpan(-(1LL << 40)).Write64(spanOut, format);
    TInputMemoryStream spanIn(spanOut.m_start, spanOut.GetCurrentPosition(), ELittleEndian);
    TTimeSpan span;
    span.Read64(spanIn, format);
    EXPECT_EQ(span.m_span, -(1LL << 40));
  }
}

TEST(TimeValues, TaggedStreamsCarryTheValuesUnderTheirTags)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    TTaggedOutputStream out(mode, "Times", EAutoDeleteItems);
    TTime time(FileTimeOf(FileTimeOfUtc(1LL << 35)), -1);
    // The index becomes part of the XML name, "tim-2". The value is stored as plain seconds, so
    // the generic GetValue below reads it too; its 0LL default selects the 64-bit form.
    time.WriteState64(out, 0, "tim", 2);
    TTimeSpan(-93784).WriteState64(out, 0, "dur");
    QByteArray const bytes = out.GetAsByteArray();
    if (mode == EXmlMode)
    {
      EXPECT_TRUE(bytes.contains("\t<tim-2>34359738368</tim-2>\r\n"));
      EXPECT_TRUE(bytes.contains("\t<dur>-93784</dur>\r\n"));
    }

    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    EXPECT_EQ(in.GetValue(0LL, "tim", 2), 1LL << 35);
    // 7 differs from the stored value, so a restore that does nothing cannot pass.
    TTime back(FileTimeOf(FileTimeOfUtc(7)), -1);
    EXPECT_TRUE(back.RestoreState64(in, 0, "tim", 2));
    EXPECT_EQ(back.m_time, 1LL << 35);
    // An absent tag keeps the value and still reports success.
    EXPECT_TRUE(back.RestoreState64(in, 0, "tim", 3));
    EXPECT_EQ(back.m_time, 1LL << 35);
    TTimeSpan span(1);
    EXPECT_TRUE(span.RestoreState64(in, 0, "dur"));
    EXPECT_EQ(span.m_span, -93784);
  }
}
