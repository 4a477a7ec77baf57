/*
 * Tests wildcard matching of whole texts, wildcard and pattern searches that report a length and a
 * position, and splitting a text into tokens. The typed tests write their cases once as ASCII, and
 * Text<T> turns them into the character type under test. The plain tests cover what depends on the
 * width, namely how case is ignored in 8-bit and in UTF-16 text.
 */
#include "core/text/Wildcards.h"

#include "core/runtime/TVector.h"
#include "core/text/PatternTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace PatternTest;

template<class T> class WildcardsTest : public ::testing::Test
{
};
TYPED_TEST_SUITE(WildcardsTest, Widths);

// The pattern has to cover the whole text. "*.*" also matches "name" and the empty text, so its
// dot is not required there, whereas "*?*?*" needs at least two characters: "ab" matches and "a"
// does not.
TYPED_TEST(WildcardsTest, MatchesWholeTextsAgainstStarsAndQuestionMarks)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* pattern;
    bool exact;
    bool ignoringCase;
  } const cases[] = {
      {"name", "*.*", true, true},
      {"", "*.*", true, true},
      {"", "*", true, true},
      {"", "", true, true},
      {"a", "", false, false},
      {"", "?", false, false},
      {"ab", "???", false, false},
      {"abc", "???", true, true},
      {"abc", "abc", true, true},
      {"abcd", "abc", false, false},
      {"abc", "a*", true, true},
      {"bac", "a*", false, false},
      {"cba", "*a", true, true},
      {"cab", "*a", false, false},
      {"File.TXT", "*.txt", false, true},
      {"a.b.c", "*.c", true, true},
      {"abcbd", "a*b?", true, true},
      {"abcbdx", "a*b?", false, false},
      {"xaaab", "*aab", true, true},
      {"mississippi", "m*iss*ppi", true, true},
      {"mississippi", "m*iss*ppx", false, false},
      {"a*b", "a?b", true, true},
      {"axb", "a**b", true, true},
      {"ab", "*?*?*", true, true},
      {"a", "*?*?*", false, false},
      {"photo 01.jpeg", "photo ??.jp*g", true, true},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' ~ '" << c.pattern << "'");
    EXPECT_EQ(IsStringMatchedByWildcardPattern(Text<T>(c.text).c_str(), Text<T>(c.pattern).c_str()), c.exact);
    EXPECT_EQ(IsStringMatchedByWildcardPatternNCS(Text<T>(c.text).c_str(), Text<T>(c.pattern).c_str()),
              c.ignoringCase);
  }
}

TYPED_TEST(WildcardsTest, LongTextsAndPatternsStayLinear)
{
  using T = TypeParam;
  // A naive recursive matcher takes exponential time here.
  std::basic_string<T> const text(100000, T('a'));
  std::basic_string<T> pattern;
  for (int i = 0; i < 2000; ++i)
    pattern += Text<T>("*a");
  pattern += T('b');
  // The text has no 'b', so the match must fail, and that is when a backtracking matcher would try
  // every way to share the letters among 2000 stars.
  EXPECT_FALSE(IsStringMatchedByWildcardPattern(text.c_str(), pattern.c_str()));
  EXPECT_TRUE(IsStringMatchedByWildcardPattern((text + T('b')).c_str(), pattern.c_str()));
}

TEST(WildcardsWidthTest, IgnoringCaseChangesOnlyAsciiLettersOf8BitText)
{
  // UTF-8 "É" and "é" differ in their second byte, which the 8-bit form compares exactly.
  EXPECT_FALSE(IsStringMatchedByWildcardPatternNCS("\xC3\x89", "\xC3\xA9"));
  // The ASCII letter may differ in case as long as the bytes of the other character are identical.
  EXPECT_TRUE(IsStringMatchedByWildcardPatternNCS("A\xC3\xA9", "a\xC3\xA9"));
  EXPECT_FALSE(IsStringMatchedByWildcardPatternNCS(nullptr, "a"));
  // Two null texts match each other, while a null text does not match "a". The cast is needed
  // because a bare nullptr names no character type.
  EXPECT_TRUE(IsStringMatchedByWildcardPatternNCS(static_cast<char const*>(nullptr), nullptr));
}

TEST(WildcardsWidthTest, IgnoringCaseUsesTheWideMappingOfUtf16)
{
  // The wide case mapping depends on the locale, so the test is skipped where this one cannot be
  // set.
  StringOpsTest::TLocaleGuard locale("C.UTF-8");
  if (!locale.IsActive())
    GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_TRUE(IsStringMatchedByWildcardPatternNCS(u"\u00C9T\u00C9", u"\u00E9t*"));
  EXPECT_FALSE(IsStringMatchedByWildcardPattern(u"\u00C9T\u00C9", u"\u00E9t*"));
}

TYPED_TEST(WildcardsTest, OneCallSearchesReportLengthAndPosition)
{
  using T = TypeParam;
  int position = -1;
  // Returns the length of the match and stores its start: "a.txt" is 5 long and begins at offset
  // 4.
  EXPECT_EQ(
      FindWithDosWildcards(Text<T>("see a.txt here").c_str(), Text<T>("a.t?t").c_str(), &position, true), 5);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(FindWithDosWildcards(Text<T>("A.TXT").c_str(), Text<T>("a.txt").c_str(), &position, true), -1);
  // The failed search has overwritten the 4 left by the call before.
  EXPECT_EQ(position, 0);
  EXPECT_EQ(FindWithDosWildcards(Text<T>("A.TXT").c_str(), Text<T>("a.txt").c_str(), &position, false), 5);

  EXPECT_EQ(FindPattern(Text<T>("a-12b").c_str(), Text<T>("-?[0-9]+").c_str(), true, &position), 3);
  EXPECT_EQ(position, 1);
  // An empty match has length 0 and counts as found, unlike the -1 for the malformed pattern
  // below.
  EXPECT_EQ(FindPattern(Text<T>("abc").c_str(), Text<T>("x*").c_str(), true, &position), 0);
  EXPECT_EQ(FindPattern(Text<T>("abc").c_str(), Text<T>("(").c_str(), true, &position), -1);

  // Unlike FindPattern, this search passes over the empty matches at 0 and 1 and reports the 'x'
  // at 2.
  EXPECT_EQ(Ascii(FindFirstPattern(Text<T>("abx").c_str(), Text<T>("x*").c_str(), true, &position)), "x");
  EXPECT_EQ(position, 2);
  EXPECT_TRUE(MatchExactly(Text<T>("AAA").c_str(), Text<T>("a+").c_str(), false));
  EXPECT_FALSE(MatchExactly(Text<T>("AAA").c_str(), Text<T>("a+").c_str(), true));

  TVector<TString<T>> tokens;
  // The double space adds no empty token.
  EXPECT_EQ(TokenizePatterns(Text<T>("one two  three").c_str(), tokens, Text<T>("[a-z]+").c_str(), true), 3);
  ASSERT_EQ(tokens.GetCount(), 3);
  EXPECT_EQ(Ascii(tokens[2]), "three");
}
