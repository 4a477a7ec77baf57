/*
 * Converts between seconds since 1970, local calendar fields, file times and text. Constructors
 * from calendar fields go through mktime, which applies the zone's rules, while file times are
 * converted by arithmetic on 100-ns ticks. Formatting takes the way back through the C library's
 * calendar functions, and both value classes share the same integer reader and writer. A
 * conversion that fails leaves 0 or an empty string and reports no error.
 */
#include "core/runtime/TTime.h"

#include "core/files/CStringRoutines.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TString.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int kTextCapacity = 256;

// Rounds toward minus infinity where plain division truncates toward zero. One tick before 1970,
// -1 / 10000000, gives second -1 instead of 0, so the seconds on both sides of 1970 are equally
// long.
int64_t FloorDiv(int64_t a, int64_t b)
{
  int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0))
    --q;
  return q;
}

uint64_t FileTimeValue(_FILETIME const& t)
{
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

void SetFileTimeValue(_FILETIME& t, uint64_t value)
{
  t.dwLowDateTime = static_cast<uint32_t>(value);
  t.dwHighDateTime = static_cast<uint32_t>(value >> 32);
}

// Converts to the ranges of tm: months from 0 and years from 1900, so month 13 becomes 11 and year
// 1850 becomes 0. Day 31 passes for every month; mktime then carries 31 April over to 1 May.
tm CalendarFields(int year, int month, int day, int hour, int minute, int second, int isdst)
{
  tm fields{};
  fields.tm_mday = std::min(std::max(day, 1), 31);
  // Compared before subtracting: a year or month read from a damaged text may be near INT_MIN.
  fields.tm_mon = month > 1 ? std::min(month - 1, 11) : 0;
  fields.tm_year = year > 1900 ? year - 1900 : 0;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = isdst;
  return fields;
}

TString<char16_t> Formatted(char const* format, tm const* fields)
{
  if (!fields || !format)
    return TString<char16_t>();
  char text[kTextCapacity];
  // strftime returns 0 both when the text does not fit and when it is really empty. The buffer's
  // content is unspecified in the first case, so it is not read.
  size_t const n = std::strftime(text, sizeof text, format, fields);
  if (n == 0)
    return TString<char16_t>();
  return TString<char16_t>(text);
}

void WriteInt64(TOutputStream& stream, EDataFormat format, int64_t value)
{
  if (format == ETextFormat)
  {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    stream.WriteXML(nullptr, 0, text, 0);
  }
  else
  {
    stream.Write(static_cast<long long>(value));
  }
}

int64_t ReadInt64(TInputStream& stream, EDataFormat format)
{
  if (format == ETextFormat)
  {
    TString<char> text;
    stream.ReadString(text);
    return _atoi64(text.c_str());
  }
  long long value = 0;
  stream.Read(&value, 1);
  return value;
}

// Needs nothing but operator<, so it serves QDateTime as well as integers, and it cannot overflow
// as a subtraction could.
template<class V> int CompareValues(V a, V b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

// TTime

TTime::TTime() : m_time(static_cast<int64_t>(time(nullptr))) {}

TTime::TTime(int year, int month, int day, int hour, int minute, int second, int isdst) : m_time(0)
{
  // Local midnight of 1970-01-01 is an ordinary time: its value depends on the zone (-3600 one hour
  // east of UTC), and substituting another hour would be right in one zone only.
  tm fields = CalendarFields(year, month, day, hour, minute, second, isdst);
  FromLocalFields(fields);
}

TTime::TTime(short dosDate, short dosTime, int isdst) : m_time(0)
{
  // Taken as unsigned first: from 2044 on the date word has its top bit set, and a negative short
  // would spread its sign into the shifted year.
  unsigned const date = static_cast<unsigned short>(dosDate);
  unsigned const time = static_cast<unsigned short>(dosTime);
  tm fields{};
  fields.tm_sec = static_cast<int>(2 * (time & 0x1F));
  fields.tm_min = static_cast<int>((time >> 5) & 0x3F);
  fields.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  fields.tm_mday = static_cast<int>(date & 0x1F);
  // The word 0x5021 holds day 1, month 1 and year 40, which is 1 January 2020. A month field of 0
  // becomes -1, which mktime carries back to December of the year before.
  fields.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  fields.tm_year = static_cast<int>(80 + (date >> 9));
  fields.tm_isdst = isdst;
  FromLocalFields(fields);
}

TTime::TTime(_SYSTEMTIME const& st, int isdst) : m_time(0)
{
  if (st.wYear < 1900)
    return;
  tm fields = CalendarFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, isdst);
  FromLocalFields(fields);
}

TTime::TTime(_FILETIME const& fileTime, int) : m_time(0)
{
  // The local fields only decide whether the date is representable; the value comes from the
  // instant itself, so that the hour repeated when daylight time ends is not taken twice.
  _FILETIME local;
  _SYSTEMTIME fields;
  if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &fields) ||
      fields.wYear < 1900)
    return;
  int64_t const ticks = static_cast<int64_t>(FileTimeValue(fileTime)) - kFileTimeOf1970;
  m_time = FloorDiv(ticks, kTicksPerSecond);
}

