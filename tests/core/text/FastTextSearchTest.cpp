/*
 * Checks FindTextFast, and the MatchClass test for single characters, against tables of texts and
 * patterns. The tables are plain 8-bit strings: Find widens them to the unit type under test, runs
 * the search and narrows the match and captures back, so one table serves each width that
 * ForBothWidths passes in. Tests about null arguments, existing vector content or characters
 * beyond ASCII call the functions directly, since the conversion helpers would hide or distort
 * those.
 */
#include "core/text/FastTextSearch.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <string>
#include <vector>

namespace
{
// Copies unit by unit without decoding, so it suits ASCII only: where char is signed, the byte
// 0xC3 would become 0xFFC3 in UTF-16.
template<class T> std::basic_string<T> W(std::string const& ascii)
{
  return std::basic_string<T>(ascii.begin(), ascii.end());
}

// The cast drops the high byte of a UTF-16 unit, so a wrong character could look right; use it
// only where the match is known to be ASCII or 8-bit.
template<class T> std::string Ascii(T const* s, int n)
{
  std::string out;
  for (int i = 0; i < n; ++i)
    out += static_cast<char>(s[i]);
  return out;
}

template<class T> std::string Ascii(TString<T> const& s)
{
  return Ascii(s.c_str(), s.GetLength());
}

// The end is the index just past the match. A failed search gives 0, but so does an empty match at
// the start of the text, so match and end alone cannot tell the two apart.
struct TResult
{
  std::string match;
  int end;
  std::vector<std::string> captures;
};

template<class T> TResult Find(std::string const& text, std::string const& pattern)
{
  std::basic_string<T> const t = W<T>(text);
  std::basic_string<T> const p = W<T>(pattern);
  TVector<TString<T>> captures;
  // A value that no case expects, so a search that leaves the end unwritten is noticed.
  int end = -7;
  TString<T> const match = FindTextFast(t.c_str(), p.c_str(), &captures, &end);
  TResult result{Ascii(match), end, {}};
  for (TString<T> const& c : captures)
    result.captures.push_back(Ascii(c));
  return result;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(FastTextSearch, MatchesTheDialect)
{
  // For "x key=42" the match starts at index 2 and is 6 long, hence end 8. In "aXbYb" the lazy '-'
  // stops at the first b and gives 3, while the greedy '*' runs to the last one and gives 5.
  // '/b()' takes a balanced pair with its nested pairs, and '/f[/w]' matches where a word begins,
  // the start of the text included. '$' is an anchor only as the last pattern character.
  struct
  {
    char const* text;
    char const* pattern;
    char const* match;
    int end;
    Strings captures;
  } const cases[] = {
      {"aabbbc", "b+", "bbb", 5, {}},
      {"x key=42", "(/l+)=(/d+)", "key=42", 8, {"key", "42"}},
      {"f(a(b))c", "/b()", "(a(b))", 7, {}},
      {"the cat", "/f[/w]/w+", "the", 3, {}},
      {"aXbYb", "a.-b", "aXb", 3, {}},
      {"aXbYb", "a.*b", "aXbYb", 5, {}},
      {"aa", "(a)/1", "aa", 2, {"a"}},
      {"xax", "x$", "x", 3, {}},
      {"x$y", "x$y", "x$y", 3, {}},
      // No anchoring: '^' is an ordinary character.
      {"a^b", "^b", "^b", 3, {}},
      // Escapes: '//' a slash, '/.' a dot, '/0' a zero, a non-class letter itself.
      {"a/b.c0", "//b/./c/0", "/b.c0", 6, {}},
      {"ab1 c", "/D/D/d/s/S", "ab1 c", 5, {}},
      {"ab_ 9", "/W", "_", 3, {}},
      {"x]a", "[]a]+", "]a", 3, {}},
      {"abc-", "[^a-c]", "-", 4, {}},
      {"a-z", "[z-]+", "-z", 3, {}},
      {"k9", "[/d]", "9", 2, {}},
      {"b", "a?b", "b", 1, {}},
      {"ab", "a?b", "ab", 2, {}},
      {"line\nnext", "e.n", "e\nn", 6, {}},
      // Empty captures are closed captures; captures keep the order of their '('.
      {"ab", "()a(b)", "ab", 2, {"", "b"}},
      {"abc", "(a(b)c)", "abc", 3, {"abc", "b"}},
      // A back-reference to a capture still open falls back to capture 0.
      {"abab", "(ab)(/1)", "abab", 4, {"ab", "ab"}},
      {"", "", "", 0, {}},
      {"abc", "x*", "", 0, {}},
      {"abc", "$", "", 3, {}},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
          TResult const r = Find<T>(c.text, c.pattern);
          EXPECT_EQ(r.match, c.match);
          EXPECT_EQ(r.end, c.end);
          EXPECT_EQ(r.captures, c.captures);
        }
      });
}

