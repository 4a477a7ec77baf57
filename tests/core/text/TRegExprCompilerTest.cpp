#include "core/text/TRegExpr.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
template<class T> std::basic_string<T> W(std::string const& bytes)
{
  std::basic_string<T> out;
  for (char c : bytes)
    out.push_back(static_cast<T>(static_cast<unsigned char>(c)));
  return out;
}

using Program = std::vector<std::pair<int, int>>;

template<class T> Program ProgramOf(TRegExpr<T> const& e)
{
  Program out;
  for (int i = 0; i < e.GetProgramLength(); ++i)
    out.emplace_back(e.GetInstruction(i)->m_type, e.GetInstruction(i)->m_operand);
  return out;
}

template<class T> int ParseError(std::string const& pattern, ERegex2Mode mode = kRegex2Full)
{
  TRegExpr<T> e(mode);
  return e.Parse(W<T>(pattern).c_str(), true);
}
} // namespace

TEST(TRegExprCompiler, ChannelLetterPatternCompilesToTheDocumentedProgram)
{
  TRegExpr<char16_t> wide;
  ASSERT_EQ(kParseOk, wide.Parse(u"[/./-/_]{.}$", true));
  Program const expected = {
      {kSplit, 2},        {kNextStart, 0}, {kSetRanges, 9}, {kNop, '.'},     {kNop, '.'},      {kNop, '-'},
      {kNop, '-'},        {kNop, '_'},     {kNop, '_'},     {kGroupSave, 0}, {kGroupBegin, 0}, {kSplit, 14},
      {kGroupRestore, 0}, {kFail, 0},      {kAnyChar, 0},   {kGroupEnd, 0},  {kChar, 0},       {kMatch, 0}};
  EXPECT_EQ(expected, ProgramOf(wide));
  EXPECT_EQ(1, wide.GetGroupCount());

  // The 8-bit set is one instruction and a 256-bit field of four words; the rest moves down by two.
  TRegExpr<char> narrow;
  ASSERT_EQ(kParseOk, narrow.Parse("[/./-/_]{.}$", true));
  Program const program = ProgramOf(narrow);
  ASSERT_EQ(16u, program.size());
  EXPECT_EQ(std::make_pair(int(kSetBits), 0), program[2]);
  unsigned char const* field = reinterpret_cast<unsigned char const*>(narrow.GetInstruction(3));
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(n == '.' || n == '-' || n == '_', (field[n / 8] >> (n % 8)) & 1) << n;
  EXPECT_EQ(std::make_pair(int(kGroupSave), 0), program[7]);
  EXPECT_EQ(std::make_pair(int(kSplit), 12), program[9]);
  EXPECT_EQ(std::make_pair(int(kChar), 0), program[14]);
}

