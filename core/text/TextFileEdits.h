// Whole-text edits for both widths: a list of find-and-replace rules applied to a text or a text file,
// removing the lines of a text file that match a pattern template, and rebuilding a text from
// cut-and-insert segments. UTF-16 file edits read and write UTF-8. A missing or unreadable source
// throws TException and changes nothing; a destination is replaced only by a complete new content.
// Stateless; any thread, on objects the caller owns.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TFileName;

// Rule flags.
enum EFindRepFlags : int32_t
{
  EFindRepPattern = 1,       // the find text is a pattern template, else plain text
  EFindRepCaseSensitive = 2, // else case is ignored
  EFindRepWholeWord = 4      // only matches that are whole words
};

// An ordered list of find-and-replace rules; later rules see the output of earlier ones.
template<class T> class TFindRepHelper
{
public:
  struct TRule
  {
    TString<T> m_find;
    int32_t m_flags;
  };
  // Asked before each replacement (index, length, line, column, user data); null replaces all.
  using TConfirmation = bool (*)(int index, int length, int line, int column, void* userData);

  TFindRepHelper() = default;

  void AddRule(T const* find, T const* replacement, int32_t flags)
  {
    m_rules.Append(TRule{TString<T>(find), flags});
    m_replacements.Append(TString<T>(replacement));
  }

  TVector<TRule> m_rules;
  TVector<TString<T>> m_replacements;
  TConfirmation m_confirmation = nullptr;
  void* m_userData = nullptr;
  bool m_flag = false; // not read by the edits
};

// One edit of a text: length units removed at position, text inserted there. Lists of segments are
// kept sorted by Compare: by position, then by order.
template<class T> class TSegmentCutCopy : public TListElement
{
public:
  TSegmentCutCopy() = default;
  TSegmentCutCopy(int32_t position, int32_t length, TString<T> const& text, int32_t order = -1)
      : m_position(position), m_length(length), m_text(text), m_order(order)
  {
  }

  int Compare(TObject const& other, long context) const override;

  int32_t m_position = 0;
  int32_t m_length = 0;
  TString<T> m_text;
  int32_t m_order = -1;
};

// result becomes the length units of text with every rule applied; returns the replacements made.
int FindReplace(char const* text, int length, TString<char>& result, TFindRepHelper<char> const& rules);
int FindReplace(char16_t const* text, int length, TString<char16_t>& result,
                TFindRepHelper<char16_t> const& rules);

// Applies the rules to the source file and writes the result to the destination (missing folders
// created). In place without any replacement nothing is written; in place with a backup extension
// the previous content stays under the name with that extension. keepDates gives the destination
// the source's access and modification times. A source too large for a string (over 1 GiB) is
// refused. Returns the replacements made.
int FindReplaceInFile(TFileName const& source, TFileName const& destination, char const* backupExtension,
                      TFindRepHelper<char> const& rules, bool keepDates);
int FindReplaceInFile(TFileName const& source, TFileName const& destination, char const* backupExtension,
                      TFindRepHelper<char16_t> const& rules, bool keepDates);

// Writes the source's lines without those in which the pattern template finds a non-empty match; in
// place nothing is written when no line goes. An invalid pattern removes nothing. keepDates as above.
// Returns the number of lines removed.
int RemoveLinesInFile(TFileName const& source, TFileName const& destination, char const* pattern,
                      bool caseSensitive, bool keepDates);
int RemoveLinesInFile(TFileName const& source, TFileName const& destination, char16_t const* pattern,
                      bool caseSensitive, bool keepDates);

// The source with the segments applied in list order. A segment that overlaps the previous one
// starts where that one ended; positions beyond the source count as its end.
TString<char> CopyAndMerge(TString<char> const& source, TFlexList<TSegmentCutCopy<char>> const& segments);
TString<char16_t> CopyAndMerge(TString<char16_t> const& source,
                               TFlexList<TSegmentCutCopy<char16_t>> const& segments);

extern template class TSegmentCutCopy<char>;
extern template class TSegmentCutCopy<char16_t>;

#pragma GCC visibility pop
