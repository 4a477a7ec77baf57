/*
 * Provides text in 8-bit or 16-bit characters: ConstString views characters it does not own, while
 * String owns a malloc block and converts it between the two widths in place. Conversions go
 * through iconv with a code page, and kCP_Default stands for a process-wide setting. Comparing or
 * searching strings of different widths widens a copy of the narrow one. Case mapping of wide text
 * and normalization use ICU. The methods that change a String call resize for the block and its
 * terminator and then set len themselves.
 */
#include "platform/tolvarine/SdkString.h"

#include "platform/tolvarine/IHostServices.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

namespace Tolvarine
{
namespace
{
std::atomic<uint32> g_defaultCodePage{kCP_MacRoman};

// Naming the byte order keeps iconv from writing a byte order mark in front of each text.
char const* const kUtf16 = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-16LE" : "UTF-16BE";

char const* Encoding(uint32 codePage)
{
  if (codePage == kCP_Default)
    codePage = g_defaultCodePage.load(std::memory_order_relaxed);
  switch (codePage)
  {
  case kCP_MacRoman:
    return "MACINTOSH";
  case kCP_ShiftJIS:
    return "SHIFT_JISX0213";
  case kCP_ANSI:
    return "CP1252";
  case kCP_MacCE:
    return "MAC-CENTRALEUROPE";
  case kCP_Utf8:
    return "UTF-8";
  // Other numbers, kCP_US_ASCII among them, mean plain ASCII, which has no place for characters
  // above 0x7F.
  default:
    return "ASCII";
  }
}

// One iconv descriptor for the length of a conversion.
class TConverter
{
public:
  TConverter(char const* to, char const* from) : m_cd(iconv_open(to, from)) {}
  ~TConverter()
  {
    if (ok())
      iconv_close(m_cd);
  }
  TConverter(TConverter const&) = delete;
  TConverter& operator=(TConverter const&) = delete;
  // iconv_open reports failure as -1, not as null.
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Converts all of [in, in + inBytes); false at the first byte sequence it cannot take, with in and
  // inBytes left at it.
  bool Convert(char*& in, size_t& inBytes, std::string& out)
  {
    while (inBytes > 0)
    {
      char chunk[256];
      char* to = chunk;
      size_t room = sizeof(chunk);
      size_t const r = iconv(m_cd, &in, &inBytes, &to, &room);
      out.append(chunk, size_t(to - chunk));
      // E2BIG only says that the chunk is full, and the loop goes on with the rest. Any other
      // error is a sequence that is invalid, incomplete or without a counterpart in the target.
      if (r == size_t(-1) && errno != E2BIG)
        return false;
    }
    return true;
  }
  // Writes what the converter still holds back, such as a character waiting for a possible
  // combination with the next one, and returns it to its initial state.
  void Flush(std::string& out)
  {
    char chunk[64];
    char* to = chunk;
    size_t room = sizeof(chunk);
    iconv(m_cd, nullptr, nullptr, &to, &room);
    out.append(chunk, size_t(to - chunk));
  }

private:
  iconv_t m_cd;
};

// Every code page but Shift_JIS (whose 0x5C and 0x7E are other characters) holds the ASCII range
// as ASCII, so such texts need no converter: opening one costs more than most texts' conversions.
bool AsciiCompatible(uint32 codePage)
{
  if (codePage == kCP_Default)
    codePage = g_defaultCodePage.load(std::memory_order_relaxed);
  return codePage != kCP_ShiftJIS;
}

// The 16-bit text of the bytes; a byte the code page cannot decode becomes a blank.
bool Decode(char8 const* source, size_t count, uint32 codePage, std::u16string& result)
{
  // Plain ASCII is the same in every ASCII-compatible code page: paths and names mostly are, and
  // need no converter.
  if (AsciiCompatible(codePage) &&
      std::all_of(source, source + count, [](char8 c) { return static_cast<unsigned char>(c) < 0x80; }))
  {
    result.assign(source, source + count);
    return true;
  }
  TConverter converter(kUtf16, Encoding(codePage));
  if (!converter.ok())
    return false;
  std::string bytes;
  char* in = const_cast<char*>(source);
  size_t left = count;
  // Each failure adds one blank and skips one byte, then conversion resumes: the UTF-8 bytes 41 FF
  // 42 become A, blank, B. The blank is appended as the two bytes of a native 16-bit unit, the
  // order kUtf16 names.
  while (!converter.Convert(in, left, bytes))
  {
    bytes.append(reinterpret_cast<char const*>(u" "), 2);
    ++in;
    --left;
  }
  converter.Flush(bytes);
  result.assign(reinterpret_cast<char16 const*>(bytes.data()), bytes.size() / 2);
  return true;
}

// The code page's bytes for each character, in order ("?" for what it cannot hold); ends[i] is where
// the bytes of character i end, so a cut never splits one.
bool Encode(char16 const* source, size_t count, uint32 codePage, std::string& result,
            std::u16string* lossy = nullptr, std::basic_string<size_t>* ends = nullptr)
{
  if (AsciiCompatible(codePage) && std::all_of(source, source + count, [](char16 c) { return c < 0x80; }))
  {
    // The result may already hold text, so the ends count from its old size.
    size_t const start = result.size();
    result.append(source, source + count);
    for (size_t i = 0; ends && i < count; ++i)
      ends->push_back(start + i + 1);
    return true;
  }
  TConverter converter(Encoding(codePage), kUtf16);
  if (!converter.ok())
    return false;
  // Converting one character at a time gives each its own end and its own question mark: aé in
  // UTF-8 becomes the bytes 61 C3 A9 with the ends 1 and 3.
  for (size_t i = 0; i < count;)
  {
    size_t units = 1;
    // A surrogate pair goes in as one character and gets one end. A lone surrogate goes in by
    // itself, is refused and becomes a question mark.
    if (source[i] >= 0xD800 && source[i] < 0xDC00 && i + 1 < count && source[i + 1] >= 0xDC00 &&
        source[i + 1] < 0xE000)
      units = 2;
    char* in = reinterpret_cast<char*>(const_cast<char16*>(source + i));
    size_t left = units * 2;
    size_t const before = result.size();
    if (!converter.Convert(in, left, result))
    {
      // Drops bytes the failed conversion may already have written.
      result.resize(before);
      result += '?';
      if (lossy)
        lossy->push_back(source[i]);
    }
    else
      converter.Flush(result);
    i += units;
    if (ends)
      ends->push_back(result.size());
  }
  return true;
}

// The one byte a 16-bit character is in code page 0, if it is exactly one.
bool NarrowOne(char16 c, char8& out)
{
  std::string bytes;
  std::u16string lossy;
  // The lossy list tells a real question mark from one put in for a character the code page lacks.
  if (!Encode(&c, 1, kCP_Default, bytes, &lossy) || !lossy.empty() || bytes.size() != 1)
    return false;
  out = bytes[0];
  return true;
}

// Zero stays zero without a conversion; a byte that does not decode to exactly one 16-bit unit
// becomes a blank.
char16 WidenOne(char8 c)
{
  if (c == 0)
    return 0;
  std::u16string wide;
  if (!Decode(&c, 1, kCP_Default, wide) || wide.size() != 1)
    return u' ';
  return wide[0];
}

// A negative n measures up to the terminator. Otherwise at most n characters are looked at, so the
// text need not be terminated within them. Measure16 follows the same rule.
size_t Measure8(char8 const* s, int32 n)
{
  return n < 0 ? std::strlen(s) : strnlen(s, size_t(n));
}

size_t Measure16(char16 const* s, int32 n)
{
  size_t length = 0;
  while ((n < 0 || length < size_t(n)) && s[length])
    ++length;
  return length;
}

uint32 Lower8(char8 c)
{
  unsigned char const u = static_cast<unsigned char>(c);
  // A to Z are mapped here whatever the C locale says; only the other bytes depend on it.
  if (u >= 'A' && u <= 'Z')
    return u + 32u;
  return static_cast<unsigned char>(std::tolower(u));
}

uint32 Fold(char8 c, bool noCase)
{
  return noCase ? Lower8(c) : static_cast<unsigned char>(c);
}
uint32 Fold(char16 c, bool noCase)
{
  // Folds one unit to one unit, so both texts can be walked with the same index.
  return noCase ? static_cast<uint32>(u_foldCase(c, U_FOLD_CASE_DEFAULT)) : c;
}

// Gives the difference of the first two characters that differ, or -1, 0 or 1 when a text ends
// first. abc against abd gives -1, but 0 with n = 2. A negative n sets no limit.
template<class C>
int32 CompareChars(C const* a, size_t aLength, C const* b, size_t bLength, int32 n, bool noCase)
{
  if (n >= 0)
  {
    aLength = std::min(aLength, size_t(n));
    bLength = std::min(bLength, size_t(n));
  }
  for (size_t i = 0;; ++i)
  {
    if (i == aLength || i == bLength)
      return i == aLength ? (i == bLength ? 0 : -1) : 1;
    uint32 const x = Fold(a[i], noCase);
    uint32 const y = Fold(b[i], noCase);
    if (x != y)
      return static_cast<int32>(x) - static_cast<int32>(y);
  }
}

// The first index from start to the last index (end < 0 or beyond: the string's end) holding c, -1.
template<class C> int32 FindNextChar(C const* buffer, uint32 length, int32 start, int32 end, C c, bool noCase)
{
  // The last index is included: in a text of 5 characters, end -1 or 9 both give 4.
  int32 const last = end < 0 || end >= int32(length) ? int32(length) - 1 : end;
  for (int32 i = std::max(start, 0); i <= last; ++i)
    if (Fold(buffer[i], noCase) == Fold(c, noCase))
      return i;
  return -1;
}

// The last index from start (< 0 or beyond: the string's end) down to 0 holding c, -1.
template<class C> int32 FindPrevChar(C const* buffer, uint32 length, int32 start, C c, bool noCase)
{
  for (int32 i = start < 0 || start >= int32(length) ? int32(length) - 1 : start; i >= 0; --i)
    if (Fold(buffer[i], noCase) == Fold(c, noCase))
      return i;
  return -1;
}

// Up to count characters (all when negative) from the index, terminated; an empty text from an
// index at or beyond the end.
template<class C> int32 CopyChars(C const* buffer, uint32 length, C* out, uint32 index, int32 count)
{
  if (index >= length)
  {
    *out = 0;
    return 0;
  }
  // out needs room for n + 1 characters; its size is not known here.
  uint32 const n = count < 0 ? length - index : std::min(uint32(count), length - index);
  std::memcpy(out, buffer + index, n * sizeof(C));
  out[n] = 0;
  return int32(n);
}

template<class T> bool ScanText(std::string const& text, char const* format, T& value, bool scanToEnd)
{
  // With scanToEnd the format is tried at each later character until one fits: abc12 yields 12
  // from index 3. Without it only the start counts, though sscanf skips leading white space
  // itself. value is written only on success.
  for (size_t at = 0; at < text.size(); ++at)
  {
    T scanned{};
    if (std::sscanf(text.c_str() + at, format, &scanned) == 1)
    {
      value = scanned;
      return true;
    }
    if (!scanToEnd)
      return false;
  }
  return false;
}

bool InGroup8(char8 c, int group)
{
  unsigned char const u = static_cast<unsigned char>(c);
  if (u >= 0x80)
    return group != String::kSpace; // bytes from 0x80 up are in no class
  switch (group)
  {
  case String::kSpace:
    return std::isspace(u) != 0;
  case String::kNotAlphaNum:
    return std::isalnum(u) == 0;
  default:
    return std::isalpha(u) == 0;
  }
}

bool InGroup16(char16 c, int group)
{
  switch (group)
  {
  case String::kSpace:
    return u_isspace(c) != 0;
  case String::kNotAlphaNum:
    return u_isalnum(c) == 0;
  default:
    return u_isalpha(c) == 0;
  }
}

// The 8-bit limit is a buffer size and includes the terminator, so 4095 characters fit. The 16-bit
// limit counts characters alone.
size_t const kFormatLimit8 = 4096;
size_t const kFormatLimit16 = 4096;
} // namespace

// Affects only later conversions with kCP_Default. A narrow string does not record its code page,
// so its bytes are read by the new setting from then on.
void SetDefaultCodePage(uint32 codePage)
{
  g_defaultCodePage.store(codePage, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------------
// ConstString

ConstString::ConstString(char8 const* str, int32 length)
    : buffer8(const_cast<char8*>(str)),
      len(str ? uint32(length < 0 ? std::strlen(str) : size_t(length)) & 0x3FFFFFFF : 0), wideFlag(false)
{
}

// Like the 8-bit form this only points at the text, which must outlive the view. A negative length
// measures up to the terminator; a given one is taken as it stands, so the text need not be
// terminated. The length is kept in 30 bits.
ConstString::ConstString(char16 const* str, int32 length)
    : buffer16(const_cast<char16*>(str)),
      len(str ? uint32(length < 0 ? Measure16(str, -1) : size_t(length)) & 0x3FFFFFFF : 0), wideFlag(true)
{
}

ConstString::ConstString(ConstString const& str, int32 offset, int32 length)
    : buffer(nullptr), len(0), wideFlag(str.wideFlag)
{
  if (!str.buffer)
    return;
  // Offset and length are clamped to the source: hello from offset 2 with length 10 gives from =
  // 2, rest = 3 and the view llo. A view cut short has no terminator at its end and must be read
  // by its length.
  uint32 const from = std::min(uint32(std::max(offset, 0)), uint32(str.len));
  uint32 const rest = str.len - from;
  len = length < 0 ? rest : std::min(uint32(length), rest);
  buffer = wideFlag ? static_cast<void*>(str.buffer16 + from) : static_cast<void*>(str.buffer8 + from);
}

ConstString::ConstString(ConstString const& str) : buffer(str.buffer), len(str.len), wideFlag(str.wideFlag) {}

// Does not convert: a wide string gives an empty text here, while String has its own version that
// narrows first.
char8 const* ConstString::text8() const
{
  return wideFlag || !buffer ? "" : buffer8;
}

char16 const* ConstString::text16() const
{
  return !wideFlag || !buffer ? u"" : buffer16;
}

// An index past the end reads as 0, like a terminator, and so does a string of the other width.
char8 ConstString::getChar8(uint32 index) const
{
  return !wideFlag && buffer && index < len ? buffer8[index] : 0;
}

char16 ConstString::getChar16(uint32 index) const
{
  return wideFlag && buffer && index < len ? buffer16[index] : 0;
}

int32 ConstString::compare(ConstString const& str, int32 n, CompareMode mode) const
{
  return compareAt(0, str, n, mode);
}

int32 ConstString::compare(ConstString const& str, CompareMode mode) const
{
  return compareAt(0, str, -1, mode);
}

// Compares the text from index on with str. Two empty strings are equal, an empty one is less than
// any other, and an index at or past the end counts as an empty rest. Rely on the sign alone,
// since the size of the result differs between the paths.
int32 ConstString::compareAt(uint32 index, ConstString const& str, int32 n, CompareMode mode) const
{
  if (n == 0)
    return 0;
  if (str.isEmpty())
    return isEmpty() ? 0 : 1;
  if (isEmpty())
    return -1;
  if (index >= len)
    return str.isEmpty() ? 0 : -1;
  bool const noCase = mode != kCaseSensitive;
  if (wideFlag == str.wideFlag)
  {
    if (!wideFlag)
      return CompareChars(buffer8 + index, len - index, str.buffer8, str.len, n, noCase);
    int32 const r = CompareChars(buffer16 + index, len - index, str.buffer16, str.len, n, noCase);
    return noCase ? (r > 0) - (r < 0) : r;
  }
  // The widths differ, so the narrow side is copied and widened and the call repeats with two wide
  // strings. When widening fails, the narrow text counts as the greater.
  String widened(wideFlag ? str : *this);
  if (!widened.toWideString(kCP_Default))
    return wideFlag ? -1 : 1;
  if (wideFlag)
    return compareAt(index, widened, n, mode);
  return widened.compareAt(index, str, n, mode);
}

bool ConstString::startsWith(ConstString const& str, CompareMode mode) const
{
  // An empty prefix matches only an empty string.
  if (str.isEmpty())
    return isEmpty();
  if (isEmpty() || len < str.len)
    return false;
  return compareAt(0, str, int32(str.len), mode) == 0;
}

// endIndex limits where a match may start, not where it ends: lo is found in hello at 3 with
// endIndex 3. An n of 0 makes the pattern empty, which is never found.
int32 ConstString::findString(int32 startIndex, ConstString const& str, int32 n, CompareMode mode,
                              int32 endIndex) const
{
  ConstString const pattern(str, 0, n);
  if (pattern.isEmpty() || isEmpty())
    return -1;
  if (pattern.wideFlag != wideFlag)
  {
    // Works on copies, so neither string changes its width; toWideString returns at once for the
    // one already wide.
    String widenedThis(*this);
    String widenedPattern(pattern);
    if (!widenedThis.toWideString(kCP_Default) || !widenedPattern.toWideString(kCP_Default))
      return -1;
    return widenedThis.findString(startIndex, widenedPattern, -1, mode, endIndex);
  }
  int32 const last = endIndex < 0 || endIndex >= int32(len) ? int32(len) - 1 : endIndex;
  // Near the end the shorter rest compares as less than the pattern, so no match can run past the
  // text.
  for (int32 i = std::max(startIndex, 0); i <= last; ++i)
    if (compareAt(uint32(i), pattern, int32(pattern.len), mode) == 0)
      return i;
  return -1;
}

int32 ConstString::findNext(int32 startIndex, char8 c, CompareMode mode, int32 endIndex) const
{
  if (isEmpty())
    return -1;
  if (wideFlag)
    return findNext(startIndex, WidenOne(c), mode, endIndex);
  return FindNextChar(buffer8, len, startIndex, endIndex, c, mode != kCaseSensitive);
}

int32 ConstString::findNext(int32 startIndex, char16 c, CompareMode mode, int32 endIndex) const
{
  if (isEmpty())
    return -1;
  if (!wideFlag)
  {
    char8 narrow = 0;
    // A character without a single byte in the default code page is reported as not found.
    return NarrowOne(c, narrow) ? findNext(startIndex, narrow, mode, endIndex) : -1;
  }
  return FindNextChar(buffer16, len, startIndex, endIndex, c, mode != kCaseSensitive);
}

int32 ConstString::findPrev(int32 startIndex, char8 c, CompareMode mode) const
{
  if (isEmpty())
    return -1;
  if (wideFlag)
    return findPrev(startIndex, WidenOne(c), mode);
  return FindPrevChar(buffer8, len, startIndex, c, mode != kCaseSensitive);
}

int32 ConstString::findPrev(int32 startIndex, char16 c, CompareMode mode) const
{
  if (isEmpty())
    return -1;
  if (!wideFlag)
  {
    char8 narrow = 0;
    return NarrowOne(c, narrow) ? findPrev(startIndex, narrow, mode) : -1;
  }
  return FindPrevChar(buffer16, len, startIndex, c, mode != kCaseSensitive);
}

int32 ConstString::findPrev(int32 startIndex, ConstString const& str, int32 n, CompareMode mode) const
{
  ConstString const pattern(str, 0, n);
  if (pattern.isEmpty() || isEmpty())
    return -1;
  if (pattern.wideFlag != wideFlag)
  {
    String widenedThis(*this);
    String widenedPattern(pattern);
    if (!widenedThis.toWideString(kCP_Default) || !widenedPattern.toWideString(kCP_Default))
      return -1;
    return widenedThis.findPrev(startIndex, widenedPattern, -1, mode);
  }
  // A negative or too large start begins at the last character. startIndex limits where a match
  // begins, so the match itself may reach beyond it.
  for (int32 i = startIndex < 0 || startIndex >= int32(len) ? int32(len) - 1 : startIndex; i >= 0; --i)
    if (compareAt(uint32(i), pattern, int32(pattern.len), mode) == 0)
      return i;
  return -1;
}

bool ConstString::testChar8(uint32 index, char8 c) const
{
  // Past the end only 0 matches, as if the terminator were read.
  if (!buffer || index >= len)
    return c == 0;
  return wideFlag ? buffer16[index] == WidenOne(c) : buffer8[index] == c;
}

bool ConstString::testChar16(uint32 index, char16 c) const
{
  if (!buffer || index >= len)
    return c == 0;
  if (wideFlag)
    return buffer16[index] == c;
  char8 narrow = 0;
  return NarrowOne(c, narrow) && buffer8[index] == narrow;
}

bool ConstString::isDigit(uint32 index) const
{
  if (!buffer || index >= len)
    return false;
  uint32 const c = wideFlag ? uint32(buffer16[index]) : uint32(static_cast<unsigned char>(buffer8[index]));
  // Only the ASCII digits count, not those of other scripts.
  return c >= '0' && c <= '9';
}

// An empty string counts as ASCII.
bool ConstString::isAsciiString() const
{
  for (uint32 i = 0; buffer && i < len; ++i)
    if ((wideFlag ? uint32(buffer16[i]) : uint32(static_cast<unsigned char>(buffer8[i]))) >= 128)
      return false;
  return true;
}

// On false the result is untouched. A negative count takes everything from index on.
bool ConstString::extract(String& result, uint32 index, int32 count) const
{
  if (isEmpty() || index >= len)
    return false;
  result.assign(ConstString(*this, int32(index), count));
  return true;
}

int32 ConstString::copyTo8(char8* str, uint32 index, int32 count) const
{
  if (!str)
    return 0;
  if (wideFlag)
  {
    // A copy is narrowed so that this string keeps its width; index and count then apply to the
    // narrowed bytes. The result counts the bytes copied without the terminator.
    String narrowed(*this);
    if (!narrowed.toMultiByte(kCP_Default))
    {
      *str = 0;
      return 0;
    }
    return narrowed.copyTo8(str, index, count);
  }
  return CopyChars(buffer8, isEmpty() ? 0 : len, str, index, count);
}

int32 ConstString::copyTo16(char16* str, uint32 index, int32 count) const
{
  if (!str)
    return 0;
  if (!wideFlag)
  {
    String widened(*this);
    if (!widened.toWideString(kCP_Default))
    {
      *str = 0;
      return 0;
    }
    return widened.copyTo16(str, index, count);
  }
  return CopyChars(buffer16, isEmpty() ? 0 : len, str, index, count);
}

namespace
{
// The 8-bit text of the string from the offset on, narrowed with code page 0 when wide.
bool ScanCopy(ConstString const& s, uint32 offset, std::string& text)
{
  if (s.isEmpty() || offset >= uint32(s.length()))
    return false;
  // The offset counts in the string's own units, before any narrowing.
  ConstString const tail(s, int32(offset));
  if (!tail.isWide())
  {
    text.assign(static_cast<char8 const*>(tail.ptr()), size_t(tail.length()));
    return true;
  }
  String narrowed(tail);
  if (!narrowed.toMultiByte(kCP_Default))
    return false;
  text.assign(narrowed.text8(), size_t(narrowed.length()));
  return true;
}
} // namespace

bool ConstString::scanInt64(int64& value, uint32 offset, bool scanToEnd) const
{
  std::string text;
  // long long is the type %lld stores, whatever int64 is made of, and the caller's value stays
  // untouched on failure.
  long long scanned = 0;
  if (!ScanCopy(*this, offset, text) || !ScanText(text, "%lld", scanned, scanToEnd))
    return false;
  value = scanned;
  return true;
}

bool ConstString::scanUInt64(uint64& value, uint32 offset, bool scanToEnd) const
{
  std::string text;
  unsigned long long scanned = 0;
  if (!ScanCopy(*this, offset, text) || !ScanText(text, "%llu", scanned, scanToEnd))
    return false;
  value = scanned;
  return true;
}

bool ConstString::scanInt32(int32& value, uint32 offset, bool scanToEnd) const
{
  int64 wide = 0;
  if (!scanInt64(wide, offset, scanToEnd))
    return false;
  // Keeps the low 32 bits of the scanned number: 4294967297 gives 1.
  value = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(wide)));
  return true;
}

bool ConstString::scanFloat(double& value, uint32 offset, bool scanToEnd) const
{
  std::string text;
  if (!ScanCopy(*this, offset, text))
    return false;
  // Accepts a decimal comma by turning the first comma into a point: the text 3,5 is scanned as
  // 3.5.
  size_t const comma = text.find(',');
  if (comma != std::string::npos)
    text[comma] = '.';
  return ScanText(text, "%lf", value, scanToEnd);
}

bool ConstString::scanInt64(char16 const* text, int64& value, bool scanToEnd)
{
  return text && ConstString(text).scanInt64(value, 0, scanToEnd);
}

bool ConstString::scanUInt64(char16 const* text, uint64& value, bool scanToEnd)
{
  return text && ConstString(text).scanUInt64(value, 0, scanToEnd);
}

void ConstString::toStringResult(IStringResult* result) const
{
  if (!result)
    return;
  if (!wideFlag)
  {
    // This may be a view without a terminator, which the receiver could not read; the copy
    // supplies one.
    String const copy(*this);
    result->setText(copy.text8());
    return;
  }
  String copy(*this);
  // A receiver that also offers IString gets the text wide and without loss. Any other gets it
  // narrowed with the default code page.
  if (IString* string = QueryInterface<IString>(result))
  {
    string->setText16(copy.text16());
    string->release();
    return;
  }
  result->setText(copy.text8());
}

// The result counts the terminator but charCount does not, so dest needs charCount + 1 units. For
// abc a null dest returns 4, while charCount 2 writes a, b and 0 and returns 3. An empty source or
// a missing converter returns 0.
int32 ConstString::multiByteToWideString(char16* dest, char8 const* source, int32 charCount,
                                         uint32 sourceCodePage)
{
  if (!source || !*source)
  {
    if (dest && charCount > 0)
      *dest = 0;
    return 0;
  }
  std::u16string wide;
  if (!Decode(source, std::strlen(source), sourceCodePage, wide))
    return 0;
  if (!dest)
    return int32(wide.size()) + 1;
  size_t const n = std::min(wide.size(), size_t(std::max(charCount, 0)));
  std::memcpy(dest, wide.data(), n * sizeof(char16));
  dest[n] = 0;
  return int32(n) + 1;
}

// Unlike its counterpart, a null dest returns an upper bound without the terminator, which spares
// a conversion just to measure. With a dest, charCount is in bytes, dest needs one more, and the
// result counts the terminator; 0 means failure.
int32 ConstString::wideStringToMultiByte(char8* dest, char16 const* source, int32 charCount,
                                         uint32 destCodePage)
{
  if (!source)
    return 0;
  size_t const units = Measure16(source, -1);
  if (!dest)
  {
    uint32 const codePage = destCodePage == kCP_Default ? g_defaultCodePage.load() : destCodePage;
    // UTF-8 needs at most 3 bytes for each 16-bit unit, because a surrogate pair takes 4 bytes for
    // its 2 units.
    size_t const perUnit = codePage == kCP_Utf8 ? 3 : codePage == kCP_ShiftJIS ? 4 : 1;
    return int32(std::min<size_t>(units * perUnit, 0x3FFFFFFF));
  }
  std::string bytes;
  std::basic_string<size_t> ends;
  if (!Encode(source, units, destCodePage, bytes, nullptr, &ends))
    return 0;
  size_t n = 0;
  // Cuts after the last whole character that fits: aé in UTF-8 has the ends 1 and 3, so charCount
  // 2 writes only a and returns 2.
  for (size_t end : ends)
  {
    if (end > size_t(std::max(charCount, 0)))
      break;
    n = end;
  }
  std::memcpy(dest, bytes.data(), n);
  dest[n] = 0;
  return int32(n) + 1;
}

uint32 ConstString::hashString8(char8 const* s, uint32 size)
{
  if (!s || size == 0)
    return 0;
  uint32 h = 0;
  // The remainder at each step keeps h below size: ab with size 100 gives 97, then 97 * 64 + 98 =
  // 6306 and so 6. Bytes from 0x80 up are sign-extended, so they do not hash like the same number
  // in hashString16.
  for (; *s; ++s)
    h = (h * 64u + static_cast<uint32>(static_cast<int32>(static_cast<signed char>(*s)))) % size;
  return h;
}

uint32 ConstString::hashString16(char16 const* s, uint32 size)
{
  if (!s || size == 0)
    return 0;
  uint32 h = 0;
  for (; *s; ++s)
    h = (h * 64u + uint32(*s)) % size;
  return h;
}

char8 ConstString::toLower8(char8 c)
{
  return static_cast<char8>(Lower8(c));
}

char16 ConstString::toLower16(char16 c)
{
  UChar32 const lower = u_tolower(c);
  // A lower case form beyond 16 bits would not fit, so such a character stays as it is.
  return lower <= 0xFFFF ? static_cast<char16>(lower) : c;
}

bool ConstString::isAlpha16(char16 c)
{
  return u_isalpha(c) != 0;
}

// ---------------------------------------------------------------------------------------------------
// String

String::String()
{
  // A new string is wide but empty; the first text assigned or appended decides the width.
  wideFlag = true;
}

String::String(char8 const* str, int32 n, bool isTerminated)
{
  assign(str, n, isTerminated);
}

String::String(char16 const* str, int32 n, bool isTerminated)
{
  wideFlag = true;
  assign(str, n, isTerminated);
}

String::String(ConstString const& str, int32 n)
{
  assign(str, n);
}

String::String(String const& str, int32 n) : ConstString()
{
  assign(str, n);
}

String::String(String&& str) noexcept : ConstString()
{
  take(str);
}

String& String::operator=(String const& str)
{
  return assign(str);
}

String& String::operator=(String&& str) noexcept
{
  take(str);
  return *this;
}

String::~String()
{
  free();
}

void String::free()
{
  // The width flag is left alone, so an emptied string keeps its width.
  std::free(buffer);
  buffer = nullptr;
  len = 0;
}

// Counts up to the first terminator, for places where the block was exchanged or cut and len no
// longer fits it.
void String::updateLength()
{
  if (!buffer)
    len = 0;
  else
    len = uint32(wideFlag ? Measure16(buffer16, -1) : std::strlen(buffer8)) & 0x3FFFFFFF;
}

// Converts the string itself although it is const: afterwards it is narrow, characters outside the
// default code page are question marks, and a pointer obtained earlier from text16 is no longer
// valid. text16 does the same in the other direction.
char8 const* String::text8() const
{
  if (wideFlag && !isEmpty())
    const_cast<String*>(this)->toMultiByte(kCP_Default);
  return ConstString::text8();
}

char16 const* String::text16() const
{
  if (!wideFlag && !isEmpty())
    const_cast<String*>(this)->toWideString(kCP_Default);
  return ConstString::text16();
}

// Reading a single character also converts the whole string, as in text8.
char8 String::getChar8(uint32 index) const
{
  if (wideFlag && !isEmpty())
    const_cast<String*>(this)->toMultiByte(kCP_Default);
  return ConstString::getChar8(index);
}

char16 String::getChar16(uint32 index) const
{
  if (!wideFlag && !isEmpty())
    const_cast<String*>(this)->toWideString(kCP_Default);
  return ConstString::getChar16(index);
}

void String::take(String& other)
{
  // Without this test free would drop the very block that is to be taken.
  if (&other == this)
    return;
  free();
  buffer = other.buffer;
  len = other.len;
  wideFlag = other.wideFlag;
  other.buffer = nullptr;
  other.len = 0;
}

// Takes ownership of s, which must come from malloc, because free and realloc act on it later, and
// must be terminated, because updateLength measures it.
void String::take(void* s, bool isWide)
{
  if (s == buffer)
    return;
  free();
  buffer = s;
  wideFlag = isWide;
  updateLength();
}

// The caller becomes the owner and releases the block with std::free. A string without a block
// gives null.
void* String::passToCaller()
{
  void* result = buffer;
  buffer = nullptr;
  len = 0;
  return result;
}

// Provides a block for newLength characters plus the terminator and sets the width, but leaves len
// to the caller and does not convert characters already there. Length 0 frees the block. On
// failure the string stays as it was.
bool String::resize(uint32 newLength, bool wide, bool fill)
{
  if (newLength == 0)
  {
    free();
    wideFlag = wide;
    return true;
  }
  // Keeps the length, even with its terminator, within the 30 bits that lengths are cut to.
  if (newLength > 0x3FFFFFFE)
    return false;
  size_t const newSize = (size_t(newLength) + 1) * (wide ? 2 : 1);
  size_t const oldSize = (size_t(len) + 1) * (wideFlag ? 2 : 1);
  uint32 const oldLength = buffer ? uint32(len) : 0;
  if (!buffer)
  {
    void* block = std::malloc(newSize);
    if (!block)
      return false;
    buffer = block;
    wideFlag = wide;
    if (wide)
      buffer16[0] = buffer16[newLength] = 0;
    else
      buffer8[0] = buffer8[newLength] = 0;
  }
  else
  {
    // Equal byte counts need no new block, even across widths: 3 narrow characters and 1 wide one
    // both take 4 bytes with their terminators.
    if (newSize != oldSize)
    {
      void* block = std::realloc(buffer, newSize);
      if (!block)
        return false;
      buffer = block;
    }
    wideFlag = wide;
    if (wide)
      buffer16[newLength] = 0;
    else
      buffer8[newLength] = 0;
  }
  // Only characters beyond the old length are padded; setCharAt relies on it to leave no unset
  // gap.
  if (fill && oldLength < newLength)
    for (uint32 i = oldLength; i < newLength; ++i)
    {
      if (wide)
        buffer16[i] = u' ';
      else
        buffer8[i] = ' ';
    }
  return true;
}

// A null text, or this string's own start, changes nothing whatever n is. With isTerminated n is
// an upper limit and the text ends at its terminator; without it exactly n characters are copied,
// zeros included.
String& String::assign(char8 const* str, int32 n, bool isTerminated)
{
  if (!str || (buffer && str == buffer8))
    return *this;
  if (!isTerminated && n < 0)
    n = 0;
  size_t const count = isTerminated ? Measure8(str, n) : size_t(n);
  std::string const copy(str, count); // the text may lie inside this string's buffer
  if (!resize(uint32(count), false))
    return *this;
  if (count)
  {
    std::memcpy(buffer8, copy.data(), count);
    buffer8[count] = 0;
  }
  len = uint32(count);
  return *this;
}

String& String::assign(char16 const* str, int32 n, bool isTerminated)
{
  if (!str || (buffer && str == buffer16))
    return *this;
  if (!isTerminated && n < 0)
    n = 0;
  size_t const count = isTerminated ? Measure16(str, n) : size_t(n);
  // Copied first here too, since resize may move or free the block the text lies in.
  std::u16string const copy(str, count);
  if (!resize(uint32(count), true))
    return *this;
  if (count)
  {
    std::memcpy(buffer16, copy.data(), count * sizeof(char16));
    buffer16[count] = 0;
  }
  len = uint32(count);
  return *this;
}

String& String::assign(ConstString const& str, int32 n)
{
  if (str.ptr() && str.ptr() == buffer)
    return *this;
  int32 const count = n < 0 ? str.length() : std::min(n, str.length());
  // A string without a block still hands on its width: the result is empty and as wide as str.
  if (!str.ptr())
    return str.isWide() ? assign(u"", 0) : assign("", 0);
  // A view may have no terminator, so its length is passed as exact.
  if (str.isWide())
    return assign(static_cast<char16 const*>(str.ptr()), count, false);
  return assign(static_cast<char8 const*>(str.ptr()), count, false);
}

String& String::assign(char16 c, int32 n)
{
  uint32 const count = uint32(std::max(n, 0));
  if (!resize(count, true))
    return *this;
  for (uint32 i = 0; i < count; ++i)
    buffer16[i] = c;
  len = count;
  return *this;
}

String& String::append(ConstString const& str, int32 n)
{
  int32 const count = n < 0 ? str.length() : std::min(n, str.length());
  if (!str.ptr() || count == 0)
    return *this;
  if (str.isWide())
    return append(static_cast<char16 const*>(str.ptr()), count);
  return append(static_cast<char8 const*>(str.ptr()), count);
}

String& String::append(char8 const* str, int32 n)
{
  if (!str || (buffer && str == buffer8))
    return *this;
  size_t const count = Measure8(str, n);
  if (count == 0)
    return *this;
  // An empty string takes the width of the appended text instead of converting it.
  if (isEmpty())
    return assign(str, int32(count));
  if (wideFlag)
  {
    // The string stays wide and the new text is widened in a copy. If that fails, nothing is
    // added.
    String widened(str, int32(count));
    if (widened.toWideString(kCP_Default))
      append(static_cast<char16 const*>(widened.ptr()), widened.length());
    return *this;
  }
  std::string const copy(str, count);
  uint32 const old = len;
  if (!resize(old + uint32(count), false))
    return *this;
  std::memcpy(buffer8 + old, copy.data(), count);
  len = old + uint32(count);
  buffer8[len] = 0;
  return *this;
}

String& String::append(char16 const* str, int32 n)
{
  if (!str || (buffer && str == buffer16))
    return *this;
  size_t const count = Measure16(str, n);
  if (count == 0)
    return *this;
  if (isEmpty())
    return assign(str, int32(count));
  // A narrow string becomes wide before wide text is added, because narrowing the text could lose
  // characters.
  if (!wideFlag && !toWideString(kCP_Default))
    return *this;
  std::u16string const copy(str, count);
  uint32 const old = len;
  if (!resize(old + uint32(count), true))
    return *this;
  std::memcpy(buffer16 + old, copy.data(), count * sizeof(char16));
  len = old + uint32(count);
  buffer16[len] = 0;
  return *this;
}

String& String::append(char8 c, int32 n)
{
  if (n <= 0 || c == 0)
    return *this;
  // A single character takes the text path, which already handles an empty string and one of the
  // other width.
  if (n == 1)
  {
    char8 const text[2] = {c, 0};
    return append(text, 1);
  }
  if (wideFlag && !isEmpty())
    return append(WidenOne(c), n);
  // An empty string becomes narrow here even if it was flagged wide.
  uint32 const old = isEmpty() ? 0 : uint32(len);
  if (!resize(old + uint32(n), false))
    return *this;
  std::memset(buffer8 + old, c, size_t(n));
  len = old + uint32(n);
  buffer8[len] = 0;
  return *this;
}

String& String::append(char16 c, int32 n)
{
  if (n <= 0 || c == 0)
    return *this;
  if (n == 1)
  {
    char16 const text[2] = {c, 0};
    return append(text, 1);
  }
  if (!wideFlag && !isEmpty() && !toWideString(kCP_Default))
    return *this;
  uint32 const old = isEmpty() ? 0 : uint32(len);
  if (!resize(old + uint32(n), true))
    return *this;
  for (int32 i = 0; i < n; ++i)
    buffer16[old + uint32(i)] = c;
  len = old + uint32(n);
  buffer16[len] = 0;
  return *this;
}

// Exchanges a range for str and does nothing when the range is empty, so index == len does not
// append. hello with index 1, count 3 and XY: removed 3, inserted 2, new length 4, result hXYo.
String& String::replace(uint32 index, int32 count, char16 const* str, int32 n)
{
  if (!str || index > len)
    return *this;
  if (!wideFlag && !toWideString(kCP_Default))
    return *this;
  uint32 const rest = len - index;
  uint32 const removed = count < 0 ? rest : std::min(uint32(count), rest);
  if (removed == 0)
    return *this;
  std::u16string const text(str, Measure16(str, n));
  uint32 const inserted = uint32(text.size());
  uint32 const newLength = len - removed + inserted;
  uint32 const oldLength = len;
  // Growing comes first so that the tail has room to move right. A shrinking text keeps its block,
  // and only the new len and terminator shorten it.
  if (newLength > oldLength && !resize(newLength, true))
    return *this;
  std::memmove(buffer16 + index + inserted, buffer16 + index + removed,
               (oldLength - index - removed) * sizeof(char16));
  std::memcpy(buffer16 + index, text.data(), inserted * sizeof(char16));
  len = newLength;
  buffer16[len] = 0;
  return *this;
}

String& String::remove(uint32 index, int32 count)
{
  if (!buffer || count == 0 || index >= len)
    return *this;
  uint32 const removed = count < 0 || uint32(count) > len - index ? len - index : uint32(count);
  size_t const unit = wideFlag ? 2 : 1;
  char* bytes = static_cast<char*>(buffer);
  // The + 1 carries the terminator along: hello with index 1 and count 3 moves o and the
  // terminator and leaves ho.
  std::memmove(bytes + index * unit, bytes + (index + removed) * unit, (len - index - removed + 1) * unit);
  uint32 const newLength = len - removed;
  if (resize(newLength, wideFlag))
    len = newLength;
  // If the block could not be shrunk, the terminator moved above still gives the right length
  // here.
  updateLength();
  return *this;
}

// zero cuts the text at index, or pads it with blanks up to an index beyond the end. Any other
// character past the end makes the string grow: ab with x at 4 becomes ab, two blanks and x,
// length 5. The caller passes the character in both widths, and wideFlag picks the one stored.
bool String::setCharAt(uint32 index, bool zero, char8 narrow, char16 wide)
{
  if (zero && index == len)
    return true;
  if (index >= len)
  {
    if (!resize(zero ? index : index + 1, wideFlag, true))
      return false;
    len = zero ? index : index + 1;
    if (zero)
      return true;
  }
  if (wideFlag)
    buffer16[index] = wide;
  else
    buffer8[index] = narrow;
  if (zero)
  {
    // The zero just written is the new end. When it stands at index 0, resize frees the block.
    updateLength();
    resize(len, wideFlag);
  }
  return true;
}

bool String::setChar8(uint32 index, char8 c)
{
  return setCharAt(index, c == 0, c, wideFlag ? WidenOne(c) : 0);
}

bool String::setChar16(uint32 index, char16 c)
{
  char8 narrow = 0;
  // A narrow string is not widened for one character: one without a single byte in the default
  // code page is refused and nothing changes.
  if (!wideFlag && c != 0 && !NarrowOne(c, narrow))
    return false;
  return setCharAt(index, c == 0, narrow, c);
}

bool String::replaceChars8(char8 const* toReplace, char8 toReplaceBy)
{
  if (isEmpty() || !toReplace)
    return false;
  if (wideFlag)
  {
    String set(toReplace);
    if (!set.toWideString(kCP_Default))
      return false;
    return replaceChars16(static_cast<char16 const*>(set.ptr()),
                          toReplaceBy ? WidenOne(toReplaceBy) : char16(0));
  }
  // A zero inside the text would end it early, so zero as the replacement means a blank.
  char8 const by = toReplaceBy ? toReplaceBy : ' ';
  bool replaced = false;
  // strchr also finds the terminator of the set, so a zero character has to be ruled out first.
  for (uint32 i = 0; i < len; ++i)
    if (buffer8[i] && std::strchr(toReplace, buffer8[i]))
    {
      buffer8[i] = by;
      replaced = true;
    }
  return replaced;
}

bool String::replaceChars16(char16 const* toReplace, char16 toReplaceBy)
{
  if (isEmpty() || !toReplace)
    return false;
  if (!wideFlag)
  {
    String set(toReplace);
    char8 by = ' ';
    // On a narrow string the set must narrow to exactly one byte, and so must a replacement other
    // than 0; otherwise nothing is replaced.
    if (!set.toMultiByte(kCP_Default) || set.length() != 1 || (toReplaceBy && !NarrowOne(toReplaceBy, by)))
      return false;
    char8 const one[2] = {set.getChar8(0), 0};
    return replaceChars8(one, by);
  }
  char16 const by = toReplaceBy ? toReplaceBy : u' ';
  bool replaced = false;
  for (uint32 i = 0; i < len; ++i)
    for (char16 const* s = toReplace; *s; ++s)
      if (buffer16[i] == *s)
      {
        buffer16[i] = by;
        replaced = true;
        break;
      }
  return replaced;
}

// Takes characters of the group off both ends, not out of the middle, and returns true only if the
// text became shorter.
bool String::trim(CharGroup group)
{
  if (isEmpty())
    return false;
  auto const inGroup = [&](uint32 i)
  { return wideFlag ? InGroup16(buffer16[i], group) : InGroup8(buffer8[i], group); };
  // Two blanks, ab and one blank give first = 2, end = 4 and a new length of 2. end stops at
  // first, so a text wholly in the group becomes empty and its block is freed.
  uint32 first = 0;
  while (first < len && inGroup(first))
    ++first;
  uint32 end = len;
  while (end > first && inGroup(end - 1))
    --end;
  if (first == 0 && end == len)
    return false;
  uint32 const newLength = end - first;
  size_t const unit = wideFlag ? 2 : 1;
  char* bytes = static_cast<char*>(buffer);
  std::memmove(bytes, bytes + first * unit, newLength * unit);
  if (wideFlag)
    buffer16[newLength] = 0;
  else
    buffer8[newLength] = 0;
  resize(newLength, wideFlag); // shrinking keeps the text even when the block stays as it was
  len = newLength;
  return true;
}

namespace
{
// Asks ICU for the length first, which it reports together with the overflow error, then maps into
// a buffer of just that size. The length can change, as ß becomes SS in upper case, so the text is
// built beside the string and assigned at the end. On an error the string stays as it was.
template<class Map> void MapCase16(String& s, Map map)
{
  UErrorCode error = U_ZERO_ERROR;
  char16 const* text = static_cast<char16 const*>(s.ptr());
  int32 const needed = map(nullptr, 0, text, s.length(), &error);
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error))
    return;
  std::u16string mapped(size_t(needed), u'\0');
  error = U_ZERO_ERROR;
  map(mapped.data(), needed, text, s.length(), &error);
  // A buffer filled without room for a terminator is only a warning to ICU, so this still holds;
  // assign gets the exact length.
  if (U_SUCCESS(error))
    s.assign(mapped.data(), needed, false);
}
} // namespace

