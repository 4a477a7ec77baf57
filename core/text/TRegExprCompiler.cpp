// The compiler of TRegExpr: pattern text to program. Every construct writes its code at the end of the
// program; a quantified atom is compiled again inside its loop shape, which is why parse work is counted.
#include "core/text/TRegExpr.h"

#include "core/text/UnitCase.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Nesting of groups, look-aheads and abbreviations; every level costs a few stack frames.
constexpr int kMaxParseDepth = 200;
// 8 MB of code; repeated atoms are copied, so nested "+" doubles the code at each level.
constexpr int kMaxProgramLength = 1 << 20;
// Atoms parsed plus pattern units scanned; re-parsing nested quantified groups grows exponentially.
constexpr long long kMaxParseWork = 1LL << 21;

template<class T> unsigned UnitValue(T c)
{
  return static_cast<typename std::make_unsigned<T>::type>(c);
}

// Stored texts of the abbreviations: the letter, then the item compiled in its place.
template<class T> struct TAbbreviationTable
{
  static constexpr int kCount = 5;
  static constexpr int kMaxLength = 24;

  TAbbreviationTable()
  {
    static char const* const stored[kCount] = {"z([a-zA-Z]+)", "u([0-9]+)", "i([-/+]?[0-9]+)",
                                               "q(\"[^\"]*\")|('[^']*')", "e(/v/y*)"};
    for (int i = 0; i < kCount; ++i)
    {
      size_t const n = std::strlen(stored[i]);
      for (size_t j = 0; j <= n; ++j)
        m_texts[i][j] = static_cast<T>(stored[i][j]);
    }
  }

  T const* Find(unsigned letter, ERegex2Mode mode) const
  {
    for (int i = 0; i < kCount; ++i)
      if (UnitValue(m_texts[i][0]) == letter)
        return (letter == 'e' && mode != kRegex2Full) ? nullptr : m_texts[i];
    return nullptr;
  }

  T m_texts[kCount][kMaxLength];
};

template<class T> T const* FindAbbreviation(unsigned letter, ERegex2Mode mode)
{
  static TAbbreviationTable<T> const table;
  return table.Find(letter, mode);
}

EInstructionType ClassInstruction(unsigned letter, ERegex2Mode mode)
{
  switch (letter)
  {
  case 'd':
    return kDigit;
  case 'D':
    return kNotDigit;
  case 'l':
    return kLetter;
  case 'L':
    return kNotLetter;
  case 'w':
    return kLetterOrDigit;
  case 'W':
    return kNotLetterOrDigit;
  default:
    break;
  }
  if (mode != kRegex2Full)
    return kNop;
  switch (letter)
  {
  case 'v':
    return kIdentStart;
  case 'V':
    return kNotIdentStart;
  case 'y':
    return kIdentChar;
  case 'Y':
    return kNotIdentChar;
  case 's':
    return kBlank;
  case 'S':
    return kNotBlank;
  case 'b':
    return kBlankOrStart;
  case 'x':
    return kAscii;
  case 'X':
    return kNonAscii;
  case 'f':
    return kFileNameChar;
  case 'F':
    return kForbiddenFileNameChar;
  default:
    return kNop;
  }
}

bool IsClosing(unsigned c)
{
  return c == ')' || c == '}' || c == ']';
}
} // namespace

// One group level: the alternation bars as the scan found them (in pattern order), the next bar still
// to come, the open jumps to the level's end, and whether another alternative follows the one parsed.
template<class T> struct TRegExpr<T>::TRegExpParseHelper
{
  std::vector<T const*> m_bars;
  size_t m_nextBar = 0;
  std::vector<int> m_endJumps;
  bool m_continues = false;

  void DropPassedBars(T const* cursor)
  {
    while (m_nextBar < m_bars.size() && m_bars[m_nextBar] < cursor)
      ++m_nextBar;
  }
};

