/*
 * Exercises Windows-style time, clock, error and memory calls on a POSIX host. File times count
 * 100 ns ticks from 1601 in two 32-bit halves, so small helpers at the top convert them to and
 * from int64_t. Outputs are often preloaded with a marker value, which shows whether a failed call
 * left them alone or cleared them. The zone tests change the TZ variable of the whole process and
 * therefore go through a scoped object that restores it.
 */
#include "core/runtime/PlatformServices.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
int64_t FileTimeOf(_FILETIME const& t)
{
  // Widened to 64 bits before the shift, as shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

_FILETIME MakeFileTime(int64_t value)
{
  _FILETIME t;
  t.dwLowDateTime = static_cast<uint32_t>(static_cast<uint64_t>(value));
  t.dwHighDateTime = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
  return t;
}

_SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           int ms = 0)
{
  _SYSTEMTIME s{};
  s.wYear = static_cast<uint16_t>(year);
  s.wMonth = static_cast<uint16_t>(month);
  s.wDay = static_cast<uint16_t>(day);
  s.wHour = static_cast<uint16_t>(hour);
  s.wMinute = static_cast<uint16_t>(minute);
  s.wSecond = static_cast<uint16_t>(second);
  s.wMilliseconds = static_cast<uint16_t>(ms);
  s.wDayOfWeek = 6; // ignored
  return s;
}

// Ticks of 100 ns in a day: 24 * 3600 * 10000000.
constexpr int64_t kDay = 864000000000LL;

