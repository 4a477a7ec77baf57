// Free functions of the pattern-template searches: replacing every match of a pattern text in one
// call, and the capture callbacks that collect matches into a vector of strings or of locations.
// The searching members themselves are TStringPattern's (TStringPattern.h). Stateless; any thread.
#pragma once

#include "core/text/TStringPattern.h"

#pragma GCC visibility push(default)

class TSlotSequence;

// Compiles pattern through the cache and replaces every accepted match (or every reported capture) in
// text with replacement; confirm (may be null) can refuse single matches. Returns the number of
// replacements; an invalid pattern leaves the text unchanged and gives 0.
int ReplaceAllPatterns(TString<char>& text, char const* pattern, char const* replacement, bool caseSensitive,
                       EWholeWordMode wholeWord, TStringPattern<char>::TConfirmCallback confirm, void* user);
int ReplaceAllPatterns(TString<char16_t>& text, char16_t const* pattern, char16_t const* replacement,
                       bool caseSensitive, EWholeWordMode wholeWord,
                       TStringPattern<char16_t>::TConfirmCallback confirm, void* user);

// Capture callbacks. user is a TVector<TString<T> >*: appends text[start .. end]. Returns 0.
int CB_OnMatchStoreInStringArray(int number, int start, int end, char const* text, void* user);
int CB_OnMatchStoreInStringArray(int number, int start, int end, char16_t const* text, void* user);

// A location: capture number, start, length (not the end).
struct TPatternMatchLocation
{
  int32_t number;
  int32_t start;
  int32_t length;
};
static_assert(sizeof(TPatternMatchLocation) == 12, "a location slot is three int32");

// user is a TSlotSequence of 12-byte slots: appends { number, start, end - start + 1 }. Returns 0.
int CB_OnMatchStoreInMatchLocationArray(int number, int start, int end, char const* text, void* user);
int CB_OnMatchStoreInMatchLocationArray(int number, int start, int end, char16_t const* text, void* user);

#pragma GCC visibility pop
