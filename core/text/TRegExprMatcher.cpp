// The backtracking machine of TRegExpr and its match context. One loop, no recursion: choice points, saved
// positions, captures and slots live on an explicit stack. Steps and stack size are bounded so that a
// hostile pattern ends as "no match" instead of running for hours or exhausting memory.
#include "core/text/TRegExpr.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/PlatformServices.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <strings.h>

namespace
{
// Steps allowed per match: a fixed allowance plus a little for every start position tried, so that long
// texts can be searched while exponential backtracking stops after a fraction of a second.
constexpr long long kBaseStepBudget = 10000000;
constexpr long long kStepsPerStart = 256;
// 64 MB of backtracking entries.
constexpr int kMaxStackEntries = 1 << 23;
constexpr int kLoopCacheSize = 128;

char const kForbiddenFileNameChars[] = "*?<>:\"/|\\";

template<class T> unsigned UnitValue(T c)
{
  return static_cast<typename std::make_unsigned<T>::type>(c);
}

bool IsDigit(unsigned c)
{
  return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
  unsigned const u = UnitValue(c);
  if (u < 128)
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  return std::isalpha(static_cast<int>(u)) != 0;
}

bool IsLetter(char16_t c)
{
  unsigned const u = c;
  if (u < 128)
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  return std::iswalpha(static_cast<std::wint_t>(u)) != 0;
}

bool IsForbiddenFileNameChar(unsigned c)
{
  return c != 0 && c < 128 && std::strchr(kForbiddenFileNameChars, static_cast<int>(c)) != nullptr;
}

bool IsBlank(unsigned c)
{
  return c == '\t' || c == ' ';
}

bool BitSetHas(TRegExprInstruction const* field, unsigned c)
{
  if (c > 255)
    return false;
  unsigned char const* bytes = reinterpret_cast<unsigned char const*>(field);
  return (bytes[c / 8] & (1u << (c % 8))) != 0;
}

// Positive result: the unit lies in one of the ranges between from and to (pairs of words).
bool RangesHold(TRegExprInstruction const* from, TRegExprInstruction const* to, unsigned c)
{
  for (; from + 1 < to; from += 2)
    if (c >= static_cast<unsigned>(from[0].m_operand) && c <= static_cast<unsigned>(from[1].m_operand))
      return true;
  return false;
}

bool BackReferenceEqual(char const* at, char const* captured, int n, bool caseSensitive)
{
  if (caseSensitive)
  {
    for (int i = 0; i < n; ++i)
      if (at[i] != captured[i] || at[i] == 0)
        return false;
    return true;
  }
  return strncasecmp(at, captured, static_cast<size_t>(n)) == 0;
}

bool BackReferenceEqual(char16_t const* at, char16_t const* captured, int n, bool caseSensitive)
{
  if (caseSensitive)
    return Gwcsncmp(at, captured, static_cast<unsigned long>(n)) == 0;
  return Strnicmp(at, captured, static_cast<unsigned long>(n)) == 0;
}

// Words taken by a unit instruction (one that reads one unit and advances), or 0 for any other.
int UnitInstructionLength(TRegExprInstruction const* program, int pc, int length)
{
  switch (program[pc].m_type)
  {
  case kChar:
    return program[pc].m_operand != 0 ? 1 : 0;
  case kAnyChar:
  case kDigit:
  case kNotDigit:
  case kLetter:
  case kNotLetter:
  case kLetterOrDigit:
  case kNotLetterOrDigit:
  case kIdentStart:
  case kNotIdentStart:
  case kIdentChar:
  case kNotIdentChar:
  case kBlank:
  case kNotBlank:
  case kAscii:
  case kNonAscii:
  case kFileNameChar:
  case kForbiddenFileNameChar:
    return 1;
  case kSetBits:
  case kNotSetBits:
    return pc + 5 <= length ? 5 : 0;
  case kSetRanges:
  case kNotSetRanges:
    return program[pc].m_operand > pc && program[pc].m_operand <= length ? program[pc].m_operand - pc : 0;
  default:
    return 0;
  }
}

// Whether the unit instruction matches the unit and consumes it. At the end of the text nothing is
// consumed: the negated classes that succeed there make no progress, which ends any loop around them.
template<class T> bool ConsumesUnit(TRegExprInstruction const* program, int pc, T unit)
{
  unsigned const c = UnitValue(unit);
  if (c == 0)
    return false;
  TRegExprInstruction const& instruction = program[pc];
  switch (instruction.m_type)
  {
  case kChar:
    return c == static_cast<unsigned>(instruction.m_operand);
  case kAnyChar:
    return true;
  case kDigit:
    return IsDigit(c);
  case kNotDigit:
    return !IsDigit(c);
  case kLetter:
    return IsLetter(unit);
  case kNotLetter:
    return !IsLetter(unit);
  case kLetterOrDigit:
    return IsDigit(c) || IsLetter(unit);
  case kNotLetterOrDigit:
    return !(IsDigit(c) || IsLetter(unit));
  case kIdentStart:
    return c == '_' || IsLetter(unit);
  case kNotIdentStart:
    return !(c == '_' || IsLetter(unit));
  case kIdentChar:
    return c == '_' || IsDigit(c) || IsLetter(unit);
  case kNotIdentChar:
    return !(c == '_' || IsDigit(c) || IsLetter(unit));
  case kBlank:
    return IsBlank(c);
  case kNotBlank:
    return !IsBlank(c);
  case kAscii:
    return c <= 127;
  case kNonAscii:
    return c >= 128;
  case kFileNameChar:
    return !IsForbiddenFileNameChar(c);
  case kForbiddenFileNameChar:
    return IsForbiddenFileNameChar(c);
  case kSetBits:
    return BitSetHas(program + pc + 1, c);
  case kNotSetBits:
    return !BitSetHas(program + pc + 1, c);
  case kSetRanges:
    return RangesHold(program + pc + 1, program + instruction.m_operand, c);
  case kNotSetRanges:
    return !RangesHold(program + pc + 1, program + instruction.m_operand, c);
  default:
    return false;
  }
}

// The greedy loop of "*" and "+" around one unit instruction, as the compiler lays it out from pc:
// push slot; store position; push position; split to the body; pop position; pop slot; jump to the end;
// body; fail if no progress; store position; jump back. Returns the body's length in words, or 0.
int UnitLoopBody(TRegExprInstruction const* program, int pc, int length)
{
  if (pc + 7 >= length || program[pc].m_type != kPushSlot)
    return 0;
  int const k = program[pc].m_operand;
  int const body = UnitInstructionLength(program, pc + 7, length);
  int const end = pc + 7 + body + 3;
  if (body == 0 || end > length)
    return 0;
  auto is = [&](int at, int type, int operand)
  { return program[at].m_type == type && program[at].m_operand == operand; };
  bool const shape = is(pc + 1, kStorePosition, k) && program[pc + 2].m_type == kPushPosition &&
                     is(pc + 3, kSplit, pc + 7) && program[pc + 4].m_type == kPopPosition &&
                     is(pc + 5, kPopSlot, k) && is(pc + 6, kJump, end) &&
                     is(pc + 7 + body, kFailIfNoProgress, k) && is(pc + 8 + body, kStorePosition, k) &&
                     is(pc + 9 + body, kJump, pc);
  return shape ? body : 0;
}

// The two copies of the unit a "+" compiles to; a UTF-16 set's operand is the index after each copy.
bool SameUnit(TRegExprInstruction const* program, int a, int b, int words)
{
  if (program[a].m_type != program[b].m_type)
    return false;
  bool const ranges = program[a].m_type == kSetRanges || program[a].m_type == kNotSetRanges;
  if (!ranges && program[a].m_operand != program[b].m_operand)
    return false;
  return std::memcmp(program + a + 1, program + b + 1, sizeof(TRegExprInstruction) * (words - 1)) == 0;
}

// Classes that succeed at the end of the text without consuming.
bool SucceedsAtTheEnd(int type)
{
  return type == kNotDigit || type == kNotLetter || type == kNotLetterOrDigit || type == kNotIdentStart ||
         type == kNotIdentChar || type == kNotBlank;
}

// The first instruction of the pattern decides at many start positions that nothing can match there;
// the machine skips those positions. Only a first instruction that reads one unit without touching the
// stack, slots or captures qualifies, so skipping changes no result.
template<class T> class TStartFilter
{
public:
  explicit TStartFilter(TRegExprInstruction const* program, int length)
  {
    if (length < 3 || program[1].m_type != kNextStart)
      return;
    TRegExprInstruction const* first = program + 2;
    switch (first->m_type)
    {
    case kChar:
      if (first->m_operand != 0)
      {
        m_kind = kChar;
        m_unit = static_cast<unsigned>(first->m_operand);
      }
      break;
    case kSetBits:
    case kNotSetBits:
      if (length >= 7)
        MakeTable(program, 2, first->m_type == kNotSetBits);
      break;
    case kSetRanges:
    case kNotSetRanges:
      // Long range lists are read directly rather than turned into a table for every search.
      if (first->m_operand > 2 && first->m_operand <= length && first->m_operand - 3 <= 128)
        MakeTable(program, 2, first->m_type == kNotSetRanges);
      break;
    default:
      break;
    }
  }

  // The first position from p on (p included) at which a match may start; the end of the text when none.
  T const* Next(T const* p) const
  {
    if (m_kind == kChar)
      return FindUnit(p, m_unit);
    if (m_kind != kSetBits)
      return p;
    if (m_accept[0])
      return FindAny(p, m_accept);
    for (;;)
    {
      unsigned const c = UnitValue(*p);
      if (c == 0 || (c < 256 ? m_table[c] : m_high))
        return p;
      ++p;
    }
  }

  bool IsActive() const { return m_kind != kNop; }

private:
  // Membership of every unit below 256 and of the units above (for UTF-16 sets, ranges wholly above 255
  // are rare in filters: they keep the filter from skipping any high unit).
  void MakeTable(TRegExprInstruction const* program, int pc, bool negated)
  {
    int members = 0;
    for (unsigned c = 1; c < 256; ++c)
    {
      m_table[c] = ConsumesUnit(program, pc, static_cast<T>(c));
      members += m_table[c];
    }
    m_table[0] = false;
    m_high = false;
    if (sizeof(T) > 1)
    {
      m_high = negated;
      for (int at = pc + 2; !negated && at < program[pc].m_operand; at += 2)
        m_high = m_high || program[at].m_operand >= 256;
    }
    m_kind = kSetBits;
    // Small positive 8-bit sets are found by the C library's vectorised search.
    if (sizeof(T) == 1 && !negated && members > 0 && members <= 16)
    {
      int n = 0;
      for (unsigned c = 1; c < 256; ++c)
        if (m_table[c])
          m_accept[n++] = static_cast<char>(c);
      m_accept[n] = 0;
    }
  }

  static char const* FindUnit(char const* p, unsigned unit)
  {
    char const* hit = std::strchr(p, static_cast<int>(unit));
    return hit ? hit : p + std::strlen(p);
  }
  static char16_t const* FindUnit(char16_t const* p, unsigned unit)
  {
    while (*p && *p != unit)
      ++p;
    return p;
  }
  static char const* FindAny(char const* p, char const* accept)
  {
    char const* hit = std::strpbrk(p, accept);
    return hit ? hit : p + std::strlen(p);
  }
  static char16_t const* FindAny(char16_t const* p, char const*) { return p; }

  int m_kind = kNop;
  unsigned m_unit = 0;
  bool m_table[256] = {};
  bool m_high = false;
  char m_accept[17] = {};
};

// The state of one running match: the slot cells and the backtracking stack (entries from 1 upward).
class TPatternMatchingHelper
{
public:
  explicit TPatternMatchingHelper(int slotCount)
      : m_stack(static_cast<int>(sizeof(intptr_t)), 20, 20, EAutoDelete(0), nullptr)
  {
    if (slotCount > 0)
    {
      m_slots = static_cast<intptr_t*>(malloc_ex(sizeof(intptr_t) * static_cast<unsigned long>(slotCount)));
      FastZeroEx(m_slots, static_cast<int>(sizeof(intptr_t)) * slotCount);
    }
    m_stack.ResizeSlotBuffer(256, false);
  }
  ~TPatternMatchingHelper() { free_ex(m_slots); }
  TPatternMatchingHelper(TPatternMatchingHelper const&) = delete;
  TPatternMatchingHelper& operator=(TPatternMatchingHelper const&) = delete;