template<class T> bool TRegExpr<T>::Fail(EParseError error)
{
  if (m_lastParseError == kParseOk)
    m_lastParseError = error;
  return false;
}

template<class T> bool TRegExpr<T>::Charge(long long work)
{
  m_parseWork += work;
  if (m_parseWork > kMaxParseWork || GetProgramLength() > kMaxProgramLength)
    return Fail(kParseTooComplex);
  return true;
}

template<class T> T TRegExpr<T>::GetEscapedChar(T c) const
{
  if (m_mode != kRegex2Full)
    return c;
  switch (UnitValue(c))
  {
  case 'n':
    return T('\n');
  case 'r':
    return T('\r');
  case 't':
    return T('\t');
  default:
    return c;
  }
}

template<class T> bool TRegExpr<T>::MatchToken(T const** cursor, T c) const
{
  if (!PeekToken(*cursor, c))
    return false;
  ++*cursor;
  return true;
}

template<class T> int TRegExpr<T>::Parse(T const* pattern, bool caseSensitive)
{
  if (!pattern)
    return kParseNoPattern;
  Reset();
  m_caseSensitive = caseSensitive;

  TString<T> source(pattern);
  if (!caseSensitive)
  {
    // The text is lowered before matching; letters right after "/" keep their case (class letters).
    T* units = source.Buffer();
    for (int i = 0; i < source.GetLength(); ++i)
      if (i == 0 || pattern[i - 1] != T('/'))
        units[i] = ToLowerUnit(units[i]);
  }

  T const* cursor = source.c_str();
  m_sourceStart = cursor;
  m_parseDepth = 0;
  m_parseWork = 0;
  AddInstruction(kSplit, 0);
  AddInstruction(MatchToken(&cursor, T('^')) ? kNoMatch : kNextStart, 0);
  bool empty = false;
  ParseRegularExpression(&cursor, empty);
  m_sourceStart = nullptr;
  m_level = nullptr;
  if (m_lastParseError != kParseOk)
    return m_lastParseError;
  Instruction(0)->m_operand = 2;
  AddInstruction(kMatch, 0);
  return kParseOk;
}

// The scan counts the three kinds of brackets separately (also inside sets) and skips every unit that
// follows a "/"; a "|" at count zero is a bar, and a count below zero is the group's end.
template<class T> void TRegExpr<T>::ScanAlternatives(T const* cursor, TRegExpParseHelper& level)
{
  int parens = 0;
  int brackets = 0;
  int braces = 0;
  unsigned previous = cursor > m_sourceStart ? UnitValue(cursor[-1]) : 0;
  T const* s = cursor;
  for (; *s; previous = UnitValue(*s), ++s)
  {
    if (previous == '/')
      continue;
    switch (UnitValue(*s))
    {
    case '(':
      ++parens;
      break;
    case ')':
      --parens;
      break;
    case '[':
      ++brackets;
      break;
    case ']':
      --brackets;
      break;
    case '{':
      ++braces;
      break;
    case '}':
      --braces;
      break;
    case '|':
      if (parens == 0 && brackets == 0 && braces == 0)
        level.m_bars.push_back(s);
      break;
    default:
      break;
    }
    if (parens < 0 || brackets < 0 || braces < 0)
      break;
  }
  Charge(s - cursor + 1);
}

template<class T> bool TRegExpr<T>::IsBar(T const* cursor) const
{
  return m_level && std::binary_search(m_level->m_bars.begin(), m_level->m_bars.end(), cursor);
}

