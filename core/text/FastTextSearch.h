// FindTextFast: the first match of a small pattern in a NUL-terminated text, interpreted in place by a
// backtracking matcher, without compiling and without allocating (the result strings aside). Its own
// dialect: '(' ')' capture, '/' escapes, '/bxy' balanced pairs, '/f[set]' frontiers, '/1'-'/9'
// back-references. Stateless: any thread. Patterns may come from users: recursion depth and matching
// steps are bounded, and a search that reaches either bound reports no match.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

constexpr int kFastSearchMaxCaptures = 32;
// Nested continuations (captures, quantifiers) one match may stack up.
constexpr int kFastSearchMaxDepth = 400;
// Matching steps one search may take: this much plus kFastSearchStepsPerUnit per unit of text.
constexpr int64_t kFastSearchBaseSteps = 4000000;
constexpr int64_t kFastSearchStepsPerUnit = 64;

template<class T> struct TMatchState
{
  struct TCapture
  {
    T const* m_start;
    int32_t m_length; // -1 while the capture is open
  };

  T const* m_textStart;
  T const* m_textEnd; // the terminating NUL
  int32_t m_captureCount;
  TCapture m_captures[kFastSearchMaxCaptures];

  T const* m_patternEnd; // the pattern's terminating NUL
  int32_t m_depth;       // continuations still allowed
  int64_t m_stepsLeft;
  bool m_exhausted; // a bound was reached: the search gives up
};

// Text, pattern, capture vector (may be null) and end index (may be null). Returns the text of the
// first match, empty when there is none. *end becomes 0, then on a match the index just past it. On a
// match every closed capture is appended to the vector (not emptied first), in the order of the
// opening parentheses.
TString<char> FindTextFast(char const* text, char const* pattern, TVector<TString<char>>* captures, int* end);
TString<char16_t> FindTextFast(char16_t const* text, char16_t const* pattern,
                               TVector<TString<char16_t>>* captures, int* end);

// The matcher's parts, for both widths. Match returns the position just past the match of the pattern
// from p against the text from s, or null. MaxExpand repeats the single-character item [p, ep)
// greedily from s. The state must have been filled as FindTextFast fills it.
char const* Match(TMatchState<char>& state, char const* s, char const* p);
char16_t const* Match(TMatchState<char16_t>& state, char16_t const* s, char16_t const* p);
char const* MaxExpand(TMatchState<char>& state, char const* s, char const* p, char const* ep);
char16_t const* MaxExpand(TMatchState<char16_t>& state, char16_t const* s, char16_t const* p,
                          char16_t const* ep);

// Whether c belongs to the class letter k: d digits, l letters, s space or tab, w letters and digits
// (upper-case letters negate); any other k stands for itself.
bool MatchClass(char c, char k);
bool MatchClass(char16_t c, char16_t k);

#pragma GCC visibility pop
