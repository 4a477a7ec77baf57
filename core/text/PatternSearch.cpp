/*
 * Searches, replaces and tokenizes text by trying a compiled pattern at one position after
 * another. Attempt makes a single try and applies the whole-word rule; FindM and ReplaceAll build
 * on it, while FindFirst, MatchExactly and Tokenize call FindAtChecked directly and so have no
 * whole-word mode. A pattern without captures yields its whole match, whereas one with captures
 * works through the callback and its ranges. Ranges carry an inclusive end, so a length is end -
 * start + 1. Scans that gather several matches resume behind the last one, so the matches do not
 * overlap.
 */
#include "core/text/PatternSearch.h"

#include "core/runtime/TSlotSequence.h"
#include "core/runtime/TVector.h"
#include "core/text/WordRoutines.h"

#include <string>
#include <vector>

namespace
{
template<class T> int TextLength(T const* text)
{
  return static_cast<int>(std::char_traits<T>::length(text));
}

struct TRange
{
  int number;
  int start;
  int end;
};

// user must be the vector of TRange that Attempt owns. The text pointer is dropped because Attempt
// passes it again when it replays the ranges.
template<class T> int CollectRange(int number, int start, int end, T const*, void* user)
{
  static_cast<std::vector<TRange>*>(user)->push_back(TRange{number, start, end});
  return 0;
}

// State of one replacement run over a text.
template<class T> struct TReplacement
{
  TString<T> m_output;
  T const* m_text;
  T const* m_replacement;
  // First unit of the source that is not yet settled: everything before it has been copied or
  // replaced in m_output. It moves only when a replacement is made.
  int m_nextCopy = 0;
  int m_count = 0;
  // Line index at position m_linesCountedTo. The two change together, so that a later match counts
  // only the lines since the previous one.
  int m_lines = 0;
  int m_linesCountedTo = 0;
  typename TStringPattern<T>::TConfirmCallback m_confirm;
  typename TStringPattern<T>::TReplacementProducer m_producer;
  void* m_user;

  // Replaces the inclusive range start .. end and first copies the untouched gap before it. With
  // "aXbXc" and X replaced by "--", Step(1, 1) appends "a" and "--" and sets m_nextCopy to 2;
  // Step(3, 3) appends "b" and "--" and sets it to 4; ReplaceAll then adds the tail "c". An empty
  // capture arrives with end = start - 1 and is skipped.
  void Step(int start, int end)
  {
    // A capture around one replaced before (inner captures are reported first) overlaps text that is
    // already in the output: it is left alone rather than copied twice.
    if (start < m_nextCopy || end < start)
      return;
    int const length = end - start + 1;
    if (m_confirm)
    {
      // A refused inner capture moves the line count forward but not m_nextCopy, so an enclosing
      // capture reported after it can begin earlier. The count then restarts from the top of the
      // text.
      if (start < m_linesCountedTo)
      {
        m_lines = 0;
        m_linesCountedTo = 0;
      }
      m_lines += FindLineIndex(m_text + m_linesCountedTo, start - m_linesCountedTo, nullptr);
      m_linesCountedTo = start;
      // A refusal returns before the output is touched. The refused text is not lost: it belongs
      // to the next gap or to the tail.
      if (!m_confirm(start, length, m_lines, FindOffsetFromStartOfLine(m_text, start), m_user))
        return;
    }
    if (start != m_nextCopy)
      m_output.Append(m_text + m_nextCopy, static_cast<unsigned>(start - m_nextCopy));
    // A producer takes precedence over the fixed replacement and is called once for each range
    // that gets this far.
    if (m_producer)
      m_output.Append(m_producer(m_text + start, length, m_user, start));
    else
      m_output.Append(m_replacement);
    ++m_count;
    m_nextCopy = end + 1;
  }

  static int OnCapture(int, int start, int end, T const*, void* user)
  {
    static_cast<TReplacement*>(user)->Step(start, end);
    return 0;
  }
};

// Compiles into a pattern object of its own, so a caller that is itself a TStringPattern, such as
// SetAsDos, keeps its state during the replacement.
template<class T>
int ReplaceAllPatternsT(TString<T>& text, T const* pattern, T const* replacement, bool caseSensitive,
                        EWholeWordMode wholeWord, typename TStringPattern<T>::TConfirmCallback confirm,
                        void* user)
{
  TStringPattern<T> compiled;
  if (!compiled.Set(pattern, caseSensitive))
    return 0;
  return compiled.ReplaceAll(text, replacement, wholeWord, confirm, nullptr, user);
}

template<class T> int StoreInStringArray(int start, int end, T const* text, void* user)
{
  // An empty capture adds no string, so the number of strings can be smaller than the number of
  // captures.
  if (end < start)
    return 0;
  static_cast<TVector<TString<T>>*>(user)->Append(TString<T>(text + start, length_t(end - start + 1)));
  return 0;
}

int StoreInMatchLocationArray(int number, int start, int end, void* user)
{
  TSlotSequence* locations = static_cast<TSlotSequence*>(user);
  // InsertSlot gets only a bare pointer, so the slot size has to agree with the record beforehand.
  // With any other size nothing is stored.
  if (locations->GetSlotSize() != static_cast<int>(sizeof(TPatternMatchLocation)))
    return 0;
  // Unlike the string variant, an empty capture is kept here, with length 0.
  TPatternMatchLocation const slot{number, start, end - start + 1};
  locations->InsertSlot(&slot, locations->GetCount());
  return 0;
}
} // namespace