// One group level: its alternatives, each a sequence of items. A bar that an atom consumed (the scan
// and the parser can disagree inside sets) is no bar; when the alternatives the scan promised do not
// come, the open choice leads to a failure instead of an unset jump.
template<class T> int TRegExpr<T>::ParseRegularExpression(T const** cursor, bool& empty)
{
  if (m_parseDepth >= kMaxParseDepth)
    return Fail(kParseTooComplex), -1;
  ++m_parseDepth;
  TRegExpParseHelper level;
  ScanAlternatives(*cursor, level);
  TRegExpParseHelper* const outer = m_level;
  m_level = &level;

  int const start = GetProgramLength();
  bool anyEmpty = false;
  for (;;)
  {
    bool alternativeEmpty = false;
    ParseOrExpression(cursor, alternativeEmpty);
    if (m_lastParseError != kParseOk)
      break;
    anyEmpty = anyEmpty || alternativeEmpty;
    if (!level.m_continues)
      break;
  }
  if (m_lastParseError == kParseOk)
    for (int jump : level.m_endJumps)
      Instruction(jump)->m_operand = GetProgramLength();

  m_level = outer;
  --m_parseDepth;
  if (m_lastParseError != kParseOk)
    return -1;
  empty = anyEmpty;
  return GetProgramLength() > start ? start : -1;
}

// One alternative of the current level. One that is not the last is preceded by its choice code (push
// position; split to the body; pop position; jump to the next alternative) and followed by a jump to
// the level's end; the level's continues flag says whether its bar was taken.
template<class T> int TRegExpr<T>::ParseOrExpression(T const** cursor, bool& empty)
{
  TRegExpParseHelper& level = *m_level;
  level.m_continues = false;
  int const start = GetProgramLength();
  level.DropPassedBars(*cursor);
  int choiceJump = -1;
  if (level.m_nextBar < level.m_bars.size())
  {
    int const push = AddInstruction(kPushPosition, 0);
    AddInstruction(kSplit, push + 4);
    AddInstruction(kPopPosition, 0);
    choiceJump = AddInstruction(kJump, 0);
  }
  bool sequenceEmpty = true;
  for (;;)
  {
    bool itemEmpty = false;
    if (ParseExpression(cursor, itemEmpty) < 0)
      break;
    sequenceEmpty = sequenceEmpty && itemEmpty;
  }
  if (m_lastParseError != kParseOk)
    return -1;
  empty = sequenceEmpty;
  level.DropPassedBars(*cursor);
  if (choiceJump >= 0)
  {
    level.m_endJumps.push_back(AddInstruction(kJump, 0));
    if (level.m_nextBar < level.m_bars.size() && level.m_bars[level.m_nextBar] == *cursor)
    {
      ++*cursor;
      ++level.m_nextBar;
      Instruction(choiceJump)->m_operand = GetProgramLength();
      level.m_continues = true;
    }
    else
      Instruction(choiceJump)->m_operand = AddInstruction(kFail, 0);
  }
  return GetProgramLength() > start ? start : -1;
}