  intptr_t* Entries() { return reinterpret_cast<intptr_t*>(m_stack.buffer); }
  int Capacity() const { return m_stack.GetCapacity(); }
  // Room for entry index top; false when the stack would pass its bound.
  bool Grow(int top)
  {
    if (top >= kMaxStackEntries)
      return false;
    m_stack.ResizeSlotBuffer(2 * top + 2, false);
    return true;
  }

  intptr_t* m_slots = nullptr;
  TSlotSequence m_stack;
};
} // namespace

template<class T> TMatchContext<T>::~TMatchContext()
{
  free_ex(m_captures);
}

template<class T> bool TMatchContext<T>::Initialize(int n)
{
  free_ex(m_captures);
  m_captures = nullptr;
  m_captureCount = 0;
  if (n > 0)
  {
    m_captures = static_cast<TCapture*>(malloc_ex(sizeof(TCapture) * static_cast<unsigned long>(n)));
    FastZeroEx(m_captures, static_cast<int>(sizeof(TCapture)) * n);
    m_captureCount = n;
  }
  return true;
}

template<class T> int TMatchContext<T>::GetMatch(int index, int* position) const
{
  T const* begin;
  T const* end;
  if (index < 0)
  {
    begin = m_matchBegin;
    end = m_matchEnd;
  }
  else
  {
    if (index >= m_captureCount)
      return -1;
    begin = m_captures[index].m_begin;
    end = m_captures[index].m_end;
  }
  if (!begin || !end || end < begin)
    return -1;
  if (position)
    *position = static_cast<int>(begin - m_text);
  return static_cast<int>(end - begin);
}