// Tries the pattern at position i only. accepted tells whether the match counts: it must be longer
// than 0 and, in whole-word mode, pass IsWholeWord. The return value is the matcher's own result
// even when the match is refused, which lets FindM tell a refused or empty match (0) from none
// (-1).
template<class T>
int TStringPattern<T>::Attempt(T const* text, int i, EWholeWordMode wholeWord, TCaptureCallback callback,
                               void* user, bool* accepted) const
{
  bool const wholeWordsOnly = wholeWord == eWholeWordsOnly;
  if (wholeWordsOnly && callback && HasCaptures())
  {
    // Captures wait until the match is known to be a whole word.
    std::vector<TRange> ranges;
    // Collecting first keeps a refused match from reaching the callback, where ReplaceAll would
    // already have replaced its captures.
    int const r = FindAtChecked(text, i, &CollectRange<T>, &ranges);
    *accepted = r > 0 && IsWholeWord(text, i, r);
    if (*accepted)
      for (TRange const& range : ranges)
        callback(range.number, range.start, range.end, text, user);
    return r;
  }
  int const r = FindAtChecked(text, i, callback, user);
  *accepted = r > 0 && (!wholeWordsOnly || IsWholeWord(text, i, r));
  return r;
}

// Returns the length of the accepted match and stores its position. Without one, the forward and
// backward modes return 0 when the last position tried gave an empty or refused match, and -1 when
// it gave none.
template<class T>
int TStringPattern<T>::FindM(int* position, T const* text, int start, EMatchMode mode,
                             EWholeWordMode wholeWord, TCaptureCallback callback, void* user) const
{
  if (!IsInitialized())
    return -1;
  auto setPosition = [position](int p)
  {
    if (position)
      *position = p;
  };
  // position is set to start before the remaining checks, so from here on a failed search leaves
  // start in it. A pattern that is not initialized returns earlier and leaves it unwritten.
  setPosition(start);
  if (!IsUsable() || !text || start < 0)
    return -1;
  int const length = TextLength(text);
  // start equal to length is allowed: the loops below test at the end, so the terminator position
  // is tried once and a pattern can match emptily there.
  if (start > length)
    return -1;
  bool const plain = !HasCaptures();
  auto report = [&](int i, int r)
  {
    // Only a pattern without captures is reported here, as number 0 with an inclusive end: a match
    // of length 3 at 5 is reported as 5 .. 7.
    if (plain && callback)
      callback(0, i, i + r - 1, text, user);
  };
  bool accepted = false;
  switch (mode)
  {
  case eMatchForward:
  {
    int last = -1;
    int i = start;
    do
    {
      int const r = Attempt(text, i, wholeWord, callback, user, &accepted);
      if (accepted)
      {
        report(i, r);
        setPosition(i);
        return r;
      }
      last = r < 0 ? -1 : 0;
    } while (++i < length);
    return last;
  }
  case eMatchBackward:
  {
    if (start < 1)
      return -1;
    int last = -1;
    // Begins one before start, so a caller can pass the previous match position to get the next
    // one to the left. Only the beginning must lie before start; the match itself may run past it.
    for (int i = start - 1; i >= 0; --i)
    {
      int const r = Attempt(text, i, wholeWord, callback, user, &accepted);
      if (accepted)
      {
        report(i, r);
        setPosition(i);
        return r;
      }
      last = r < 0 ? -1 : 0;
    }
    return last;
  }
  case eMatchAtPosition:
  {
    int const r = Attempt(text, start, wholeWord, callback, user, &accepted);
    // A match refused by the whole-word rule becomes 0, while a failed try keeps its negative
    // result.
    return r > 0 && !accepted ? 0 : r;
  }
  // Reports every accepted match through the callback but returns the position and length of the
  // first. If none is accepted the result is -1, even where empty matches were seen.
  case eMatchAll:
  {
    int firstStart = -1;
    int firstLength = -1;
    int i = start;
    do
    {
      int const r = Attempt(text, i, wholeWord, callback, user, &accepted);
      if (accepted)
      {
        report(i, r);
        if (firstStart < 0)
        {
          firstStart = i;
          firstLength = r;
        }
        // Continues behind the match. Accepted lengths are above 0, so the loop always advances.
        i += r;
      }
      else
      {
        ++i;
      }
    } while (i < length);
    if (firstStart >= 0)
      setPosition(firstStart);
    return firstLength;
  }
  default:
    return -1;
  }
}

