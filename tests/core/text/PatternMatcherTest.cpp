/*
 * Checks what a compiled pattern matches at one given position: the result is the matched length,
 * 0 for an empty match and -1 for none. Patterns without captures are matched breadth-first and
 * give the longest match, while patterns with captures go through a backtracking search that takes
 * the first match it finds and reports the captures. The tables put both through the same kinds of
 * text, since their answers can differ. Later tests use long texts, large programs and ambiguous
 * repetitions to show that both finish, and the last one covers unusable patterns and arguments.
 */
#include "core/text/PatternMatcher.h"

#include "core/text/PatternTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PatternTest;

template<class T> class PatternMatcherTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(PatternMatcherTest, Widths);

TYPED_TEST(PatternMatcherTest, MatchesAtOnePosition)
{
  using T = TypeParam;
  // The position is not treated as the start of the text: "^b" at 1 in "ab" fails because the
  // character before it is no newline, and "/bfoo" at 1 in "afoo" fails because of the "a". "."
  // stops at a newline, whereas "[^a]" accepts it. The two matchers differ on purpose in some
  // rows: "ab|a" takes 2 characters where "{ab}|{a}" takes 1, and at the end of "a!" a bare "/b"
  // matches but "{/b}" does not.
  struct
  {
    char const* pattern;
    char const* text;
    int position;
    bool caseSensitive;
    int expected;
  } const cases[] = {
      // Breadth-first: the longest match.
      {"ab|a", "abc", 0, true, 2},
      {"a*", "bbb", 0, true, 0},
      {"a*", "aab", 0, true, 2},
      {"a+", "bbb", 0, true, -1},
      {"(ab)*", "ababa", 0, true, 4},
      {"[a-c]+", "abcd", 0, true, 3},
      {"[^a]", "\n", 0, true, 1},
      {".", "\n", 0, true, -1},
      {".*", "ab\ncd", 0, true, 2},
      {"x$", "abx", 2, true, 1},
      {"x$", "x\ny", 0, true, 1},
      {"x$", "xy", 0, true, -1},
      {"^", "", 0, true, 0},
      {"^b", "a\nb", 2, true, 1},
      {"^b", "ab", 1, true, -1},
      {"/bfoo", "foo", 0, true, 3},
      {"/bfoo", "afoo", 1, true, -1},
      {"a/b", "a!", 0, true, 1},
      {"/b", "a!", 2, true, 0},
      {"/d+", "123x", 0, true, 3},
      {"/D", "1", 0, true, -1},
      {"/s/S", "\tx", 0, true, 2},
      {"/S", "\n", 0, true, -1},
      {"/w+", "ab_1 c", 0, true, 4},
      {"/l+/L", "ab1", 0, true, 3},
      {"/v+/V", "a_b.", 0, true, 4},
      {"ABC", "abc", 0, false, 3},
      {"ABC", "AbC", 0, false, 3},
      {"abc", "ABC", 0, true, -1},
      {"[A-C]+", "aBc", 0, false, 3},
      {"/W", "A", 0, false, -1},
      {"/W", "!", 0, false, 1},
      {"a?b", "b", 0, true, 1},
      {"a?b", "ab", 0, true, 2},
      // The tilde ends every path in this matcher.
      {"~a", "a", 0, true, -1},
      // Backtracking (patterns with captures): the first match in search order.
      {"{ab}|{a}", "abc", 0, true, 1},
      {"{a}|b", "b", 0, true, 1},
      {"{/b}", "a!", 2, true, -1},
      {"{/b}", "ab", 2, true, 0},
      {"{x$}", "x\n", 0, true, 1},
      {"{ABC}", "aBc", 0, false, 3},
      {"{~a}", "a", 0, true, 1},
      {"{[^a]}", "\n", 0, true, 1},
      {"{.}", "\n", 0, true, -1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.pattern << " at " << c.position << " of " << c.text);
    EXPECT_EQ(FindAtOf<T>(c.pattern, c.text, c.position, c.caseSensitive), c.expected);
  }
}

