/*
 * Runs compiled node programs against a text in one of two ways. FindAt checks its arguments;
 * FindAtChecked reads the marker in node 0 and either calls MatchBreadthFirst, which follows the
 * possible paths together and finds the longest match, or builds a TRVars, whose rmatch backtracks
 * along one path at a time and reports captures once it succeeds. Reaching node 0 means success in
 * both. The program is only read, and working state lives for one call. The result is a length
 * from the start position: 0 for an empty match, -1 for none.
 */
#include "core/text/PatternMatcher.h"

#include "core/text/PatternCompiler.h"
#include "core/text/UnitCase.h"

#include <algorithm>

namespace
{
int32_t UnitValue(char c)
{
  return static_cast<signed char>(c);
}
int32_t UnitValue(char16_t c)
{
  return static_cast<uint16_t>(c);
}

template<class T> T FoldUnit(T c, bool caseSensitive)
{
  return caseSensitive ? c : ToLowerUnit(c);
}

// Counts the entries of the class table before its terminator; nodes of a class added there are
// refused until this grows too.
constexpr int kClassCount = 12;

// Whether the folded unit v is one of the set's items (the items lie between the set node and its
// closing node).
bool InSet(TPatternNode const* program, int setNode, int32_t v)
{
  int const close = program[setNode].next1;
  for (int j = setNode + 1; j < close; ++j)
  {
    TPatternNode const& item = program[j];
    if (item.kind == ePatternRangeItem)
    {
      // A range with its ends reversed matches nothing. In 8-bit text, units from 0x80 up are
      // negative and so lie below ASCII.
      if (item.value <= v && v <= item.next1)
        return true;
    }
    else if (item.kind == ePatternSingleItem && item.value == v)
    {
      return true;
    }
  }
  return false;
}

// A list of node indexes that holds each index at most once: a node reached twice at one position
// would only repeat the same work, and the list can never outgrow the program.
class TStateList
{
public:
  TStateList(int* entries, int* marks, int nodeCount)
      : m_entries(entries), m_marks(marks), m_nodeCount(nodeCount)
  {
    std::fill(m_marks, m_marks + nodeCount, -1);
  }
  void Add(int node, int generation)
  {
    // Comparing generations saves clearing the marks at each position: a mark from an earlier
    // generation counts as absent. The initial -1 is below the first generation, 0.
    if (node < 0 || node >= m_nodeCount || m_marks[node] == generation)
      return;
    m_marks[node] = generation;
    m_entries[m_size++] = node;
  }
  int Size() const { return m_size; }
  int operator[](int i) const { return m_entries[i]; }
  void Clear() { m_size = 0; }
  void Swap(TStateList& other)
  {
    std::swap(m_entries, other.m_entries);
    // Marks travel with their entries, so nodes queued for the new position are still recognised
    // as duplicates there.
    std::swap(m_marks, other.m_marks);
    std::swap(m_size, other.m_size);
  }

private:
  int* m_entries;
  int* m_marks;
  int m_nodeCount;
  int m_size = 0;
};
} // namespace

template<class T>
int MatchBreadthFirst(TPatternNode const* program, int nodeCount, T const* text, int start,
                      bool caseSensitive)
{
  // Small programs keep their lists on the stack; larger ones size them from the node count.
  constexpr int kOnStack = 256;
  // Four arrays of nodeCount ints share the buffer: entries and marks for each of the two lists.
  int stackBuffer[4 * kOnStack];
  std::vector<int> heapBuffer;
  int* buffer = stackBuffer;
  if (nodeCount > kOnStack)
  {
    heapBuffer.resize(4 * static_cast<size_t>(nodeCount));
    buffer = heapBuffer.data();
  }
  int const n = std::max(nodeCount, 1);
  TStateList current(buffer, buffer + n, nodeCount);
  TStateList next(buffer + 2 * n, buffer + 3 * n, nodeCount);

  int generation = 0;
  current.Add(program[0].next1, generation);
  int best = -1;
  for (int position = start;; ++position)
  {
    T const unit = text[position];
    int32_t const folded = UnitValue(FoldUnit(unit, caseSensitive));
    bool const atEnd = unit == 0;
    // Looks at the unit before start as well, so a match attempt in mid-line is not at a line
    // start.
    bool const atLineStart = position == 0 || text[position - 1] == T('\n');
    // Size is read anew each round because Add appends to the list being walked. Links that
    // consume nothing are followed this way within one position; nodes that consume a unit put
    // their successor into next.
    for (int k = 0; k < current.Size(); ++k)
    {
      int const index = current[k];
      if (index == 0)
      {
        // Later positions overwrite earlier ones, so the longest match wins: "a*" on "aab" sets 0,
        // 1, then 2.
        best = position - start;
        continue;
      }
      TPatternNode const& node = program[index];
      switch (node.kind)
      {
      case ePatternSplit:
        current.Add(node.next2, generation);
        if (node.next1 != node.next2)
          current.Add(node.next1, generation);
        break;
      case ePatternLineStart:
        if (atLineStart)
          current.Add(node.next1, generation);
        break;
      case ePatternLineEnd:
        if (atEnd || unit == T('\n'))
          current.Add(node.next1, generation);
        break;
      case ePatternClass:
        if (node.value < 0 || node.value >= kClassCount)
          break;
        if (atEnd)
        {
          if (node.value == kPatternClassWordBoundary)
            current.Add(node.next1, generation);
          break;
        }
        switch (TFunctionSelector<T>::s_functions[node.value].m_test(text, position))
        {
        case 0:
          next.Add(node.next1, generation + 1);
          break;
        case 1:
          current.Add(node.next1, generation);
          break;
        default:
          break;
        }
        break;
      case ePatternLiteral:
        if (!atEnd && folded == node.value)
          next.Add(node.next1, generation + 1);
        break;
      case ePatternAnyChar:
        if (!atEnd && unit != T('\n'))
          next.Add(node.next1, generation + 1);
        break;
      case ePatternSet:
        if (!atEnd && InSet(program, index, folded) != (node.next2 != 0))
          next.Add(node.next1, generation + 1);
        break;
      default:
        // Tilde nodes and anything else end the path.
        break;
      }
    }
    // The terminator's position is still processed, for line ends and accept nodes, but nothing
    // behind it is read.
    if (next.Size() == 0 || atEnd)
      break;
    current.Swap(next);
    next.Clear();
    ++generation;
  }
  return best;
}

