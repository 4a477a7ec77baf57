/*
 * Classifies letters and word units, finds lines in NUL-terminated texts and prints into bounded
 * buffers. Each text question is one template over the unit type: overloaded helpers supply the
 * classification for each width, and the public functions only choose the width. Formatted
 * printing goes through VSprintf, which handles truncation and errors in one place.
 */
#include "core/text/WordRoutines.h"

#include <cctype>
#include <cstdio>
#include <cwctype>

namespace
{
// The C library's classes are defined only for unsigned char values (and EOF): a byte from 0x80
// up is a part of a UTF-8 sequence and is never a letter or a digit here.
bool IsAsciiByte(char c)
{
  // Plain char may be signed: without the cast, 0xC3 would be negative and pass as ASCII.
  return static_cast<unsigned char>(c) < 0x80;
}

bool IsUpper(char c)
{
  return IsAsciiByte(c) && std::isupper(static_cast<unsigned char>(c));
}
bool IsLower(char c)
{
  return IsAsciiByte(c) && std::islower(static_cast<unsigned char>(c));
}
bool IsUpper(char16_t c)
{
  return std::iswupper(static_cast<wint_t>(c));
}
bool IsLower(char16_t c)
{
  return std::iswlower(static_cast<wint_t>(c));
}

bool IsWordChar(char c)
{
  return c == '_' || (IsAsciiByte(c) && std::isalnum(static_cast<unsigned char>(c)));
}
bool IsWordChar(char16_t c)
{
  return c == u'_' || std::iswalnum(static_cast<wint_t>(c));
}

template<class T> EWordCase FindTextCaseT(T const* text, int length)
{
  if (!text)
    return EWordCaseNoLetter;
  bool upper = false;
  bool lower = false;
  bool capitalized = true;
  // A length of 0 or more is not cut at a NUL, so the text must hold that many units.
  for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i)
  {
    T const c = text[i];
    if (IsUpper(c))
    {
      upper = true;
      if (i != 0)
        capitalized = false;
    }
    else if (IsLower(c))
    {
      lower = true;
      if (i == 0)
        capitalized = false;
    }
    else
    {
      capitalized = false;
    }
  }
  // Non-letters matter only when both cases occur: "hello2" is Lower and "A" is Upper, but "Hello"
  // is Capitalized and "Hello2" Mixed.
  if (lower && !upper)
    return EWordCaseLower;
  if (upper && !lower)
    return EWordCaseUpper;
  if (upper && lower)
    return capitalized ? EWordCaseCapitalized : EWordCaseMixed;
  return EWordCaseNoLetter;
}

template<class T> bool IsWholeWordT(T const* text, int position, int length)
{
  if (position > 0 && IsWordChar(text[position - 1]))
    return false;
  // Reads the unit just after the word, so position + length must not exceed the text's length.
  return !IsWordChar(text[position + length]);
}

template<class T> int FindLineIndexT(T const* text, int position, bool* atLineFeed)
{
  int lines = 0;
  int i = 0;
  for (; i < position && text[i] != 0; ++i)
    if (text[i] == 10)
      ++lines;
  if (atLineFeed)
    *atLineFeed = i == position && position >= 0 && text[i] == 10;
  return lines;
}

template<class T> int FindOffsetFromStartOfLineT(T const* text, int position)
{
  if (position <= 0)
    return 0;
  // The way back has no NUL check, so position must lie within the text. In "ab", a line feed,
  // "cd", position 4 finds the feed at 2 and gives 4 - 3 = 1.
  for (int i = position - 1; i >= 0; --i)
    if (text[i] == 10)
      return position - (i + 1);
  return position;
}
} // namespace

EWordCase FindTextCase(char const* text, int length)
{
  return FindTextCaseT(text, length);
}
EWordCase FindTextCase(char16_t const* text, int length)
{
  return FindTextCaseT(text, length);
}

bool IsWholeWord(char const* text, int position, int length)
{
  return IsWholeWordT(text, position, length);
}
bool IsWholeWord(char16_t const* text, int position, int length)
{
  return IsWholeWordT(text, position, length);
}

int FindLineIndex(char const* text, int position, bool* atLineFeed)
{
  return FindLineIndexT(text, position, atLineFeed);
}
int FindLineIndex(char16_t const* text, int position, bool* atLineFeed)
{
  return FindLineIndexT(text, position, atLineFeed);
}

int FindOffsetFromStartOfLine(char const* text, int position)
{
  return FindOffsetFromStartOfLineT(text, position);
}
int FindOffsetFromStartOfLine(char16_t const* text, int position)
{
  return FindOffsetFromStartOfLineT(text, position);
}

int VSprintf(char* buffer, size_t size, char const* format, va_list args)
{
  if (!buffer || size == 0)
    return 0;
  // vsnprintf returns the length that the full result needs: 12 characters for a buffer of 8 give
  // n = 12, and the caller gets 7.
  int const n = std::vsnprintf(buffer, size, format, args);
  if (n < 0)
  {
    buffer[0] = 0;
    return -1;
  }
  // Cut to what the buffer holds, so that the length never points beyond it.
  return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

int Sprintf(char* buffer, size_t size, char const* format, ...)
{
  va_list args;
  va_start(args, format);
  int const n = VSprintf(buffer, size, format, args);
  // Must run in the function that called va_start, before it returns.
  va_end(args);
  return n;
}