TEST(FastTextSearch, NoMatchLeavesEverythingUntouched)
{
  // Several cases match in part before they fail. "(a)/1" closes its capture on the a of "ab" and
  // then finds no second a, and "/f[/w]he" meets "he" only behind the t, in the middle of a word.
  struct
  {
    char const* text;
    char const* pattern;
  } const cases[] = {
      {"ab", "(a)/1"},          {"x$y", "x$"},     {"xthe", "/fx[/w]/w+"}, // '/f' without a set never matches
      {"said the", "/f[/w]he"}, {"f(a(b", "/b()"}, {"abc", "d"},           {"abc", "abcd"}, {"", "a"},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
          std::basic_string<T> const t = W<T>(c.text);
          std::basic_string<T> const p = W<T>(c.pattern);
          TVector<TString<T>> captures;
          captures.Append(TString<T>(W<T>("kept").c_str()));
          // Starts away from 0 because a failed search does write the end, setting it to 0; only
          // the vector keeps its content.
          int end = 5;
          EXPECT_TRUE(FindTextFast(t.c_str(), p.c_str(), &captures, &end).IsEmpty());
          EXPECT_EQ(end, 0);
          ASSERT_EQ(captures.GetCount(), 1);
          EXPECT_EQ(Ascii(captures[0]), "kept");
        }
      });
}

// The vector is appended to, and null out-pointers are allowed.
TEST(FastTextSearch, AppendsToTheVectorAndAcceptsNullOutputs)
{
  TVector<TString<char>> captures;
  captures.Append(TString<char>("old"));
  EXPECT_EQ(Ascii(FindTextFast("k=v", "(/w)=(/w)", &captures, nullptr)), "k=v");
  // One old entry plus the two captures of this search.
  ASSERT_EQ(captures.GetCount(), 3);
  EXPECT_EQ(Ascii(captures[1]), "k");
  EXPECT_EQ(Ascii(captures[2]), "v");
  EXPECT_EQ(Ascii(FindTextFast("abc", "b", nullptr, nullptr)), "b");
  // A null text gives an empty result, and so does a null pattern on a text that is not empty.
  EXPECT_TRUE(FindTextFast(nullptr, "a", nullptr, nullptr).IsEmpty());
  EXPECT_EQ(Ascii(FindTextFast("abc", nullptr, nullptr, nullptr)), "");
}

// Patterns that end inside an item fail without reading past the pattern (the sanitizers watch).
TEST(FastTextSearch, TruncatedPatternsFail)
{
  // "a[]" counts as unfinished because a ']' right after the '[' is a member of the set and does
  // not close it. "/b" needs two delimiters and "/bx" has one; "/f" needs a complete set after it.
  char const* const patterns[] = {"a[", "a[^", "a[]", "a[b/", "a/", "/b", "/bx", "/f", "/f[", "/f[a", "[/"};
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (char const* pattern : patterns)
        {
          SCOPED_TRACE(pattern);
          // The text starts with a, so the patterns that begin with a get past their first item
          // and reach the unfinished one.
          TResult const r = Find<T>("a[]b/x", pattern);
          EXPECT_EQ(r.match, "");
          EXPECT_EQ(r.end, 0);
        }
      });
}

TEST(FastTextSearch, TheCaptureLimitHolds)
{
  std::string within, beyond;
  for (int i = 0; i < kFastSearchMaxCaptures; ++i)
    within += "(a)";
  beyond = within + "(a)";
  // Must be longer than kFastSearchMaxCaptures. Otherwise the pattern with one capture too many
  // would fail for lack of letters and prove nothing about the limit.
  std::string const text(40, 'a');
  TResult const ok = Find<char>(text, within);
  EXPECT_EQ(ok.match, std::string(kFastSearchMaxCaptures, 'a'));
  EXPECT_EQ(ok.captures.size(), size_t(kFastSearchMaxCaptures));
  // Going over the limit fails the whole search; the captures that would fit are not returned
  // either.
  TResult const tooMany = Find<char>(text, beyond);
  EXPECT_EQ(tooMany.match, "");
  EXPECT_TRUE(tooMany.captures.empty());
}