// Returns the first non-empty match as a string. position is 0 both for a match at the start and
// for no match, so the returned string has to be checked.
template<class T> TString<T> TStringPattern<T>::FindFirst(T const* text, int* position) const
{
  if (position)
    *position = 0;
  if (!IsUsable() || !text)
    return TString<T>();
  int const length = TextLength(text);
  for (int i = 0; i < length; ++i)
  {
    int const r = FindAtChecked(text, i, nullptr, nullptr);
    if (r > 0)
    {
      if (position)
        *position = i;
      return TString<T>(text + i, length_t(r));
    }
  }
  return TString<T>();
}

template<class T> bool TStringPattern<T>::MatchExactly(T const* text) const
{
  if (!IsUsable() || !text || text[0] == 0)
    return false;
  // The length found at position 0 must cover the whole text; a match that ends earlier counts as
  // false.
  return FindAtChecked(text, 0, nullptr, nullptr) == TextLength(text);
}

// Builds the result in a separate output and assigns it to text at the end, so positions passed to
// confirm and producer refer to the original text. The count covers replacements made, not matches
// found.
template<class T>
int TStringPattern<T>::ReplaceAll(TString<T>& text, T const* replacement, EWholeWordMode wholeWord,
                                  TConfirmCallback confirm, TReplacementProducer producer, void* user) const
{
  if (!IsUsable())
    return 0;
  static T const empty[1] = {0};
  // The run reads this copy (sharing the buffer) while the result is built beside it.
  TString<T> const source(text);
  TReplacement<T> state;
  state.m_text = source.c_str();
  state.m_replacement = replacement ? replacement : empty;
  state.m_confirm = confirm;
  state.m_producer = producer;
  state.m_user = user;
  bool const plain = !HasCaptures();
  int const length = TextLength(source.c_str());
  int i = 0;
  do
  {
    bool accepted = false;
    int const r = Attempt(source.c_str(), i, wholeWord, plain ? nullptr : &TReplacement<T>::OnCapture, &state,
                          &accepted);
    if (accepted)
    {
      if (plain)
        state.Step(i, i + r - 1);
      // The scan moves past an accepted match even if confirm refused it, so a refused match is
      // not offered again from within.
      i += r;
    }
    else
    {
      ++i;
    }
  } while (i < length);
  // With nothing replaced the output holds no text at all, so assigning it would empty the
  // caller's string.
  if (state.m_count == 0)
    return 0;
  if (state.m_nextCopy < source.GetLength())
    state.m_output.Append(source.c_str() + state.m_nextCopy,
                          static_cast<unsigned>(source.GetLength() - state.m_nextCopy));
  text = state.m_output;
  return state.m_count;
}