// An atom and its quantifier. The quantified atom is compiled again as the body of its loop shape; "+"
// keeps the first compilation as the mandatory first copy (its captures share their numbers).
template<class T> int TRegExpr<T>::ParseExpression(T const** cursor, bool& empty)
{
  TParseState const state(*this);
  T const* const atomText = *cursor;
  bool atomEmpty = false;
  int const first = ParseSimpleExpression(cursor, atomEmpty);
  if (first < 0)
    return -1;

  T const* q = *cursor;
  EInstructionType quantifier;
  bool const lazy = q[0] != 0 && q[1] == T('?');
  switch (UnitValue(q[0]))
  {
  case '+':
    quantifier = lazy ? kLazyPlus : kPlus;
    break;
  case '*':
    quantifier = lazy ? kLazyStar : kStar;
    break;
  case '?':
    quantifier = lazy ? kLazyOptional : kOptional;
    break;
  default:
    empty = atomEmpty;
    return first;
  }
  T const* const afterQuantifier = q + (lazy ? 2 : 1);
  bool const plus = quantifier == kPlus || quantifier == kLazyPlus;
  if (plus)
    m_groupCount = state.m_groupCount;
  else
    state.Restore(*this);
  *cursor = atomText;

  int const loop = GetProgramLength();
  bool bodyEmpty = false;
  if (quantifier == kPlus || quantifier == kStar || quantifier == kOptional)
  {
    int const k = AddMemInstruction(kPushSlot);
    int const slot = Instruction(k)->m_operand;
    AddInstruction(kStorePosition, slot);
    AddInstruction(kPushPosition, 0);
    int const split = AddInstruction(kSplit, 0);
    AddInstruction(kPopPosition, 0);
    AddInstruction(kPopSlot, slot);
    int const exit = AddInstruction(kJump, 0);
    int const body = ParseSimpleExpression(cursor, bodyEmpty);
    if (body < 0)
      return Fail(kParseTooComplex), -1;
    Instruction(split)->m_operand = body;
    AddInstruction(kFailIfNoProgress, slot);
    AddInstruction(kStorePosition, slot);
    if (quantifier != kOptional)
      AddInstruction(kJump, loop);
    Instruction(exit)->m_operand = GetProgramLength();
  }
  else
  {
    // The body is tried on backtracking, after the rest has moved on and failed: the position from
    // before the split comes back first.
    AddInstruction(kPushPosition, 0);
    int const split = AddInstruction(kSplit, 0);
    AddInstruction(kPopPosition, 0);
    if (ParseSimpleExpression(cursor, bodyEmpty) < 0)
      return Fail(kParseTooComplex), -1;
    if (quantifier != kLazyOptional)
      AddInstruction(kJump, loop);
    Instruction(split)->m_operand = GetProgramLength();
  }
  if (bodyEmpty && quantifier != kOptional && quantifier != kLazyOptional)
    return Fail(kParseEmptyRepeat), -1;
  *cursor = afterQuantifier;
  empty = quantifier != kPlus;
  return plus ? first : loop;
}

template<class T> int TRegExpr<T>::ParseSimpleExpression(T const** cursor, bool& empty)
{
  if (!Charge(1))
    return -1;
  T const* s = *cursor;
  unsigned const c = UnitValue(*s);
  empty = false;
  if (c == 0 || IsClosing(c) || (c == '|' && IsBar(s)))
    return -1;
  switch (c)
  {
  case '.':
    ++*cursor;
    return AddInstruction(kAnyChar, 0);
  case '[':
    return ParseCharSet(cursor, empty);
  case '(':
    return ParsePatternGroup(cursor, empty);
  case '{':
    return ParseMatchGroup(cursor, empty);
  case '!':
    return ParseNot(cursor, empty);
  case '/':
    return ParseEscape(cursor, empty);
  case '$':
    if (s[1] == 0)
    {
      ++*cursor;
      return AddInstruction(kChar, 0);
    }
    break;
  default:
    break;
  }
  ++*cursor;
  return AddInstruction(kChar, static_cast<int>(c));
}

template<class T> int TRegExpr<T>::ParseEscape(T const** cursor, bool& empty)
{
  T const* s = *cursor + 1;
  unsigned const c = UnitValue(*s);
  if (c == 0)
  {
    // A final "/" stands for the end of the text.
    *cursor = s;
    return AddInstruction(kChar, 0);
  }
  *cursor = s + 1;
  if (m_mode == kRegex2Full && c >= '1' && c <= '9')
  {
    int const group = static_cast<int>(c - '0');
    if (group > m_groupCount)
      return Fail(kParseUnknownGroup), -1;
    return AddInstruction(kBackReference, group - 1);
  }
  EInstructionType const cls = ClassInstruction(c, m_mode);
  if (cls != kNop)
    return AddInstruction(cls, 0);
  if (T const* stored = FindAbbreviation<T>(c, m_mode))
    return ParseAbbreviation(stored, empty);
  return AddInstruction(kChar, static_cast<int>(c));
}

