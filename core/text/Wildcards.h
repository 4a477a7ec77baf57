// Everyday questions about names and texts in one call: whether a text matches a wildcard pattern of
// "*" and "?" (a matcher of its own, without recursion), and one-shot searches with DOS wildcards or a
// pattern template (compiled through the pattern cache). Stateless; any thread.
#pragma once

#include "core/text/TString.h"

#pragma GCC visibility push(default)

template<typename T> class TVector;

// Whether the whole text matches; "?" never matches the end of the text and nothing escapes "*" or "?".
bool IsStringMatchedByWildcardPattern(char const* text, char const* pattern);
bool IsStringMatchedByWildcardPattern(char16_t const* text, char16_t const* pattern);
// The same with both sides upper-cased unit by unit (8-bit: only ASCII letters change).
bool IsStringMatchedByWildcardPatternNCS(char const* text, char const* pattern);
bool IsStringMatchedByWildcardPatternNCS(char16_t const* text, char16_t const* pattern);

// The length of the first non-empty match from position 0 and its start through position; without
// one, -1 (or 0 when the last attempt matched the empty text).
int FindWithDosWildcards(char const* text, char const* pattern, int* position, bool caseSensitive);
int FindWithDosWildcards(char16_t const* text, char16_t const* pattern, int* position, bool caseSensitive);
int FindPattern(char const* text, char const* pattern, bool caseSensitive, int* position);
int FindPattern(char16_t const* text, char16_t const* pattern, bool caseSensitive, int* position);

// The text of the first non-empty match (empty when there is none) and its start.
TString<char> FindFirstPattern(char const* text, char const* pattern, bool caseSensitive, int* position);
TString<char16_t> FindFirstPattern(char16_t const* text, char16_t const* pattern, bool caseSensitive,
                                   int* position);

// Whether the whole (non-empty) text matches the template.
bool MatchExactly(char const* text, char const* pattern, bool caseSensitive);
bool MatchExactly(char16_t const* text, char16_t const* pattern, bool caseSensitive);

// Appends every match to tokens; returns the number of tokens.
int TokenizePatterns(char const* text, TVector<TString<char>>& tokens, char const* pattern,
                     bool caseSensitive);
int TokenizePatterns(char16_t const* text, TVector<TString<char16_t>>& tokens, char16_t const* pattern,
                     bool caseSensitive);

#pragma GCC visibility pop