template<class T> void TStringPattern<T>::SetAsDos(T const* text, bool caseSensitive)
{
  static T const empty[1] = {0};
  static T const star[] = {T('/'), T('*'), 0};
  static T const anyRun[] = {T('.'), T('*'), 0};
  static T const question[] = {T('/'), T('?'), 0};
  static T const anyOne[] = {T('.'), T('?'), 0};
  TString<T> dos(text ? text : empty);
  // The star pass runs first. What it inserts contains no question mark, so the second pass cannot
  // alter it.
  ReplaceAllPatternsT<T>(dos, star, anyRun, true, eAnyPosition, nullptr, nullptr);
  ReplaceAllPatternsT<T>(dos, question, anyOne, true, eAnyPosition, nullptr, nullptr);
  // The rewritten text relies on '.', '*' and '?' alone. They are put in place before Set, which
  // compiles the text with them.
  SetNoMetaChar();
  SetMetaChar(eSpecialAnyChar, T('.'));
  SetMetaChar(eSpecialStar, T('*'));
  SetMetaChar(eSpecialOptional, T('?'));
  Set(dos.c_str(), caseSensitive);
}

// Appends to tokens without clearing it, and the result is the total count, including strings that
// were there before. A pattern with captures yields its non-empty captures, one without yields
// whole matches.
template<class T> int TStringPattern<T>::Tokenize(T const* text, TVector<TString<T>>& tokens) const
{
  if (!IsUsable() || !text)
    return tokens.GetCount();
  bool const plain = !HasCaptures();
  // The type of store selects the overload for char or char16_t.
  TCaptureCallback const store = &CB_OnMatchStoreInStringArray;
  int const length = TextLength(text);
  int i = 0;
  do
  {
    int const r = FindAtChecked(text, i, plain ? nullptr : store, &tokens);
    if (r > 0)
    {
      if (plain)
        tokens.Append(TString<T>(text + i, length_t(r)));
      i += r;
    }
    else
    {
      ++i;
    }
  } while (i < length);
  return tokens.GetCount();
}

int ReplaceAllPatterns(TString<char>& text, char const* pattern, char const* replacement, bool caseSensitive,
                       EWholeWordMode wholeWord, TStringPattern<char>::TConfirmCallback confirm, void* user)
{
  return ReplaceAllPatternsT<char>(text, pattern, replacement, caseSensitive, wholeWord, confirm, user);
}

int ReplaceAllPatterns(TString<char16_t>& text, char16_t const* pattern, char16_t const* replacement,
                       bool caseSensitive, EWholeWordMode wholeWord,
                       TStringPattern<char16_t>::TConfirmCallback confirm, void* user)
{
  return ReplaceAllPatternsT<char16_t>(text, pattern, replacement, caseSensitive, wholeWord, confirm, user);
}

int CB_OnMatchStoreInStringArray(int, int start, int end, char const* text, void* user)
{
  return StoreInStringArray(start, end, text, user);
}

int CB_OnMatchStoreInStringArray(int, int start, int end, char16_t const* text, void* user)
{
  return StoreInStringArray(start, end, text, user);
}

int CB_OnMatchStoreInMatchLocationArray(int number, int start, int end, char const*, void* user)
{
  return StoreInMatchLocationArray(number, start, end, user);
}

int CB_OnMatchStoreInMatchLocationArray(int number, int start, int end, char16_t const*, void* user)
{
  return StoreInMatchLocationArray(number, start, end, user);
}

// The member templates are defined in a source file, so each must be instantiated here for both
// character types to be linkable from elsewhere. A member added above needs a line in this list.
#define VARNELO_PATTERN_SEARCH_MEMBERS(T)                                                                    \
  template int TStringPattern<T>::Attempt(T const*, int, EWholeWordMode, TCaptureCallback, void*, bool*)     \
      const;                                                                                                 \
  template int TStringPattern<T>::FindM(int*, T const*, int, EMatchMode, EWholeWordMode, TCaptureCallback,   \
                                        void*) const;                                                        \
  template TString<T> TStringPattern<T>::FindFirst(T const*, int*) const;                                    \
  template bool TStringPattern<T>::MatchExactly(T const*) const;                                             \
  template int TStringPattern<T>::ReplaceAll(TString<T>&, T const*, EWholeWordMode, TConfirmCallback,        \
                                             TReplacementProducer, void*) const;                             \
  template void TStringPattern<T>::SetAsDos(T const*, bool);                                                 \
  template int TStringPattern<T>::Tokenize(T const*, TVector<TString<T>>&) const;

VARNELO_PATTERN_SEARCH_MEMBERS(char)
VARNELO_PATTERN_SEARCH_MEMBERS(char16_t)
#undef VARNELO_PATTERN_SEARCH_MEMBERS