void String::toLower()
{
  if (isEmpty())
    return;
  if (!wideFlag)
  {
    for (uint32 i = 0; i < len; ++i)
      buffer8[i] = toLower8(buffer8[i]);
    return;
  }
  MapCase16(*this, [](UChar* d, int32 cap, UChar const* s, int32 n, UErrorCode* e)
            { return u_strToLower(d, cap, s, n, "", e); });
}

void String::toUpper()
{
  if (isEmpty())
    return;
  if (!wideFlag)
  {
    for (uint32 i = 0; i < len; ++i)
    {
      unsigned char const u = static_cast<unsigned char>(buffer8[i]);
      buffer8[i] = static_cast<char8>(u >= 'a' && u <= 'z' ? u - 32 : std::toupper(u));
    }
    return;
  }
  MapCase16(*this, [](UChar* d, int32 cap, UChar const* s, int32 n, UErrorCode* e)
            { return u_strToUpper(d, cap, s, n, "", e); });
}

void String::toUpper(uint32 index)
{
  if (isEmpty() || index >= len)
    return;
  if (!wideFlag)
  {
    unsigned char const u = static_cast<unsigned char>(buffer8[index]);
    buffer8[index] = static_cast<char8>(u >= 'a' && u <= 'z' ? u - 32 : std::toupper(u));
    return;
  }
  // Maps one unit to one unit, so unlike the full toUpper the length cannot change: a wide ß stays
  // ß.
  UChar32 const upper = u_toupper(buffer16[index]);
  if (upper <= 0xFFFF)
    buffer16[index] = static_cast<char16>(upper);
}

