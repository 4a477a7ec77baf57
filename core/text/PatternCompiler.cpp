/*
 * Compiles a pattern text by recursive descent into one array of nodes linked by index, which the
 * matchers walk. Parse runs TVars::Compile, whose parsers descend from alternatives to terms,
 * factors and sets, share one cursor and append nodes through NewNode. A finished fragment falls
 * through to the index after its last node, so neighbours join by position; where a fragment's
 * entry is not its first node, Redirect corrects the node in front. The matchers run the class
 * tests through s_functions, whose index a class node stores. Syntax errors are thrown inside and
 * surface as false.
 */
#include "core/text/PatternCompiler.h"

#include "core/files/CStringRoutines.h"
#include "core/text/UnitCase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <vector>

namespace
{
constexpr int kNodeBlock = 50;
// Far beyond any pattern text a string can hold, and small enough for int32 node indexes.
constexpr int kMaxNodes = std::numeric_limits<int32_t>::max() / 4;

// 8-bit text is UTF-8: bytes from 0x80 up are parts of sequences and never letters or digits.
bool IsLetter(char c)
{
  unsigned char const u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isalpha(u);
}
bool IsLetter(char16_t c)
{
  // iswalpha follows the C locale in force, so the letters beyond ASCII depend on it.
  return std::iswalpha(static_cast<wint_t>(c));
}
bool IsDigit(char c)
{
  unsigned char const u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isdigit(u);
}
bool IsDigit(char16_t c)
{
  return c < 256 && std::isdigit(static_cast<int>(c));
}
bool IsWordUnit(char c)
{
  return c == '_' || IsLetter(c) || IsDigit(c);
}
bool IsWordUnit(char16_t c)
{
  return c == u'_' || std::iswalnum(static_cast<wint_t>(c));
}
// The unit that "/s" and "/S" count as a space besides space, tab and line feed.
template<class T> constexpr T kAllOnes = T(~T(0));
template<class T> bool IsSpaceUnit(T c)
{
  // Carriage return does not count as a space, and neither does the terminator.
  return c == T(' ') || c == T('\t') || c == T('\n') || c == kAllOnes<T>;
}
bool IsHighUnit(char c)
{
  return static_cast<unsigned char>(c) >= 0x80;
}
bool IsHighUnit(char16_t c)
{
  return c > 127;
}

template<class T> int Result(bool match)
{
  return match ? 0 : 2;
}

template<class T> int TestWord(T const* text, int p)
{
  return Result<T>(IsWordUnit(text[p]));
}
template<class T> int TestNotWord(T const* text, int p)
{
  // The negated tests exclude the terminator themselves: 0 is no word unit, so without the check
  // the end of the text would count as a match.
  return Result<T>(text[p] != 0 && !IsWordUnit(text[p]));
}
template<class T> int TestDigit(T const* text, int p)
{
  return Result<T>(IsDigit(text[p]));
}
template<class T> int TestNotDigit(T const* text, int p)
{
  return Result<T>(text[p] != 0 && !IsDigit(text[p]));
}
template<class T> int TestNotSpace(T const* text, int p)
{
  return Result<T>(text[p] != 0 && !IsSpaceUnit(text[p]));
}
template<class T> int TestSpace(T const* text, int p)
{
  return Result<T>(IsSpaceUnit(text[p]));
}
template<class T> int TestWordBoundary(T const* text, int p)
{
  bool const here = text[p] != 0 && IsWordUnit(text[p]);
  // Position 0 has no unit before it, so text[p - 1] must not be read there. In "ab c" positions
  // 0, 2, 3 and 4 are boundaries and position 1 is not.
  if (p == 0)
    return here ? 1 : 2;
  bool const before = IsWordUnit(text[p - 1]);
  return before != here ? 1 : 2;
}
template<class T> int TestLetter(T const* text, int p)
{
  return Result<T>(IsLetter(text[p]));
}
template<class T> int TestNotLetter(T const* text, int p)
{
  return Result<T>(text[p] != 0 && !IsLetter(text[p]));
}
template<class T> int TestLetterOrUnderscore(T const* text, int p)
{
  return Result<T>(text[p] == T('_') || IsLetter(text[p]));
}
template<class T> int TestNotLetterOrUnderscore(T const* text, int p)
{
  return Result<T>(text[p] != 0 && text[p] != T('_') && !IsLetter(text[p]));
}
template<class T> int TestHigh(T const* text, int p)
{
  return Result<T>(IsHighUnit(text[p]));
}

// The stored value of a unit: signed bytes for the 8-bit form, unsigned units for UTF-16.
int32_t NodeValue(char c)
{
  // The matcher's UnitValue must widen the same way, or bytes from 0x80 up would never compare
  // equal. Being signed they sort below ASCII (0xE9 is -23), which matters for set ranges.
  return static_cast<signed char>(c);
}
int32_t NodeValue(char16_t c)
{
  return static_cast<uint16_t>(c);
}
} // namespace

