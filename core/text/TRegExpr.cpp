// TRegExpr: the expression object, its program words, and the searches built on Match.
#include "core/text/TRegExpr.h"

#include <cstring>

// Takes the program back to the snapshot: with 10 words then and 14 now, AddInstructions gets -4
// and drops the last four. The group and slot counters go back with it, so the numbers used by the
// dropped words are handed out again.
template<class T> void TRegExpr<T>::TParseState::Restore(TRegExpr& e) const
{
  e.AddInstructions(m_length - e.GetProgramLength());
  e.m_groupCount = m_groupCount;
  e.m_slotCount = m_slotCount;
}

// The 8 is the size of one TRegExprInstruction, which the header asserts; the two must change
// together.
template<class T>
TRegExpr<T>::TRegExpr(ERegex2Mode mode) : m_program(8, 20, 20, EAutoDelete(0), nullptr), m_mode(mode)
{
}

// Returns to an empty program without groups or slots; the mode stays as constructed.
template<class T> void TRegExpr<T>::Reset()
{
  m_program.FreeMemory();
  m_groupCount = 0;
  m_slotCount = 0;
  m_lastParseError = kParseOk;
  m_caseSensitive = true;
  m_level = nullptr;
}

template<class T> int TRegExpr<T>::AddInstruction(EInstructionType type, int operand)
{
  TRegExprInstruction const instruction = {type, operand};
  // The count before the insertion is the index of the new word, which is returned so that the
  // caller can patch the word or aim a jump at it.
  int const index = m_program.count;
  // Doubling rather than the sequence's fixed steps: long programs would otherwise be copied again and
  // again while they grow.
  if (index >= m_program.GetCapacity())
    m_program.ResizeSlotBuffer(index < 20 ? 20 : 2 * index, false);
  m_program.InsertSlot(&instruction, index);
  return index;
}

// Slots are numbered from 0 in the order they are requested; the operand is the count before it is
// raised.
template<class T> int TRegExpr<T>::AddMemInstruction(EInstructionType type)
{
  return AddInstruction(type, m_slotCount++);
}

// Removing more words than the program holds leaves it empty, and n = 0 changes nothing.
template<class T> void TRegExpr<T>::AddInstructions(int n)
{
  if (n > 0)
  {
    int const old = m_program.count;
    m_program.ResizeSlotBuffer(old + n, true);
    // Zeroed words are valid instructions: type 0 is kNop with operand 0.
    std::memset(m_program.GetSlot(old), 0, sizeof(TRegExprInstruction) * static_cast<size_t>(n));
    // The new slots were filled directly and not through InsertSlot, so the count is raised by
    // hand.
    m_program.count = old + n;
  }
  else if (n < 0)
    m_program.count = m_program.count + n > 0 ? m_program.count + n : 0;
}

// An empty match and no match both return an empty text; *position tells them apart, being the
// match offset for the first and -1 for the second.
template<class T> TString<T> TRegExpr<T>::FindFirst(T const* text, int* position) const
{
  TMatchContext<T> context(text);
  int offset = -1;
  int const length = Match(context, nullptr) ? context.GetMatch(-1, &offset) : -1;
  if (position)
    *position = length < 0 ? -1 : offset;
  return length > 0 ? TString<T>(text + offset, length_t(length)) : TString<T>();
}

// There are three outcomes: without a match *position is -1 and *whole is empty; with a match
// whose first group took no part *position is 0 and *whole holds the match; otherwise *position is
// the offset of the capture. A capture at offset 0 therefore shares its position with an unused
// group.
template<class T>
TString<T> TRegExpr<T>::FindFirstCapture(T const* text, int* position, TString<T>* whole) const
{
  if (whole)
    whole->Clear();
  TMatchContext<T> context(text);
  if (!Match(context, nullptr))
  {
    if (position)
      *position = -1;
    return TString<T>();
  }
  int offset = 0;
  // Index 0 is the first group; -1 asks for the whole match when the pattern has no groups.
  int const length = context.GetMatch(m_groupCount > 0 ? 0 : -1, &offset);
  if (position)
    *position = length < 0 ? 0 : offset;
  if (whole)
    *whole = context.GetMatch(-1);
  return length > 0 ? TString<T>(text + offset, length_t(length)) : TString<T>();
}

// A negative index means the whole match. Unlike in FindFirst, an empty capture is reported like a
// missing one, with *position -1, as is an index at or beyond the group count.
template<class T> TString<T> TRegExpr<T>::FindCapture(T const* text, int index, int* position) const
{
  TMatchContext<T> context(text);
  int offset = -1;
  int length = -1;
  if (Match(context, nullptr) && index < m_groupCount)
    length = context.GetMatch(index < 0 ? -1 : index, &offset);
  if (length <= 0)
  {
    if (position)
      *position = -1;
    return TString<T>();
  }
  if (position)
    *position = offset;
  return TString<T>(text + offset, length_t(length));
}