// Sets TZ for the scope and restores the previous value.
class TScopedTimeZone
{
public:
  explicit TScopedTimeZone(char const* zone)
  {
    char const* old = std::getenv("TZ");
    m_hadOld = old != nullptr;
    // Copied before setenv, which may invalidate the string that getenv returned.
    if (old)
      m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TScopedTimeZone()
  {
    if (m_hadOld)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Tells an unset variable from an empty one, so the destructor knows whether to unset it.
  bool m_hadOld = false;
  std::string m_old;
};
} // namespace

// Parts below a millisecond are cut, not rounded: one tick before 1970 reads 23:59:59.999 on 31
// December 1969. The fourth row adds 59 days, January's 31 plus February's 28, to reach 1 March,
// and 12345678 ticks, which is 1.2345678 s, for 1 s and 234 ms. Weekdays count from Sunday as 0.
TEST(PlatformServices, FileTimeToSystemTimeCases)
{
  struct Case
  {
    int64_t fileTime;
    int year, month, day, hour, minute, second, ms, weekday;
  } const cases[] = {
      {0, 1601, 1, 1, 0, 0, 0, 0, 1},
      {kFileTimeOf1970, 1970, 1, 1, 0, 0, 0, 0, 4},
      {kFileTimeOf1970 - 1, 1969, 12, 31, 23, 59, 59, 999, 3},
      {kFileTimeOf1970 + 86400LL * 10000000 * 59 + 12345678, 1970, 3, 1, 0, 0, 1, 234, 0},
      // 2000-02-29 12:34:56.789, a Tuesday.
      {kFileTimeOf1970 + (951827696LL * 10000000) + 7890000, 2000, 2, 29, 12, 34, 56, 789, 2},
      {kFileTimeOf1970 + 4102444800LL * 10000000, 2100, 1, 1, 0, 0, 0, 0, 5},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(t.fileTime);
    _FILETIME const ft = MakeFileTime(t.fileTime);
    _SYSTEMTIME s;
    EXPECT_TRUE(FileTimeToSystemTime(&ft, &s));
    EXPECT_EQ(s.wYear, t.year);
    EXPECT_EQ(s.wMonth, t.month);
    EXPECT_EQ(s.wDay, t.day);
    EXPECT_EQ(s.wHour, t.hour);
    EXPECT_EQ(s.wMinute, t.minute);
    EXPECT_EQ(s.wSecond, t.second);
    EXPECT_EQ(s.wMilliseconds, t.ms);
    EXPECT_EQ(s.wDayOfWeek, t.weekday);

    // And back.
    _FILETIME back = MakeFileTime(-1);
    EXPECT_TRUE(SystemTimeToFileTime(&s, &back));
    // A millisecond is 10000 ticks, and the remainder was lost on the way out: of 12345678 ticks,
    // the last 5678 do not return.
    EXPECT_EQ(FileTimeOf(back), t.fileTime - t.fileTime % 10000);

    _LARGE_INTEGER li;
    li.QuadPart = t.fileTime;
    _TIME_FIELDS fields;
    RtlTimeToTimeFields(&li, &fields);
    EXPECT_EQ(fields.Year, t.year);
    EXPECT_EQ(fields.Weekday, t.weekday);
    EXPECT_EQ(fields.Milliseconds, t.ms);
  }
}

// Dates start at 1601, months and days at 1, and second 60 is refused, so a leap second cannot be
// expressed. Century years must be divisible by 400 to be leap years: 29 February passes in 2000
// but not in 1900 or 2100.
TEST(PlatformServices, TimeFieldsAreValidated)
{
  struct Case
  {
    int year, month, day, hour, minute, second, ms;
    bool valid;
  } const cases[] = {
      {1601, 1, 1, 0, 0, 0, 0, true},    {1600, 12, 31, 0, 0, 0, 0, false},
      {2024, 13, 1, 0, 0, 0, 0, false},  {2024, 0, 1, 0, 0, 0, 0, false},
      {2024, 1, 0, 0, 0, 0, 0, false},   {2024, 1, 31, 0, 0, 0, 0, true},
      {2024, 4, 31, 0, 0, 0, 0, false},  {2024, 4, 30, 23, 59, 59, 999, true},
      {2024, 4, 30, 24, 0, 0, 0, false}, {2024, 4, 30, 0, 60, 0, 0, false},
      {2024, 4, 30, 0, 0, 60, 0, false}, {2024, 4, 30, 0, 0, 0, 1000, false},
      {2024, 2, 29, 0, 0, 0, 0, true},   {2023, 2, 29, 0, 0, 0, 0, false},
      {2000, 2, 29, 0, 0, 0, 0, true},   {1900, 2, 29, 0, 0, 0, 0, false},
      {2100, 2, 29, 0, 0, 0, 0, false},  {2023, 2, 28, 0, 0, 0, 0, true},
      {2024, 2, 30, 0, 0, 0, 0, false},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":"
                                    << t.minute << ":" << t.second << "." << t.ms);
    _SYSTEMTIME const s = MakeSystemTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.ms);
    _FILETIME ft = MakeFileTime(12345);
    EXPECT_EQ(SystemTimeToFileTime(&s, &ft), t.valid);
    if (!t.valid)
    {
      EXPECT_EQ(FileTimeOf(ft), 12345); // left unchanged
    }
  }

  _SYSTEMTIME const first = MakeSystemTime(1601, 1, 1);
  _FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&first, &ft));
  EXPECT_EQ(FileTimeOf(ft), 0);

  _SYSTEMTIME const leap = MakeSystemTime(2024, 2, 29);
  _SYSTEMTIME const march = MakeSystemTime(2024, 3, 1);
  _FILETIME a, b;
  ASSERT_TRUE(SystemTimeToFileTime(&leap, &a));
  ASSERT_TRUE(SystemTimeToFileTime(&march, &b));
  EXPECT_EQ(FileTimeOf(b) - FileTimeOf(a), kDay);

  // The Rtl call follows the same rule: a refused date leaves the output, here 777, as it was.
  _TIME_FIELDS fields{2023, 2, 29, 0, 0, 0, 0, 0};
  _LARGE_INTEGER li;
  li.QuadPart = 777;
  EXPECT_FALSE(RtlTimeFieldsToTime(&fields, &li));
  EXPECT_EQ(li.QuadPart, 777);
}

TEST(PlatformServices, SecondsSince1970)
{
  _LARGE_INTEGER t;
  SecondsSince1970ToTime(0, &t);
  EXPECT_EQ(t.QuadPart, kFileTimeOf1970);
  // Above 2147483647, so the seconds must be taken as unsigned and widened before the factor of
  // 10000000.
  SecondsSince1970ToTime(4000000000u, &t);
  EXPECT_EQ(t.QuadPart, kFileTimeOf1970 + 40000000000000000LL);
}

