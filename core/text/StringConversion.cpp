/*
 * Converts texts between 8-bit and 16-bit units, either as UTF-8 or one byte to one unit. The
 * UTF-8 conversions run the converter twice: first without a target to count the output units,
 * then into a buffer of that size. Both passes must use the same source range and the same lenient
 * mode, or the count would not match what is written.
 */
#include "core/text/StringConversion.h"

#include "core/text/UnicodeConversion.h"

#include <QDebug>

#include <climits>
#include <cstring>

namespace
{
// The difference is clamped to INT_MAX, so a longer text is cut instead of getting a negative
// length.
int Utf16Length(char16_t const* text)
{
  char16_t const* p = text;
  while (*p)
    ++p;
  long long const n = p - text;
  return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

int ByteLength(char const* text)
{
  size_t const n = std::strlen(text);
  return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}
} // namespace

TString<char16_t> WStrA(TLiteral literal)
{
  if (literal.m_length <= 0 || !literal.m_text)
    return TString<char16_t>();
  TString<char16_t> result{length_t(literal.m_length)};
  char16_t* p = result.Buffer();
  for (int32_t i = 0; i < literal.m_length; ++i)
    p[i] = static_cast<unsigned char>(literal.m_text[i]);
  result.SetEnd(literal.m_length);
  return result;
}

// A negative n means up to the NUL; a positive n is only an upper limit, since an earlier NUL ends
// the text.
TString<char16_t> WStrA1(char const* bytes, int n)
{
  if (!bytes || n == 0)
    return TString<char16_t>();
  if (n < 0)
    n = ByteLength(bytes);
  else
    n = static_cast<int>(strnlen(bytes, static_cast<size_t>(n)));
  if (n == 0)
    return TString<char16_t>();
  TString<char16_t> result{length_t(n)};
  char16_t* p = result.Buffer();
  for (int i = 0; i < n; ++i)
    p[i] = static_cast<unsigned char>(bytes[i]);
  result.SetEnd(n);
  return result;
}

int FastAnsiToWide(char const* src, char16_t* dst, int n)
{
  int i = 0;
  for (; i < n && src[i]; ++i)
    dst[i] = static_cast<unsigned char>(src[i]);
  dst[i] = 0;
  return i;
}

// Only the low byte is kept: U+20AC becomes 0xAC, and U+0100, whose low byte is 0, ends the text.
// The limit is tested before src is read, so src needs no NUL within its n units.
int FastWideToAnsi(char16_t const* src, char* dst, int n)
{
  int i = 0;
  for (; i < n && (src[i] & 0xFF); ++i)
    dst[i] = static_cast<char>(src[i] & 0xFF);
  dst[i] = 0;
  return i;
}

void ConvertToUtf8(char16_t const* text, TString<char>& out)
{
  out.Clear();
  if (!text || !*text)
    return;
  unsigned short const* source = reinterpret_cast<unsigned short const*>(text);
  unsigned short const* sourceEnd = source + Utf16Length(text);
  int count = 0;
  // A text cut inside a surrogate pair still yields everything before the cut.
  ConvertUTF16toUTF8(source, sourceEnd, nullptr, nullptr, lenientConversion, &count);
  if (count <= 0)
    return;
  out.EnsureBufferSize(static_cast<unsigned>(count));
  unsigned char* target = reinterpret_cast<unsigned char*>(out.Buffer());
  ConvertUTF16toUTF8(source, sourceEnd, target, target + count, lenientConversion, nullptr);
  out.SetEnd(count);
}

TString<char> ConvertToUtf8(char16_t const* text)
{
  TString<char> out;
  ConvertToUtf8(text, out);
  return out;
}

void ConvertFromUtf8(char const* text, TString<char16_t>& out)
{
  out.Clear();
  if (!text || !*text)
    return;
  unsigned char const* source = reinterpret_cast<unsigned char const*>(text);
  unsigned char const* sourceEnd = source + ByteLength(text);
  int count = 0;
  // Malformed input ends the text: no byte-wise fallback here.
  int const measured = ConvertUTF8toUTF16(source, sourceEnd, nullptr, nullptr, lenientConversion, &count);
  if (count <= 0)
    return;
  TString<char16_t> result{length_t(count)};
  unsigned short* target = reinterpret_cast<unsigned short*>(result.Buffer());
  // Input accepted as a whole takes the measured decoder; malformed input repeats the lenient
  // conversion, which stops where the count stopped.
  if (measured == conversionOK)
    DecodeMeasuredUTF8toUTF16(source, sourceEnd, target, target + count);
  else
    ConvertUTF8toUTF16(source, sourceEnd, target, target + count, lenientConversion, nullptr);
  result.SetEnd(count);
  out = result;
}

TString<char16_t> ConvertFromUtf8(char const* text)
{
  TString<char16_t> out;
  ConvertFromUtf8(text, out);
  return out;
}

void ConvertFromUtf8(char const* text, QString& out)
{
  out = ConvertFromUtf8(text).qString();
}

int CountUft8Char(char const* text, int n)
{
  if (!text)
    return 0;
  // With n given, no NUL is looked for and n bytes must be readable. A 4-byte sequence counts as 2
  // units, a surrogate pair.
  if (n < 0)
    n = ByteLength(text);
  unsigned char const* source = reinterpret_cast<unsigned char const*>(text);
  int count = 0;
  if (ConvertUTF8toUTF16(source, source + n, nullptr, nullptr, lenientConversion, &count) != conversionOK)
    return 0;
  return count;
}

TString<char> ConvertToUtf8(QString const& s)
{
  return TString<char>(s.toUtf8().constData());
}

TString<char> ConvertToAscii(QString const& s)
{
  return TString<char>(s.toLatin1().constData());
}

QByteArray GetLimitedUtf8(QString const& s, int n)
{
  // A UTF-16 unit takes at least one byte of UTF-8, so no prefix longer than n units can fit and
  // the search starts at n. For "aéb" and n = 2, "aé" needs 3 bytes, so "a" is returned.
  int length = n < 0 || n >= s.size() ? s.size() : n;
  while (length > 0)
  {
    QByteArray bytes = s.left(length).toUtf8();
    if (n < 0 || bytes.size() <= n)
      return bytes;
    --length;
  }
  return QByteArray();
}

QDebug operator<<(QDebug stream, TString<char> const& s)
{
  return stream << s.qString();
}

QDebug operator<<(QDebug stream, TString<char16_t> const& s)
{
  return stream << s.qString();
}
