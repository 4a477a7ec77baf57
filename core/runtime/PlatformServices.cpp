/*
 * Provides Windows-style time, clock, disk-space and memory calls on top of POSIX and the C
 * library. Calendar conversions meet in one signed count of 100-nanosecond ticks: the record types
 * are unpacked into it, and RtlTimeToTimeFields and RtlTimeFieldsToTime translate between it and
 * dates through a day number. Local times are made by adding the zone offset to the same count.
 * The Mac and performance-counter functions read a separate monotonic clock, whose values cannot
 * be mixed with file times.
 */
#include "core/runtime/PlatformServices.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/statvfs.h>

namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;

bool IsLeapYear(int64_t year)
{
  // Century years count only when divisible by 400: 1900 has no 29 February, 2000 has one.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month)
{
  static int const days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
  // Years are counted from March, so January and February belong to the previous one and the leap
  // day falls at the year's end, where it shifts no month.
  y -= m <= 2;
  int64_t const era = (y >= 0 ? y : y - 399) / 400;
  int64_t const yoe = y - era * 400;
  // Gives the day of the March-based year without a table: 1 March is 0 and 1 April is (153 + 2) /
  // 5 = 31.
  int64_t const doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, always 146097 days. 1970-01-01 has era 4 and doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d)
{
  z += 719468;
  // Rounds towards minus infinity, so doe stays in 0..146096 for days before year 0 too.
  int64_t const era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t const doe = z - era * 146097;
  // The terms take out leap days before dividing by 365, so the last day of a leap year does not
  // spill into the next year.
  int64_t const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March as 0. Day 0 of the caller gives doy 306 and mp 10, which
  // becomes January, and the year is then raised by one to 1970.
  int64_t const mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
  int64_t q = a / b;
  // C++ division cuts towards zero; this moves inexact negative quotients down, so -1 divided by
  // 10 gives -1 and not 0.
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

int64_t FileTimeValue(_FILETIME const* t)
{
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((static_cast<uint64_t>(t->dwHighDateTime) << 32) | t->dwLowDateTime);
}

void SetFileTimeValue(_FILETIME* t, int64_t value)
{
  uint64_t const v = static_cast<uint64_t>(value);
  t->dwLowDateTime = static_cast<uint32_t>(v);
  t->dwHighDateTime = static_cast<uint32_t>(v >> 32);
}

// The zone's offset from UTC in seconds at the given instant. glibc's ftime leaves its
// timezone field 0, so the offset is taken from the broken-down local time of that instant.
int64_t LocalOffsetAt(int64_t fileTime)
{
  time_t const seconds = static_cast<time_t>(FloorDiv(fileTime - kFileTimeOf1970, kTicksPerSecond));
  tm local;
  // localtime_r fills the caller's own tm, so threads do not share a buffer. An instant it cannot
  // convert is treated as UTC.
  if (!localtime_r(&seconds, &local))
    return 0;
  return local.tm_gmtoff;
}
} // namespace

uint64_t GetMacNanoseconds()
{
  timespec ts;
  // This clock is not moved by changes to the wall time, so differences between readings measure
  // elapsed time; a single reading is no date.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t GetMacMicroseconds()
{
  return GetMacNanoseconds() / 1000;
}

uint64_t GetMacMilliseconds()
{
  return GetMacNanoseconds() / 1000000;
}

bool QueryPerformanceFrequency(_LARGE_INTEGER* frequency)
{
  frequency->QuadPart = 1000000000;
  return true;
}

bool QueryPerformanceCounter(_LARGE_INTEGER* counter)
{
  counter->QuadPart = static_cast<int64_t>(GetMacNanoseconds());
  return true;
}

void SecondsSince1970ToTime(unsigned int seconds, _LARGE_INTEGER* time)
{
  time->QuadPart = static_cast<int64_t>(seconds) * kTicksPerSecond + kFileTimeOf1970;
}

void RtlTimeToTimeFields(_LARGE_INTEGER const* time, _TIME_FIELDS* fields)
{
  int64_t const count = time->QuadPart;
  // Floor division keeps inDay non-negative for times before 1601: a count of -1 gives day -1 and
  // the last tick of 1600-12-31.
  int64_t const days = FloorDiv(count, kTicksPerDay);
  int64_t const inDay = count - days * kTicksPerDay;
  int64_t const secondsInDay = inDay / kTicksPerSecond;

  int64_t year;
  int month, day;
  CivilFromDays(days - kDaysFrom1601To1970, year, month, day);

  // A 64-bit tick count reaches no further than the year 30828, so the year fits in 16 bits.
  fields->Year = static_cast<int16_t>(year);
  fields->Month = static_cast<int16_t>(month);
  fields->Day = static_cast<int16_t>(day);
  fields->Hour = static_cast<int16_t>(secondsInDay / 3600);
  fields->Minute = static_cast<int16_t>(secondsInDay / 60 % 60);
  fields->Second = static_cast<int16_t>(secondsInDay % 60);
  // One millisecond is 10000 ticks; any finer part is dropped.
  fields->Milliseconds = static_cast<int16_t>(inDay % kTicksPerSecond / 10000);
  // 1601-01-01 was a Monday.
  fields->Weekday = static_cast<int16_t>((days % 7 + 7 + 1) % 7);
}

bool FileTimeToSystemTime(_FILETIME const* fileTime, _SYSTEMTIME* systemTime)
{
  _LARGE_INTEGER time;
  time.QuadPart = FileTimeValue(fileTime);
  _TIME_FIELDS fields;
  RtlTimeToTimeFields(&time, &fields);
  systemTime->wYear = static_cast<uint16_t>(fields.Year);
  systemTime->wMonth = static_cast<uint16_t>(fields.Month);
  systemTime->wDayOfWeek = static_cast<uint16_t>(fields.Weekday);
  systemTime->wDay = static_cast<uint16_t>(fields.Day);
  systemTime->wHour = static_cast<uint16_t>(fields.Hour);
  systemTime->wMinute = static_cast<uint16_t>(fields.Minute);
  systemTime->wSecond = static_cast<uint16_t>(fields.Second);
  systemTime->wMilliseconds = static_cast<uint16_t>(fields.Milliseconds);
  return true;
}

bool RtlTimeFieldsToTime(_TIME_FIELDS* fields, _LARGE_INTEGER* time)
{
  // The order matters: Month is checked before DaysInMonth uses it as a table index.
  if (fields->Milliseconds < 0 || fields->Milliseconds >= 1000 || fields->Second < 0 ||
      fields->Second >= 60 || fields->Minute < 0 || fields->Minute >= 60 || fields->Hour < 0 ||
      fields->Hour >= 24 || fields->Month < 1 || fields->Month > 12 || fields->Year < 1601 ||
      fields->Day < 1 || fields->Day > DaysInMonth(fields->Year, fields->Month))
    return false;

  int64_t const days = DaysFromCivil(fields->Year, fields->Month, fields->Day) + kDaysFrom1601To1970;
  int64_t const seconds = fields->Hour * 3600 + fields->Minute * 60 + fields->Second;
  // Unsigned: the last representable years would overflow a signed product.
  uint64_t const count = static_cast<uint64_t>(days) * kTicksPerDay +
                         static_cast<uint64_t>(seconds) * kTicksPerSecond +
                         static_cast<uint64_t>(fields->Milliseconds) * 10000;
  time->QuadPart = static_cast<int64_t>(count);
  return true;
}

bool SystemTimeToFileTime(_SYSTEMTIME const* systemTime, _FILETIME* fileTime)
{
  _TIME_FIELDS fields;
  // Values above 32767 turn negative in these casts, so the range checks in RtlTimeFieldsToTime
  // reject them.
  fields.Year = static_cast<int16_t>(systemTime->wYear);
  fields.Month = static_cast<int16_t>(systemTime->wMonth);
  fields.Day = static_cast<int16_t>(systemTime->wDay);
  fields.Hour = static_cast<int16_t>(systemTime->wHour);
  fields.Minute = static_cast<int16_t>(systemTime->wMinute);
  fields.Second = static_cast<int16_t>(systemTime->wSecond);
  fields.Milliseconds = static_cast<int16_t>(systemTime->wMilliseconds);
  fields.Weekday = 0;
  _LARGE_INTEGER time;
  if (!RtlTimeFieldsToTime(&fields, &time))
    return false;
  SetFileTimeValue(fileTime, time.QuadPart);
  return true;
}

bool RtlSystemTimeToLocalTime(_LARGE_INTEGER const* utc, _LARGE_INTEGER* local)
{
  // Read before the result is written, so utc and local may be the same object.
  int64_t const value = utc->QuadPart;
  local->QuadPart = value + LocalOffsetAt(value) * kTicksPerSecond;
  return true;
}

bool FileTimeToLocalFileTime(_FILETIME const* utc, _FILETIME* local)
{
  int64_t const value = FileTimeValue(utc);
  SetFileTimeValue(local, value + LocalOffsetAt(value) * kTicksPerSecond);
  return true;
}

unsigned int GetLastError()
{
  // Later library calls may overwrite errno, so this must be read right after the call that
  // failed.
  return static_cast<unsigned int>(errno);
}

bool GetFreeBytesOnVolume(QString const& path, long long* freeBytes, long long* totalBytes)
{
  QByteArray const utf8 = path.toUtf8();
  struct statvfs info;
  if (statvfs(utf8.constData(), &info) != 0)
  {
    if (freeBytes)
      *freeBytes = 0;
    if (totalBytes)
      *totalBytes = 0;
    return false;
  }
  if (freeBytes)
    *freeBytes = static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
  if (totalBytes)
    *totalBytes = static_cast<long long>(info.f_blocks) * static_cast<long long>(info.f_frsize);
  return true;
}

void* FastCopyEx(void const* source, void* destination, unsigned long size)
{
  int const n = static_cast<int>(size);
  if (n > 0 && source != destination)
    std::memcpy(destination, source, static_cast<size_t>(n));
  return destination;
}

void* FastMoveEx(void const* source, void* destination, int size)
{
  // memmove copes with overlapping regions, which FastCopyEx does not allow.
  if (size > 0 && source != destination)
    std::memmove(destination, source, static_cast<size_t>(size));
  return destination;
}

void FastZeroEx(void* p, int size)
{
  if (p && size > 0)
    std::memset(p, 0, static_cast<size_t>(size));
}

namespace
{
template<typename T> void Fill(T* p, T value, int count)
{
  // memset can only repeat a single byte, so wider elements are stored one by one. A count of 0 or
  // less never enters the loop.
  for (int i = 0; i < count; ++i)
    p[i] = value;
}
} // namespace

void FastFill(char* p, char value, int count)
{
  // The sign test comes first because a negative count would become a huge size_t.
  if (count > 0)
    std::memset(p, static_cast<unsigned char>(value), static_cast<size_t>(count));
}

void FastFill(short* p, short value, int count)
{
  Fill(p, value, count);
}
void FastFill(int* p, int value, int count)
{
  Fill(p, value, count);
}
void FastFill(long long* p, long long value, int count)
{
  Fill(p, value, count);
}
void FastFill(float* p, float value, int count)
{
  Fill(p, value, count);
}
void FastFill(double* p, double value, int count)
{
  Fill(p, value, count);
}
