// The two matchers that run a compiled pattern program at one text position: breadth-first (longest
// match, no captures) and backtracking (first match in search order, reporting captures). Both are
// bounded: neither recurses, and the backtracking one gives up (no match) after a budget of steps.
#pragma once

#include "core/text/TStringPattern.h"

#include <cstdint>
#include <vector>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// Longest match of the program beginning at text[start], or -1.
template<class T>
CORE_EXPORT int MatchBreadthFirst(TPatternNode const* program, int nodeCount, T const* text, int start,
                                  bool caseSensitive);

// One capture record: an opening (position of its first unit) or a closing (position of its last).
struct TCapture
{
  int32_t kind; // 0 opened, 1 closed
  int32_t number;
  int32_t position;
};

// State of the backtracking matcher for one attempt.
template<class T> class TRVars
{
public:
  using TCaptureCallback = typename TStringPattern<T>::TCaptureCallback;

  TRVars(TPatternNode const* program, int nodeCount, T const* text, TCaptureCallback callback, void* user,
         bool caseSensitive);

  // Runs from node at position; the position where the accept node was reached, or -1. The captures
  // of the path that reached it are reported through the callback.
  int rmatch(int position, int node);

  // Steps after which explored states are remembered, the most states remembered, the budget of
  // one attempt, and the most pending alternatives and capture records (12 bytes each).
  static constexpr int64_t kMemoAfterSteps = 4096;
  static constexpr int64_t kMaxMemoBits = int64_t(1) << 26;
  static constexpr int64_t kMaxSteps = 100000000;
  static constexpr size_t kMaxRecords = size_t(1) << 21;

private:
  struct TAlternative
  {
    int32_t node;
    int32_t position;
    int32_t captures;
  };
  void ReportCaptures() const;
  // Marks the state explored; false when it already was.
  bool Visit(int node, int position);

  TPatternNode const* m_program;
  int m_nodeCount;
  T const* m_text;
  TCaptureCallback m_callback;
  void* m_user;
  bool m_caseSensitive;

  std::vector<TCapture> m_captures;
  std::vector<TAlternative> m_alternatives;
  // One bit per (position - start, node), position-major, grown as far as the attempt reaches.
  std::vector<uint64_t> m_memo;
  bool m_remembering = false;
  int m_start = 0;
};

extern template class TRVars<char>;
extern template class TRVars<char16_t>;

#pragma GCC visibility pop
