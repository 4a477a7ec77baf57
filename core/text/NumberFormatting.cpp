/*
 * Writes integers, Roman numerals and floating-point values as 8-bit or UTF-16 text. Signed
 * integers are split into a sign and an unsigned magnitude, which WriteMagnitude turns into
 * digits. FloatToString rounds the absolute value, splits it into integer and fraction, and sends
 * both through the same digit writer. The main writers end the text with a NUL and return the
 * length without it; the caller must provide enough room. The A, W and Q wrappers bring their own
 * work buffer and build the string from the returned length.
 */
#include "core/text/NumberFormatting.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/WordRoutines.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// clang-format off
#define VARNELO_PAIRS8(t) #t "0", #t "1", #t "2", #t "3", #t "4", #t "5", #t "6", #t "7", #t "8", #t "9"
// #t yields a narrow literal; the u"" in front makes the joined literal UTF-16.
#define VARNELO_PAIRS16(t) u"" #t "0", u"" #t "1", u"" #t "2", u"" #t "3", u"" #t "4", u"" #t "5", \
  u"" #t "6", u"" #t "7", u"" #t "8", u"" #t "9"
// Entry v is the two-digit text of v. Each macro use supplies the ten entries of one tens digit,
// so their order must stay ascending.
template<> char const* const TStaticNumbers<char>::s_values100[100] = {
  VARNELO_PAIRS8(0), VARNELO_PAIRS8(1), VARNELO_PAIRS8(2), VARNELO_PAIRS8(3), VARNELO_PAIRS8(4),
  VARNELO_PAIRS8(5), VARNELO_PAIRS8(6), VARNELO_PAIRS8(7), VARNELO_PAIRS8(8), VARNELO_PAIRS8(9)};
template<> char16_t const* const TStaticNumbers<char16_t>::s_values100[100] = {
  VARNELO_PAIRS16(0), VARNELO_PAIRS16(1), VARNELO_PAIRS16(2), VARNELO_PAIRS16(3), VARNELO_PAIRS16(4),
  VARNELO_PAIRS16(5), VARNELO_PAIRS16(6), VARNELO_PAIRS16(7), VARNELO_PAIRS16(8), VARNELO_PAIRS16(9)};