// The order is part of the program format: class nodes hold the index, "/b" must stay at
// kPatternClassWordBoundary, and the matcher's kClassCount must equal the 12 entries before the
// terminator.
template<class T>
typename TFunctionSelector<T>::TEntry const TFunctionSelector<T>::s_functions[] = {
    {T('w'), &TestWord<T>},
    {T('W'), &TestNotWord<T>},
    {T('d'), &TestDigit<T>},
    {T('D'), &TestNotDigit<T>},
    {T('S'), &TestNotSpace<T>},
    {T('s'), &TestSpace<T>},
    {T('b'), &TestWordBoundary<T>},
    {T('l'), &TestLetter<T>},
    {T('L'), &TestNotLetter<T>},
    {T('v'), &TestLetterOrUnderscore<T>},
    {T('V'), &TestNotLetterOrUnderscore<T>},
    {T('X'), &TestHigh<T>},
    {T(0), nullptr},
};

// ---- compiler state

template<class T>
TVars<T>::TVars(T const* text, bool caseSensitive, T const* metaChars)
    : m_cursor(text), m_caseSensitive(caseSensitive), m_metaChars(metaChars)
{
}

template<class T> TVars<T>::~TVars()
{
  std::free(m_nodes);
}

template<class T> bool TVars<T>::Compile()
{
  try
  {
    m_nodes = static_cast<TPatternNode*>(std::malloc(sizeof(TPatternNode) * kNodeBlock));
    if (!m_nodes)
      return false;
    m_capacity = kNodeBlock;
    // Node 0 is both start and success mark: the accept node leads back to index 0. Its value
    // selects the matcher and stays plain until a capture is parsed.
    SetNode(0, kPatternMarkerPlain, ePatternSplit, 0, 0);
    m_nodeCount = 1;
    int const entry = ParseRegularExpression();
    // Filled after parsing, which may have moved the array. For the pattern "a" the entry is 1,
    // the accept node 2 and next2 becomes 3. The accept node must come next, since the
    // expression's last node already falls through to that index.
    m_nodes[0].next1 = entry;
    m_nodes[0].next2 = m_nodeCount + 1;
    int const accept = NewNode();
    SetNode(accept, 0, ePatternSplit, 0, 0);
    return true;
  }
  catch (...)
  {
    // Syntax errors, and allocation failures of the alternation list.
    std::free(m_nodes);
    m_nodes = nullptr;
    m_nodeCount = 0;
    m_capacity = 0;
    return false;
  }
}

template<class T> TPatternNode* TVars<T>::ReleaseProgram(int* nodeCount)
{
  TPatternNode* program = m_nodes;
  *nodeCount = m_nodeCount;
  // Null keeps the destructor from freeing what the caller now owns.
  m_nodes = nullptr;
  m_nodeCount = 0;
  m_capacity = 0;
  return program;
}

template<class T> bool TVars<T>::EndsTerm(T c) const
{
  // Star and plus end a term too, so a second star after "a*" makes the pattern invalid. The
  // optional sign is not listed: where a factor is due, it is read as a literal.
  return c == 0 || IsMeta(c, eSpecialOr) || IsMeta(c, eSpecialGroupClose) || IsMeta(c, eSpecialStar) ||
         IsMeta(c, eSpecialSetClose) || IsMeta(c, eSpecialCaptureClose) || IsMeta(c, eSpecialPlus);
}

template<class T> T TVars<T>::Fold(T c) const
{
  return m_caseSensitive ? c : ToLowerUnit(c);
}

template<class T> int TVars<T>::NewNode()
{
  // Grows while one slot is still spare: capacity 50 becomes 100, 150, then 225. The array may
  // move, so callers must hold indexes, not node pointers, across this call.
  if (m_nodeCount >= m_capacity - 1)
  {
    // Steps of 50 nodes, and half the buffer once it is large, so that huge patterns do not copy
    // their buffer over and over.
    int const step = std::max(kNodeBlock, m_capacity / 2);
    if (m_capacity > kMaxNodes - step)
      Fail();
    int const capacity = m_capacity + step;
    void* grown = std::realloc(m_nodes, sizeof(TPatternNode) * static_cast<size_t>(capacity));
    // A failed realloc leaves the old block in m_nodes, where Compile frees it.
    if (!grown)
      Fail();
    m_nodes = static_cast<TPatternNode*>(grown);
    m_capacity = capacity;
  }
  SetNode(m_nodeCount, 0, 0, 0, 0);
  return m_nodeCount++;
}