// Hostile patterns end quickly with no match instead of overflowing the stack or running on.
TEST(FastTextSearch, HostilePatternsAreBounded)
{
  std::string const as(30, 'a');
  std::string deepCaptures;
  for (int i = 0; i < 100000; ++i)
    deepCaptures += '(';
  std::string manyOptionals;
  for (int i = 0; i < 100000; ++i)
    manyOptionals += "a?";
  // There is no b in the text, so a plain backtracking matcher would try each way of dividing the
  // 30 letters among the starred items before giving up.
  std::string const backtracking = "a*a*a*a*a*a*a*a*a*a*a*a*b";
  std::string const longText(20000, 'a');

  // None of these can match: the patterns ending in b meet texts without one, the 100000
  // parentheses are never closed, and '/b()' finds no closing delimiter. That last case would scan
  // to the end from each of 20000 starts, about 200 million steps in total.
  struct
  {
    std::string text;
    std::string pattern;
  } const cases[] = {
      {as, "(a*)*b"},     {as, deepCaptures},        {as, manyOptionals + "b"},
      {as, backtracking}, {longText, "a-a-a-a-a-b"}, {std::string(20000, '('), "/b()"},
  };
  for (auto const& c : cases)
  {
    // Cut to 30 characters because some of the patterns are 100000 or more long.
    SCOPED_TRACE(c.pattern.substr(0, 30));
    auto const started = std::chrono::steady_clock::now();
    TResult const r = Find<char>(c.text, c.pattern);
    EXPECT_EQ(r.match, "");
    EXPECT_EQ(r.end, 0);
    // A hang guard, not a speed bound: the step bound keeps each of these well under a second, and
    // without it they run for hours.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
  }
  // Within the bounds, deep but legitimate patterns still match.
  std::string nested;
  // Nests exactly as many captures as the limit allows around one letter, so the bounds tested
  // above must not reject it. The x in front makes the search move on one position first.
  for (int i = 0; i < kFastSearchMaxCaptures; ++i)
    nested += '(';
  nested += 'a';
  for (int i = 0; i < kFastSearchMaxCaptures; ++i)
    nested += ')';
  EXPECT_EQ(Find<char>("xa", nested).match, "a");
}

// The literal shortcut and the lead-character skip give what the matcher gives on its own: a leading
// empty capture forces the plain matcher.
TEST(FastTextSearch, ShortcutsAgreeWithTheMatcher)
{
  // Holds near misses before the real hits: "abcd" is preceded by "ab" at index 2 and "abc" at
  // index 5 and is found at index 10. '$' and '^' also occur as ordinary characters, for the
  // patterns that begin with them.
  std::string const text = "xxabxabcxxabcd$ab^]abc";
  char const* const patterns[] = {"abc", "abcd", "b",    "$ab",  "^]",   "ab$",
                                  "q",   "xab",  "a+bc", "ab/c", "ab[c]"};
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (char const* pattern : patterns)
        {
          SCOPED_TRACE(pattern);
          TResult const fast = Find<T>(text, pattern);
          // The empty capture matches without consuming text, so match and end must stay equal.
          // The captures are left out of the comparison because this call has one more.
          TResult const plain = Find<T>(text, std::string("()") + pattern);
          EXPECT_EQ(fast.match, plain.match);
          EXPECT_EQ(fast.end, plain.end);
        }
      });
}

TEST(FastTextSearch, ClassesFollowTheCharacterWidth)
{
  // UTF-16: letters above ASCII by the wide classification, digits only in the byte range.
  std::u16string const text = u"1\u0663\u00e9";
  auto find = [](char16_t const* t, char16_t const* p)
  {
    TString<char16_t> const match = FindTextFast(t, p, nullptr, nullptr);
    return std::u16string(match.c_str(), static_cast<size_t>(match.GetLength()));
  };
  // U+0663 is a digit in Unicode but not for '/d', so the run stops after the 1, and '/D' finds
  // that character first.
  EXPECT_EQ(find(text.c_str(), u"/d+"), u"1");
  EXPECT_EQ(find(text.c_str(), u"/D"), u"\u0663");
  // Whether U+00E9 is a letter depends on the C library locale, so the expectation asks iswalpha
  // instead of fixing an answer.
  EXPECT_EQ(MatchClass(char16_t(0xe9), char16_t(u'l')), std::iswalpha(0xe9) != 0);
  EXPECT_TRUE(MatchClass(char16_t(u'x'), char16_t(u'l')));
  // An upper-case class letter negates the class.
  EXPECT_FALSE(MatchClass(char16_t(u'x'), char16_t(u'L')));
  EXPECT_TRUE(MatchClass(char16_t(u'\t'), char16_t(u's')));
  // Unlike the tab, a line feed is not in the 's' class.
  EXPECT_FALSE(MatchClass('\n', 's'));
  // A letter that names no class stands for itself, and the case must agree.
  EXPECT_TRUE(MatchClass('x', 'x'));
  EXPECT_FALSE(MatchClass('X', 'x'));
  // Ranges compare unsigned codes.
  EXPECT_EQ(find(u"a\u00e9", u"[\u00e0-\u00ff]"), u"\u00e9");
  // In 8 bits the accented letter is the two bytes C3 and A9. Both lie between 80 and FF, so the
  // '+' takes the pair and leaves out the ASCII a.
  EXPECT_EQ(Ascii(FindTextFast("a\xc3\xa9", "[\x80-\xff]+", nullptr, nullptr)), "\xc3\xa9");
}
