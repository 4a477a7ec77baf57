// Word, case and line helpers over NUL-terminated texts of both widths, shared by the string
// operations and the pattern engines, and the core's bounded formatted print into a caller's buffer.
// Stateless: any thread. Classification is the C library's in the process locale.
#pragma once

#include <cstdarg>
#include <cstddef>

#pragma GCC visibility push(default)

// The case pattern of a word.
enum EWordCase : int
{
  EWordCaseNoLetter = 0,
  EWordCaseLower = 1,
  EWordCaseUpper = 2,
  EWordCaseCapitalized = 3, // one upper-case letter, then lower-case letters only
  EWordCaseMixed = 4
};

// Case pattern of the first length units (length < 0: the whole text). In 8-bit text only ASCII
// letters count: bytes from 0x80 up are parts of UTF-8 sequences, never letters.
EWordCase FindTextCase(char const* text, int length);
EWordCase FindTextCase(char16_t const* text, int length);

// Whether text[position, position + length) is bounded by non-word units (the end counts as one).
// Word units are letters, digits and "_" (8-bit: ASCII only; UTF-16: the locale's wide classes).
bool IsWholeWord(char const* text, int position, int length);
bool IsWholeWord(char16_t const* text, int position, int length);

// 0-based line of position: the line feeds among the units before it (counting stops at the
// terminating NUL). atLineFeed, when given, tells whether the unit at position is a line feed.
int FindLineIndex(char const* text, int position, bool* atLineFeed);
int FindLineIndex(char16_t const* text, int position, bool* atLineFeed);

// Units between the last line feed before position and position; 0 for position <= 0.
int FindOffsetFromStartOfLine(char const* text, int position);
int FindOffsetFromStartOfLine(char16_t const* text, int position);

// printf into a buffer of size bytes, always NUL-terminated and never beyond size: returns the
// length written (shorter than the full result when it did not fit; 0 for a size of 0), -1 with an
// empty buffer on an encoding error. The format must be the program's own, never text from outside.
int VSprintf(char* buffer, size_t size, char const* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int Sprintf(char* buffer, size_t size, char const* format, ...) __attribute__((format(printf, 3, 4)));

// The same into an array, bounded by its size.
template<size_t N>
__attribute__((format(printf, 2, 3))) int Sprintf(char (&buffer)[N], char const* format, ...)
{
  va_list args;
  va_start(args, format);
  int const n = VSprintf(buffer, N, format, args);
  va_end(args);
  return n;
}

#pragma GCC visibility pop