// The stored text's first item is compiled in place of the escape; the rest of the stored text is not read.
template<class T> int TRegExpr<T>::ParseAbbreviation(T const* stored, bool& empty)
{
  if (m_parseDepth >= kMaxParseDepth)
    return Fail(kParseTooComplex), -1;
  ++m_parseDepth;
  T const* const outerStart = m_sourceStart;
  TRegExpParseHelper* const outerLevel = m_level;
  m_sourceStart = stored;
  m_level = nullptr;
  T const* item = stored + 1;
  int const first = ParseExpression(&item, empty);
  m_sourceStart = outerStart;
  m_level = outerLevel;
  --m_parseDepth;
  if (m_lastParseError == kParseOk && first < 0)
    Fail(kParseBadAbbreviation);
  if (m_lastParseError != kParseOk)
  {
    if (m_lastParseError != kParseTooComplex)
      m_lastParseError = kParseBadAbbreviation;
    return -1;
  }
  return first;
}

template<class T> int TRegExpr<T>::ParsePatternGroup(T const** cursor, bool& empty)
{
  ++*cursor;
  int const start = AddInstruction(kSplit, 0);
  Instruction(start)->m_operand = start + 2;
  AddInstruction(kFail, 0);
  bool inner = true;
  if (ParseRegularExpression(cursor, inner) < 0)
  {
    if (m_lastParseError != kParseOk)
      return -1;
    AddInstruction(kNop, 0);
    inner = true;
  }
  if (!MatchToken(cursor, T(')')))
    return Fail(kParseMissingParen), -1;
  empty = inner;
  return start;
}

template<class T> int TRegExpr<T>::ParseMatchGroup(T const** cursor, bool& empty)
{
  ++*cursor;
  int const group = m_groupCount++;
  int const start = AddInstruction(kGroupSave, group);
  AddInstruction(kGroupBegin, group);
  AddInstruction(kSplit, start + 5);
  AddInstruction(kGroupRestore, group);
  AddInstruction(kFail, 0);
  bool inner = true;
  if (ParseRegularExpression(cursor, inner) < 0)
  {
    if (m_lastParseError != kParseOk)
      return -1;
    AddInstruction(kNop, 0);
    inner = true;
  }
  AddInstruction(kGroupEnd, group);
  if (!MatchToken(cursor, T('}')))
    return Fail(kParseMissingBrace), -1;
  empty = inner;
  return start;
}

// "!" A: succeeds without consuming where A does not match. A "!" with nothing to negate (at the end,
// before a closing character or a bar) is the literal "!".
template<class T> int TRegExpr<T>::ParseNot(T const** cursor, bool& empty)
{
  T const* next = *cursor + 1;
  unsigned const c = UnitValue(*next);
  if (c == 0 || IsClosing(c) || (c == '|' && IsBar(next)))
  {
    *cursor = next;
    return AddInstruction(kChar, '!');
  }
  if (m_parseDepth >= kMaxParseDepth)
    return Fail(kParseTooComplex), -1;
  ++m_parseDepth;
  *cursor = next;
  int const start = AddMemInstruction(kStorePosition);
  int const position = Instruction(start)->m_operand;
  int const depth = Instruction(AddMemInstruction(kStoreDepth))->m_operand;
  int const split = AddInstruction(kSplit, 0);
  AddInstruction(kLoadPosition, position);
  AddInstruction(kLoadDepth, depth);
  int const exit = AddInstruction(kJump, 0);
  bool inner = false;
  int const atom = ParseSimpleExpression(cursor, inner);
  --m_parseDepth;
  if (atom < 0)
    return Fail(kParseTooComplex), -1;
  Instruction(split)->m_operand = atom;
  AddInstruction(kLoadPosition, position);
  AddInstruction(kLoadDepth, depth);
  AddInstruction(kFail, 0);
  Instruction(exit)->m_operand = GetProgramLength();
  empty = inner;
  return start;
}

