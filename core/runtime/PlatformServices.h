// Windows-style time records and calls, the monotonic host clock, the last-error value, volume
// free space and fast memory copy / move / zero / fill, as the rest of the system expects them.
// Everything here is stateless and may be called from any thread.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

class QString;

// A 64-bit count.
union _LARGE_INTEGER
{
  struct
  {
    uint32_t LowPart;
    int32_t HighPart;
  } u;
  int64_t QuadPart;
};

// 100-nanosecond intervals since 1601-01-01 00:00:00, in two halves, low first.
struct _FILETIME
{
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

struct _SYSTEMTIME
{
  uint16_t wYear;
  uint16_t wMonth;     // 1-12
  uint16_t wDayOfWeek; // 0 = Sunday
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};

struct _TIME_FIELDS
{
  int16_t Year;
  int16_t Month;
  int16_t Day;
  int16_t Hour;
  int16_t Minute;
  int16_t Second;
  int16_t Milliseconds;
  int16_t Weekday; // 0 = Sunday
};

typedef _LARGE_INTEGER LARGE_INTEGER;
typedef _FILETIME FILETIME;
typedef _SYSTEMTIME SYSTEMTIME;
typedef _TIME_FIELDS TIME_FIELDS;

// The file time of 1970-01-01 00:00:00.
constexpr int64_t kFileTimeOf1970 = 116444736000000000LL;

// The monotonic host clock (CLOCK_MONOTONIC).
uint64_t GetMacNanoseconds();
uint64_t GetMacMicroseconds();
// Most time-outs and delays of the system are measured on this clock.
uint64_t GetMacMilliseconds();

// The counter runs in nanoseconds on the host clock; both always succeed.
bool QueryPerformanceFrequency(_LARGE_INTEGER* frequency);
bool QueryPerformanceCounter(_LARGE_INTEGER* counter);

void SecondsSince1970ToTime(unsigned int seconds, _LARGE_INTEGER* time);
// Proleptic Gregorian calendar, UTC.
void RtlTimeToTimeFields(_LARGE_INTEGER const* time, _TIME_FIELDS* fields);
bool FileTimeToSystemTime(_FILETIME const* fileTime, _SYSTEMTIME* systemTime);
// False, writing nothing, for fields out of range (29 February only in leap years) or a year
// before 1601.
bool RtlTimeFieldsToTime(_TIME_FIELDS* fields, _LARGE_INTEGER* time);
// The day of week is ignored.
bool SystemTimeToFileTime(_SYSTEMTIME const* systemTime, _FILETIME* fileTime);
// Adds the local zone's offset from UTC in force at the converted instant (daylight saving
// included), so that dates in summer and winter each get their own offset.
bool RtlSystemTimeToLocalTime(_LARGE_INTEGER const* utc, _LARGE_INTEGER* local);
bool FileTimeToLocalFileTime(_FILETIME const* utc, _FILETIME* local);

// The calling thread's errno: the last system error of this thread (ENOSPC for a full disk).
unsigned int GetLastError();

// Space left to unprivileged users and the volume's size, in bytes. On failure every given output
// is 0 and the result false.
bool GetFreeBytesOnVolume(QString const& path, long long* freeBytes, long long* totalBytes);

// Counts are signed 32-bit: 0 or less does nothing. Copy regions must not overlap; both return
// the destination and do nothing when source and destination are the same.
void* FastCopyEx(void const* source, void* destination, unsigned long size);
void* FastMoveEx(void const* source, void* destination, int size);
// A null pointer is ignored.
void FastZeroEx(void* p, int size);
void FastFill(char* p, char value, int count);
void FastFill(short* p, short value, int count);
void FastFill(int* p, int value, int count);
void FastFill(long long* p, long long value, int count);
void FastFill(float* p, float value, int count);
void FastFill(double* p, double value, int count);

#pragma GCC visibility pop