template<class T> void TVars<T>::SetNode(int index, int32_t value, int32_t kind, int32_t next1, int32_t next2)
{
  m_nodes[index] = TPatternNode{value, kind, next1, next2};
}

template<class T> void TVars<T>::Redirect(int node, int from, int to)
{
  TPatternNode& n = m_nodes[node];
  switch (n.kind)
  {
  case ePatternRangeItem:
  case ePatternSingleItem:
    return; // their fields are characters, not successors
  case ePatternSet:
  case ePatternTildeFirst:
    if (n.next1 == from)
      n.next1 = to;
    return; // next2 is a flag or the pair's other node
  default:
    if (n.next1 == from)
      n.next1 = to;
    if (n.next2 == from)
      n.next2 = to;
  }
}

template<class T> void TVars<T>::Enter()
{
  // A literal counts as a level too, so 199 groups around one character pass and 200 fail.
  if (++m_depth > kPatternMaxNesting)
    Fail();
}

template<class T> int TVars<T>::ParseRegularExpression()
{
  // Alternatives nest to the right ("x|y|z" is "x|(y|z)"); they are collected in a loop and joined
  // from the innermost out, so that a long list of alternatives costs no stack.
  struct TAlternative
  {
    int first;    // first node of the term
    int entry;    // entry of the term
    int reserved; // the split node reserved after it
  };
  std::vector<TAlternative> alternatives;
  int entry;
  for (;;)
  {
    int const first = m_nodeCount;
    entry = ParseTerm();
    T const c = *m_cursor;
    if (!(c == 0 || IsMeta(c, eSpecialOr) || IsMeta(c, eSpecialGroupClose) ||
          IsMeta(c, eSpecialCaptureClose)))
      Fail();
    if (!IsMeta(c, eSpecialOr))
      break;
    ++m_cursor;
    // Sits right behind the term, so the term's last node is reserved - 1 and falls through to a
    // known index that can be redirected later.
    int const reserved = NewNode();
    alternatives.push_back(TAlternative{first, entry, reserved});
  }
  // For "a|b", a is node 1, the reserved split 2 and b node 3. The split gets next1 = 1 and next2
  // = 3, join 4 leads to 5, and a is turned from 2 to 4, where b falls through anyway. The entry
  // becomes 2. The backtracking matcher follows next2 first and so tries later alternatives before
  // earlier ones.
  for (size_t k = alternatives.size(); k-- > 0;)
  {
    TAlternative const& a = alternatives[k];
    SetNode(a.reserved, 0, ePatternSplit, a.entry, entry);
    Redirect(a.first - 1, a.entry, a.reserved);
    int const join = NewNode();
    SetNode(join, 0, ePatternSplit, join + 1, join + 1);
    Redirect(a.reserved - 1, a.reserved, join);
    entry = a.reserved;
  }
  return entry;
}

template<class T> int TVars<T>::ParseTerm()
{
  // The first factor is required, so an empty term, as in "a|" or an empty pattern, fails. Entries
  // of later factors can be ignored because each has already been linked to the node before it.
  int const entry = ParseFactor();
  while (!EndsTerm(*m_cursor))
    ParseFactor();
  return entry;
}

