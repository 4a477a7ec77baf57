/*
 * Converts between strings and numbers, and tidies numeric text. Reading goes through small
 * width-switching helpers to the C parsing functions, except for 64-bit integers, which have their
 * own digit loop. Writing uses digit routines and a stack buffer or, for formats, floating values
 * and the largest unsigned ones, printf into 8-bit text that is then brought to the string's
 * width.
 */
#include "core/files/CStringRoutines.h"
#include "core/text/NumberFormatting.h"
#include "core/text/TString.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace
{
// Room for every plain integer text (a 64-bit value with its sign takes 20 units).
constexpr int kNumberBuffer = 32;
// Formatted texts up to this size are built on the stack; longer ones are formatted twice.
constexpr int kStackFormat = 256;

// The printf result as 8-bit text, complete whatever its length; empty for an error or no output.
TString<char> PrintList(char const* format, va_list args)
{
  char small[kStackFormat];
  // The first vsnprintf uses up its argument list, so it works on a copy and args stays fresh for
  // the second pass.
  va_list copy;
  va_copy(copy, args);
  int const n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n <= 0)
    return TString<char>();
  // n leaves out the terminator: 255 units still fit the 256-byte buffer, while 256 were cut short
  // and need the second pass.
  if (n < kStackFormat)
    return TString<char>(small, length_t(n));
  TString<char> text{length_t(n)};
  // The size is n + 1 because vsnprintf writes the terminator too; with n alone the last unit
  // would be lost.
  std::vsnprintf(text.Buffer(), static_cast<size_t>(n) + 1, format, args);
  text.SetEnd(n);
  return text;
}

TString<char> Print(char const* format, ...)
{
  va_list args;
  va_start(args, format);
  TString<char> text = PrintList(format, args);
  va_end(args);
  return text;
}

// 8-bit text in the string's width (numbers are ASCII; formats may carry UTF-8).
template<class T> TString<T> InWidth(TString<char> const& text)
{
  if constexpr (std::is_same<T, char>::value)
    return text;
  else
    return TString<char16_t>(text.c_str(), length_t(text.GetLength()));
}

// No end pointer is taken, so text after the number is ignored and a text without a number reads
// as 0, just like "0". In 8 bits, a value beyond long is clamped to LONG_MIN or LONG_MAX.
template<class T> long ParseLong(T const* text, int base)
{
  if constexpr (std::is_same<T, char>::value)
    return std::strtol(text, nullptr, base);
  else
    return Gwcstol(text, nullptr, base);
}

// strtoul accepts a minus sign and negates in unsigned arithmetic, so an 8-bit "-1" reads as
// ULONG_MAX.
template<class T> unsigned long ParseULong(T const* text, int base)
{
  if constexpr (std::is_same<T, char>::value)
    return std::strtoul(text, nullptr, base);
  else
    return Gwcstoul(text, nullptr, base);
}

template<class T> double ParseDouble(T const* text)
{
  // strtod follows the decimal point of the current C locale: under one with a comma, "1.5" reads
  // as 1.
  if constexpr (std::is_same<T, char>::value)
    return std::strtod(text, nullptr);
  else
    return Gwcstod(text, nullptr);
}

// 8-bit text may start with spaces or the control characters 9 to 13 (tab to carriage return),
// UTF-16 text with spaces or tabs only.
template<class T> bool IsLeadingBlank(T c)
{
  if constexpr (std::is_same<T, char>::value)
    return c == ' ' || (c >= 9 && c <= 13);
  else
    return c == u' ' || c == u'\t';
}
} // namespace

// Reading numbers

template<class T> bool TString<T>::to_bool() const
{
  // The text is read as a number: "2" is true, while "0", "true" and an empty text are false.
  return static_cast<int>(ParseLong(m_text, 10)) != 0;
}

template<class T> long TString<T>::StringToLong(int base) const
{
  return ParseLong(m_text, base);
}

template<class T> long TString<T>::to_long(int base) const
{
  return ParseLong(m_text, base);
}

template<class T> int32_t TString<T>::to_int32(int base) const
{
  // Where long has 64 bits, the cast keeps the low 32: "4294967297" reads as 1.
  return static_cast<int32_t>(ParseLong(m_text, base));
}

template<class T> int TString<T>::to_int(int base) const
{
  return static_cast<int>(ParseLong(m_text, base));
}

template<class T> unsigned long TString<T>::StringToULong(int base) const
{
  return ParseULong(m_text, base);
}

template<class T> unsigned long TString<T>::to_ulong(int base) const
{
  return ParseULong(m_text, base);
}

template<class T> uint32_t TString<T>::to_uint32(int base) const
{
  return static_cast<uint32_t>(ParseULong(m_text, base));
}

template<class T> unsigned int TString<T>::to_uint(int base) const
{
  return static_cast<unsigned int>(ParseULong(m_text, base));
}

