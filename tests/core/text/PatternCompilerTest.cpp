/*
 * Checks how pattern text is turned into a node program, and which texts are refused. Small
 * helpers compile a pattern and either report success or copy out the nodes, which the tests
 * compare with exact programs or node counts. Typed tests run for each character type in Widths;
 * the plain tests cover escapes that differ between 8-bit and UTF-16 patterns. The remaining cases
 * press on limits: buffer growth, nesting depth, captures and very long flat patterns. Some also
 * run the compiled pattern through FindAt, to show that the program is usable and not merely
 * accepted.
 */
#include "core/text/PatternCompiler.h"

#include "core/text/PatternTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PatternTest;

namespace
{
// A plain copy of a program node, so that whole programs can be compared with == and kept after
// the pattern object is gone.
struct TNode
{
  int value;
  int kind;
  int next1;
  int next2;
  bool operator==(TNode const& o) const
  {
    return value == o.value && kind == o.kind && next1 == o.next1 && next2 == o.next2;
  }
};

// Lets GoogleTest print the nodes when two programs differ.
std::ostream& operator<<(std::ostream& os, TNode const& n)
{
  return os << "{" << n.value << "," << n.kind << "," << n.next1 << "," << n.next2 << "}";
}

template<class T> std::vector<TNode> ProgramOf(char const* pattern, bool caseSensitive = true)
{
  TStringPattern<T> p;
  // Must be set before Parse, because letters are folded to lower case while the program is built.
  p.SD()->m_caseSensitive = caseSensitive;
  std::vector<TNode> nodes;
  // A refused pattern yields an empty list, which matches none of the expected programs.
  if (!p.Parse(Text<T>(pattern).c_str()))
    return nodes;
  TStringPatternData<T> const* d = p.GetSD();
  for (int i = 0; i < d->m_nodeCount; ++i)
    nodes.push_back(
        TNode{d->m_program[i].value, d->m_program[i].kind, d->m_program[i].next1, d->m_program[i].next2});
  return nodes;
}

template<class T> bool Compiles(std::basic_string<T> const& pattern)
{
  TStringPattern<T> p;
  return p.Parse(pattern.c_str());
}
} // namespace

template<class T> class PatternCompilerTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(PatternCompilerTest, Widths);

TYPED_TEST(PatternCompilerTest, RejectsMalformedPatterns)
{
  using T = TypeParam;
  char const* const invalid[] = {
      "",
      "a|",
      "|a",
      "(|a)",
      "()",
      "{}",
      "*a",
      "+a",
      "a**",
      "a*+",
      "a]",
      "[-a]",
      "[^-a]",
      "[a-]",
      "[abc",
      "(a",
      "{a",
      "{a)",
      "a|*",
      "[a\nb]",
      "a{b",
      // An escape character with nothing after it, alone, at the end and inside a set.
      "/",
      "ab/",
      "[a/",
      "[a-/",
  };
  for (char const* pattern : invalid)
  {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(Compiles(Text<T>(pattern)));
  }
  // Near neighbours of the refused patterns. A stray ")" or "}" is tolerated while a stray "]" is
  // not, "[]" and "[^]" are complete sets, "a*?" is allowed where "a**" is not, and "[/]]" holds
  // an escaped bracket.
  char const* const valid[] = {"a",     "a)b",   "a}b", "a*?",   "a?",    "(a)*",   "{a}+", "[]",
                               "[^]",   "[a-c]", "//",  "/.",    "~a",    "~a**",   "^$",   "/b/w+",
                               "a|b|c", "[/]]",  "-^?", "(a|b)", "{a|b}", "[a-c-e]"};
  for (char const* pattern : valid)
  {
    SCOPED_TRACE(pattern);
    EXPECT_TRUE(Compiles(Text<T>(pattern)));
  }
}