template<class T> int TVars<T>::ParseFactor()
{
  Enter();
  int const first = m_nodeCount;
  T const c = *m_cursor;
  if (EndsTerm(c))
    Fail();
  int entry;
  if (IsMeta(c, eSpecialGroupOpen))
  {
    ++m_cursor;
    entry = ParseRegularExpression();
    if (!IsMeta(*m_cursor, eSpecialGroupClose))
      Fail();
    ++m_cursor;
  }
  else if (IsMeta(c, eSpecialCaptureOpen))
  {
    ++m_cursor;
    // The second bound keeps capture numbers within 0 to 126, so the increment cannot overflow the
    // signed byte.
    if (m_captureDepth >= kPatternMaxOpenCaptures || m_nextCapture >= kPatternMaxCaptures)
      Fail();
    signed char const number = m_nextCapture++;
    m_captureStack[m_captureDepth++] = number;
    // Selects the backtracking matcher; the breadth-first one does not handle capture nodes.
    m_nodes[0].value = kPatternMarkerCaptures;
    entry = NewNode();
    SetNode(entry, number, ePatternCaptureOpen, entry + 1, 0);
    // The result is not needed: the open node links to the next index, and Redirect moves that
    // link if the inner entry is a later node.
    ParseRegularExpression();
    if (!IsMeta(*m_cursor, eSpecialCaptureClose))
      Fail();
    ++m_cursor;
    int const close = NewNode();
    SetNode(close, m_captureStack[--m_captureDepth], ePatternCaptureClose, close + 1, 0);
  }
  else if (IsMeta(c, eSpecialAnyChar))
  {
    ++m_cursor;
    entry = NewNode();
    SetNode(entry, 1, ePatternAnyChar, entry + 1, entry + 1);
  }
  else if (IsMeta(c, eSpecialTilde))
  {
    ++m_cursor;
    entry = NewNode();
    // The operand takes its own postfix first, so a star after the operand repeats the operand and
    // not the tilde.
    int const factor = ParseFactor();
    int const second = NewNode();
    SetNode(entry, 1, ePatternTildeFirst, factor, second);
    SetNode(second, 1, ePatternTildeSecond, second + 1, 0);
  }
  else if (IsMeta(c, eSpecialLineStart) || IsMeta(c, eSpecialLineEnd))
  {
    ++m_cursor;
    entry = NewNode();
    SetNode(entry, 1, IsMeta(c, eSpecialLineStart) ? ePatternLineStart : ePatternLineEnd, entry + 1, 0);
  }
  else if (IsMeta(c, eSpecialSetOpen))
  {
    ++m_cursor;
    entry = ParseSet();
  }
  else if (IsMeta(c, eSpecialEscape))
  {
    ++m_cursor;
    // An escape character that ends the pattern escapes nothing.
    if (*m_cursor == 0)
      Fail();
    int cls = -1;
    for (int i = 0; TFunctionSelector<T>::s_functions[i].m_letter != 0; ++i)
      if (TFunctionSelector<T>::s_functions[i].m_letter == *m_cursor)
      {
        cls = i;
        break;
      }
    entry = NewNode();
    if (cls >= 0)
    {
      ++m_cursor;
      SetNode(entry, cls, ePatternClass, entry + 1, 0);
    }
    else
    {
      SetNode(entry, NodeValue(ParseSpecialChar(m_cursor)), ePatternLiteral, entry + 1, 0);
    }
  }
  else
  {
    ++m_cursor;
    entry = NewNode();
    SetNode(entry, NodeValue(Fold(c)), ePatternLiteral, entry + 1, 0);
  }

  // At most one postfix operator.
  T const postfix = *m_cursor;
  if (IsMeta(postfix, eSpecialStar))
  {
    ++m_cursor;
    int const split = NewNode();
    // The body falls through to the split; next2 leads back to the body and next1 out. Moving the
    // node in front from the body to the split allows zero repetitions. For "a*", a is node 1 and
    // the split node 2, with next1 = 3 and next2 = 1.
    SetNode(split, 0, ePatternSplit, split + 1, entry);
    Redirect(first - 1, entry, split);
    entry = split;
  }
  else if (IsMeta(postfix, eSpecialOptional))
  {
    ++m_cursor;
    int const split = NewNode();
    SetNode(split, 0, ePatternSplit, split + 1, entry);
    Redirect(first - 1, entry, split);
    // The body's last node has to skip the split, or the body would repeat as under a star.
    Redirect(split - 1, split, split + 1);
    // Body and split both lead on from here, but a following factor redirects just the one node in
    // front of it. Without this join, "a?b*" would leave the path through a pointing at b instead
    // of at the split of b.
    int const join = NewNode();
    SetNode(join, 0, ePatternSplit, join + 1, join + 1);
    entry = split;
  }
  else if (IsMeta(postfix, eSpecialPlus))
  {
    ++m_cursor;
    int const split = NewNode();
    // The entry stays at the body, so the body runs once before the split can leave the loop.
    SetNode(split, 0, ePatternSplit, split + 1, entry);
  }
  Leave();
  return entry;
}