// POSIX zone strings count offsets westward, so CET-1 is one hour ahead of UTC; M3.5.0 is the last
// Sunday of March. Winter and summer rows pass in the same run because the offset follows the date
// being converted, not the current one. At 00:59:59 UTC on 28 March 2021 local time is 01:59:59,
// and one second later it is 03:00:00.
TEST(PlatformServices, LocalTimeUsesTheOffsetOfTheConvertedDate)
{
  // Central European time without depending on the zone database: +1 h, +2 h in summer.
  TScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case
  {
    _SYSTEMTIME utc;
    int64_t offsetHours;
  } const cases[] = {
      {MakeSystemTime(2021, 1, 15, 12), 1},
      {MakeSystemTime(2021, 7, 15, 12), 2},
      {MakeSystemTime(1995, 12, 24, 23, 30), 1},
      {MakeSystemTime(2030, 8, 1), 2},
      // The switch to summer time: 01:00 UTC on the last Sunday of March.
      {MakeSystemTime(2021, 3, 28, 0, 59, 59), 1},
      {MakeSystemTime(2021, 3, 28, 1, 0, 0), 2},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.utc.wYear << "-" << t.utc.wMonth << "-" << t.utc.wDay << " "
                                    << t.utc.wHour);
    _FILETIME utc, local;
    ASSERT_TRUE(SystemTimeToFileTime(&t.utc, &utc));
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTimeOf(local) - FileTimeOf(utc), t.offsetHours * 36000000000LL);

    _LARGE_INTEGER utcLi, localLi;
    utcLi.QuadPart = FileTimeOf(utc);
    EXPECT_TRUE(RtlSystemTimeToLocalTime(&utcLi, &localLi));
    EXPECT_EQ(localLi.QuadPart, FileTimeOf(local));
  }
}

TEST(PlatformServices, LocalTimeInUtcIsUnchanged)
{
  TScopedTimeZone zone("UTC0");
  _FILETIME const utc = MakeFileTime(kFileTimeOf1970 + 1234567890LL * 10000000);
  _FILETIME local;
  FileTimeToLocalFileTime(&utc, &local);
  EXPECT_EQ(FileTimeOf(local), FileTimeOf(utc));
}

// The order of the reads matters. Milliseconds are read before microseconds, and those before
// nanoseconds, so the later, finer value cut down to the coarser unit cannot be the smaller one.
// With the calls swapped, a unit boundary passing between them could break the comparison.
TEST(PlatformServices, HostClockIsMonotonicNanoseconds)
{
  _LARGE_INTEGER frequency, a, b;
  EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000000);
  EXPECT_TRUE(QueryPerformanceCounter(&a));
  uint64_t const ms = GetMacMilliseconds();
  uint64_t const us = GetMacMicroseconds();
  uint64_t const ns = GetMacNanoseconds();
  EXPECT_TRUE(QueryPerformanceCounter(&b));
  EXPECT_LE(a.QuadPart, b.QuadPart);
  EXPECT_LE(static_cast<uint64_t>(a.QuadPart), ns);
  EXPECT_LE(ms, us / 1000);
  EXPECT_LE(us, ns / 1000);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  EXPECT_LE(ns / 1000000000u, static_cast<uint64_t>(ts.tv_sec));
}

TEST(PlatformServices, LastErrorIsTheThreadsErrno)
{
  errno = ENOSPC;
  EXPECT_EQ(GetLastError(), static_cast<unsigned int>(ENOSPC));
  errno = 0;
  EXPECT_EQ(GetLastError(), 0u);
}

TEST(PlatformServices, FreeBytesOnVolume)
{
  long long freeBytes = -1, totalBytes = -1;
  EXPECT_TRUE(GetFreeBytesOnVolume(QDir::tempPath(), &freeBytes, &totalBytes));
  EXPECT_GT(totalBytes, 0);
  EXPECT_GE(freeBytes, 0);
  EXPECT_LE(freeBytes, totalBytes);
  EXPECT_TRUE(GetFreeBytesOnVolume(QDir::tempPath(), nullptr, &totalBytes));

  // Preset so that the zeros below must come from the failed call, which clears both outputs
  // instead of leaving them.
  freeBytes = totalBytes = -1;
  EXPECT_FALSE(GetFreeBytesOnVolume(QStringLiteral("/no/such/folder/here"), &freeBytes, &totalBytes));
  EXPECT_EQ(freeBytes, 0);
  EXPECT_EQ(totalBytes, 0);
  EXPECT_FALSE(GetFreeBytesOnVolume(QStringLiteral("/no/such/folder/here"), nullptr, nullptr));
}