TEST(TRegExprCompiler, ProgramShapes)
{
  struct
  {
    char const* pattern;
    Program program;
  } const cases[] = {
      {"", {{kSplit, 2}, {kNextStart, 0}, {kMatch, 0}}},
      {"^", {{kSplit, 2}, {kNoMatch, 0}, {kMatch, 0}}},
      // "+": the atom, then the greedy loop around a second copy; slot 0 guards against empty iterations.
      {"a+",
       {{kSplit, 2},
        {kNextStart, 0},
        {kChar, 'a'},
        {kPushSlot, 0},
        {kStorePosition, 0},
        {kPushPosition, 0},
        {kSplit, 10},
        {kPopPosition, 0},
        {kPopSlot, 0},
        {kJump, 14},
        {kChar, 'a'},
        {kFailIfNoProgress, 0},
        {kStorePosition, 0},
        {kJump, 3},
        {kMatch, 0}}},
      // Lazy: leave first; the body is taken on backtracking, from the position saved before the split.
      {"a*?",
       {{kSplit, 2},
        {kNextStart, 0},
        {kPushPosition, 0},
        {kSplit, 7},
        {kPopPosition, 0},
        {kChar, 'a'},
        {kJump, 2},
        {kMatch, 0}}},
      {"a??",
       {{kSplit, 2},
        {kNextStart, 0},
        {kPushPosition, 0},
        {kSplit, 6},
        {kPopPosition, 0},
        {kChar, 'a'},
        {kMatch, 0}}},
      {"(a)", {{kSplit, 2}, {kNextStart, 0}, {kSplit, 4}, {kFail, 0}, {kChar, 'a'}, {kMatch, 0}}},
      {"a|b|c",
       {{kSplit, 2},
        {kNextStart, 0},
        {kPushPosition, 0},
        {kSplit, 6},
        {kPopPosition, 0},
        {kJump, 8},
        {kChar, 'a'},
        {kJump, 15},
        {kPushPosition, 0},
        {kSplit, 12},
        {kPopPosition, 0},
        {kJump, 14},
        {kChar, 'b'},
        {kJump, 15},
        {kChar, 'c'},
        {kMatch, 0}}},
      {"!a",
       {{kSplit, 2},
        {kNextStart, 0},
        {kStorePosition, 0},
        {kStoreDepth, 1},
        {kSplit, 8},
        {kLoadPosition, 0},
        {kLoadDepth, 1},
        {kJump, 12},
        {kChar, 'a'},
        {kLoadPosition, 0},
        {kLoadDepth, 1},
        {kFail, 0},
        {kMatch, 0}}},
      // A stray closing character ends the pattern.
      {"ab)cd", {{kSplit, 2}, {kNextStart, 0}, {kChar, 'a'}, {kChar, 'b'}, {kMatch, 0}}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    TRegExpr<char> e;
    ASSERT_EQ(kParseOk, e.Parse(c.pattern, true));
    EXPECT_EQ(c.program, ProgramOf(e));
  }
}

TEST(TRegExprCompiler, RepeatedCaptureSharesItsNumberInBothCopies)
{
  TRegExpr<char> e;
  ASSERT_EQ(kParseOk, e.Parse("{a}+", true));
  EXPECT_EQ(1, e.GetGroupCount());
  int groupInstructions = 0;
  for (auto const& [type, operand] : ProgramOf(e))
    if (type >= kGroupBegin && type <= kGroupRestore)
    {
      EXPECT_EQ(0, operand);
      ++groupInstructions;
    }
  EXPECT_EQ(8, groupInstructions);
}

TEST(TRegExprCompiler, CaseBlindPatternIsLoweredExceptAfterTheEscape)
{
  TRegExpr<char> e;
  ASSERT_EQ(kParseOk, e.Parse("AB/D", false));
  Program const program = ProgramOf(e);
  ASSERT_EQ(6u, program.size());
  EXPECT_EQ(std::make_pair(int(kChar), int('a')), program[2]);
  EXPECT_EQ(std::make_pair(int(kChar), int('b')), program[3]);
  EXPECT_EQ(std::make_pair(int(kNotDigit), 0), program[4]);
}

TEST(TRegExprCompiler, HighBytesAreSetMembersByTheirUnsignedValue)
{
  TRegExpr<char> e;
  ASSERT_EQ(kParseOk, e.Parse("[\xE9-\xEB\x80]", true));
  unsigned char const* field = reinterpret_cast<unsigned char const*>(e.GetInstruction(3));
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(n == 0x80 || (n >= 0xE9 && n <= 0xEB), (field[n / 8] >> (n % 8)) & 1) << n;
}

TEST(TRegExprCompiler, ParseErrors)
{
  struct
  {
    char const* pattern;
    ERegex2Mode mode;
    int error;
  } const cases[] = {
      {"{a", kRegex2Full, kParseMissingBrace},
      {"{a)", kRegex2Full, kParseMissingBrace},
      {"(a", kRegex2Full, kParseMissingParen},
      {"(a}", kRegex2Full, kParseMissingParen},
      {"[a", kRegex2Full, kParseMissingBracket},
      {"[a-", kRegex2Full, kParseMissingBracket},
      {"[a-]", kRegex2Full, kParseMissingBracket},
      {"[/", kRegex2Full, kParseMissingBracket},
      {"[]", kRegex2Full, kParseEmptySet},
      {"[^]", kRegex2Full, kParseEmptySet},
      {"/1", kRegex2Full, kParseUnknownGroup},
      {"{a}/2", kRegex2Full, kParseUnknownGroup},
      {"{a/1}", kRegex2Full, kParseOk}, // a group that is still open counts
      {"/1", kRegex2Basic, kParseOk},   // the digit 1
      {"[z-a]", kRegex2Full, kParseReversedRange},
      {"(a*)*", kRegex2Full, kParseEmptyRepeat},
      {"{}*", kRegex2Full, kParseEmptyRepeat},
      {"{}?", kRegex2Full, kParseOk},
      {"()+", kRegex2Full, kParseEmptyRepeat},
      {"(a+?)*", kRegex2Full, kParseEmptyRepeat},
      {"(a|)*", kRegex2Full, kParseEmptyRepeat},
      {"(a|b)*", kRegex2Full, kParseOk},
      {"a**", kRegex2Full, kParseOk},
      {"*a", kRegex2Full, kParseOk},
      {"[a-c-]", kRegex2Full, kParseOk},
      {"/u+", kRegex2Full, kParseOk},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    ForBothWidths(
        [&](auto unit)
        {
          using T = decltype(unit);
          TRegExpr<T> e(c.mode);
          EXPECT_EQ(c.error, e.Parse(W<T>(c.pattern).c_str(), true));
          EXPECT_EQ(c.error, e.GetLastParseError());
        });
  }
}

TEST(TRegExprCompiler, NullPatternLeavesTheExpressionAsItWas)
{
  TRegExpr<char> e;
  ASSERT_EQ(kParseOk, e.Parse("a", true));
  Program const before = ProgramOf(e);
  EXPECT_EQ(kParseNoPattern, e.Parse(nullptr, true));
  EXPECT_EQ(kParseOk, e.GetLastParseError());
  EXPECT_EQ(before, ProgramOf(e));

  e.Reset();
  EXPECT_EQ(0, e.GetProgramLength());
  EXPECT_EQ(0, e.GetGroupCount());
  int position = 0;
  EXPECT_EQ(TString<char>(), e.FindFirst("a", &position));
  EXPECT_EQ(-1, position);
}

// Patterns from users: deep nesting, nested quantifiers whose compilation doubles at every level and
// huge inputs end in an error instead of a stack overflow or an endless compilation.
TEST(TRegExprCompiler, HostilePatternsFailCleanly)
{
  auto nested = [](int depth, std::string const& open, std::string const& inner, std::string const& close)
  {
    std::string s;
    for (int i = 0; i < depth; ++i)
      s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
      s += close;
    return s;
  };
  std::string const cases[] = {
      nested(100000, "(", "a", ")"),  nested(100000, "{", "a", "}"), nested(100000, "!", "a", ""),
      nested(100000, "(", "a", ")+"), nested(40, "(", "a", ")?"),    nested(40, "(", "a", ")+"),
      nested(40, "(", "a|b", ")?"),
  };
  for (std::string const& pattern : cases)
  {
    SCOPED_TRACE(pattern.substr(0, 12) + "..." + pattern.substr(pattern.size() - 4));
    ForBothWidths(
        [&](auto unit)
        {
          using T = decltype(unit);
          EXPECT_EQ(kParseTooComplex, ParseError<T>(pattern));
        });
  }

  // Long flat patterns and moderate nesting are ordinary patterns.
  EXPECT_EQ(kParseOk, ParseError<char>(std::string(100000, 'a')));
  EXPECT_EQ(kParseOk, ParseError<char16_t>(nested(50, "(", "a", ")")));
  EXPECT_EQ(kParseOk, ParseError<char>(nested(8, "(", "a", ")?")));
}