// Works on wide text only and refuses a narrow string. The length may change: é as one unit
// becomes two in form D, which is also the choice for any form value not listed.
bool String::normalize(UnicodeNormalization form)
{
  if (!wideFlag)
    return false;
  if (isEmpty())
    return true;
  UErrorCode error = U_ZERO_ERROR;
  // ICU owns these shared instances, so they are not closed here.
  UNormalizer2 const* normalizer = nullptr;
  switch (form)
  {
  case kUnicodeNormC:
    normalizer = unorm2_getNFCInstance(&error);
    break;
  case kUnicodeNormKC:
    normalizer = unorm2_getNFKCInstance(&error);
    break;
  case kUnicodeNormKD:
    normalizer = unorm2_getNFKDInstance(&error);
    break;
  default:
    normalizer = unorm2_getNFDInstance(&error);
    break;
  }
  if (U_FAILURE(error))
    return false;
  int32 const needed = unorm2_normalize(normalizer, buffer16, int32(len), nullptr, 0, &error);
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error))
    return false;
  std::u16string normal(size_t(needed), u'\0');
  error = U_ZERO_ERROR;
  unorm2_normalize(normalizer, buffer16, int32(len), normal.data(), needed, &error);
  if (U_FAILURE(error))
    return false;
  assign(normal.data(), needed, false);
  return true;
}