template<class T> short TString<T>::to_short(int base) const
{
  // There is no range check: "70000" becomes 70000 - 65536 = 4464.
  return static_cast<short>(ParseLong(m_text, base));
}

template<class T> int16_t TString<T>::to_int16(int base) const
{
  return static_cast<int16_t>(ParseLong(m_text, base));
}

template<class T> unsigned short TString<T>::to_ushort(int base) const
{
  return static_cast<unsigned short>(ParseULong(m_text, base));
}

template<class T> uint16_t TString<T>::to_uint16(int base) const
{
  return static_cast<uint16_t>(ParseULong(m_text, base));
}

template<class T> char TString<T>::to_char(int base) const
{
  // The number becomes the character code; the first character of the text is not what is
  // returned: "65" gives 'A'.
  return static_cast<char>(ParseLong(m_text, base));
}

template<class T> signed char TString<T>::to_schar(int base) const
{
  return static_cast<signed char>(ParseLong(m_text, base));
}

template<class T> unsigned char TString<T>::to_uchar(int base) const
{
  return static_cast<unsigned char>(ParseULong(m_text, base));
}

template<class T> long long TString<T>::to_int64() const
{
  // Takes blanks, one sign, then decimal digits up to the first other unit. The terminator is such
  // a unit and so ends the loops; a text without digits gives 0.
  T const* p = m_text;
  while (IsLeadingBlank(*p))
    ++p;
  bool negative = false;
  if (*p == '-')
  {
    negative = true;
    ++p;
  }
  else if (*p == '+')
  {
    ++p;
  }
  // Unsigned arithmetic: a text beyond the range wraps modulo 2^64 instead of overflowing.
  unsigned long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    value = value * 10u + static_cast<unsigned long long>(*p - '0');
  // "-12" collects 12, and 0 - 12 wraps to 2^64 - 12, which casts back to -12. Negating before the
  // cast also reads -2^63, whose magnitude does not fit a signed long long.
  return static_cast<long long>(negative ? 0u - value : value);
}

template<class T> long long TString<T>::StringToLong64() const
{
  return to_int64();
}

template<class T> float TString<T>::to_float() const
{
  return static_cast<float>(ParseDouble(m_text));
}

template<class T> double TString<T>::to_double() const
{
  return ParseDouble(m_text);
}

// Numbers as text

template<class T>
TString<T>::TString(short value, char const* format) : TString(static_cast<int>(value), format)
{
}

template<class T> TString<T>::TString(int value, char const* format)
{
  // The string takes the empty text first, so that LongToString, which replaces the current text,
  // has one to replace. The other number constructors do the same.
  ShareEmpty();
  LongToString(value, format);
}

template<class T>
TString<T>::TString(unsigned short value, char const* format)
    : TString(static_cast<unsigned int>(value), format)
{
}

template<class T> TString<T>::TString(unsigned int value, char const* format)
{
  ShareEmpty();
  LongToString(value, format);
}

template<class T> TString<T>::TString(long long value)
{
  ShareEmpty();
  Int64ToString(value);
}

template<class T> TString<T>::TString(unsigned long long value)
{
  ShareEmpty();
  if (value <= static_cast<unsigned long long>(LLONG_MAX))
    Int64ToString(static_cast<long long>(value));
  else
    *this = InWidth<T>(Print("%llu", value)); // above the signed range: never a negative text
}

// Without a format there are two decimals: 0.5 gives "0.50". A caller's format must hold one
// conversion for a double, since the float is passed as one.
template<class T> TString<T>::TString(float value, char const* format)
{
  ShareEmpty();
  *this = InWidth<T>(Print(format ? format : "%.2f", static_cast<double>(value)));
}

template<class T> TString<T>::TString(double value, char const* format)
{
  ShareEmpty();
  *this = InWidth<T>(Print(format ? format : "%.2lf", value));
}

template<class T> TString<T>& TString<T>::LongToString(int value, char const* format)
{
  // The format must take exactly one int: "%05d" with 42 gives "00042".
  if (format)
    return *this = InWidth<T>(Print(format, value));
  T digits[kNumberBuffer];
  int const n = ::IntToString<T>(value, digits, 0, 0);
  return Set(digits, n);
}

template<class T> TString<T>& TString<T>::LongToString(unsigned int value, char const* format)
{
  if (format)
    return *this = InWidth<T>(Print(format, value));
  // Widened first, so that 4294967295 stays positive; the int overload would show it as -1.
  return Int64ToString(static_cast<long long>(value));
}

template<class T> TString<T>& TString<T>::Int64ToString(long long value)
{
  T digits[kNumberBuffer];
  int const n = ::Int64ToString<T>(value, digits, 0, 0);
  return Set(digits, n);
}

// Formatting, grouping and filtering

template<class T> TString<T>& TString<T>::Format(char const* format, ...)
{
  va_list args;
  va_start(args, format);
  // The result is complete before this string changes, so an argument may point to the string's
  // own text. %s takes 8-bit text in either width, and a printf error leaves the string empty.
  TString<char> text = PrintList(format, args);
  va_end(args);
  return *this = InWidth<T>(text);
}