TYPED_TEST(PatternCompilerTest, BuildsTheDocumentedNodeShapes)
{
  using T = TypeParam;
  struct
  {
    char const* pattern;
    // Node 0 is a header: next1 is the first node to run, next2 the node count, and the value is
    // 100 with captures and 101 without. Kind 3 is a literal and kind 1 a split or join with two
    // successors. A set (kind 5) is followed by its ranges (50) and single characters (51), and
    // its next1 jumps over them; next2 is 1 when negated. Kinds 71 and 72 open and close the
    // capture numbered in the value.
    std::vector<TNode> program;
  } const cases[] = {
      {"ab", {{101, 1, 1, 4}, {'a', 3, 2, 0}, {'b', 3, 3, 0}, {0, 1, 0, 0}}},
      {"a*", {{101, 1, 2, 4}, {'a', 3, 2, 0}, {0, 1, 3, 1}, {0, 1, 0, 0}}},
      {"a+", {{101, 1, 1, 4}, {'a', 3, 2, 0}, {0, 1, 3, 1}, {0, 1, 0, 0}}},
      {"a?", {{101, 1, 2, 5}, {'a', 3, 3, 0}, {0, 1, 3, 1}, {0, 1, 4, 4}, {0, 1, 0, 0}}},
      // The star's predecessor is redirected to the split.
      {"xa*", {{101, 1, 1, 5}, {'x', 3, 3, 0}, {'a', 3, 3, 0}, {0, 1, 4, 2}, {0, 1, 0, 0}}},
      {"ab|cd",
       {{101, 1, 3, 8},
        {'a', 3, 2, 0},
        {'b', 3, 6, 0},
        {0, 1, 1, 4},
        {'c', 3, 5, 0},
        {'d', 3, 6, 0},
        {0, 1, 7, 7},
        {0, 1, 0, 0}}},
      // Right-nested: a|(b|c), the inner join first.
      {"a|b|c",
       {{101, 1, 2, 9},
        {'a', 3, 7, 0},
        {0, 1, 1, 4},
        {'b', 3, 6, 0},
        {0, 1, 3, 5},
        {'c', 3, 6, 0},
        {0, 1, 7, 7},
        {0, 1, 8, 8},
        {0, 1, 0, 0}}},
      {"{a}{b}",
       {{100, 1, 1, 8},
        {0, 71, 2, 0},
        {'a', 3, 3, 0},
        {0, 72, 4, 0},
        {1, 71, 5, 0},
        {'b', 3, 6, 0},
        {1, 72, 7, 0},
        {0, 1, 0, 0}}},
      {"[a-c/]]",
       {{101, 1, 1, 6}, {0, 5, 4, 0}, {'a', 50, 'c', 0}, {']', 51, 0, 0}, {0, 1, 5, 5}, {0, 1, 0, 0}}},
      {"[^x]", {{101, 1, 1, 5}, {0, 5, 3, 1}, {'x', 51, 0, 0}, {0, 1, 4, 4}, {0, 1, 0, 0}}},
      {"./d^$", {{101, 1, 1, 6}, {1, 2, 2, 2}, {2, 4, 3, 0}, {1, 6, 4, 0}, {1, 7, 5, 0}, {0, 1, 0, 0}}},
      {"~a", {{101, 1, 1, 5}, {1, 81, 2, 3}, {'a', 3, 3, 0}, {1, 82, 4, 0}, {0, 1, 0, 0}}},
      // Escapes: control letters, and class letters standing for themselves inside a set.
      {"/t/n", {{101, 1, 1, 4}, {9, 3, 2, 0}, {10, 3, 3, 0}, {0, 1, 0, 0}}},
      {"[/d]", {{101, 1, 1, 5}, {0, 5, 3, 0}, {'d', 51, 0, 0}, {0, 1, 4, 4}, {0, 1, 0, 0}}},
      // ")" that closes nothing ends the pattern.
      {"a)b", {{101, 1, 1, 3}, {'a', 3, 2, 0}, {0, 1, 0, 0}}},
  };
  // "a*" and "a+" share their body: 'a' leads to split 2, which goes on to 3 or back to 1. Only
  // the header differs, as the star starts at the split and may skip 'a', while the plus starts at
  // 'a'. Indices are compared too, so a changed order of creation fails even if the pattern
  // matches the same texts.
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(ProgramOf<T>(c.pattern), c.program);
  }
}