bool String::toWideString(uint32 sourceCodePage)
{
  if (wideFlag)
    return true;
  if (isEmpty())
  {
    // Nothing to convert, so the block goes and only the width changes.
    free();
    wideFlag = true;
    return true;
  }
  // needed counts the terminator while the charCount of the second call does not, hence needed - 1
  // there. A result below 1 means nothing could be converted.
  int32 const needed = multiByteToWideString(nullptr, buffer8, 0, sourceCodePage);
  if (needed < 1)
    return false;
  auto* wide = static_cast<char16*>(std::malloc(size_t(needed) * sizeof(char16)));
  if (!wide)
    return false;
  if (multiByteToWideString(wide, buffer8, needed - 1, sourceCodePage) < 1)
  {
    std::free(wide);
    return false;
  }
  // The old text goes only once the new one is complete, so a failure above leaves the string as
  // it was.
  std::free(buffer);
  buffer16 = wide;
  wideFlag = true;
  updateLength();
  return true;
}

bool String::toMultiByte(uint32 destCodePage)
{
  if (!wideFlag)
  {
    // A narrow string is taken to be in the default code page already. For another code page it
    // goes through wide text, which is the common form between two code pages.
    if (destCodePage == kCP_Default || isEmpty())
      return true;
    if (!toWideString(kCP_Default))
      return false;
  }
  if (isEmpty())
  {
    free();
    wideFlag = false;
    return true;
  }
  // most is an upper bound without the terminator, hence the + 1. The block is then cut down to
  // the bytes really written.
  int32 const most = wideStringToMultiByte(nullptr, buffer16, 0, destCodePage);
  auto* narrow = static_cast<char8*>(std::malloc(size_t(most) + 1));
  if (!narrow)
    return false;
  int32 const written = wideStringToMultiByte(narrow, buffer16, most, destCodePage);
  if (written < 1)
  {
    std::free(narrow);
    return false;
  }
  // If shrinking fails, the larger block is still valid and stays in use.
  if (auto* exact = static_cast<char8*>(std::realloc(narrow, size_t(written))))
    narrow = exact;
  std::free(buffer);
  buffer8 = narrow;
  wideFlag = false;
  updateLength();
  return true;
}