template<class T> TString<T> TMatchContext<T>::GetMatch(int index) const
{
  int position = 0;
  int const length = GetMatch(index, &position);
  if (length <= 0)
    return TString<T>();
  return TString<T>(m_text + position, length_t(length));
}

template<class T> void TRegExpr<T>::FixupMatchContext(TMatchContext<T>& context, T const* a, T const* b) const
{
  std::ptrdiff_t const shift = a - b;
  if (context.m_matchBegin)
    context.m_matchBegin += shift;
  if (context.m_matchEnd)
    context.m_matchEnd += shift;
  for (int i = 0; i < context.m_captureCount; ++i)
  {
    typename TMatchContext<T>::TCapture& capture = context.m_captures[i];
    if (capture.m_begin)
    {
      capture.m_begin += shift;
      if (capture.m_end)
        capture.m_end += shift;
    }
  }
}

template<class T> bool TRegExpr<T>::Match(TMatchContext<T>& context, T const** stop) const
{
  if (!context.m_text)
    return false;
  if (stop)
    *stop = nullptr;

  // Case-blind expressions search a lowered copy; the results are moved back to the caller's text.
  TString<T> copy;
  T const* textStart = context.m_text;
  if (!m_caseSensitive)
  {
    copy = TString<T>(context.m_text);
    copy.MakeLower();
    textStart = copy.c_str();
  }

  context.Initialize(m_groupCount);
  context.m_matchBegin = nullptr;
  context.m_matchEnd = nullptr;
  int const length = GetProgramLength();
  // A program that never compiled completely is not run.
  if (m_lastParseError != kParseOk || length < 3)
  {
    if (stop)
      *stop = context.m_text;
    return false;
  }

  TRegExprInstruction const* const program = GetInstruction(0);
  typename TMatchContext<T>::TCapture* const captures = context.m_captures;
  int const captureCount = context.m_captureCount;
  TPatternMatchingHelper helper(m_slotCount);
  intptr_t* const slotValues = helper.m_slots;
  int const slotCount = m_slotCount;
  intptr_t* stack = helper.Entries();
  int capacity = helper.Capacity();
  int top = 0;
  TStartFilter<T> const filter(program, length);
  // Which loops at the start of the program run as unit loops (-1: not known yet).
  int loopCache[kLoopCacheSize];
  std::fill(std::begin(loopCache), std::end(loopCache), -1);
  // A pattern that begins with X+ for a unit X: when a start inside a run of X fails, every later start in
  // that run would only try a subset of the same splits, so the search moves past the run.
  int const firstUnit = program[1].m_type == kNextStart ? UnitInstructionLength(program, 2, length) : 0;
  bool const skipRuns = firstUnit > 0 && !SucceedsAtTheEnd(program[2].m_type) &&
                        UnitLoopBody(program, 2 + firstUnit, length) == firstUnit &&
                        SameUnit(program, 2, 2 + firstUnit + 7, firstUnit);

  T const* position = textStart;
  T const* searchStart = textStart;
  T const* matchBegin = textStart;
  int pc = 0;
  bool matched = false;
  long long budget = kBaseStepBudget + kStepsPerStart;

  auto push = [&](intptr_t value) -> bool
  {
    if (++top >= capacity)
    {
      if (!helper.Grow(top))
        return false;
      stack = helper.Entries();
      capacity = helper.Capacity();
    }
    stack[top] = value;
    return true;
  };
  auto pop = [&]() -> intptr_t { return top > 0 ? stack[top--] : 0; };

  for (;;)
  {
    if (--budget < 0)
      break;
    if (pc == 0)
      matchBegin = position;
    TRegExprInstruction const& instruction = program[pc];
    int const operand = instruction.m_operand;
    unsigned const c = UnitValue(*position);
    bool fail = false;
    int next = pc + 1;
    switch (instruction.m_type)
    {
    case kNop:
      break;
    case kGroupBegin:
      if (operand >= 0 && operand < captureCount)
        captures[operand].m_begin = position;
      break;
    case kGroupEnd:
      if (operand >= 0 && operand < captureCount)
        captures[operand].m_end = position;
      break;
    case kGroupSave:
      if (operand >= 0 && operand < captureCount)
      {
        if (!push(reinterpret_cast<intptr_t>(captures[operand].m_begin)) ||
            !push(reinterpret_cast<intptr_t>(captures[operand].m_end)))
          next = -1;
      }
      break;
    case kGroupRestore:
      if (operand >= 0 && operand < captureCount)
      {
        captures[operand].m_end = reinterpret_cast<T const*>(pop());
        captures[operand].m_begin = reinterpret_cast<T const*>(pop());
      }
      break;
    case kAnyChar:
      if (c == 0)
        fail = true;
      else
        ++position;
      break;
    case kChar:
      if (operand == 0)
        fail = c != 0;
      else if (c == static_cast<unsigned>(operand))
        ++position;
      else
        fail = true;
      break;
    case kDigit:
      if (IsDigit(c))
        ++position;
      else
        fail = true;
      break;
    case kLetter:
      if (c != 0 && IsLetter(*position))
        ++position;
      else
        fail = true;
      break;
    case kLetterOrDigit:
      if (c != 0 && (IsDigit(c) || IsLetter(*position)))
        ++position;
      else
        fail = true;
      break;
    case kIdentStart:
      if (c != 0 && (c == '_' || IsLetter(*position)))
        ++position;
      else
        fail = true;
      break;
    case kIdentChar:
      if (c != 0 && (c == '_' || IsDigit(c) || IsLetter(*position)))
        ++position;
      else
        fail = true;
      break;
    case kBlank:
      if (IsBlank(c))
        ++position;
      else
        fail = true;
      break;
    // The negated classes succeed at the end of the text without consuming.
    case kNotDigit:
      if (c != 0)
      {
        if (IsDigit(c))
          fail = true;
        else
          ++position;
      }
      break;
    case kNotLetter:
      if (c != 0)
      {
        if (IsLetter(*position))
          fail = true;
        else
          ++position;
      }
      break;
    case kNotLetterOrDigit:
      if (c != 0)
      {
        if (IsDigit(c) || IsLetter(*position))
          fail = true;
        else
          ++position;
      }
      break;
    case kNotIdentStart:
      if (c != 0)
      {
        if (c == '_' || IsLetter(*position))
          fail = true;
        else
          ++position;
      }
      break;
    case kNotIdentChar:
      if (c != 0)
      {
        if (c == '_' || IsDigit(c) || IsLetter(*position))
          fail = true;
        else
          ++position;
      }
      break;
    case kNotBlank:
      if (c != 0)
      {
        if (IsBlank(c))
          fail = true;
        else
          ++position;
      }
      break;
    case kBlankOrStart:
      if (position != textStart)
      {
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
          ++position;
        else
          fail = true;
      }
      break;
    case kAscii:
      if (c >= 1 && c <= 127)
        ++position;
      else
        fail = true;
      break;
    case kNonAscii:
      if (c >= 128)
        ++position;
      else
        fail = true;
      break;
    case kFileNameChar:
      if (c != 0 && !IsForbiddenFileNameChar(c))
        ++position;
      else
        fail = true;
      break;
    case kForbiddenFileNameChar:
      if (IsForbiddenFileNameChar(c))
        ++position;
      else
        fail = true;
      break;
    case kSetBits:
    case kNotSetBits:
      if (c == 0 || pc + 5 > length || BitSetHas(program + pc + 1, c) != (instruction.m_type == kSetBits))
        fail = true;
      else
      {
        ++position;
        next = pc + 5;
      }
      break;
    case kSetRanges:
    case kNotSetRanges:
      if (c == 0 || operand <= pc || operand > length ||
          RangesHold(program + pc + 1, program + operand, c) != (instruction.m_type == kSetRanges))
        fail = true;
      else
      {
        ++position;
        next = operand;
      }
      break;
    case kPushPosition:
      if (!push(reinterpret_cast<intptr_t>(position)))
        next = -1;
      break;
    case kPopPosition:
      position = reinterpret_cast<T const*>(pop());
      break;
    case kStorePosition:
      if (operand >= 0 && operand < slotCount)
        slotValues[operand] = reinterpret_cast<intptr_t>(position);
      break;
    case kLoadPosition:
      position =
          operand >= 0 && operand < slotCount ? reinterpret_cast<T const*>(slotValues[operand]) : nullptr;
      break;
    case kStoreDepth:
      if (operand >= 0 && operand < slotCount)
        slotValues[operand] = top;
      break;
    case kLoadDepth:
      // Only ever drops entries: what lies above the top is stale.
      if (operand >= 0 && operand < slotCount && slotValues[operand] >= 0 && slotValues[operand] < top)
        top = static_cast<int>(slotValues[operand]);
      break;
    case kPushSlot:
    {
      // A greedy loop around one unit runs here in one go, leaving the very entries, slot and position
      // that its instructions would leave.
      int body = 0;
      if (operand >= 0 && operand < slotCount)
      {
        if (pc < kLoopCacheSize)
        {
          if (loopCache[pc] < 0)
            loopCache[pc] = UnitLoopBody(program, pc, length);
          body = loopCache[pc];
        }
        else
          body = UnitLoopBody(program, pc, length);
      }
      if (body > 0)
      {
        intptr_t before = slotValues[operand];
        T const* p = position;
        auto run = [&](auto const& consumes)
        {
          while (consumes(*p))
          {
            budget -= 8;
            if (budget < 0 || !push(before) || !push(reinterpret_cast<intptr_t>(p)) || !push(pc + 4))
            {
              next = -1;
              return;
            }
            ++p;
            before = reinterpret_cast<intptr_t>(p);
          }
        };
        TRegExprInstruction const* const loopBody = program + pc + 7;
        if (loopBody->m_type == kSetBits)
          run([loopBody](T unit) { return unit != 0 && BitSetHas(loopBody + 1, UnitValue(unit)); });
        else if (loopBody->m_type == kChar)
          run([loopBody](T unit) { return unit != 0 && UnitValue(unit) == unsigned(loopBody->m_operand); });
        else
          run([program, pc](T unit) { return ConsumesUnit(program, pc + 7, unit); });
        if (next < 0)
          break;
        slotValues[operand] = before;
        position = p;
        next = pc + 7 + body + 3;
        break;
      }
      if (operand >= 0 && operand < slotCount && !push(slotValues[operand]))
        next = -1;
      break;
    }
    case kPopSlot:
      if (operand >= 0 && operand < slotCount)
        slotValues[operand] = pop();
      break;
    case kJump:
      next = operand;
      break;
    case kSplit:
      if (!push(pc + 1))
        next = -1;
      else
        next = operand;
      break;
    case kFail:
      fail = true;
      break;
    case kFailIfNoProgress:
      fail =
          operand >= 0 && operand < slotCount && slotValues[operand] == reinterpret_cast<intptr_t>(position);
      break;
    case kBackReference:
    {
      if (operand < 0 || operand >= captureCount)
      {
        fail = true;
        break;
      }
      T const* begin = captures[operand].m_begin;
      T const* end = captures[operand].m_end;
      if (!begin || !end || end < begin)
      {
        fail = true;
        break;
      }
      int const n = static_cast<int>(end - begin);
      if (n > 0 && !BackReferenceEqual(position, begin, n, m_caseSensitive))
        fail = true;
      else
        position += n;
      break;
    }
    case kNextStart:
      // Every start position is tried, the end of the text included.
      if (*searchStart == 0)
      {
        position = searchStart;
        next = -1;
        break;
      }
      if (skipRuns && ConsumesUnit(program, 2, *searchStart))
        while (ConsumesUnit(program, 2, searchStart[1]))
          ++searchStart;
      ++searchStart;
      if (filter.IsActive())
      {
        searchStart = filter.Next(searchStart);
        if (*searchStart == 0)
        {
          position = searchStart;
          next = -1;
          break;
        }
      }
      budget += kStepsPerStart;
      top = 0;
      position = searchStart;
      next = 0;
      break;
    case kNoMatch:
      next = -1;
      break;
    case kMatch:
      matched = true;
      next = -1;
      break;
    default:
      next = -1;
      break;
    }
    if (fail)
    {
      intptr_t const popped = pop();
      next = popped >= 0 && popped < length ? static_cast<int>(popped) : -1;
    }
    if (next < 0 || next >= length || !position)
      break;
    pc = next;
  }

  T const* const end = position ? position : searchStart;
  if (matched)
  {
    context.m_matchBegin = matchBegin;
    context.m_matchEnd = end;
  }
  else if (captures)
    FastZeroEx(captures, static_cast<int>(sizeof(*captures)) * captureCount);
  if (textStart != context.m_text)
    FixupMatchContext(context, context.m_text, textStart);
  if (stop)
    *stop = context.m_text + (end - textStart);
  return matched;
}

#define VARNELO_INSTANTIATE_MATCHER(T)                                                                       \
  template class TMatchContext<T>;                                                                           \
  template bool TRegExpr<T>::Match(TMatchContext<T>&, T const**) const;                                      \
  template void TRegExpr<T>::FixupMatchContext(TMatchContext<T>&, T const*, T const*) const;

VARNELO_INSTANTIATE_MATCHER(char)
VARNELO_INSTANTIATE_MATCHER(char16_t)