// One member or range of a set; the range end is taken as written.
template<class T> int TRegExpr<T>::ParseCharItem(T const** cursor, T* first, T* last)
{
  T const* s = *cursor;
  T c = *s;
  if (c == 0)
    return Fail(kParseMissingBracket), -1;
  if (c == T('/'))
  {
    ++s;
    if (*s == 0)
      return Fail(kParseMissingBracket), -1;
    c = GetEscapedChar(*s);
  }
  ++s;
  *first = *last = c;
  if (*s == T('-'))
  {
    T const end = s[1];
    if (end == 0 || end == T(']'))
      return Fail(kParseMissingBracket), -1;
    if (UnitValue(end) < UnitValue(c))
      return Fail(kParseReversedRange), -1;
    *last = end;
    s += 2;
  }
  *cursor = s;
  return 0;
}

// The set syntax after "[" up to and including "]"; writes the set's code.
template<class T> int TRegExpr<T>::ParseCharClass(T const** cursor, bool& negated)
{
  T const* s = *cursor;
  negated = *s == T('^');
  if (negated)
    ++s;
  if (*s == T(']'))
    return Fail(kParseEmptySet), -1;

  int const start = GetProgramLength();
  bool const bits = sizeof(T) == 1;
  if (bits)
  {
    AddInstruction(negated ? kNotSetBits : kSetBits, 0);
    AddInstructions(InstructionsPerRangeBitField());
  }
  else
    AddInstruction(negated ? kNotSetRanges : kSetRanges, 0);

  while (*s != T(']'))
  {
    T first;
    T last;
    if (ParseCharItem(&s, &first, &last) < 0)
      return -1;
    unsigned const a = UnitValue(first);
    unsigned const b = UnitValue(last);
    if (!Charge(1 + (b - a) / 64))
      return -1;
    if (bits)
    {
      unsigned char* field = reinterpret_cast<unsigned char*>(Instruction(start + 1));
      for (unsigned n = a; n <= b; ++n)
        field[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
    }
    else
    {
      AddInstruction(kNop, static_cast<int>(a));
      AddInstruction(kNop, static_cast<int>(b));
    }
  }
  if (!bits)
    Instruction(start)->m_operand = GetProgramLength();
  *cursor = s + 1;
  return start;
}

template<class T> int TRegExpr<T>::ParseCharSet(T const** cursor, bool& empty)
{
  ++*cursor;
  bool negated = false;
  empty = false;
  return ParseCharClass(cursor, negated);
}

#define VARNELO_INSTANTIATE_COMPILER(T)                                                                      \
  template int TRegExpr<T>::Parse(T const*, bool);                                                           \
  template bool TRegExpr<T>::Fail(EParseError);                                                              \
  template bool TRegExpr<T>::Charge(long long);                                                              \
  template T TRegExpr<T>::GetEscapedChar(T) const;                                                           \
  template bool TRegExpr<T>::MatchToken(T const**, T) const;                                                 \
  template void TRegExpr<T>::ScanAlternatives(T const*, TRegExpParseHelper&);                                \
  template bool TRegExpr<T>::IsBar(T const*) const;                                                          \
  template int TRegExpr<T>::ParseRegularExpression(T const**, bool&);                                        \
  template int TRegExpr<T>::ParseOrExpression(T const**, bool&);                                             \
  template int TRegExpr<T>::ParseExpression(T const**, bool&);                                               \
  template int TRegExpr<T>::ParseSimpleExpression(T const**, bool&);                                         \
  template int TRegExpr<T>::ParseEscape(T const**, bool&);                                                   \
  template int TRegExpr<T>::ParseAbbreviation(T const*, bool&);                                              \
  template int TRegExpr<T>::ParsePatternGroup(T const**, bool&);                                             \
  template int TRegExpr<T>::ParseMatchGroup(T const**, bool&);                                               \
  template int TRegExpr<T>::ParseNot(T const**, bool&);                                                      \
  template int TRegExpr<T>::ParseCharItem(T const**, T*, T*);                                                \
  template int TRegExpr<T>::ParseCharClass(T const**, bool&);                                                \
  template int TRegExpr<T>::ParseCharSet(T const**, bool&);

VARNELO_INSTANTIATE_COMPILER(char)
VARNELO_INSTANTIATE_COMPILER(char16_t)