// Changes the caller's fields as well, since mktime normalises them in place. A failed conversion
// is stored as 0, the value that also means no time.
void TTime::FromLocalFields(tm& fields)
{
  // -1 is also a valid result (one second before 1970 UTC); mktime sets the day of week only
  // when it succeeds.
  fields.tm_wday = -1;
  time_t const value = mktime(&fields);
  m_time = value == static_cast<time_t>(-1) && fields.tm_wday == -1 ? 0 : static_cast<int64_t>(value);
}

void TTime::GetCurrentTime()
{
  m_time = static_cast<int64_t>(time(nullptr));
}

tm* TTime::GetLocalTm(tm* out) const
{
  time_t const value = static_cast<time_t>(m_time);
  if (out)
    return localtime_r(&value, out) ? out : nullptr;
  return localtime(&value);
}

TString<char16_t> TTime::ToString(char const* format) const
{
  std::string trimmed(format ? format : "");
  // strftime leaves a conversion cut off after its "%" undefined, so the trailing signs are
  // removed from a copy first.
  while (!trimmed.empty() && trimmed.back() == '%')
    trimmed.pop_back();
  tm fields;
  return Formatted(trimmed.c_str(), GetLocalTm(&fields));
}

TString<char16_t> TTime::ConvertToGmtString(char const* format) const
{
  time_t const value = static_cast<time_t>(m_time);
  tm fields;
  return Formatted(format, gmtime_r(&value, &fields));
}

void TTime::Write64(TOutputStream& stream, EDataFormat format) const
{
  WriteInt64(stream, format, m_time);
}

void TTime::Read64(TInputStream& stream, EDataFormat format)
{
  m_time = ReadInt64(stream, format);
}

void TTime::WriteState64(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  stream.SetValue(static_cast<long long>(m_time), tag, index);
}

bool TTime::RestoreState64(TTaggedInputStream& stream, long, char const* tag, int index)
{
  m_time = stream.GetValue(static_cast<long long>(m_time), tag, index);
  return true;
}

int TTime::Compare(TTime const& a, TTime const& b)
{
  return CompareValues(a.m_time, b.m_time);
}

// TTimeSpan

TString<char16_t> TTimeSpan::ToString(char const* format) const
{
  int64_t const seconds = m_span;
  int64_t const days = seconds / 86400;
  // Each unit loses what the next larger one already shows: 93784 seconds give 1 day, 26 - 24 = 2
  // hours, 1563 - 1560 = 3 minutes and 4 seconds. Division truncates toward zero, so the parts of
  // a negative span are negative or 0: -90 gives minutes -1 and seconds -30.
  long long const hours = seconds / 3600 - days * 24;
  long long const minutes = seconds / 60 - (seconds / 3600) * 60;
  long long const rest = seconds - (seconds / 60) * 60;
  std::string text;
  char number[32];
  for (char const* p = format ? format : ""; *p; ++p)
  {
    if (*p != '%')
    {
      text += *p;
      continue;
    }
    ++p;
    switch (*p)
    {
    // The pointer already stands on the terminator, and the loop's own increment would step past
    // the end of the format, so the text is returned here.
    case '\0':
      return TString<char16_t>(text.c_str());
    case 'D':
      std::snprintf(number, sizeof number, "%lld", static_cast<long long>(days));
      text += number;
      break;
    case 'H':
      std::snprintf(number, sizeof number, "%02lld", hours);
      text += number;
      break;
    case 'M':
      std::snprintf(number, sizeof number, "%02lld", minutes);
      text += number;
      break;
    case 'S':
      std::snprintf(number, sizeof number, "%02lld", rest);
      text += number;
      break;
    case '%':
      text += '%';
      break;
    default:
      break;
    }
  }
  return TString<char16_t>(text.c_str());
}