// Each search starts on a new context at the rest of the text, so "^" and "/b" see its start there. A token
// that took no part gives no token; the scan goes on after the whole match. An empty token at the start of
// the rest would find itself again: the scan then moves one unit on.
template<class T> int TRegExpr<T>::Tokenize(T const* text, TVector<TString<T>>& tokens) const
{
  // Done before the null test, so a null text also leaves the caller with no old tokens.
  tokens.FreeMemory();
  if (!text)
    return 0;
  T const* rest = text;
  for (;;)
  {
    TMatchContext<T> context(rest);
    if (!Match(context, nullptr))
      break;
    int offset = 0;
    int const length = context.GetMatch(m_groupCount > 0 ? 0 : -1, &offset);
    T const* next;
    if (length < 0)
      next = context.m_matchEnd;
    else
    {
      tokens.Append(TString<T>(rest + offset, length_t(length)));
      // The scan resumes after the token and not after the whole match. If the match covers units
      // 0 to 5 and its first group is 2 units long at offset 1, the next search starts at unit 3
      // and may use the rest of that match again.
      next = rest + offset + length;
    }
    // Each round must move at least one unit on or the loop would not end. The NUL is tested
    // before the step, so the scan does not run past the end of the text.
    if (next <= rest)
    {
      if (*rest == 0)
        break;
      next = rest + 1;
    }
    rest = next;
  }
  return tokens.GetCount();
}

namespace
{
// An empty match returns 0, so callers must test for >= 0 to detect a match. On failure *position
// and *matched keep their earlier contents, and an empty match leaves *matched alone too.
template<class T>
int FindPatternT(ERegex2Mode mode, T const* text, T const* pattern, bool caseSensitive, int* position,
                 TString<T>* matched)
{
  TRegExpr<T> expression(mode);
  if (expression.Parse(pattern, caseSensitive) != kParseOk)
    return -1;
  TMatchContext<T> context(text);
  if (!expression.Match(context, nullptr))
    return -1;
  int offset = 0;
  int const length = context.GetMatch(-1, &offset);
  if (length < 0)
    return -1;
  if (position)
    *position = offset;
  if (matched && length > 0)
    *matched = context.GetMatch(-1);
  return length;
}

// *position is untouched on a parse error or without a match, but is set to 0 when there is a
// match whose first group took no part, although both cases return -1. *captured is written only
// for a capture that is not empty.
template<class T>
int FindFirstCaptureT(ERegex2Mode mode, T const* text, T const* pattern, bool caseSensitive, int* position,
                      TString<T>* captured)
{
  TRegExpr<T> expression(mode);
  if (expression.Parse(pattern, caseSensitive) != kParseOk)
    return -1;
  TMatchContext<T> context(text);
  if (!expression.Match(context, nullptr))
    return -1;
  int offset = 0;
  int const length = context.GetMatch(expression.GetGroupCount() > 0 ? 0 : -1, &offset);
  if (position)
    *position = length < 0 ? 0 : offset;
  if (length < 0)
    return -1;
  if (captured && length > 0)
    *captured = TString<T>(text + offset, length_t(length));
  return length;
}
} // namespace

// The pattern is compiled anew on each call; for many texts with one pattern, keep a parsed
// TRegExpr instead.
int FindPattern2(ERegex2Mode mode, char const* text, char const* pattern, bool caseSensitive, int* position,
                 TString<char>* matched)
{
  return FindPatternT(mode, text, pattern, caseSensitive, position, matched);
}

int FindPattern2(ERegex2Mode mode, char16_t const* text, char16_t const* pattern, bool caseSensitive,
                 int* position, TString<char16_t>* matched)
{
  return FindPatternT(mode, text, pattern, caseSensitive, position, matched);
}

int FindFirstCapture(ERegex2Mode mode, char const* text, char const* pattern, bool caseSensitive,
                     int* position, TString<char>* captured)
{
  return FindFirstCaptureT(mode, text, pattern, caseSensitive, position, captured);
}

int FindFirstCapture(ERegex2Mode mode, char16_t const* text, char16_t const* pattern, bool caseSensitive,
                     int* position, TString<char16_t>* captured)
{
  return FindFirstCaptureT(mode, text, pattern, caseSensitive, position, captured);
}

// The member bodies above are visible only in this source file, so they are instantiated here for
// both unit types. A member template added here and used elsewhere needs its own line in the
// macro, or the program will not link.
#define VARNELO_INSTANTIATE_EXPRESSION(T)                                                                    \
  template void TRegExpr<T>::TParseState::Restore(TRegExpr&) const;                                          \
  template TRegExpr<T>::TRegExpr(ERegex2Mode);                                                               \
  template void TRegExpr<T>::Reset();                                                                        \
  template int TRegExpr<T>::AddInstruction(EInstructionType, int);                                           \
  template int TRegExpr<T>::AddMemInstruction(EInstructionType);                                             \
  template void TRegExpr<T>::AddInstructions(int);                                                           \
  template TString<T> TRegExpr<T>::FindFirst(T const*, int*) const;                                          \
  template TString<T> TRegExpr<T>::FindFirstCapture(T const*, int*, TString<T>*) const;                      \
  template TString<T> TRegExpr<T>::FindCapture(T const*, int, int*) const;                                   \
  template int TRegExpr<T>::Tokenize(T const*, TVector<TString<T>>&) const;

VARNELO_INSTANTIATE_EXPRESSION(char)
VARNELO_INSTANTIATE_EXPRESSION(char16_t)