template<class T> TString<T>& TString<T>::FormatV(char const* format, __builtin_va_list args)
{
  // PrintList may use up args, so the caller must not read from it again and still has to call
  // va_end.
  return *this = InWidth<T>(PrintList(format, args));
}

template<class T> TString<T>& TString<T>::SetNiceInteger()
{
  int const length = GetLength();
  if (length <= 3)
    return *this;
  // One blank for each full group of three behind the first unit: 7 units get 6 / 3 = 2 blanks, 6
  // units get 5 / 3 = 1.
  int const grown = length + (length - 1) / 3;
  TString result{length_t(grown)};
  T* out = result.Buffer();
  int w = 0;
  for (int i = 0; i < length; ++i)
  {
    // Groups are counted from the end: in "1234567" a blank comes before i = 1 and i = 4, giving
    // "1 234 567".
    if (i > 0 && (length - i) % 3 == 0)
      out[w++] = ' ';
    out[w++] = m_text[i];
  }
  result.SetEnd(w);
  return *this = result;
}

template<class T> TString<T>& TString<T>::KeepOnlyDigits(bool minus, bool dot)
{
  int const length = GetLength();
  // Each flag lets through only the first unit of its kind.
  auto keeps = [&minus, &dot](T c)
  {
    if (c >= '0' && c <= '9')
      return true;
    if (c == '-' && minus)
    {
      minus = false;
      return true;
    }
    if (c == '.' && dot)
    {
      dot = false;
      return true;
    }
    return false;
  };
  // keeps remembers what it has let through, so a unit is asked about just once and in order. This
  // loop stops at the first unit to drop.
  int w = 0;
  while (w < length && keeps(m_text[w]))
    ++w;
  if (w == length)
    return *this; // nothing to remove: the buffer stays shared
  T* text = Buffer();
  // w stays behind r, so nothing unread is overwritten. With minus set, "1a-2-3" keeps 1, drops a,
  // keeps the first minus and 2, drops the second minus and keeps 3: "1-23".
  for (int r = w + 1; r < length; ++r)
    if (keeps(text[r]))
      text[w++] = text[r];
  SetEnd(w);
  return *this;
}

// The member templates are defined in this source file, so other sources can link only against
// what is listed here; a new member needs a line of its own.
#define VARNELO_STRING_NUMBERS(T)                                                                            \
  template bool TString<T>::to_bool() const;                                                                 \
  template long TString<T>::StringToLong(int) const;                                                         \
  template long TString<T>::to_long(int) const;                                                              \
  template int32_t TString<T>::to_int32(int) const;                                                          \
  template int TString<T>::to_int(int) const;                                                                \
  template unsigned long TString<T>::StringToULong(int) const;                                               \
  template unsigned long TString<T>::to_ulong(int) const;                                                    \
  template uint32_t TString<T>::to_uint32(int) const;                                                        \
  template unsigned int TString<T>::to_uint(int) const;                                                      \
  template short TString<T>::to_short(int) const;                                                            \
  template int16_t TString<T>::to_int16(int) const;                                                          \
  template unsigned short TString<T>::to_ushort(int) const;                                                  \
  template uint16_t TString<T>::to_uint16(int) const;                                                        \
  template char TString<T>::to_char(int) const;                                                              \
  template signed char TString<T>::to_schar(int) const;                                                      \
  template unsigned char TString<T>::to_uchar(int) const;                                                    \
  template long long TString<T>::to_int64() const;                                                           \
  template long long TString<T>::StringToLong64() const;                                                     \
  template float TString<T>::to_float() const;                                                               \
  template double TString<T>::to_double() const;                                                             \
  template TString<T>::TString(short, char const*);                                                          \
  template TString<T>::TString(unsigned short, char const*);                                                 \
  template TString<T>::TString(int, char const*);                                                            \
  template TString<T>::TString(unsigned int, char const*);                                                   \
  template TString<T>::TString(long long);                                                                   \
  template TString<T>::TString(unsigned long long);                                                          \
  template TString<T>::TString(float, char const*);                                                          \
  template TString<T>::TString(double, char const*);                                                         \
  template TString<T>& TString<T>::LongToString(int, char const*);                                           \
  template TString<T>& TString<T>::LongToString(unsigned int, char const*);                                  \
  template TString<T>& TString<T>::Int64ToString(long long);                                                 \
  template TString<T>& TString<T>::Format(char const*, ...);                                                 \
  template TString<T>& TString<T>::FormatV(char const*, __builtin_va_list);                                  \
  template TString<T>& TString<T>::SetNiceInteger();                                                         \
  template TString<T>& TString<T>::KeepOnlyDigits(bool, bool);

VARNELO_STRING_NUMBERS(char)
VARNELO_STRING_NUMBERS(char16_t)
#undef VARNELO_STRING_NUMBERS