void TTimeSpan::Write64(TOutputStream& stream, EDataFormat format) const
{
  WriteInt64(stream, format, m_span);
}

void TTimeSpan::Read64(TInputStream& stream, EDataFormat format)
{
  m_span = ReadInt64(stream, format);
}

void TTimeSpan::WriteState64(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  stream.SetValue(static_cast<long long>(m_span), tag, index);
}

bool TTimeSpan::RestoreState64(TTaggedInputStream& stream, long, char const* tag, int index)
{
  m_span = stream.GetValue(static_cast<long long>(m_span), tag, index);
  return true;
}

int TTimeSpan::Compare(TTimeSpan const& a, TTimeSpan const& b)
{
  return CompareValues(a.m_span, b.m_span);
}

// TFileTime

TFileTime::TFileTime(TTime const& time) : m_fileTime{0, 0}
{
  if (time.m_time == 0)
    return;
  // Seconds beyond what a file time holds (before 1601 or some 29000 years on) give 0.
  constexpr int64_t kFirst = -kFileTimeOf1970 / kTicksPerSecond;
  // The two days held back leave room for the zone offset that the local conversion adds.
  constexpr int64_t kLast = (INT64_MAX - kFileTimeOf1970) / kTicksPerSecond - 2 * 86400;
  if (time.m_time < kFirst || time.m_time > kLast)
    return;
  _FILETIME utc;
  // The range check keeps the product and the sum within int64_t and the result at 0 or above, so
  // the cast to unsigned preserves the value.
  SetFileTimeValue(utc, static_cast<uint64_t>(time.m_time * kTicksPerSecond + kFileTimeOf1970));
  if (!FileTimeToLocalFileTime(&utc, &m_fileTime))
    m_fileTime = {0, 0};
}

// Free functions

int GetGmtOffset()
{
  time_t const now = time(nullptr);
  tm fields;
  if (!localtime_r(&now, &fields))
    return 0;
  // tm_gmtoff counts seconds east of UTC and includes daylight time while that is in force.
  long offset = fields.tm_gmtoff;
  if (fields.tm_isdst > 0)
  {
    // The standard-time offset is the one of a date of this year without daylight time.
    bool found = false;
    // January and July lie in opposite seasons, so where daylight time follows the summer, one of
    // the two has standard time in either hemisphere.
    for (int month : {0, 6})
    {
      tm probe{};
      probe.tm_year = fields.tm_year;
      probe.tm_mon = month;
      probe.tm_mday = 1;
      probe.tm_hour = 12;
      probe.tm_isdst = -1;
      time_t const at = mktime(&probe);
      tm local;
      if (at != static_cast<time_t>(-1) && localtime_r(&at, &local) && local.tm_isdst == 0)
      {
        offset = local.tm_gmtoff;
        found = true;
        break;
      }
    }
    // With no standard date found, daylight time is taken to be one hour ahead.
    if (!found)
      offset -= 3600;
  }
  // The sign turns from east to west here. An offset of 19800 seconds, 5:30 east, gives -330
  // minutes and then -5 hours.
  long const minutesWest = -offset / 60;
  return static_cast<int>(minutesWest / 60);
}

unsigned int GetPortableMsCount()
{
  long long const ticks = static_cast<long long>(clock());
  // Multiplying before dividing keeps the fraction of a second. The cast wraps at 2^32 ms, after
  // about 49.7 days of processor time.
  return static_cast<unsigned int>(ticks * 1000 / static_cast<long long>(CLOCKS_PER_SEC));
}

int Compare(QDateTime const& a, QDateTime const& b)
{
  return CompareValues(a, b);
}

// One millisecond is 10000 ticks, so 1 ms after 1970 gives kFileTimeOf1970 + 10000.
uint64_t FileTimeFromQDateTime(QDateTime const& dateTime)
{
  // Unsigned, so that dates before 1601 wrap instead of overflowing.
  return static_cast<uint64_t>(dateTime.toMSecsSinceEpoch()) * 10000u +
         static_cast<uint64_t>(kFileTimeOf1970);
}

QDateTime FileTimeToQDateTime(_FILETIME const* fileTime)
{
  // The division comes first and is unsigned, so its quotient fits int64_t even when the top bit
  // of the file time is set. Ticks below a millisecond are dropped: 19999 counts as 1 ms. The
  // pointer must not be null.
  int64_t const ms = static_cast<int64_t>(FileTimeValue(*fileTime) / 10000u) - kFileTimeOf1970 / 10000;
  return QDateTime::fromMSecsSinceEpoch(ms);
}