TEST(PlatformServices, FastCopyCopiesExactlyTheSize)
{
  // Several sizes sit on or beside multiples of 32, where a copy in blocks would hand over to its
  // tail. The 16 extra bytes catch writes past the end.
  for (int n : {0, 1, 3, 31, 32, 33, 63, 64, 65, 1000})
  {
    SCOPED_TRACE(n);
    std::vector<unsigned char> source(n + 16), destination(n + 16, 0xEE);
    for (size_t i = 0; i < source.size(); ++i)
      source[i] = static_cast<unsigned char>(i * 7 + 1);
    // Source comes first and destination second, the reverse of memcpy.
    EXPECT_EQ(FastCopyEx(source.data(), destination.data(), static_cast<unsigned long>(n)),
              destination.data());
    EXPECT_EQ(std::memcmp(source.data(), destination.data(), static_cast<size_t>(n)), 0);
    for (size_t i = static_cast<size_t>(n); i < destination.size(); ++i)
      ASSERT_EQ(destination[i], 0xEE) << i;
  }
  unsigned char same[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(FastCopyEx(same, same, 8), same);
  EXPECT_EQ(same[7], 8);
  // A size beyond the signed 32-bit range counts as negative: nothing is copied.
  unsigned char target[4] = {};
  FastCopyEx(same, target, 0x80000000ul);
  EXPECT_EQ(target[0], 0);
}

TEST(PlatformServices, FastMoveHandlesOverlap)
{
  for (int n : {10, 100})
  {
    for (int shift : {1, -1})
    {
      SCOPED_TRACE(testing::Message() << n << " shift " << shift);
      std::vector<unsigned char> ours(n + 2), reference(n + 2);
      for (int i = 0; i < n + 2; ++i)
        ours[i] = reference[i] = static_cast<unsigned char>(i);
      // Starting at index 1 leaves room for both shifts: n bytes moved by 1 end at index n + 1,
      // and moved by -1 they begin at 0.
      unsigned char* from = ours.data() + 1;
      EXPECT_EQ(FastMoveEx(from, from + shift, n), from + shift);
      std::memmove(reference.data() + 1 + shift, reference.data() + 1, static_cast<size_t>(n));
      EXPECT_EQ(ours, reference);
    }
  }
  unsigned char bytes[4] = {1, 2, 3, 4};
  // Zero and negative sizes move nothing; otherwise bytes[1] would become 1.
  FastMoveEx(bytes, bytes + 1, 0);
  FastMoveEx(bytes, bytes + 1, -5);
  EXPECT_EQ(bytes[1], 2);
}

TEST(PlatformServices, FastZeroAndFill)
{
  // A null pointer is accepted even with a size that is not zero.
  FastZeroEx(nullptr, 100);
  for (int n : {0, 5, 32, 33, 64, 200})
  {
    SCOPED_TRACE(n);
    std::vector<unsigned char> bytes(n + 4, 0xAA);
    FastZeroEx(bytes.data(), n);
    for (int i = 0; i < n + 4; ++i)
      ASSERT_EQ(bytes[i], i < n ? 0 : 0xAA) << i;
  }

  char chars[6] = {'a', 'a', 'a', 'a', 'a', 'a'};
  FastFill(chars, 'z', 0);
  FastFill(chars, 'z', -2);
  EXPECT_EQ(chars[0], 'a');
  FastFill(chars, 'z', 5);
  EXPECT_EQ(std::string(chars, 6), "zzzzza");

  short shorts[3] = {};
  // The count is in elements, not bytes: two shorts are set and the third stays 0.
  FastFill(shorts, short(-7), 2);
  EXPECT_EQ(shorts[1], -7);
  EXPECT_EQ(shorts[2], 0);
  int ints[100] = {};
  // Four different bytes, so a fill that repeats a single byte would show.
  FastFill(ints, 0x12345678, 99);
  EXPECT_EQ(ints[98], 0x12345678);
  EXPECT_EQ(ints[99], 0);
  long long longs[3] = {};
  // Bit 40 lies in the upper half, so a fill with 32-bit values would lose it.
  FastFill(longs, 1LL << 40, 3);
  EXPECT_EQ(longs[2], 1LL << 40);
  float floats[70] = {};
  FastFill(floats, 0.25f, 70);
  EXPECT_EQ(floats[69], 0.25f);
  double doubles[2] = {};
  FastFill(doubles, -1.5, 1);
  EXPECT_EQ(doubles[0], -1.5);
  EXPECT_EQ(doubles[1], 0.0);
}