TYPED_TEST(PatternMatcherTest, ReportsCapturesInTheOrderTheyClose)
{
  using T = TypeParam;
  // A report holds the capture number and the first and last position, both included. Inner
  // captures close first, so "{a{b}c}" reports number 1 at 1..1 before number 0 at 0..2. A
  // repeated capture is reported once per round. Empty captures and those on a path not taken,
  // such as "{y}" in "xz", are not reported.
  struct
  {
    char const* pattern;
    char const* text;
    int expected;
    std::vector<TReported> reported;
  } const cases[] = {
      {"{ab}|{a}", "abc", 1, {{1, 0, 0}}},
      {"{a{b}c}", "abc", 3, {{1, 1, 1}, {0, 0, 2}}},
      {"{a}*", "aaa", 3, {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}},
      {"{a*}", "b", 0, {}},
      {"{a}|b", "b", 1, {}},
      {"x{y}?z", "xz", 2, {}},
      {"x{y}?z", "xyz", 3, {{0, 1, 1}}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    std::vector<TReported> reported;
    EXPECT_EQ(FindAtOf<T>(c.pattern, c.text, 0, true, &reported), c.expected);
    EXPECT_EQ(reported, c.reported);
  }
}

TYPED_TEST(PatternMatcherTest, HostileRepetitionsEndWithTheRightAnswer)
{
  using T = TypeParam;
  // Thirty letters can be split among nested repetitions in so many ways that trying them one by
  // one would not end in practical time.
  std::string const as(30, 'a');
  // Exponential for a plain backtracker: both matchers answer at once.
  EXPECT_EQ(FindAtOf<T>("(a*)*b", as.c_str()), -1);
  EXPECT_EQ(FindAtOf<T>("{a*}*b", as.c_str()), -1);
  EXPECT_EQ(FindAtOf<T>("{(a|aa)*}b", as.c_str()), -1);
  std::vector<TReported> reported;
  EXPECT_EQ(FindAtOf<T>("{a*}*b", (as + "b").c_str(), 0, true, &reported), 31);
  // Guards the call to front(), which needs at least one element.
  ASSERT_FALSE(reported.empty());
  // The first round takes all thirty letters, 0 to 29, and leaves the "b" for the rest of the
  // pattern; with it the match is 31 long.
  EXPECT_EQ(reported.front(), (TReported{0, 0, 29}));

  // A repetition of something that can match nothing would loop for ever; it ends, and the empty
  // captures of the extra rounds are not reported.
  reported.clear();
  EXPECT_EQ(FindAtOf<T>("{a*}*", "aaa", 0, true, &reported), 3);
  EXPECT_EQ(reported, (std::vector<TReported>{{0, 0, 2}}));
  // The optional letter can match nothing here, so the loop must end by itself before the missing
  // "x" makes the match fail.
  EXPECT_EQ(FindAtOf<T>("{(a?)*}x", "b"), -1);
}

TYPED_TEST(PatternMatcherTest, VeryLongRepetitionsDoNotExhaustTheStack)
{
  using T = TypeParam;
  std::basic_string<T> const text(500000, T('a'));
  std::vector<TReported> reported;
  // The braces select the backtracking matcher, which must cope with one round and one report per
  // letter; "(a|b)*" below puts the breadth-first matcher through the same text.
  TStringPattern<T> const captures(Text<T>("{a}*").c_str(), true);
  EXPECT_EQ(captures.FindAt(text.c_str(), 0, &Record<T>, &reported), 500000);
  EXPECT_EQ(reported.size(), 500000u);
  TStringPattern<T> const plain(Text<T>("(a|b)*").c_str(), true);
  EXPECT_EQ(plain.FindAt(text.c_str(), 0, nullptr, nullptr), 500000);
}

TYPED_TEST(PatternMatcherTest, BacktrackingGivesUpWhenItCannotRememberAndRunsOutOfSteps)
{
  using T = TypeParam;
  // Too long a text for the table of explored states, and exponentially many ways to fail: the
  // attempt stops after its step budget and reports no match.
  std::basic_string<T> const text(2000000, T('a'));
  TStringPattern<T> const p(Text<T>("{(a*)*}bcdefghijklmnopqrstuvwxyzbcdefghijklmnopqrstuvwxyz").c_str(),
                            true);
  TStringPatternData<T> const* d = p.GetSD();
  ASSERT_TRUE(d && d->m_valid);
  // Makes sure the case is big enough: 2^26 is 67108864, so 2000001 positions need at least 34
  // nodes, and the fifty trailing letters alone provide more. If the pattern or text were
  // shortened, the test would stop here instead of passing without reaching the budget.
  ASSERT_GT(static_cast<long long>(text.size() + 1) * d->m_nodeCount, 1LL << 26);
  TRVars<T> vars(d->m_program, d->m_nodeCount, text.c_str(), nullptr, nullptr, true);
  // Starts at the header's next1, the first real node. The text holds no "b", so no match exists.
  EXPECT_EQ(vars.rmatch(0, d->m_program[0].next1), -1);
}

TYPED_TEST(PatternMatcherTest, ProgramsLargerThanTheStackListsStillMatch)
{
  using T = TypeParam;
  // Every alternative is live at once: the state lists hold as many entries as the program has nodes.
  std::basic_string<T> pattern;
  // All 1500 branches begin with "a.", so each stays alive until the third character. That one
  // runs from "b" to "u" ('b' + 19), which is why "axu" matches and "axz" does not.
  for (int i = 0; i < 1500; ++i)
  {
    if (i)
      pattern += T('|');
    pattern += Text<T>("a.");
    pattern += T('b' + i % 20);
  }
  TStringPattern<T> const p(pattern.c_str(), true);
  ASSERT_TRUE(p.GetSD()->m_valid);
  EXPECT_EQ(p.FindAt(Text<T>("axu").c_str(), 0, nullptr, nullptr), 3);
  EXPECT_EQ(p.FindAt(Text<T>("axz").c_str(), 0, nullptr, nullptr), -1);
}

TEST(PatternMatcherWidthTest, EightBitUnitsCompareAsSignedBytes)
{
  // "/X" is any unit from 0x80 up; a range of high bytes follows the signed order.
  EXPECT_EQ(FindAtOf<char>("/X+", "\xC3\xA9x"), 2);
  // As signed bytes the range is -128 to -65. 0xA9 is -87 and lies inside; 0xC3 is -61 and lies
  // outside.
  EXPECT_EQ(FindAtOf<char>("[/x80-/xBF]", "\xA9"), 1);
  EXPECT_EQ(FindAtOf<char>("[/x80-/xBF]", "\xC3"), -1);
  EXPECT_EQ(FindAtOf<char>("/xE9", "\xE9"), 1);
  // 0x7F is the last unit below the limit; the 16-bit 0xE9 that follows lies above it.
  EXPECT_EQ(FindAtOf<char16_t>("/X", "\x7F"), -1);
  std::u16string const e(1, u'\u00E9');
  TStringPattern<char16_t> const high(u"/X", true);
  EXPECT_EQ(high.FindAt(e.c_str(), 0, nullptr, nullptr), 1);
}

TYPED_TEST(PatternMatcherTest, InvalidPatternsAndBadPositionsFindNothing)
{
  using T = TypeParam;
  // Never parsed, so there is no program to run; the answer is -1, the same as for a refused
  // pattern, a null text or a negative position.
  TStringPattern<T> none;
  EXPECT_EQ(none.FindAt(Text<T>("a").c_str(), 0, nullptr, nullptr), -1);
  TStringPattern<T> invalid(Text<T>("a**").c_str(), true);
  EXPECT_EQ(invalid.FindAt(Text<T>("a").c_str(), 0, nullptr, nullptr), -1);
  TStringPattern<T> valid(Text<T>("a").c_str(), true);
  EXPECT_EQ(valid.FindAt(nullptr, 0, nullptr, nullptr), -1);
  EXPECT_EQ(valid.FindAt(Text<T>("a").c_str(), -1, nullptr, nullptr), -1);
}
