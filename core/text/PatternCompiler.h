// The compiler of the pattern templates: turns a pattern text into the node program that the matchers
// run, and the table of class escapes ("/w", "/d", ...) that compiler and matchers share. A compiler
// state serves one compilation on one thread; nesting is bounded so that no pattern exhausts the stack.
#pragma once

#include "core/text/TStringPattern.h"

#include <cstdint>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// A class test looks at text[position]: 0 the unit matches and is consumed, 1 the position matches
// without consuming, 2 no match.
template<class T> using TPatternClassTest = int (*)(T const* text, int position);

template<class T> struct TFunctionSelector
{
  struct TEntry
  {
    T m_letter; // 0 ends the table
    TPatternClassTest<T> m_test;
  };
  // Indexed by the value of a class node.
  static TEntry const s_functions[];
};

// Index of the word-boundary class "/b", which the matchers treat specially at the end of the text.
constexpr int kPatternClassWordBoundary = 6;

// Nested groups, captures and tilde prefixes beyond this depth make a pattern invalid.
constexpr int kPatternMaxNesting = 200;
// The capture stack holds 31 open captures; capture numbers are signed bytes.
constexpr int kPatternMaxOpenCaptures = 31;
constexpr int kPatternMaxCaptures = 127;

// The 17 meta characters in their default order.
template<class T> CORE_EXPORT T const* GetDefaultPatternMetaChars();

// The compiler state. Syntax errors and allocation failures end the compilation through an internal
// exception that Compile turns into false.
template<class T> class TVars
{
public:
  TVars(T const* text, bool caseSensitive, T const* metaChars);
  ~TVars();
  TVars(TVars const&) = delete;
  TVars& operator=(TVars const&) = delete;

  // Builds the whole program: start node, expression, accept node.
  bool Compile();
  // The program after a successful Compile; the caller frees it with std::free.
  TPatternNode* ReleaseProgram(int* nodeCount);

  int ParseRegularExpression();
  int ParseTerm();
  int ParseFactor();
  // The value of the escape whose letter the cursor is on, advancing the cursor past it.
  T ParseSpecialChar(T const*& cursor);

private:
  struct TSyntaxError
  {
  };
  [[noreturn]] void Fail() { throw TSyntaxError(); }
  bool IsMeta(T c, EIndexSpecialChar index) const
  {
    T const m = m_metaChars[index];
    return c != 0 && m != T(kPatternMetaCharOff) && c == m;
  }
  bool EndsTerm(T c) const;
  T Fold(T c) const;
  int NewNode();
  void SetNode(int index, int32_t value, int32_t kind, int32_t next1, int32_t next2);
  // Every successor of node that led to from now leads to to.
  void Redirect(int node, int from, int to);
  int ParseSet();
  void Enter();
  void Leave() { --m_depth; }

  T const* m_cursor;
  int32_t m_nodeCount = 0;
  int32_t m_capacity = 0;
  TPatternNode* m_nodes = nullptr;
  signed char m_captureStack[kPatternMaxOpenCaptures] = {};
  int32_t m_captureDepth = 0;
  signed char m_nextCapture = 0;
  bool m_caseSensitive;
  T const* m_metaChars;
  int m_depth = 0;
};

extern template struct TFunctionSelector<char>;
extern template struct TFunctionSelector<char16_t>;
extern template class TVars<char>;
extern template class TVars<char16_t>;

#pragma GCC visibility pop