template<class T> int TVars<T>::ParseSet()
{
  // The layout is set node, items, closing node. The matcher reads the indexes in between as
  // items, so nothing else may be appended there.
  int const set = NewNode();
  int32_t negated = 0;
  if (IsMeta(*m_cursor, eSpecialSetNot))
  {
    negated = 1;
    ++m_cursor;
  }
  if (IsMeta(*m_cursor, eSpecialRange))
    Fail();
  int last = -1;
  for (;;)
  {
    T const c = *m_cursor;
    // A raw line feed is refused, while the escape "/n" is accepted as a member.
    if (c == 0 || c == T('\n'))
      Fail();
    // A set closed at once is valid: it matches nothing, or, negated, any unit including a line
    // feed.
    if (IsMeta(c, eSpecialSetClose))
    {
      ++m_cursor;
      break;
    }
    if (IsMeta(c, eSpecialRange))
    {
      ++m_cursor;
      T const bound = *m_cursor;
      if (bound == 0 || bound == T('\n') || IsMeta(bound, eSpecialSetClose) || last < 0)
        Fail();
      T high;
      if (IsMeta(bound, eSpecialEscape))
      {
        ++m_cursor;
        if (*m_cursor == 0)
          Fail();
        high = ParseSpecialChar(m_cursor);
      }
      else
      {
        high = Fold(bound);
        ++m_cursor;
      }
      // Turns the preceding item into a range from its value to high: "a-f" becomes 97 to 102.
      // Each bound is folded on its own.
      m_nodes[last].kind = ePatternRangeItem;
      m_nodes[last].next1 = NodeValue(high);
      m_nodes[last].next2 = 0;
      continue;
    }
    T value;
    if (IsMeta(c, eSpecialEscape))
    {
      ++m_cursor;
      if (*m_cursor == 0)
        Fail();
      // Class letters stand for themselves inside sets.
      value = ParseSpecialChar(m_cursor);
    }
    else
    {
      // Line start and line end, like every other character here, are members of the set.
      value = Fold(c);
      ++m_cursor;
    }
    last = NewNode();
    SetNode(last, NodeValue(value), ePatternSingleItem, 0, 0);
  }
  int const close = NewNode();
  SetNode(close, 0, ePatternSplit, close + 1, close + 1);
  SetNode(set, 0, ePatternSet, close, negated);
  return set;
}

template<class T> T TVars<T>::ParseSpecialChar(T const*& cursor)
{
  T const c = *cursor;
  switch (c)
  {
  case T('e'):
    ++cursor;
    return T(27);
  case T('n'):
    ++cursor;
    return T(10);
  case T('r'):
    ++cursor;
    return T(13);
  case T('t'):
    ++cursor;
    return T(9);
  default:
    break;
  }
  // Numeric escapes exist in 8-bit patterns only; in UTF-16 "/x" and "/1" stand for the plain
  // characters.
  if (sizeof(T) == 1 && (c == T('x') || (c >= T('0') && c <= T('9'))))
  {
    // "/xHH" and "/DDD" always take a fixed width; a pattern that ends inside it is invalid rather
    // than read beyond its end.
    bool const hex = c == T('x');
    int const width = hex ? 2 : 3;
    T const* digits = hex ? cursor + 1 : cursor;
    for (int i = 0; i < width; ++i)
      if (digits[i] == 0)
        Fail();
    int value = 0;
    int read = 0;
    for (; read < width; ++read)
    {
      int const d = hex ? HexDigitValue(static_cast<char>(digits[read]))
                        : (digits[read] >= T('0') && digits[read] <= T('9') ? digits[read] - T('0') : -1);
      if (d < 0)
        break;
      value = value * (hex ? 16 : 10) + d;
    }
    if (read == 0)
      Fail();
    // The full width is skipped even if reading stopped early: "/12z" gives 12 and swallows the z.
    cursor = digits + width;
    // Values beyond a byte wrap: "/300" gives 300 & 255 = 44. A literal 0 never matches, since
    // both matchers take 0 as the end of the text.
    return Fold(static_cast<T>(static_cast<unsigned char>(value & 0xFF)));
  }
  ++cursor;
  return Fold(c);
}

template<class T> bool TStringPattern<T>::Parse(T const* text)
{
  if (!text)
    return false;
  try
  {
    TStringPatternData<T> const* current = GetSD();
    TVars<T> vars(text, current ? current->m_caseSensitive : true,
                  current ? current->m_metaChars : GetDefaultPatternMetaChars<T>());
    if (!vars.Compile())
      return false;
    // Comes after compiling, so a bad pattern leaves the old program in force, and before the
    // release, so that if SD throws, vars still owns the new nodes and frees them.
    TStringPatternData<T>* data = SD();
    int nodeCount = 0;
    TPatternNode* program = vars.ReleaseProgram(&nodeCount);
    data->FreeProgram();
    data->m_program = program;
    data->m_nodeCount = nodeCount;
    data->m_valid = true;
    return true;
  }
  catch (...)
  {
    // No private block could be made: the data stays as it was.
    return false;
  }
}

template struct TFunctionSelector<char>;
template struct TFunctionSelector<char16_t>;
template class TVars<char>;
template class TVars<char16_t>;
template bool TStringPattern<char>::Parse(char const*);
template bool TStringPattern<char16_t>::Parse(char16_t const*);