String& String::printf(char8 const* format, ...)
{
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  return *this;
}

String& String::printf(char16 const* format, ...)
{
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  return *this;
}

String& String::vprintf(char8 const* format, va_list args)
{
  if (!format)
    return *this;
  // Formatting into a local buffer lets the arguments point into this string. Text beyond 4095
  // characters is cut, and a formatting error empties the string.
  char text[kFormatLimit8];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int const n = std::vsnprintf(text, sizeof(text), format, args);
#pragma GCC diagnostic pop
  if (n < 0)
    return assign("", 0);
  // vsnprintf returns the length the full text would have had, which can exceed the buffer.
  return assign(text, int32(std::min(size_t(n), sizeof(text) - 1)));
}

namespace
{
// One conversion of a 16-bit format: flags, width, precision and length as the C library reads them.
// String arguments (%s, %S) are 16-bit text; everything else goes through snprintf one value at a time.
bool FormatOne(char16 const*& f, va_list& args, std::u16string& out)
{
  // f stands just after the percent sign and ends up after the conversion letter. args is a
  // reference, so each value read here moves the list on for the next conversion.
  std::string flags;
  while (*f == '-' || *f == '+' || *f == ' ' || *f == '#' || *f == '0')
    flags += char(*f++);
  int width = -1;
  if (*f == '*')
  {
    width = va_arg(args, int);
    ++f;
    // As in C, a negative width argument means left alignment: -5 becomes the flag - and width 5.
    if (width < 0)
    {
      flags += '-';
      width = -width;
    }
  }
  else if (*f >= '0' && *f <= '9')
  {
    width = 0;
    // The bound stops the number long before it could overflow an int.
    while (*f >= '0' && *f <= '9' && width < 100000)
      width = width * 10 + (*f++ - '0');
  }
  int precision = -1;
  if (*f == '.')
  {
    ++f;
    precision = 0;
    if (*f == '*')
    {
      // A negative precision stays negative and counts as none given, as in C.
      precision = va_arg(args, int);
      ++f;
    }
    else
      while (*f >= '0' && *f <= '9' && precision < 100000)
        precision = precision * 10 + (*f++ - '0');
  }
  std::string length;
  while (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'q' || *f == 'j' || *f == 'z' || *f == 't')
    length += char(*f++);
  char16 const conversion = *f;
  if (!conversion)
    return false;
  ++f;
  // Keeps the padding within the 4200 bytes that text below can hold.
  width = std::min(width, 4096);
  precision = std::min(precision, 4096);

  if (conversion == 's' || conversion == 'S' || conversion == 'c' || conversion == 'C')
  {
    std::u16string text;
    // Characters arrive promoted to int in a variable argument list and have to be read as int.
    if (conversion == 'c' || conversion == 'C')
      text.assign(1, static_cast<char16>(va_arg(args, int)));
    else
    {
      char16 const* s = va_arg(args, char16 const*);
      text = s ? s : u"(null)";
      if (precision >= 0 && text.size() > size_t(precision))
        text.resize(size_t(precision));
    }
    // The width counts 16-bit units after the precision cut: %-5.2s with abc gives ab and three
    // blanks.
    size_t const pad = width > 0 && size_t(width) > text.size() ? size_t(width) - text.size() : 0;
    if (flags.find('-') == std::string::npos)
      out.append(pad, u' ');
    out += text;
    if (flags.find('-') != std::string::npos)
      out.append(pad, u' ');
    return true;
  }

  std::string spec = "%" + flags;
  if (width >= 0)
    spec += std::to_string(width);
  if (precision >= 0)
    spec += "." + std::to_string(precision);
  char text[4200];
  int n = -1;
  bool const isLong = length == "l" || length == "z" || length == "t";
  bool const isLongLong = length == "ll" || length == "q" || length == "j";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  switch (conversion)
  {
  case 'd':
  case 'i':
  {
    // The argument is read in the size its length prefix names and then widened, so one ll format
    // prints all sizes.
    long long const v = isLongLong ? va_arg(args, long long)
                        : isLong   ? va_arg(args, long)
                                   : va_arg(args, int);
    n = std::snprintf(text, sizeof(text), (spec + "lld").c_str(), v);
    break;
  }
  case 'u':
  case 'x':
  case 'X':
  case 'o':
  {
    unsigned long long const v = isLongLong ? va_arg(args, unsigned long long)
                                 : isLong   ? va_arg(args, unsigned long)
                                            : va_arg(args, unsigned int);
    n = std::snprintf(text, sizeof(text), (spec + "ll" + char(conversion)).c_str(), v);
    break;
  }
  case 'f':
  case 'F':
  case 'e':
  case 'E':
  case 'g':
  case 'G':
  case 'a':
  case 'A':
    if (length == "L")
      n = std::snprintf(text, sizeof(text), (spec + "L" + char(conversion)).c_str(),
                        va_arg(args, long double));
    else
      n = std::snprintf(text, sizeof(text), (spec + char(conversion)).c_str(), va_arg(args, double));
    break;
  case 'p':
    n = std::snprintf(text, sizeof(text), (spec + "p").c_str(), va_arg(args, void*));
    break;
  default:
    // The size of an unknown conversion's argument cannot be told, so the values after it could
    // not be read either.
    return false;
  }
#pragma GCC diagnostic pop
  if (n < 0)
    return false;
  // n can exceed the buffer, as for a huge number with a long precision, so copying stops at 4199
  // characters.
  for (int i = 0; i < n && i < int(sizeof(text)) - 1; ++i)
    out += static_cast<char16>(static_cast<unsigned char>(text[i]));
  return true;
}
} // namespace

