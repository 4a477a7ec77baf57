// Sample positions as display times: clock, time code (with 29.97 drop-frame counting), samples and
// bars-and-beats forms, chosen by an ETimeFormat bit set, into a caller's buffer of either width.
// Callable from any thread; the only state is the drop-frame table, built once on first use.
#pragma once

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TString.h"

#include <QString>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// The time format: a form bit (the first of 0x2, 0x1, 0x4, 0x8 that is set) with field, unit and
// frame-rate bits. Passed around as int.
enum ETimeFormat : int
{
  ETimeClock = 0x1,
  ETimeCode = 0x2,
  ETimeSamples = 0x4, // samples form; in the clock form the samples field
  ETimeBars = 0x8,
  ETimeHours = 0x40,
  ETimeMinutes = 0x80,
  ETimeSeconds = 0x100,
  ETimeMilliseconds = 0x200,
  ETimeMicroseconds = 0x400,
  ETimeQuarterFrames = 0x800,
  ETimeHundredthFrames = 0x1000,
  ETimeNoLeadingZeros = 0x4000,
  ETimeUnits = 0x8000,           // time code: unit texts instead of separators; samples: " smp"
  ETimeCompact = 0x20000,        // clock: units without space; time code: zero fields hidden
  ETimeFrameRateMask = 0x3C0000, // time code: frame-rate code 0 to 15 in bits 18 to 21
  ETimeBarsFromOne = 0x400000,
  ETimeFramesOnly = 0x1000000,
  ETimeMarks = 0x2000000, // clock: minutes ' and seconds "
  ETimeColon = 0x4000000, // clock: minutes:seconds
  ETimeColonBeforeFrames = 0x8000000,
  ETimeNoHoursField = 0x10000000,
  ETimeNoFramesField = 0x20000000,
  ETimeNoSecondsMark = 0x40000000,

  ETimeDefaultClock = 961 // clock with hours, minutes, seconds and milliseconds
};

// Number options of TimeToString (the fifth argument).
enum ETimeOptions : int
{
  ETimeOptGroupDigits = 0x100,  // samples form
  ETimeOptPlusSign = 0x200,     // before a non-zero positive position
  ETimeOptBlankZeros = 0x4000,  // leading zeros of every number as spaces
  ETimeOptMarkSpaces = 0x40000, // clock mark form: a space between fields
  ETimeOptFixed = 0x100000      // clock form: every enabled field, with at least 2 (or 3) digits
};

// out holds at least 64 code units; the text always fits.
template<class T>
CORE_EXPORT void TimeToString(double position, T* out, int format, TTimeMetrics const& metrics, int options);
template<class T>
CORE_EXPORT void TimeToString(long long position, T* out, int format, TTimeMetrics const& metrics,
                              int options);

TString<char> AStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options);
TString<char> AStringFromTime(double position, int format, TTimeMetrics const& metrics, int options);
TString<char16_t> WStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options);
TString<char16_t> WStringFromTime(double position, int format, TTimeMetrics const& metrics, int options);
QString QStringFromTime(long long position, int format, TTimeMetrics const& metrics, int options);
QString QStringFromTime(double position, int format, TTimeMetrics const& metrics, int options);

// Frame numbers skipped by 29.97 drop-frame counting before a frame index (0 below 1800).
int GetExtraFrames2997(int frameIndex);

#pragma GCC visibility pop
