// Calendar time values: TTime (seconds since 1970 UTC, built from local calendar fields), TTimeSpan
// (a duration in seconds) and TFileTime (100-ns intervals since 1601 reading local calendar time).
// Plain values. Local conversions use the zone's offset in force at each date; any thread may call them.
#pragma once

#include "core/files/TStream.h"
#include "core/runtime/PlatformServices.h"

#include <cstdint>
#include <ctime>

#pragma GCC visibility push(default)

template<class T> class TString;
class TTaggedOutputStream;
class TTaggedInputStream;
class QDateTime;

class TTime
{
public:
  // Now.
  TTime();
  // Local calendar fields (month 1-12). isdst as for mktime: positive daylight time, 0 standard
  // time, negative let the zone decide. Day and month are clamped into range, the year kept from 1900;
  // hours, minutes and seconds out of range carry over into the next field.
  TTime(int year, int month, int day, int hour, int minute, int second, int isdst);
  // The DOS/FAT date and time words (local time, two-second resolution).
  TTime(short dosDate, short dosTime, int isdst);
  // Local calendar fields; a year before 1900 gives 0. Day of week and milliseconds are ignored.
  TTime(_SYSTEMTIME const& fields, int isdst);
  // A UTC file time. The instant itself fixes the local offset, so isdst changes nothing; a date
  // that cannot be converted or that lies before 1900 in local time gives 0.
  TTime(_FILETIME const& fileTime, int isdst);

  void GetCurrentTime();
  // The local calendar fields: copied to out (null when the conversion failed), or without out
  // the C library's shared result, which the next call on any thread may overwrite.
  tm* GetLocalTm(tm* out = nullptr) const;

  // strftime of the local time (trailing "%" of the format ignored), decoded from UTF-8; empty
  // when the conversion fails or the text would exceed 255 bytes.
  TString<char16_t> ToString(char const* format) const;
  // The same in UTC.
  TString<char16_t> ConvertToGmtString(char const* format) const;

  // Format 1: decimal text; any other format: one raw 64-bit integer.
  void Write64(TOutputStream& stream, EDataFormat format) const;
  void Read64(TInputStream& stream, EDataFormat format);
  void WriteState64(TTaggedOutputStream& stream, long context, char const* tag, int index = 0) const;
  // An absent tag keeps the value; always true.
  bool RestoreState64(TTaggedInputStream& stream, long context, char const* tag, int index = 0);

  // -1, 0 or 1.
  static int Compare(TTime const& a, TTime const& b);

  // 0 also stands for no time.
  int64_t m_time;

private:
  void FromLocalFields(tm& fields);
};

class TTimeSpan
{
public:
  explicit TTimeSpan(int64_t seconds = 0) : m_span(seconds) {}

  // The format with "%D" (whole days), "%H", "%M", "%S" (two-digit hours, minutes, seconds within
  // the next larger unit) and "%%" replaced; other "%x" pairs are dropped, a final "%" ends the text.
  TString<char16_t> ToString(char const* format) const;

  void Write64(TOutputStream& stream, EDataFormat format) const;
  void Read64(TInputStream& stream, EDataFormat format);
  void WriteState64(TTaggedOutputStream& stream, long context, char const* tag, int index = 0) const;
  bool RestoreState64(TTaggedInputStream& stream, long context, char const* tag, int index = 0);

  static int Compare(TTimeSpan const& a, TTimeSpan const& b);

  int64_t m_span;
};

class TFileTime
{
public:
  TFileTime() : m_fileTime{0, 0} {}
  // The time's local calendar fields (whole seconds); a time of 0 gives 0.
  explicit TFileTime(TTime const& time);

  uint64_t Get64() const
  {
    return (static_cast<uint64_t>(m_fileTime.dwHighDateTime) << 32) | m_fileTime.dwLowDateTime;
  }

  // Reads local calendar time, not UTC; 0 = not set.
  _FILETIME m_fileTime;
};

// The local zone's standard-time offset in whole hours west of UTC (daylight time not included),
// truncated toward zero.
int GetGmtOffset();
// Processor time used by the process, in milliseconds.
unsigned int GetPortableMsCount();

// -1, 0 or 1.
int Compare(QDateTime const& a, QDateTime const& b);
uint64_t FileTimeFromQDateTime(QDateTime const& dateTime);
QDateTime FileTimeToQDateTime(_FILETIME const* fileTime);

#pragma GCC visibility pop
