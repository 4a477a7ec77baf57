// Integers and floating-point numbers as text, written into a caller's buffer of either width with
// one flag word for sign, digit grouping, blanks for leading zeros and Roman numerals; wrappers return
// TString or QString. Stateless and allocation-free (the wrappers aside): callable from any thread.
#pragma once

#include "core/text/TString.h"

#include <QString>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// The two-digit texts "00" to "99" and the twelve note names, one table per width.
template<class T> struct TStaticNumbers
{
  static T const* const s_values100[100];
  static T const* const s_notes[12];
};
template<> char const* const TStaticNumbers<char>::s_values100[100];
template<> char16_t const* const TStaticNumbers<char16_t>::s_values100[100];
template<> char const* const TStaticNumbers<char>::s_notes[12];
template<> char16_t const* const TStaticNumbers<char16_t>::s_notes[12];

// Flags of IntToString / Int64ToString.
enum EIntFormatFlags : int
{
  EIntGroupDigits = 0x100, // a space before each group of three digits (minDigits 0 only)
  EIntPlusSign = 0x200,    // "+" before a value above 0
  EIntBlankZeros = 0x4000, // leading "0" become spaces (the last character stays)
  EIntRoman = 0x10000,     // Roman numerals (IntToString only)
  EIntRomanUpperCase = 0x20000
};

// Flags of FloatToString.
enum EFloatFormatFlags : int
{
  EFloatDecimalsMask = 0x000F,    // decimals, 0 to 9
  EFloatSignificantMask = 0x00F0, // significant digits, 1 to 15; 0: no significant-digit rounding
  EFloatGroupDigits = 0x0100,
  EFloatPlusSign = 0x0200,
  EFloatKeepTrailingZeros = 0x1000,
  EFloatScientific = 0x8000
};

// Each routine writes a NUL-terminated text and returns its length in code units. The buffer must
// hold the longest text the arguments can give: 12 units for an int (more with minDigits or
// grouping), 28 for a 64-bit integer, 40 for a double.
template<class T> CORE_EXPORT int IntToString(int value, T* out, int minDigits, int flags);
template<class T> CORE_EXPORT int Int64ToString(long long value, T* out, int minDigits, int flags);
// 1 to 3999; anything else gives the empty text.
template<class T> CORE_EXPORT int IntToRoman(int value, T* out, int flags);
template<class T> CORE_EXPORT int FloatToString(double value, T* out, int flags);

// Decimal digits of the magnitude; 1 for 0.
int GetNumDigitsOf(int value);
// value with as many leading zeros as the largest value of its series has digits (7 of 99: "07").
template<class T> CORE_EXPORT void IntegerToZeroJustifiedString(T* out, int value, int maxValue);

TString<char> AStringFromInt(int value, int minDigits = 0, int flags = 0);
TString<char16_t> WStringFromInt(int value, int minDigits = 0, int flags = 0);
QString QStringFromInt(int value, int minDigits = 0, int flags = 0);
TString<char> AStringFromInt64(long long value, int minDigits = 0, int flags = 0);
TString<char16_t> WStringFromInt64(long long value, int minDigits = 0, int flags = 0);
QString QStringFromInt64(long long value, int minDigits = 0, int flags = 0);
TString<char> AStringFromFloat(double value, int flags);
TString<char16_t> WStringFromFloat(double value, int flags);
QString QStringFromFloat(double value, int flags);

#pragma GCC visibility pop
