/*
 * Answers questions about a text and a pattern in two ways. Whole-text matching of "*" and "?" is
 * done here by WildcardMatch, which walks both with indexes and allocates nothing. The searches,
 * the exact match and the tokenizer instead build a TStringPattern for the one call and let it do
 * the work. The public overloads only choose unit width and case rule.
 */
#include "core/text/Wildcards.h"

#include "core/runtime/TVector.h"
#include "core/text/TStringPattern.h"
#include "core/text/UnitCase.h"

namespace
{
template<class T> bool MatchesEverything(T const* pattern)
{
  // "*.*" also accepts a name without a dot, such as "README", which the general loop would refuse
  // for want of a literal dot. Testing left to right keeps the reads within the pattern's NUL.
  return pattern[0] == T('*') &&
         (pattern[1] == 0 || (pattern[1] == T('.') && pattern[2] == T('*') && pattern[3] == 0));
}

// Segment by segment (the text between runs of "*"): a segment after a "*" is taken at the first
// position where it matches, which is always right for patterns of "*" and "?" alone, so nothing is
// ever retried and the work stays within text length times pattern length.
template<class T> bool WildcardMatch(T const* text, T const* pattern, bool ignoreCase)
{
  static T const empty[1] = {0};
  // Null counts as empty: a null text matches "*" and an empty or null pattern, but not "?".
  if (!text)
    text = empty;
  if (!pattern)
    pattern = empty;
  if (MatchesEverything(pattern))
    return true;

  // At the start of each pass, the text before t is already matched by the pattern before p.
  int p = 0;
  int t = 0;
  for (;;)
  {
    bool star = false;
    while (pattern[p] == T('*'))
    {
      ++p;
      star = true;
    }
    int const segment = p;
    while (pattern[p] != 0 && pattern[p] != T('*'))
      ++p;
    int const segmentLength = p - segment;
    bool const lastSegment = pattern[p] == 0;

    // 0 the segment matches at `at`, 1 it does not, 2 the text ends before the segment does.
    auto compare = [&](int at)
    {
      for (int k = 0; k < segmentLength; ++k)
      {
        T const tc = text[at + k];
        // Tested before "?", so the first NUL ends the comparison and nothing beyond it is read.
        if (tc == 0)
          return 2;
        T const pc = pattern[segment + k];
        if (pc == T('?'))
          continue;
        if (ignoreCase ? ToUpperUnit(pc) != ToUpperUnit(tc) : pc != tc)
          return 1;
      }
      return 0;
    };

    // Only the first pass can get here, as later ones start at a "*". The segment is tied to the
    // start of the text, and an empty pattern matches only an empty text.
    if (!star)
    {
      if (compare(t) != 0)
        return false;
      t += segmentLength;
      if (lastSegment)
        return text[t] == 0;
      continue;
    }
    // An empty segment after a star means that the pattern has ended, so the star takes the rest.
    if (segmentLength == 0)
      return true;
    for (int q = t;; ++q)
    {
      int const r = compare(q);
      // Later starts have even less text left, so no further one can match.
      if (r == 2)
        return false;
      if (r != 0)
        continue;
      if (!lastSegment)
      {
        t = q + segmentLength;
        break;
      }
      // The last segment must also end the text: "*ab" on "abab" matches at 0, but text[2] is not
      // the NUL, so the search goes on to 2, where text[4] is.
      if (text[q + segmentLength] == 0)
        return true;
    }
  }
}

template<class T>
int FindWithDosWildcardsT(T const* text, T const* pattern, int* position, bool caseSensitive)
{
  TStringPattern<T> dos;
  dos.SetAsDos(pattern, caseSensitive);
  return dos.FindM(position, text, 0, TStringPattern<T>::eMatchForward, eAnyPosition, nullptr, nullptr);
}

template<class T> int FindPatternT(T const* text, T const* pattern, bool caseSensitive, int* position)
{
  TStringPattern<T> const compiled(pattern, caseSensitive);
  return compiled.FindM(position, text, 0, TStringPattern<T>::eMatchForward, eAnyPosition, nullptr, nullptr);
}
} // namespace

bool IsStringMatchedByWildcardPattern(char const* text, char const* pattern)
{
  // The flag is ignoreCase, the opposite sense of the caseSensitive that the searches below take.
  return WildcardMatch(text, pattern, false);
}

bool IsStringMatchedByWildcardPattern(char16_t const* text, char16_t const* pattern)
{
  return WildcardMatch(text, pattern, false);
}

bool IsStringMatchedByWildcardPatternNCS(char const* text, char const* pattern)
{
  return WildcardMatch(text, pattern, true);
}

bool IsStringMatchedByWildcardPatternNCS(char16_t const* text, char16_t const* pattern)
{
  return WildcardMatch(text, pattern, true);
}

int FindWithDosWildcards(char const* text, char const* pattern, int* position, bool caseSensitive)
{
  return FindWithDosWildcardsT(text, pattern, position, caseSensitive);
}

int FindWithDosWildcards(char16_t const* text, char16_t const* pattern, int* position, bool caseSensitive)
{
  return FindWithDosWildcardsT(text, pattern, position, caseSensitive);
}

int FindPattern(char const* text, char const* pattern, bool caseSensitive, int* position)
{
  return FindPatternT(text, pattern, caseSensitive, position);
}

int FindPattern(char16_t const* text, char16_t const* pattern, bool caseSensitive, int* position)
{
  return FindPatternT(text, pattern, caseSensitive, position);
}

TString<char> FindFirstPattern(char const* text, char const* pattern, bool caseSensitive, int* position)
{
  // The pattern is a temporary that lives until FindFirst has returned; the text found is returned
  // by value.
  return TStringPattern<char>(pattern, caseSensitive).FindFirst(text, position);
}

TString<char16_t> FindFirstPattern(char16_t const* text, char16_t const* pattern, bool caseSensitive,
                                   int* position)
{
  return TStringPattern<char16_t>(pattern, caseSensitive).FindFirst(text, position);
}

bool MatchExactly(char const* text, char const* pattern, bool caseSensitive)
{
  return TStringPattern<char>(pattern, caseSensitive).MatchExactly(text);
}

bool MatchExactly(char16_t const* text, char16_t const* pattern, bool caseSensitive)
{
  return TStringPattern<char16_t>(pattern, caseSensitive).MatchExactly(text);
}

int TokenizePatterns(char const* text, TVector<TString<char>>& tokens, char const* pattern,
                     bool caseSensitive)
{
  return TStringPattern<char>(pattern, caseSensitive).Tokenize(text, tokens);
}

int TokenizePatterns(char16_t const* text, TVector<TString<char16_t>>& tokens, char16_t const* pattern,
                     bool caseSensitive)
{
  return TStringPattern<char16_t>(pattern, caseSensitive).Tokenize(text, tokens);
}
