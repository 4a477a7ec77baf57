/*
 * Runs TRegex through compiling, searching, tokenizing, replacing and splitting, in its char form
 * and in its char16_t form. Results come back as TString or TVector values, which the helpers turn
 * into standard strings and lists so that a whole result is compared at once. A text length of -1
 * stands for the whole text throughout, and a position of -1 reports no match. The tests build
 * their own expressions; the last one also releases the character tables that expressions share.
 */
#include "core/text/TRegex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
std::string S(TString<char> const& s)
{
  // Copying by length instead of up to a terminator means a zero unit inside a result shows up in
  // the comparison rather than cutting it short.
  return std::string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

std::u16string U(TString<char16_t> const& s)
{
  return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

std::vector<std::string> List(TVector<TString<char>> const& v)
{
  std::vector<std::string> out;
  for (TString<char> const& s : v)
    out.push_back(S(s));
  return out;
}

std::vector<std::u16string> List(TVector<TString<char16_t>> const& v)
{
  std::vector<std::u16string> out;
  for (TString<char16_t> const& s : v)
    out.push_back(U(s));
  return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(TRegex, CompileFailuresLeaveAnEmptyExpression)
{
  // The rows fail for different reasons: an unclosed group, the first-group option on a pattern
  // that has no group, a byte that is not valid UTF-8, and a null pattern.
  struct
  {
    char const* pattern;
    int options;
  } const cases[] = {
      {"(", 0}, {"a+", TRegex::kOptionFirstGroup}, {"\xFF", TRegex::kOptionUtf8}, {nullptr, 0}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern ? c.pattern : "null");
    TRegex e;
    EXPECT_FALSE(e.Compile(c.pattern, c.options));
    EXPECT_FALSE(e.ExistIn("a", -1));
    // Starting at 5 proves that a search on an empty expression still writes the position instead
    // of leaving the caller's old value.
    int position = 5;
    EXPECT_EQ("", S(e.FindFirst("a", -1, &position, nullptr)));
    EXPECT_EQ(-1, position);
    TString<char> text("a");
    EXPECT_EQ(0, e.ReplaceAll(text, "b"));
  }
  TRegex recompiled("(", 0);
  EXPECT_TRUE(recompiled.Compile("a", 0));
  EXPECT_TRUE(recompiled.ExistIn("xa", -1));
  // A failed compile discards the good expression held before it, so "xa" no longer matches "a"
  // afterwards.
  EXPECT_FALSE(recompiled.Compile("(", 0));
  EXPECT_FALSE(recompiled.ExistIn("xa", -1));
}

TEST(TRegex, OptionsAndExactMatches)
{
  TRegex e("ab", TRegex::kOptionIgnoreCase);
  EXPECT_EQ(0x1, e.GetCompileOptions());
  EXPECT_EQ(0, e.GetExecOptions());
  EXPECT_TRUE(e.ExistIn("xAB", -1));
  EXPECT_TRUE(e.MatchExactly("aB", -1));
  // The expression matches "aB" here, but the "c" left over makes the match inexact.
  EXPECT_FALSE(e.MatchExactly("aBc", -1));
  EXPECT_TRUE(e.MatchExactly("aBc", 2)); // the length limits the text
  EXPECT_FALSE(e.ExistIn(static_cast<char const*>(nullptr), -1));

  // With option 1 every operation reports group 1.
  TRegex first("a(b+)c", TRegex::kOptionFirstGroup);
  int position = 0;
  EXPECT_EQ("bb", S(first.FindFirst("xabbc", -1, &position, nullptr)));
  EXPECT_EQ(2, position);
  TRegex whole("(a+)b?", TRegex::kOptionFirstGroup);
  // Exactness is judged on group 1, not on the whole match. In "aab" the expression covers all
  // three characters while the group covers only "aa", so the second check fails.
  EXPECT_TRUE(whole.MatchExactly("aa", -1));
  EXPECT_FALSE(whole.MatchExactly("aab", -1));
  // Compiling from char16_t adds an option on its own: 0 is passed in and 0x800 is read back.
  EXPECT_EQ(0x800, TRegex(u"a", 0).GetCompileOptions());
}

TEST(TRegex, FindFirstFillsTheGroupsThatTookPart)
{
  TRegex e("(a)(b)?", 0);
  ASSERT_EQ(2, e.GetCaptureCount());
  TVector<TString<char>> groups;
  // Three entries for two groups show both effects at once: "z" is dropped by the resize, and "y"
  // survives because the optional group did not match.
  for (char const* s : {"x", "y", "z"})
    groups.Append(TString<char>(s));
  int position = 0;
  EXPECT_EQ("a", S(e.FindFirst("ca", -1, &position, &groups)));
  EXPECT_EQ(1, position);
  // Resized to the group count; a group that took no part keeps its entry.
  EXPECT_EQ((Strings{"a", "y"}), List(groups));
}

TEST(TRegex, FindNth)
{
  TRegex e("\\d+", 0);
  struct
  {
    // Counts from 0, and -1 asks for the last match. The matches start at 1, 3 and 6, so index 3
    // is past the end and gives an empty text at -1.
    int n;
    char const* match;
    int position;
  } const cases[] = {{0, "1", 1}, {2, "333", 6}, {-1, "333", 6}, {3, "", -1}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.n);
    int position = 0;
    EXPECT_EQ(c.match, S(e.FindNth(c.n, "a1b22c333", -1, &position)));
    EXPECT_EQ(c.position, position);
  }
}

TEST(TRegex, TokenizeReplaceAndSplit)
{
  TRegex digits("\\d+", 0);
  TVector<TString<char>> tokens;
  tokens.Append(TString<char>("kept"));
  // Tokenize appends and returns the size of the whole list: one old entry plus three matches make
  // 4.
  EXPECT_EQ(4, digits.Tokenize("a1b22c333", -1, tokens));
  EXPECT_EQ((Strings{"kept", "1", "22", "333"}), List(tokens));

  TString<char> text("a1b22c");
  EXPECT_EQ(2, digits.ReplaceAll(text, "<#>"));
  EXPECT_EQ("a<#>b<#>c", S(text));
  EXPECT_EQ(0, digits.ReplaceAll(text, "x"));
  EXPECT_EQ("a<#>b<#>c", S(text));
  TString<char> removed("1a2");
  // A null replacement deletes the matches, and they are still counted.
  EXPECT_EQ(2, digits.ReplaceAll(removed, nullptr));
  EXPECT_EQ("a", S(removed));

  TRegex comma(",", 0);
  // Trimming turns " b" into "b", while keepEmpty decides whether the gap between two adjacent
  // commas, or outside a leading or trailing one, becomes a part. A text without a separator comes
  // back whole as a single part.
  struct
  {
    char const* text;
    bool trim;
    bool keepEmpty;
    Strings parts;
  } const cases[] = {
      {"a, b,,c", true, false, {"a", "b", "c"}},   {"a, b,,c", true, true, {"a", "b", "", "c"}},
      {"a, b,,c", false, false, {"a", " b", "c"}}, {",a,", false, true, {"", "a", ""}},
      {"no match", false, false, {"no match"}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.text);
    TVector<TString<char>> parts;
    EXPECT_EQ(static_cast<int>(c.parts.size()), comma.Split(c.text, -1, parts, c.trim, c.keepEmpty));
    EXPECT_EQ(c.parts, List(parts));
  }
}

// An expression that matches the empty text finds each empty match once and steps on: one byte, or one
// code point in UTF-8 mode.
TEST(TRegex, EmptyMatchesMoveTheSearchOn)
{
  TRegex bytes("x*", 0);
  TString<char> text("abc");
  // The four matches lie before each letter and at the end of the text.
  EXPECT_EQ(4, bytes.ReplaceAll(text, "-"));
  EXPECT_EQ("-a-b-c-", S(text));
  TVector<TString<char>> tokens;
  // After "xx" ends at 3, the empty match at that same place still counts, followed by the one at
  // the end, 4.
  EXPECT_EQ(4, bytes.Tokenize("axxb", -1, tokens));
  EXPECT_EQ((Strings{"", "xx", "", ""}), List(tokens));
  int position = 0;
  EXPECT_EQ("", S(bytes.FindNth(-1, "abc", -1, &position)));
  EXPECT_EQ(3, position);

  TRegex utf8("x*", TRegex::kOptionUtf8);
  // The literal is split because a hex escape takes in every hex digit that follows, and "a" is
  // one.
  TString<char> accented("\xC3\xA9"
                         "a");
  EXPECT_EQ(3, utf8.ReplaceAll(accented, "-"));
  EXPECT_EQ("-\xC3\xA9-a-", S(accented));

  // The lookahead consumes nothing, so each replacement is a pure insertion. The surrogate pair
  // between the two hits must come through unbroken.
  TRegex wide(u"(?=b)", 0);
  TString<char16_t> w(u"\u00e9b\U0001F600b");
  EXPECT_EQ(2, wide.ReplaceAll(w, u"|"));
  EXPECT_EQ(u"\u00e9|b\U0001F600|b", U(w));
}

TEST(TRegex, Utf16FormsCountPositionsInUnits)
{
  TRegex e;
  ASSERT_TRUE(e.Compile(u"(\\w)b", TRegex::kOptionIgnoreCase));
  int position = 0;
  TVector<TString<char16_t>> groups;
  groups.Append(TString<char16_t>(u"old"));
  EXPECT_EQ(u"aB", U(e.FindFirst(u"\u00e9\U0001F600aB", -1, &position, &groups)));
  // The accented letter takes one unit and the emoji two, so "aB" starts at 3.
  EXPECT_EQ(3, position);
  // Unlike the char form, which resizes the list and fills it by group index, this form appends
  // the groups behind the existing entries.
  EXPECT_EQ((std::vector<std::u16string>{u"old", u"a"}), List(groups));
  EXPECT_FALSE(e.FindFirst(u"\u00e9", -1, &position, nullptr).HasStuff());
  EXPECT_EQ(-1, position);

  TRegex sep(u"\u2013", 0);
  TVector<TString<char16_t>> parts;
  parts.Append(TString<char16_t>(u"kept"));
  // Split appends as well but returns only the number of parts added: 2, although the list then
  // holds three.
  EXPECT_EQ(2, sep.Split(u"\u00e9 \u2013 b", -1, parts, true, false));
  EXPECT_EQ((std::vector<std::u16string>{u"kept", u"\u00e9", u"b"}), List(parts));
  EXPECT_TRUE(sep.MatchExactly(u"\u2013", -1));
  EXPECT_EQ(u"\u2013", U(sep.FindNth(-1, u"a\u2013b\u2013", -1, &position)));
  EXPECT_EQ(3, position);

  TVector<TString<char16_t>> tokens;
  EXPECT_EQ(2, sep.Tokenize(u"\u2013a\u2013", -1, tokens));
  TString<char16_t> unchanged(u"abc");
  EXPECT_EQ(0, sep.ReplaceAll(unchanged, u"x"));
  EXPECT_EQ(u"abc", U(unchanged));
}

// Exponential backtracking stops at the match limit and deep group repetition at the recursion limit
// (PCRE recurses on the machine stack): no match, promptly, instead of a hang or a stack overflow.
TEST(TRegex, HostilePatternsEndWithoutAMatch)
{
  // The "!" after the run separates it from whatever follows, so none of these texts holds a match
  // and the expected result does not depend on where a limit strikes.
  struct
  {
    char const* pattern;
    std::string text;
  } const cases[] = {
      {"(a+)+b", std::string(30, 'a') + "!b"},
      {"(a*)*b", std::string(30, 'a') + "!"},
      {"^(?:(a)|b)*c", std::string(2000000, 'a') + "!c"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    TRegex e;
    ASSERT_TRUE(e.Compile(c.pattern, 0));
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(e.ExistIn(c.text.c_str(), -1));
    TVector<TString<char>> tokens;
    // Tokenize must treat a search stopped by a limit as the end of the matches, not as a reason
    // to try again.
    EXPECT_EQ(0, e.Tokenize(c.text.c_str(), -1, tokens));
    // A hang guard, not a speed bound: unbounded backtracking runs for hours.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
}

TEST(TRegex, ReleasedTablesStayWithTheExpressionsThatUseThem)
{
  TRegex before("[a-z]+\\d", TRegex::kOptionIgnoreCase);
  ReleasePcreCharacterTables();
  EXPECT_TRUE(before.ExistIn("--AB3", -1));
  TRegex after("[a-z]+\\d", TRegex::kOptionIgnoreCase);
  EXPECT_TRUE(after.ExistIn("--AB3", -1));
  ReleasePcreCharacterTables();
  // Compiling again after a second release must work, and replacing this expression must not
  // disturb the other one, which was compiled between the two releases.
  EXPECT_TRUE(before.Compile("x\\d", 0));
  EXPECT_TRUE(before.ExistIn("x1", -1));
  EXPECT_TRUE(after.ExistIn("ab1", -1));
}
