/*
 * Finds the first match of a pattern in a text by backtracking, with '/' as the escape character.
 * FindTextFastImpl sends plain patterns to a direct literal search; for others it fills a
 * TMatchState and tries one start position after another. MatchImpl guards the nesting depth and
 * MatchLoop walks the pattern, calling back into MatchImpl wherever a capture or quantifier may
 * need undoing. They share the one state, whose m_exhausted flag, set when steps or depth run out,
 * ends the whole search with the same result as no match.
 */
#include "core/text/FastTextSearch.h"

#include <cctype>
#include <cstring>
#include <cwctype>
#include <string>
#include <type_traits>

namespace
{
template<class T> using TUnsigned = typename std::make_unsigned<T>::type;

// The cast matters because isdigit and isalpha accept no negative values, which bytes from 128 up
// would be where char is signed.
bool IsDigitUnit(char c)
{
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsLetterUnit(char c)
{
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
// Digits only in the byte range; letters above ASCII by the wide classification.
bool IsDigitUnit(char16_t c)
{
  return c < 256 && std::isdigit(static_cast<int>(c)) != 0;
}
bool IsLetterUnit(char16_t c)
{
  if (c <= 127)
    return std::isalpha(static_cast<int>(c)) != 0;
  return std::iswalpha(static_cast<std::wint_t>(c)) != 0;
}

// An upper-case class letter is the complement of the lower-case one: 'd' accepts '7' and 'D'
// accepts anything but digits. Any other k stands for itself, so "/." matches only a dot.
template<class T> bool MatchClassImpl(T c, T k)
{
  bool const upper = k >= T('A') && k <= T('Z');
  T const lower = upper ? T(k + ('a' - 'A')) : k;
  bool result;
  switch (lower)
  {
  case T('d'):
    result = IsDigitUnit(c);
    break;
  case T('l'):
    result = IsLetterUnit(c);
    break;
  case T('s'):
    result = c == T(' ') || c == T('\t');
    break;
  case T('w'):
    result = IsLetterUnit(c) || IsDigitUnit(c);
    break;
  default:
    return k == c;
  }
  return upper ? !result : result;
}

// Takes n steps from the search's budget; false once it is spent.
template<class T> bool Step(TMatchState<T>& ms, int64_t n = 1)
{
  ms.m_stepsLeft -= n;
  if (ms.m_stepsLeft < 0)
    ms.m_exhausted = true;
  return !ms.m_exhausted;
}

// Just past the single-character item at p; null when the pattern ends inside it, so that nothing
// is read beyond the pattern's NUL.
template<class T> T const* ClassEnd(TMatchState<T> const& ms, T const* p)
{
  T const c = *p++;
  if (c == T('/'))
    return p < ms.m_patternEnd ? p + 1 : nullptr;
  if (c == T('['))
  {
    if (*p == T('^'))
      ++p;
    // The first member is taken even when it is ']'.
    do
    {
      if (p >= ms.m_patternEnd)
        return nullptr;
      if (*p++ == T('/'))
      {
        if (p >= ms.m_patternEnd)
          return nullptr;
        ++p;
      }
    } while (*p != T(']'));
    return p + 1;
  }
  return p;
}

// p on the '[', ec on the closing ']'.
template<class T> bool MatchBracketClass(T c, T const* p, T const* ec)
{
  // The value to return on a hit; '^' flips it, and falling out of the loop returns the opposite.
  bool member = true;
  if (p[1] == T('^'))
  {
    member = false;
    ++p;
  }
  while (++p < ec)
  {
    if (*p == T('/'))
    {
      ++p;
      if (MatchClassImpl(c, *p))
        return member;
    }
    else if (p[1] == T('-') && p + 2 < ec)
    {
      // A range such as "a-f". A '-' right before the closing bracket fails the test above and is
      // compared as a plain character.
      p += 2;
      // Compared unsigned, since a signed char would put bytes from 128 up below 'a' and break
      // such ranges.
      if (TUnsigned<T>(p[-2]) <= TUnsigned<T>(c) && TUnsigned<T>(c) <= TUnsigned<T>(*p))
        return member;
    }
    else if (*p == c)
    {
      return member;
    }
  }
  return !member;
}

template<class T> bool SingleMatch(TMatchState<T> const& ms, T const* s, T const* p, T const* ep)
{
  if (s >= ms.m_textEnd)
    return false;
  T const c = *s;
  switch (*p)
  {
  case T('.'):
    return true;
  case T('/'):
    return MatchClassImpl(c, p[1]);
  case T('['):
    return MatchBracketClass(c, p, ep - 1);
  default:
    return *p == c;
  }
}

template<class T> T const* MatchImpl(TMatchState<T>& ms, T const* s, T const* p);

// Greedy repetition: counts how far the item matches, then gives back one unit at a time until the
// rest of the pattern fits. For "a*ab" on "aaab" it counts 3, fails on the rest at 'b', and
// succeeds with 2, ending at offset 4. ep points at the quantifier, so the rest begins at ep + 1.
template<class T> T const* MaxExpandImpl(TMatchState<T>& ms, T const* s, T const* p, T const* ep)
{
  ptrdiff_t i = 0;
  while (SingleMatch(ms, s + i, p, ep))
    ++i;
  // Charges the scan as a whole, so that long runs rescanned from many starts use up the budget
  // too.
  if (!Step(ms, i))
    return nullptr;
  for (; i >= 0; --i)
  {
    if (T const* result = MatchImpl(ms, s + i, ep + 1))
      return result;
    if (ms.m_exhausted)
      return nullptr;
  }
  return nullptr;
}

// Shortest repetition first: the rest of the pattern is tried before each further unit is taken.
// "a-b" on "aab" fails on the rest at offsets 0 and 1 and matches 'b' at 2.
template<class T> T const* MinExpand(TMatchState<T>& ms, T const* s, T const* p, T const* ep)
{
  for (;;)
  {
    if (T const* result = MatchImpl(ms, s, ep + 1))
      return result;
    if (ms.m_exhausted || !SingleMatch(ms, s, p, ep))
      return nullptr;
    ++s;
  }
}

template<class T> T const* StartCapture(TMatchState<T>& ms, T const* s, T const* p)
{
  int const level = ms.m_captureCount;
  if (level >= kFastSearchMaxCaptures)
    return nullptr;
  ms.m_captures[level].m_start = s;
  // Length -1 marks a capture as open; EndCapture looks for this mark, and MatchCapture does not
  // repeat such a capture.
  ms.m_captures[level].m_length = -1;
  ms.m_captureCount = level + 1;
  T const* result = MatchImpl(ms, s, p);
  if (!result)
    ms.m_captureCount = level;
  return result;
}

// Closes the innermost open capture: in "(a(b))" the first ')' closes index 1 and the second index
// 0.
template<class T> T const* EndCapture(TMatchState<T>& ms, T const* s, T const* p)
{
  int l = 0;
  for (int i = ms.m_captureCount - 1; i >= 0; --i)
    if (ms.m_captures[i].m_length == -1)
    {
      l = i;
      break;
    }
  ms.m_captures[l].m_length = static_cast<int32_t>(s - ms.m_captures[l].m_start);
  T const* result = MatchImpl(ms, s, p);
  // Reopens the capture, so that another path tried after backtracking can close it elsewhere.
  if (!result)
    ms.m_captures[l].m_length = -1;
  return result;
}

// p on the two characters after "/b".
template<class T> T const* MatchBalance(TMatchState<T>& ms, T const* s, T const* p)
{
  if (p + 1 >= ms.m_patternEnd)
    return nullptr;
  if (s >= ms.m_textEnd || *s != p[0])
    return nullptr;
  T const opening = p[0];
  // The closing character is tested before the opening one, so a pair of equal characters ends at
  // its next occurrence. For "/b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and the match ends at
  // offset 7.
  T const closing = p[1];
  long long depth = 1;
  T const* const start = s;
  while (++s < ms.m_textEnd)
  {
    if (*s == closing)
    {
      if (--depth == 0)
      {
        return Step(ms, s - start) ? s + 1 : nullptr;
      }
    }
    else if (*s == opening)
    {
      ++depth;
    }
  }
  // A scan that found no closing character is charged as well.
  Step(ms, s - start);
  return nullptr;
}

template<class T> T const* MatchCapture(TMatchState<T>& ms, T const* s, T digit)
{
  // '1' means index 0. A number whose capture does not exist or is still open falls back to the
  // first capture.
  int n = static_cast<int>(digit - T('1'));
  if (n >= ms.m_captureCount || ms.m_captures[n].m_length == -1)
    n = 0;
  // A capture that never closed on this path (nothing to repeat) fails the item.
  int32_t const length = ms.m_captures[n].m_length;
  // The remaining text is checked before comparing, so the loop below cannot read past its end.
  if (length < 0 || ms.m_textEnd - s < length || !Step(ms, length))
    return nullptr;
  T const* const captured = ms.m_captures[n].m_start;
  for (int32_t i = 0; i < length; ++i)
    if (captured[i] != s[i])
      return nullptr;
  return s + length;
}

// Plain items advance s and p within this loop, so a long pattern without captures or quantifiers
// uses one level of depth. p always rests on the start of an item.
template<class T> T const* MatchLoop(TMatchState<T>& ms, T const* s, T const* p)
{
  for (;;)
  {
    if (!Step(ms))
      return nullptr;
    if (p == ms.m_patternEnd)
      return s;
    switch (*p)
    {
    case T('('):
      return StartCapture(ms, s, p + 1);
    case T(')'):
      return EndCapture(ms, s, p + 1);
    case T('$'):
      // '$' is an anchor only as the last character; elsewhere it is matched as itself.
      if (p + 1 == ms.m_patternEnd)
        return s == ms.m_textEnd ? s : nullptr;
      break;
    case T('/'):
      if (p[1] == T('b'))
      {
        s = MatchBalance(ms, s, p + 2);
        if (!s)
          return nullptr;
        // Skips "/b" and its two delimiter characters.
        p += 4;
        continue;
      }
      if (p[1] == T('f'))
      {
        p += 2;
        if (*p != T('['))
          return nullptr;
        T const* ep = ClassEnd(ms, p);
        if (!ep)
          return nullptr;
        // A boundary test that consumes nothing: the unit before s must be outside the class and
        // the one at s inside it. NUL stands in at both ends of the text, so "/f[/W]" matches at
        // the end of "ab", where 'b' is outside and NUL inside.
        T const previous = s == ms.m_textStart ? T(0) : s[-1];
        if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(*s, p, ep - 1))
        {
          p = ep;
          continue;
        }
        return nullptr;
      }
      if (p[1] >= T('1') && p[1] <= T('9'))
      {
        s = MatchCapture(ms, s, p[1]);
        if (!s)
          return nullptr;
        p += 2;
        continue;
      }
      break;
    default:
      break;
    }

    // A single-character item, maybe with a quantifier.
    T const* ep = ClassEnd(ms, p);
    if (!ep)
      return nullptr;
    T const quantifier = *ep; // the NUL when the item ends the pattern
    if (!SingleMatch(ms, s, p, ep))
    {
      // These three quantifiers allow zero occurrences, so a mismatch just moves on past the item.
      if (quantifier == T('*') || quantifier == T('?') || quantifier == T('-'))
      {
        p = ep + 1;
        continue;
      }
      return nullptr;
    }
    switch (quantifier)
    {
    case T('?'):
      // Tries with the item taken first. If that attempt exhausted the search, the Step at the top
      // of the loop ends this one too.
      if (T const* result = MatchImpl(ms, s + 1, ep + 1))
        return result;
      p = ep + 1;
      continue;
    case T('+'):
      // One occurrence is already matched here, so the rest is handled as '*' from the next unit.
      return MaxExpandImpl(ms, s + 1, p, ep);
    case T('*'):
      return MaxExpandImpl(ms, s, p, ep);
    case T('-'):
      return MinExpand(ms, s, p, ep);
    default:
      ++s;
      p = ep;
      continue;
    }
  }
}

// The depth is given back on return, so it limits nested calls and thereby stack use, not their
// total number. Running out sets m_exhausted, which stops the callers from trying their other
// alternatives.
template<class T> T const* MatchImpl(TMatchState<T>& ms, T const* s, T const* p)
{
  if (ms.m_exhausted)
    return nullptr;
  if (ms.m_depth <= 0)
  {
    ms.m_exhausted = true;
    return nullptr;
  }
  --ms.m_depth;
  T const* result = MatchLoop(ms, s, p);
  ++ms.m_depth;
  return result;
}

// True when every item of the pattern is one plain character without quantifier: then the first
// match is the first occurrence of the pattern's text.
template<class T> bool IsLiteral(T const* pattern, size_t length)
{
  // A trailing '$' is an anchor and needs the matcher, whereas "a$b" is literal. ']' and '^' are
  // missing from the list below because they are special only after a '['.
  if (length == 0 || pattern[length - 1] == T('$'))
    return false;
  for (size_t i = 0; i < length; ++i)
    switch (pattern[i])
    {
    case T('('):
    case T(')'):
    case T('/'):
    case T('['):
    case T('.'):
    case T('*'):
    case T('+'):
    case T('-'):
    case T('?'):
      return false;
    default:
      break;
    }
  return true;
}

// The character every match must begin with, when the first item is a plain character that a
// quantifier cannot skip.
template<class T> bool FindLeadUnit(T const* pattern, T* lead)
{
  switch (pattern[0])
  {
  case T(0):
  case T('('):
  case T(')'):
  case T('/'):
  case T('['):
  case T('.'):
    return false;
  case T('$'):
    // A lone '$' is the anchor; in "$5" it is a character to look for.
    if (pattern[1] == 0)
      return false;
    break;
  default:
    break;
  }
  // '+' is not listed: it needs at least one occurrence, so the character still has to come first.
  if (pattern[1] == T('*') || pattern[1] == T('?') || pattern[1] == T('-'))
    return false;
  *lead = pattern[0];
  return true;
}

char const* FindUnit(char const* from, char const* end, char c)
{
  return static_cast<char const*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}
char16_t const* FindUnit(char16_t const* from, char16_t const* end, char16_t c)
{
  return std::char_traits<char16_t>::find(from, static_cast<size_t>(end - from), c);
}

// The first occurrence of a non-empty literal in a NUL-terminated text, in one pass (no length first).
char const* FindLiteral(char const* text, char const* pattern, size_t)
{
  return std::strstr(text, pattern);
}
char16_t const* FindLiteral(char16_t const* text, char16_t const* pattern, size_t length)
{
  char16_t const first = pattern[0];
  for (char16_t const* s = text; *s; ++s)
    if (*s == first)
    {
      // The text's NUL differs from every pattern unit, so the comparison stops at the text's end.
      size_t i = 1;
      while (i < length && s[i] == pattern[i])
        ++i;
      if (i == length)
        return s;
    }
  return nullptr;
}

template<class T>
TString<T> FindTextFastImpl(T const* text, T const* pattern, TVector<TString<T>>* captures, int* end)
{
  static T const empty[1] = {0};
  // Stays 0 when nothing matches. An empty match at the start gives 0 as well, so this value alone
  // does not tell the two apart.
  if (end)
    *end = 0;
  if (!text)
    text = empty;
  if (!pattern)
    pattern = empty;
  size_t const patternLength = std::char_traits<T>::length(pattern);
  if (IsLiteral(pattern, patternLength))
  {
    T const* const first = FindLiteral(text, pattern, patternLength);
    if (!first)
      return TString<T>();
    // The offset just past the match: "ca" in "abcab" starts at 2 and gives 4.
    if (end)
      *end = static_cast<int>(first - text) + static_cast<int>(patternLength);
    return TString<T>(first, length_t(static_cast<int>(patternLength)));
  }

  size_t const textLength = std::char_traits<T>::length(text);
  TMatchState<T> ms;
  ms.m_textStart = text;
  ms.m_textEnd = text + textLength;
  ms.m_captureCount = 0;
  for (auto& capture : ms.m_captures)
  {
    capture.m_start = text;
    capture.m_length = -1;
  }
  ms.m_patternEnd = pattern + patternLength;
  ms.m_depth = kFastSearchMaxDepth;
  // The allowance grows linearly with the text, which caps patterns whose backtracking would
  // otherwise grow much faster.
  ms.m_stepsLeft = kFastSearchBaseSteps + kFastSearchStepsPerUnit * static_cast<int64_t>(textLength);
  ms.m_exhausted = false;

  T const* first = nullptr;
  T const* last = nullptr;
  T lead = 0;
  bool const hasLead = FindLeadUnit(pattern, &lead);
  // The end position is included, so that patterns which can match nothing, such as "$", get their
  // try there.
  for (T const* s = text; s <= ms.m_textEnd; ++s)
  {
    if (hasLead)
    {
      // Jumps over starts that cannot match. Null means that no later start can either.
      s = FindUnit(s, ms.m_textEnd, lead);
      if (!s)
        break;
    }
    ms.m_captureCount = 0;
    if (T const* e = MatchImpl(ms, s, pattern))
    {
      first = s;
      last = e;
      break;
    }
    if (ms.m_exhausted)
      break;
  }
  if (!first)
    return TString<T>();

  if (end)
    *end = static_cast<int>(last - text);
  // Appended in the order of the opening parentheses, after whatever the vector already holds;
  // "(a(b))" adds "ab" and then "b". A capture left open is skipped.
  if (captures)
    for (int i = 0; i < ms.m_captureCount; ++i)
      if (ms.m_captures[i].m_length >= 0)
        captures->Append(TString<T>(ms.m_captures[i].m_start, length_t(ms.m_captures[i].m_length)));
  return TString<T>(first, length_t(static_cast<int>(last - first)));
}
} // namespace

TString<char> FindTextFast(char const* text, char const* pattern, TVector<TString<char>>* captures, int* end)
{
  return FindTextFastImpl(text, pattern, captures, end);
}

TString<char16_t> FindTextFast(char16_t const* text, char16_t const* pattern,
                               TVector<TString<char16_t>>* captures, int* end)
{
  return FindTextFastImpl(text, pattern, captures, end);
}

// The caller must have filled the state, including the capture count, depth, steps and
// m_exhausted, as all of them are read before being set here. Returns the end of the match, or
// null.
char const* Match(TMatchState<char>& state, char const* s, char const* p)
{
  return MatchImpl(state, s, p);
}

char16_t const* Match(TMatchState<char16_t>& state, char16_t const* s, char16_t const* p)
{
  return MatchImpl(state, s, p);
}

// p is the start of the repeated item and ep its quantifier; matching resumes at ep + 1.
char const* MaxExpand(TMatchState<char>& state, char const* s, char const* p, char const* ep)
{
  return MaxExpandImpl(state, s, p, ep);
}

char16_t const* MaxExpand(TMatchState<char16_t>& state, char16_t const* s, char16_t const* p,
                          char16_t const* ep)
{
  return MaxExpandImpl(state, s, p, ep);
}

bool MatchClass(char c, char k)
{
  return MatchClassImpl(c, k);
}

bool MatchClass(char16_t c, char16_t k)
{
  return MatchClassImpl(c, k);
}