TYPED_TEST(PatternCompilerTest, CaseInsensitivePatternsStoreLowerCase)
{
  using T = TypeParam;
  std::vector<TNode> const set = ProgramOf<T>("[A-Z]", false);
  ASSERT_EQ(set.size(), 5u);
  // Both ends of the range are folded, not just single letters.
  EXPECT_EQ(set[2], (TNode{'a', 50, 'z', 0}));
  std::vector<TNode> const literal = ProgramOf<T>("AbC", false);
  ASSERT_EQ(literal.size(), 5u);
  EXPECT_EQ(literal[1].value, 'a');
  EXPECT_EQ(literal[2].value, 'b');
  EXPECT_EQ(literal[3].value, 'c');
  // Class letters are not folded: "/W" stays the non-word class.
  std::vector<TNode> const cls = ProgramOf<T>("/W", false);
  ASSERT_EQ(cls.size(), 3u);
  EXPECT_EQ(cls[1], (TNode{1, 4, 2, 0}));
}

TEST(PatternCompilerWidthTest, NumericEscapesExistOnlyInThe8BitForm)
{
  // Hexadecimal 41 and decimal 065 both mean 65, the letter A; the "b" after the three digits is a
  // literal of its own.
  std::vector<TNode> const hex8 = ProgramOf<char>("/x41");
  ASSERT_EQ(hex8.size(), 3u);
  EXPECT_EQ(hex8[1], (TNode{'A', 3, 2, 0}));
  std::vector<TNode> const dec8 = ProgramOf<char>("/065b");
  ASSERT_EQ(dec8.size(), 4u);
  EXPECT_EQ(dec8[1].value, 'A');
  EXPECT_EQ(dec8[2].value, 'b');
  // A byte from 0x80 up is stored as the signed byte, inside a set as well as outside.
  std::vector<TNode> const high = ProgramOf<char>("/xE9[/xE9]");
  ASSERT_EQ(high.size(), 6u);
  // 0xE9 is 233, and 233 - 256 = -23. Node 1 is the literal, node 3 the member of the set.
  EXPECT_EQ(high[1].value, -23);
  EXPECT_EQ(high[3].value, -23);

  std::vector<TNode> const hex16 = ProgramOf<char16_t>("/x41");
  // Five nodes: the header, three literals and the end.
  ASSERT_EQ(hex16.size(), 5u);
  EXPECT_EQ(hex16[1].value, 'x');
  EXPECT_EQ(hex16[2].value, '4');
  EXPECT_EQ(hex16[3].value, '1');
  EXPECT_EQ(ProgramOf<char16_t>("/1").size(), 3u);
}

TEST(PatternCompilerWidthTest, NumericEscapesCutShortByTheEndAreInvalid)
{
  // "/x" takes two characters and "/DDD" three: a pattern that ends sooner is refused, never read past.
  for (char const* pattern : {"/x", "/x4", "a/x", "/0", "/12", "[/x4]", "/xzz"})
  {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(Compiles(std::string(pattern)));
  }
  // One valid hexadecimal digit followed by another character is accepted, while "/xzz" above,
  // with no digit at all, is refused.
  EXPECT_TRUE(Compiles(std::string("/x4z")));
  EXPECT_TRUE(Compiles(std::string("/123")));
}

TEST(PatternCompilerWidthTest, TrailingEscapeReadsNothingBeyondTheText)
{
  // The pattern lives at the very end of its own allocation, so that any read past the NUL is caught by
  // the address sanitizer.
  for (char const* source : {"/", "abc/", "[a/", "[a-/", "/x", "/1"})
  {
    SCOPED_TRACE(source);
    // Counts the terminating NUL, so that it becomes the last element of the buffer.
    size_t const n = std::char_traits<char>::length(source) + 1;
    std::vector<char> exact(source, source + n);
    std::vector<char16_t> wide(exact.begin(), exact.end());
    TStringPattern<char> narrow;
    // Parses the vector's own memory; going through a std::string would bring in a buffer with
    // room to spare and hide an overrun.
    EXPECT_FALSE(narrow.Parse(exact.data()));
    TStringPattern<char16_t> utf16;
    // In UTF-16 "x" and digits stand for themselves.
    std::u16string const w(wide.data());
    EXPECT_EQ(utf16.Parse(wide.data()), w == u"/x" || w == u"/1");
  }
}