String& String::vprintf(char16 const* format, va_list args)
{
  // The text is built beside the string and assigned at the end. An unknown or unfinished
  // conversion empties the string: 100% with nothing after the sign gives no text at all. A null
  // format empties it too, while the 8-bit form leaves the string alone.
  std::u16string out;
  bool ok = format != nullptr;
  va_list list;
  // FormatOne needs a va_list it can bind by reference, which a parameter is not where va_list is
  // an array type. The copy also leaves the caller's list unread.
  va_copy(list, args);
  for (char16 const* f = format; ok && *f && out.size() < kFormatLimit16;)
  {
    if (*f != '%')
    {
      out += *f++;
      continue;
    }
    ++f;
    if (*f == '%')
    {
      out += u'%';
      ++f;
      continue;
    }
    ok = FormatOne(f, list, out);
  }
  va_end(list);
  if (!ok)
    return assign(u"", 0);
  // The loop tests the limit only between steps, so the last conversion may overshoot it.
  if (out.size() > kFormatLimit16)
    out.resize(kFormatLimit16);
  return assign(out.data(), int32(out.size()), false);
}

String& String::printInt64(int64 value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
  // The string keeps its width. Digits and the minus sign are ASCII, so widening with kCP_US_ASCII
  // loses nothing, whatever the default code page is.
  if (!wideFlag)
    return assign(text);
  String narrow(text);
  narrow.toWideString(kCP_US_ASCII);
  return assign(narrow);
}
} // namespace Tolvarine