// ---- backtracking matcher

template<class T>
TRVars<T>::TRVars(TPatternNode const* program, int nodeCount, T const* text, TCaptureCallback callback,
                  void* user, bool caseSensitive)
    : m_program(program), m_nodeCount(nodeCount), m_text(text), m_callback(callback), m_user(user),
      m_caseSensitive(caseSensitive)
{
}

// Tells whether a split still has to be explored at this position, and marks it. Each pair of
// offset and node has its own bit: with 10 nodes, offset 3 and node 4 give bit 34 of word 0.
template<class T> bool TRVars<T>::Visit(int node, int position)
{
  if (!m_remembering)
    return true;
  int64_t const bit = static_cast<int64_t>(position - m_start) * m_nodeCount + node;
  if (bit >= kMaxMemoBits)
    return true; // beyond what is remembered: explored again, the step budget still holds
  size_t const word = static_cast<size_t>(bit >> 6);
  if (word >= m_memo.size())
  {
    try
    {
      m_memo.resize(std::max(word + 1, std::min(m_memo.size() * 2, static_cast<size_t>(kMaxMemoBits >> 6))),
                    0);
    }
    catch (...)
    {
      // The memo is only an aid: without memory the state is explored again, and the step budget
      // still ends the search.
      return true;
    }
  }
  uint64_t const mask = uint64_t(1) << (bit & 63);
  if (m_memo[word] & mask)
    return false;
  m_memo[word] |= mask;
  return true;
}

