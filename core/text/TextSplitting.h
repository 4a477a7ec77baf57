// Cutting NUL-terminated texts of both widths into strings at separator units or at a separator
// text, joining strings back into one text, and the multi-string form (texts with their NULs, then
// one more NUL). Stateless: any thread, on containers the calling thread owns.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

// A list entry carrying one string; ordered by its units, or ignoring case (Stricmp) when the
// list's comparison context is not 0.
template<class T> class LString : public TListElement
{
public:
  LString() = default;
  explicit LString(TString<T> const& text) : m_string(text) {}

  int Compare(TObject const& other, long context) const override;
  TObject* CreateClone(void* context) const override;
  TObject* CreateNew() const override;

  TString<T> m_string;
};

extern template class LString<char>;
extern template class LString<char16_t>;

// out becomes the pieces of text cut at every unit that is one of the separators. keepEmpty keeps
// every piece, the empty ones before, between and after separators too; without it, runs of
// separators count as one and empty pieces are dropped. trim takes spaces and tabs off each piece.
// Null or empty separators: text is a multi-string, each of its texts one piece.
void ExplodeString(TVector<TString<char>>& out, char const* text, char const* separators, bool trim,
                   bool keepEmpty);
void ExplodeString(TVector<TString<char16_t>>& out, char16_t const* text, char16_t const* separators,
                   bool trim, bool keepEmpty);
// The same into a list, whose old entries are deleted; the list owns the new ones.
void ExplodeString(TFlexList<LString<char>>& out, char const* text, char const* separators, bool trim,
                   bool keepEmpty);
void ExplodeString(TFlexList<LString<char16_t>>& out, char16_t const* text, char16_t const* separators,
                   bool trim, bool keepEmpty);

// Cut at every occurrence of the whole separator text; a text ending with the separator gives no
// empty last piece. Null or empty separator: the whole text is the one piece.
void ExplodeStringEx(TVector<TString<char>>& out, char const* text, char const* separator, bool trim,
                     bool keepEmpty);
void ExplodeStringEx(TVector<TString<char16_t>>& out, char16_t const* text, char16_t const* separator,
                     bool trim, bool keepEmpty);

// Lines cut at CR and at LF (each one a separator: CR LF line ends with keepEmpty give an empty
// piece between every two lines).
void TextToStringVector(char const* text, TVector<TString<char>>& lines, bool trim, bool keepEmpty);
void TextToStringVector(char16_t const* text, TVector<TString<char16_t>>& lines, bool trim, bool keepEmpty);

// The strings joined with the separator (null: "\n"); trailing adds one more separator at the end
// unless the result is empty.
TString<char> StringFromStringVector(TVector<TString<char>> const& lines, char const* separator = nullptr,
                                     bool trailing = false);
TString<char16_t> StringFromStringVector(TVector<TString<char16_t>> const& lines,
                                         char16_t const* separator = nullptr, bool trailing = false);

// Writes the non-empty strings as a multi-string into buffer, never beyond capacity units: a string
// that would leave no room for its NUL and the final NUL ends the writing. Returns the length with
// the final NUL (2 when no string was written: two NULs). A null buffer only measures.
int BuildMultiString(TVector<TString<char>> const& strings, char* buffer, int capacity);
int BuildMultiString(TVector<TString<char16_t>> const& strings, char16_t* buffer, int capacity);

#pragma GCC visibility pop