TYPED_TEST(PatternCompilerTest, GrowsTheNodeBufferForLongPatterns)
{
  using T = TypeParam;
  std::basic_string<T> pattern;
  for (int i = 0; i < 400; ++i)
    pattern += T('a' + i % 26);
  TStringPattern<T> p;
  ASSERT_TRUE(p.Parse(pattern.c_str()));
  // 400 literals, the header and the end node.
  EXPECT_EQ(p.GetSD()->m_nodeCount, 402);
  EXPECT_EQ(p.FindAt(pattern.c_str(), 0, nullptr, nullptr), 400);
}

TYPED_TEST(PatternCompilerTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
  using T = TypeParam;
  for (char open : {'(', '{', '~'})
  {
    SCOPED_TRACE(open);
    std::basic_string<T> deep(100000, T(open));
    deep += T('a');
    // The brackets are balanced, so depth and not a missing closer is the ground for refusal. The
    // tilde needs no closer. For "{" the capture limit would be exceeded as well.
    if (open != '~')
      deep += std::basic_string<T>(100000, T(open == '(' ? ')' : '}'));
    EXPECT_FALSE(Compiles(deep));
  }
  // Nesting within the limit still compiles.
  std::basic_string<T> nested(kPatternMaxNesting - 1, T('('));
  nested += T('a');
  nested += std::basic_string<T>(kPatternMaxNesting - 1, T(')'));
  EXPECT_TRUE(Compiles(nested));
}

TYPED_TEST(PatternCompilerTest, LongFlatPatternsNeedNoDeepRecursion)
{
  using T = TypeParam;
  // 100000 alternatives and a 200000-character term compile: neither nests on the stack.
  std::basic_string<T> alternatives;
  for (int i = 0; i < 100000; ++i)
  {
    if (i)
      alternatives += T('|');
    alternatives += T('a' + i % 26);
  }
  TStringPattern<T> p;
  ASSERT_TRUE(p.Parse(alternatives.c_str()));
  // "z" is the 26th alternative, so the search must get past the first branches.
  EXPECT_EQ(p.FindAt(Text<T>("z").c_str(), 0, nullptr, nullptr), 1);
  EXPECT_TRUE(Compiles(std::basic_string<T>(200000, T('b'))));
}

TYPED_TEST(PatternCompilerTest, CaptureLimitsHold)
{
  using T = TypeParam;
  // Two limits apply: captures may nest 31 deep but not 32, and a pattern may hold 127 in all but
  // not 128, even side by side.
  std::basic_string<T> open31(31, T('{'));
  open31 += T('a') + std::basic_string<T>(31, T('}'));
  EXPECT_TRUE(Compiles(open31));
  std::basic_string<T> open32(32, T('{'));
  open32 += T('a') + std::basic_string<T>(32, T('}'));
  EXPECT_FALSE(Compiles(open32));

  std::basic_string<T> many;
  for (int i = 0; i < 127; ++i)
    many += Text<T>("{a}");
  EXPECT_TRUE(Compiles(many));
  many += Text<T>("{a}");
  EXPECT_FALSE(Compiles(many));
}

TYPED_TEST(PatternCompilerTest, SwitchedOffMetaCharactersAreLiterals)
{
  using T = TypeParam;
  TStringPattern<T> p;
  // Has to come before Parse, which decides there whether a character is special.
  p.SetNoMetaChar();
  ASSERT_TRUE(p.Parse(Text<T>("(a|b)*").c_str()));
  // Six literals, the header and the end node.
  EXPECT_EQ(p.GetSD()->m_nodeCount, 8);
  EXPECT_EQ(p.FindAt(Text<T>("(a|b)*").c_str(), 0, nullptr, nullptr), 6);
  // With the special characters active this text would match.
  EXPECT_EQ(p.FindAt(Text<T>("a").c_str(), 0, nullptr, nullptr), -1);
}