template<class T> int TRVars<T>::rmatch(int position, int node)
{
  // The recursion of a plain backtracker, with the pending alternatives on a heap stack. Whether a
  // state (node, position) leads to the accept node does not depend on the captures on the way, so
  // once states are remembered a state met again is dropped: it failed already, or it lies on the
  // current path through a repetition that matched nothing, which would otherwise loop for ever.
  m_captures.clear();
  m_alternatives.clear();
  m_memo.clear();
  m_remembering = false;
  m_start = position;
  int64_t steps = 0;
  for (;;)
  {
    bool failed = false;
    // Short matches end before this point and never pay for the memo.
    if (++steps == kMemoAfterSteps)
      m_remembering = true;
    // Running out of a budget is reported as no match.
    if (steps > kMaxSteps || m_alternatives.size() > kMaxRecords || m_captures.size() > kMaxRecords)
      return -1;
    if (node <= 0 || node >= m_nodeCount)
    {
      if (node != 0)
        failed = true;
      else
      {
        ReportCaptures();
        return position;
      }
    }
    else
    {
      TPatternNode const& n = m_program[node];
      T const unit = m_text[position];
      switch (n.kind)
      {
      case ePatternSplit:
        // This is the accept node. The first path to arrive wins, even if another would match
        // more.
        if (n.next1 == 0)
        {
          ReportCaptures();
          return position;
        }
        // Checking splits is enough to stop endless loops, because the compiler's backward links
        // within an expression all start at splits.
        if (!Visit(node, position))
        {
          failed = true;
          break;
        }
        if (n.next2 != n.next1)
        {
          // next2 is followed at once and next1 kept for later. For a star next2 is the body, so
          // repetition is greedy. The capture count is saved so that a failure can undo what this
          // branch records.
          m_alternatives.push_back(TAlternative{n.next1, position, static_cast<int32_t>(m_captures.size())});
          node = n.next2;
        }
        else
        {
          node = n.next1;
        }
        break;
      case ePatternAnyChar:
        if (unit == 0 || unit == T('\n'))
          failed = true;
        else
        {
          ++position;
          node = n.next1;
        }
        break;
      case ePatternLiteral:
        // Refusing 0 first keeps position from passing the terminator.
        if (unit == 0 || UnitValue(FoldUnit(unit, m_caseSensitive)) != n.value)
          failed = true;
        else
        {
          ++position;
          node = n.next1;
        }
        break;
      case ePatternClass:
      {
        if (n.value < 0 || n.value >= kClassCount || (unit == 0 && n.value != kPatternClassWordBoundary))
        {
          failed = true;
          break;
        }
        int const r = TFunctionSelector<T>::s_functions[n.value].m_test(m_text, position);
        if (r == 2)
          failed = true;
        else
        {
          if (r == 0)
            ++position;
          node = n.next1;
        }
        break;
      }
      case ePatternSet:
        if (unit == 0 || InSet(m_program, node, UnitValue(FoldUnit(unit, m_caseSensitive))) == (n.next2 != 0))
          failed = true;
        else
        {
          ++position;
          node = n.next1;
        }
        break;
      case ePatternLineStart:
        if (position == 0 || m_text[position - 1] == T('\n'))
          node = n.next1;
        else
          failed = true;
        break;
      case ePatternLineEnd:
        if (unit == 0 || unit == T('\n'))
          node = n.next1;
        else
          failed = true;
        break;
      case ePatternCaptureOpen:
        m_captures.push_back(TCapture{0, n.value, position});
        node = n.next1;
        break;
      case ePatternCaptureClose:
        // Stores the last captured index, not the one after it: a capture of units 3 and 4 closes
        // with 4, an empty one at 3 with 2.
        m_captures.push_back(TCapture{1, n.value, position - 1});
        node = n.next1;
        break;
      case ePatternTildeFirst:
      case ePatternTildeSecond:
        node = n.next1;
        break;
      default:
        failed = true;
        break;
      }
    }
    if (failed)
    {
      if (m_alternatives.empty())
        return -1;
      // The newest alternative is resumed first. Captures recorded since it was stored are cut
      // off, so an abandoned path leaves none behind.
      TAlternative const a = m_alternatives.back();
      m_alternatives.pop_back();
      node = a.node;
      position = a.position;
      m_captures.resize(static_cast<size_t>(a.captures));
    }
  }
}

// Called only on success, so the callback never sees a failed path. Nested captures arrive inner
// first, and a non-empty capture inside a repetition arrives once per pass.
template<class T> void TRVars<T>::ReportCaptures() const
{
  if (!m_callback || m_captures.empty())
    return;
  // Oldest record first: each closing pairs with the innermost opening still open, so captures are
  // reported in the order in which they closed.
  std::vector<TCapture const*> open;
  for (TCapture const& c : m_captures)
  {
    if (c.kind == 0)
    {
      open.push_back(&c);
      continue;
    }
    if (open.empty())
      continue;
    TCapture const* o = open.back();
    open.pop_back();
    // An empty capture ends one before its start and is therefore not reported.
    if (c.position >= o->position)
      m_callback(c.number, o->position, c.position, m_text, m_user);
  }
}

// ---- entry

template<class T>
int TStringPattern<T>::FindAtChecked(T const* text, int position, TCaptureCallback callback, void* user) const
{
  TStringPatternData<T> const* data = GetSD();
  TPatternNode const* program = data->m_program;
  // The choice can change the length: for "ab|a" on "ab" the breadth-first matcher gives 2, while
  // with a capture around it the backtracking one tries "a" first and gives 1. A plain program
  // never calls the callback.
  if (program[0].value == kPatternMarkerPlain)
    return MatchBreadthFirst(program, data->m_nodeCount, text, position, data->m_caseSensitive);
  TRVars<T> vars(program, data->m_nodeCount, text, callback, user, data->m_caseSensitive);
  int const end = vars.rmatch(position, program[0].next1);
  // rmatch returns an absolute end position, which becomes a length here.
  return end < 0 ? -1 : end - position;
}

template<class T>
int TStringPattern<T>::FindAt(T const* text, int position, TCaptureCallback callback, void* user) const
{
  // FindAtChecked relies on these conditions without testing them. Neither function measures the
  // text, so position may be at most the index of the terminator.
  if (!IsUsable() || !text || position < 0)
    return -1;
  return FindAtChecked(text, position, callback, user);
}

template int MatchBreadthFirst(TPatternNode const*, int, char const*, int, bool);
template int MatchBreadthFirst(TPatternNode const*, int, char16_t const*, int, bool);
template class TRVars<char>;
template class TRVars<char16_t>;
template int TStringPattern<char>::FindAtChecked(char const*, int, TCaptureCallback, void*) const;
template int TStringPattern<char16_t>::FindAtChecked(char16_t const*, int, TCaptureCallback, void*) const;
template int TStringPattern<char>::FindAt(char const*, int, TCaptureCallback, void*) const;
template int TStringPattern<char16_t>::FindAt(char16_t const*, int, TCaptureCallback, void*) const;