#undef VARNELO_PAIRS8
#undef VARNELO_PAIRS16
template<> char const* const TStaticNumbers<char>::s_notes[12] = {
  "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
template<> char16_t const* const TStaticNumbers<char16_t>::s_notes[12] = {
  u"C", u"C#", u"D", u"D#", u"E", u"F", u"F#", u"G", u"G#", u"A", u"A#", u"B"};
// clang-format on

namespace
{
// Two digits per step when writing backwards.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Indexed by the number of decimals, which is why FloatToString caps that number at 9.
constexpr double kPowersOf10[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Digits of a magnitude, least significant first, into end[-1], end[-2], ...; returns the count.
template<class T, class U> int WriteDigitsBackwards(U value, T* end)
{
  T* p = end;
  // 12345 writes "45", then "23", and leaves 1 for the single-digit branch below.
  while (value >= 100)
  {
    unsigned const r = static_cast<unsigned>(value % 100) * 2;
    value /= 100;
    *--p = static_cast<T>(kDigitPairs[r + 1]);
    *--p = static_cast<T>(kDigitPairs[r]);
  }
  // One or two digits remain. Zero takes the last branch and gives one '0', so the count is at
  // least 1.
  if (value >= 10)
  {
    unsigned const r = static_cast<unsigned>(value) * 2;
    *--p = static_cast<T>(kDigitPairs[r + 1]);
    *--p = static_cast<T>(kDigitPairs[r]);
  }
  else
  {
    *--p = static_cast<T>('0' + value);
  }
  return static_cast<int>(end - p);
}

// The magnitude after any sign: table texts below 100, grouped digits, or digits padded to minDigits.
template<class T, class U> int WriteMagnitude(U value, T* out, int minDigits, bool group)
{
  // 7 gives "7" with minDigits 0, taken from the second character of "07", and "07" with minDigits
  // 2. Other minimums, 1 included, take the general path.
  if (value < 100 && (minDigits == 0 || minDigits == 2))
  {
    T const* pair = TStaticNumbers<T>::s_values100[value];
    if (value < 10 && minDigits == 0)
    {
      out[0] = pair[1];
      out[1] = 0;
      return 1;
    }
    out[0] = pair[0];
    out[1] = pair[1];
    out[2] = 0;
    return 2;
  }
  // Holds at most the 20 digits of a 64-bit magnitude and 6 separators; padding goes straight to
  // out.
  T digits[32];
  T* const end = digits + sizeof digits / sizeof digits[0];
  int n;
  // Grouping applies only without a minimum width; with one, the flag has no effect.
  if (minDigits == 0 && group)
  {
    T* p = end;
    int inGroup = 0;
    do
    {
      // Tested before the next digit is written, so a space appears only when another digit
      // follows: 123456 gives "123 456" without a leading space.
      if (inGroup == 3)
      {
        *--p = ' ';
        inGroup = 0;
      }
      *--p = static_cast<T>('0' + value % 10);
      value /= 10;
      ++inGroup;
    } while (value);
    n = static_cast<int>(end - p);
  }
  else
  {
    n = WriteDigitsBackwards(value, end);
  }
  // The digits sit right-aligned in the work array, so the last n units are copied behind the
  // zeros: 5 with minDigits 3 gives "005".
  int pad = minDigits > n ? minDigits - n : 0;
  T* p = out;
  for (int i = 0; i < pad; ++i)
    *p++ = '0';
  std::memcpy(p, end - n, static_cast<size_t>(n) * sizeof(T));
  p[n] = 0;
  return pad + n;
}

// Keeps the last digit: "007" becomes two spaces and "7", and "000" still shows one zero. A text
// that starts with a sign stays as it is. The length does not change.
template<class T> void BlankLeadingZeros(T* out)
{
  if (out[0] != '0')
    return;
  for (T* p = out; p[0] == '0' && p[1] != 0; ++p)
    *p = ' ';
}

// The sign comes on top of minDigits, so -5 with three digits gives "-005". Zero takes no plus.
template<class T, class S, class U> int SignedToString(S value, T* out, int minDigits, int flags)
{
  T* p = out;
  U magnitude;
  if (value < 0)
  {
    *p++ = '-';
    // Negated as unsigned, because -value would overflow for the smallest integer; -2147483648
    // gives 2147483648.
    magnitude = U(0) - static_cast<U>(value);
  }
  else
  {
    if (value > 0 && (flags & EIntPlusSign))
      *p++ = '+';
    magnitude = static_cast<U>(value);
  }
  int const n =
      static_cast<int>(p - out) + WriteMagnitude(magnitude, p, minDigits, (flags & EIntGroupDigits) != 0);
  if (flags & EIntBlankZeros)
    BlankLeadingZeros(out);
  return n;
}

// One step of the Roman conversion: a value with its letters, then the subtractive pair tried
// after it, such as 900 after 1000.
struct TRomanRow
{
  int m_value;
  char const* m_letters;
  int m_subtractiveValue;
  char const* m_subtractiveLetters;
};

// IntToRoman needs descending order. The last row has no subtractive pair and repeats its value,
// which cannot match, since the repeated subtraction has by then reached 0.
constexpr TRomanRow kRomanUpper[7] = {{1000, "M", 900, "CM"}, {500, "D", 400, "CD"}, {100, "C", 90, "XC"},
                                      {50, "L", 40, "XL"},    {10, "X", 9, "IX"},    {5, "V", 4, "IV"},
                                      {1, "I", 1, "I"}};
constexpr TRomanRow kRomanLower[7] = {{1000, "m", 900, "cm"}, {500, "d", 400, "cd"}, {100, "c", 90, "xc"},
                                      {50, "l", 40, "xl"},    {10, "x", 9, "ix"},    {5, "v", 4, "iv"},
                                      {1, "i", 1, "i"}};

// Writes no NUL; the callers add it after the last piece.
template<class T> T* AppendAscii(T* p, char const* text)
{
  while (*text)
    *p++ = static_cast<T>(*text++);
  return p;
}

// Above 2147483646: digit by digit from a 64-bit integer, 2^64 for anything beyond.
template<class T> int WriteLargeInteger(double i, T* out, bool group)
{
  // Converting a double of 2^64 or more to uint64_t is undefined, so that range gets a fixed text
  // first.
  if (i >= 18446744073709551616.0)
  {
    T* p = AppendAscii(out, group ? "18 446 744 073 709 551 616" : "18446744073709551616");
    *p = 0;
    return static_cast<int>(p - out);
  }
  return WriteMagnitude(static_cast<uint64_t>(i), out, 0, group);
}

// Trailing zeros of n counted back from the least significant digit.
int CountTrailingZeros(long long n)
{
  int k = 0;
  // Zero would be divided forever, so it is excluded and counts as having no trailing zeros. 1200
  // gives 2.
  while (n != 0 && n % 10 == 0)
  {
    n /= 10;
    ++k;
  }
  return k;
}

// The power of ten of the last non-zero digit of m rounded to the given significant digits
// (0 for magnitudes that are not rounded).
int LastSignificantExponent(double m, int digits)
{
  // Also keeps zero away from log10.
  if (m <= 2.220446049250313e-16)
    return 0;
  // For 2.5 and 3 digits, d is 0 - 3 + 1 = -2 and the mantissa is 250; its one trailing zero makes
  // the result -1, so one decimal is enough.
  int const d = static_cast<int>(std::floor(std::log10(m))) - digits + 1;
  long long const mantissa = static_cast<long long>(RoundToClosestInteger(m * _10Power(-d)));
  return d + CountTrailingZeros(mantissa);
}

// Holds a text of n units on the stack when it fits, else on the heap.
template<class T> class TWorkBuffer
{
public:
  // The vector frees the heap memory by itself. m_text may point into this object, which is why it
  // serves as a plain local.
  explicit TWorkBuffer(size_t n)
  {
    if (n > sizeof m_local / sizeof m_local[0])
    {
      m_heap.resize(n);
      m_text = m_heap.data();
    }
  }
  T* Get() { return m_text; }

private:
  T m_local[64];
  std::vector<T> m_heap;
  T* m_text = m_local;
};

size_t IntBufferSize(int minDigits)
{
  // 40 covers a sign, 26 units of grouped 64-bit digits and the NUL. Padding adds its own count,
  // and a negative minimum counts as none.
  return 40 + (minDigits > 0 ? static_cast<size_t>(minDigits) : 0);
}

QString QStringFromUnits(char16_t const* text, int n)
{
  return QString(reinterpret_cast<QChar const*>(text), n);
}
} // namespace

template<class T> int IntToString(int value, T* out, int minDigits, int flags)
{
  // The Roman form ignores minDigits and the sign, grouping and blanking flags.
  if (flags & EIntRoman)
    return IntToRoman(value, out, flags);
  return SignedToString<T, int, uint32_t>(value, out, minDigits, flags);
}

template<class T> int Int64ToString(long long value, T* out, int minDigits, int flags)
{
  return SignedToString<T, long long, uint64_t>(value, out, minDigits, flags);
}

// 1994 takes M, CM, XC and IV in turn, giving "MCMXCIV" in upper case. Values outside 1 to 3999
// give an empty text and return 0.
template<class T> int IntToRoman(int value, T* out, int flags)
{
  T* p = out;
  if (value > 0 && value < 4000)
  {
    TRomanRow const* rows = (flags & EIntRomanUpperCase) ? kRomanUpper : kRomanLower;
    for (int r = 0; r < 7 && value > 0; ++r)
    {
      while (value >= rows[r].m_value)
      {
        p = AppendAscii(p, rows[r].m_letters);
        value -= rows[r].m_value;
      }
      if (value >= rows[r].m_subtractiveValue)
      {
        p = AppendAscii(p, rows[r].m_subtractiveLetters);
        value -= rows[r].m_subtractiveValue;
      }
    }
  }
  *p = 0;
  return static_cast<int>(p - out);
}

// Scientific form wins, then significant digits, then fixed decimals. The scientific branch
// returns before the test for infinities and NaN and ignores the plus, grouping and trailing-zero
// flags.
template<class T> int FloatToString(double value, T* out, int flags)
{
  int decimals = flags & EFloatDecimalsMask;
  if (decimals > 9)
    decimals = 9;
  int const significant = (flags & EFloatSignificantMask) >> 4;

  if (flags & EFloatScientific)
  {
    // The C library's "%.*e" text, without depending on the locale's decimal point.
    char text[48];
    // to_chars writes no NUL; r.ptr marks the end of the text for the copy below.
    std::to_chars_result const r =
        std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, decimals);
    T* p = out;
    for (char const* c = text; c < r.ptr; ++c)
      *p++ = static_cast<T>(*c);
    *p = 0;
    return static_cast<int>(p - out);
  }

  T* p = out;
  double m = std::fabs(value);
  // Infinities and NaN become "?", with a minus only for negative infinity.
  if (!std::isfinite(m))
  {
    if (value < 0)
      *p++ = '-';
    else if (flags & EFloatPlusSign)
      *p++ = '+';
    *p++ = '?';
    *p = 0;
    return static_cast<int>(p - out);
  }

  if (significant > 0)
  {
    // Taken from m before it is rounded, since LastSignificantExponent rounds for itself.
    int const e = LastSignificantExponent(m, significant);
    // Rounding the largest magnitudes up can leave the double range: those keep their digits.
    double const rounded = RoundToSignificantDigits(m, significant, ERoundToNearest, 1);
    if (std::isfinite(rounded))
      m = rounded;
    // The last significant digit sets the decimals; the requested number matters only as a minimum
    // when zeros are kept. 2.5 with 3 significant digits gives "2.5", or "2.50" with 2 decimals
    // and kept zeros.
    decimals = (flags & EFloatKeepTrailingZeros) ? (-e > decimals ? -e : decimals) : (-e > 0 ? -e : 0);
    // Beyond 9 decimals the fraction would overflow; such tiny magnitudes show 9 decimals.
    if (decimals > 9)
      decimals = 9;
  }
  else
  {
    // Adds half a unit of the last decimal and lets the later cast cut off the rest: 2.347 with 2
    // decimals becomes 2.352 and shows "2.35". Using the magnitude makes both signs round alike.
    m += 0.5 / kPowersOf10[decimals];
  }

  double integer = std::floor(m);
  long long fraction = 0;
  if (decimals > 0)
  {
    double const f = (m - integer) * kPowersOf10[decimals];
    // With significant digits m is already rounded, but the product may come out slightly low,
    // like 2.9999999 for 3, so it is rounded, not cut. In fixed mode the half is already added, so
    // cutting is correct.
    fraction = significant > 0 ? static_cast<long long>(RoundToClosestInteger(f)) : static_cast<long long>(f);
    long long const full = static_cast<long long>(kPowersOf10[decimals]);
    // Rounding can reach a whole unit, such as 100 with 2 decimals, which is carried into the
    // integer.
    if (fraction >= full)
    {
      fraction -= full;
      integer += 1;
    }
    // decimals must shrink with the fraction because it is the padding width later: 50 with 2
    // decimals becomes 5 with 1.
    if (!(flags & EFloatKeepTrailingZeros) && fraction != 0)
    {
      int const zeros = CountTrailingZeros(fraction);
      for (int k = 0; k < zeros; ++k)
        fraction /= 10;
      decimals -= zeros;
    }
  }

  // The sign waits until rounding is done, so -0.001 with 2 decimals shows "0", not "-0". Zero
  // takes no plus either.
  if (integer != 0 || fraction > 0)
  {
    if (value < 0)
      *p++ = '-';
    else if (flags & EFloatPlusSign)
      *p++ = '+';
  }
  bool const group = (flags & EFloatGroupDigits) != 0;
  // The bound keeps the cast to uint32_t in range; larger integers go through 64 bits.
  if (integer < 2147483647.0)
    p += WriteMagnitude(static_cast<uint32_t>(integer), p, 0, group);
  else
    p += WriteLargeInteger(integer, p, group);

  // A zero fraction drops the point too, unless trailing zeros are kept.
  if (decimals > 0 && (fraction > 0 || (flags & EFloatKeepTrailingZeros)))
  {
    *p++ = '.';
    // The minimum width restores leading zeros: fraction 5 with 2 decimals is written "05".
    p += WriteMagnitude(static_cast<uint64_t>(fraction), p, decimals, false);
  }
  *p = 0;
  return static_cast<int>(p - out);
}

// The sign is not counted and 0 has one digit. The unsigned negation also covers the smallest int,
// which has 10.
int GetNumDigitsOf(int value)
{
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int n = 1;
  while (magnitude >= 10)
  {
    magnitude /= 10;
    ++n;
  }
  return n;
}

// Pads to the width chosen from maxValue: 7 with a maximum of 120 gives "007". A minus sign uses
// up part of the width, so -7 gives "-07".
template<class T> void IntegerToZeroJustifiedString(T* out, int value, int maxValue)
{
  int width;
  if (maxValue < 10)
    width = 0;
  else if (maxValue < 100)
    width = 2;
  else if (maxValue < 1000)
    width = 3;
  else if (maxValue <= 9999)
    width = 4;
  else if (maxValue <= 99999)
    width = 5;
  else if (maxValue <= 999999)
    width = 6;
  else if (maxValue <= 9999999)
    width = 7;
  else if (maxValue <= 99999999)
    width = 8;
  else if (maxValue < 1000000000)
    width = 9;
  else
    width = 0;
  char text[16];
  Sprintf(text, "%0*d", width, value);
  T* p = AppendAscii(out, text);
  *p = 0;
}

// The template bodies are in this file, so other files can link only to the widths listed here.
template int IntToString<char>(int, char*, int, int);
template int IntToString<char16_t>(int, char16_t*, int, int);
template int Int64ToString<char>(long long, char*, int, int);
template int Int64ToString<char16_t>(long long, char16_t*, int, int);
template int IntToRoman<char>(int, char*, int);
template int IntToRoman<char16_t>(int, char16_t*, int);
template int FloatToString<char>(double, char*, int);
template int FloatToString<char16_t>(double, char16_t*, int);
template void IntegerToZeroJustifiedString<char>(char*, int, int);
template void IntegerToZeroJustifiedString<char16_t>(char16_t*, int, int);

TString<char> AStringFromInt(int value, int minDigits, int flags)
{
  TWorkBuffer<char> buffer(IntBufferSize(minDigits));
  int const n = IntToString(value, buffer.Get(), minDigits, flags);
  return TString<char>(buffer.Get(), length_t(n));
}

TString<char16_t> WStringFromInt(int value, int minDigits, int flags)
{
  TWorkBuffer<char16_t> buffer(IntBufferSize(minDigits));
  int const n = IntToString(value, buffer.Get(), minDigits, flags);
  return TString<char16_t>(buffer.Get(), length_t(n));
}

QString QStringFromInt(int value, int minDigits, int flags)
{
  TWorkBuffer<char16_t> buffer(IntBufferSize(minDigits));
  // Get() returns the same pointer both times, so the order in which the arguments are evaluated
  // does not matter.
  return QStringFromUnits(buffer.Get(), IntToString(value, buffer.Get(), minDigits, flags));
}

TString<char> AStringFromInt64(long long value, int minDigits, int flags)
{
  TWorkBuffer<char> buffer(IntBufferSize(minDigits));
  int const n = Int64ToString(value, buffer.Get(), minDigits, flags);
  return TString<char>(buffer.Get(), length_t(n));
}

TString<char16_t> WStringFromInt64(long long value, int minDigits, int flags)
{
  TWorkBuffer<char16_t> buffer(IntBufferSize(minDigits));
  int const n = Int64ToString(value, buffer.Get(), minDigits, flags);
  return TString<char16_t>(buffer.Get(), length_t(n));
}

QString QStringFromInt64(long long value, int minDigits, int flags)
{
  TWorkBuffer<char16_t> buffer(IntBufferSize(minDigits));
  return QStringFromUnits(buffer.Get(), Int64ToString(value, buffer.Get(), minDigits, flags));
}

TString<char> AStringFromFloat(double value, int flags)
{
  // The longest fixed text is a sign, 26 units of grouped integer, the point, 9 decimals and the
  // NUL: 38 units.
  char buffer[64];
  int const n = FloatToString(value, buffer, flags);
  return TString<char>(buffer, length_t(n));
}

TString<char16_t> WStringFromFloat(double value, int flags)
{
  char16_t buffer[64];
  int const n = FloatToString(value, buffer, flags);
  return TString<char16_t>(buffer, length_t(n));
}

QString QStringFromFloat(double value, int flags)
{
  char16_t buffer[64];
  return QStringFromUnits(buffer, FloatToString(value, buffer, flags));
}
