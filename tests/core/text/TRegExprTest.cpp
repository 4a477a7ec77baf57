#include "core/text/TRegExpr.h"
#include "core/text/TRegex.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

template<class T> std::string Bytes(TString<T> const& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i)
    out.push_back(static_cast<char>(s.c_str()[i]));
  return out;
}

std::u16string U16(TString<char16_t> const& s)
{
  return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

struct TFound
{
  int position; // -1: no match
  std::string text;
  bool operator==(TFound const& o) const { return position == o.position && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, TFound const& f)
{
  return out << f.position << " \"" << f.text << "\"";
}

template<class T>
TFound Find(std::string const& pattern, std::string const& text, ERegex2Mode mode = kRegex2Full,
            bool caseSensitive = true)
{
  TRegExpr<T> e(mode);
  std::basic_string<T> const p = W<T>(pattern);
  EXPECT_EQ(kParseOk, e.Parse(p.c_str(), caseSensitive)) << pattern;
  std::basic_string<T> const t = W<T>(text);
  TMatchContext<T> context(t.c_str());
  T const* stop = nullptr;
  if (!e.Match(context, &stop))
    return {-1, ""};
  EXPECT_EQ(context.m_matchEnd, stop);
  int position = 0;
  int const length = context.GetMatch(-1, &position);
  return {position, text.substr(static_cast<size_t>(position), static_cast<size_t>(length))};
}

std::string const kHostileText = std::string(30, 'a') + "!b";
} // namespace

TEST(TRegExpr, MatchSemantics)
{
  struct
  {
    char const* pattern;
    char const* text;
    TFound found;
    ERegex2Mode mode = kRegex2Full;
  } const cases[] = {
      {"", "abc", {0, ""}},
      {"", "", {0, ""}},
      {"$", "", {0, ""}},
      {"b$", "ab", {1, "b"}},
      // Every start position is tried, the end of the text included.
      {"$", "ab", {2, ""}},
      {"x?$", "ab", {2, ""}},
      {"^a", "ab", {0, "a"}},
      {"^b", "ab", {-1, ""}},
      {"a^b$c", "xa^b$c", {1, "a^b$c"}},
      {"ab/", "abab", {2, "ab"}},
      {"a**", "aa*", {0, "aa*"}},
      {"*a", "x*a", {1, "*a"}},
      {"a+?", "aaa", {0, "a"}},
      {"a*?b", "aaab", {0, "aaab"}},
      {"a??b", "ab", {0, "ab"}},
      // A lazy body taken on backtracking starts where the quantifier stood, not where the rest failed.
      {"[ab]??[^a][^a]", "bacb", {1, "acb"}},
      {"a*?ab", "aab", {0, "aab"}},
      {"a+?ab", "aaab", {0, "aaab"}},
      {"a|ab", "ab", {0, "a"}}, // the first alternative that matches wins, not the longest
      {"cat|dog", "hotdog", {3, "dog"}},
      {"/d+", "ab123c", {2, "123"}},
      {"a/D", "a", {0, "a"}}, // negated classes succeed at the end without consuming
      {"/l+/W", "ab.", {0, "ab."}},
      {"/v/y*", "1_ab2 x", {1, "_ab2"}},
      {"/bfoo", "foo", {0, "foo"}},
      {"/bfoo", "xfoo", {-1, ""}},
      {"/bfoo", "x foo", {1, " foo"}},
      {"/s/S", "a b", {1, " b"}},
      {"/f+", "a:b", {0, "a"}},
      {"/F", "a:b", {1, ":"}},
      {"/n", "a\nn", {2, "n"}},
      {"[/n]", "n\n", {1, "\n"}},
      {"[/n]", "\nn", {1, "n"}, kRegex2Basic},
      {"[/]/-]+", "a-]-b", {1, "-]-"}},
      {"[^a-c]+", "abxyc", {2, "xy"}},
      {"/z", "12abc3", {2, "abc"}},
      {"/u", "ab12c", {2, "12"}},
      {"/i", "x-12", {1, "-12"}},
      {"/q", "say \"hi\" 'x'", {4, "\"hi\""}},
      {"/q", "'x'", {-1, ""}},
      {"/e", "1 _a1", {2, "_a1"}},
      {"/e", "e", {0, "e"}, kRegex2Basic},
      {"/1/v", "a1v", {1, "1v"}, kRegex2Basic},
      {"(ab)+", "ababx", {0, "abab"}},
      {"{a}{b}/2/1", "xabba", {1, "abba"}},
      {"{a}?b/1", "b", {-1, ""}}, // a group that captured nothing is never matched again
      {"a!b", "abac", {2, "a"}},
      {"!a.", "ab", {1, "b"}},
      {"hi!", "oh hi!", {3, "hi!"}},
      {"(!a)*b", "b", {0, "b"}}, // an iteration that consumed nothing ends the loop
      {"a||b", "b", {0, ""}},
      {"(|b)c", "bc", {0, "bc"}},
      {"[(]|a", "a(|a", {1, "(|a"}}, // the scan counts the "(" in the set: the "|" is a literal
      {"a/|b", "a|b", {0, "a|b"}},
      {"a//|b", "a/|b", {0, "a/|b"}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    ForBothWidths([&](auto unit) { EXPECT_EQ(c.found, Find<decltype(unit)>(c.pattern, c.text, c.mode)); });
  }
}

TEST(TRegExpr, ClassesAboveAscii)
{
  EXPECT_EQ((TFound{1, "\xC3\xA9"}), Find<char>("/X+", "a\xC3\xA9z"));
  EXPECT_EQ((TFound{0, "a"}), Find<char>("/x+", "a\xC3\xA9z"));
  // Only "0" to "9" are digits, at both widths.
  std::u16string const text = u"\u0663x";
  TRegExpr<char16_t> e;
  ASSERT_EQ(kParseOk, e.Parse(u"/d", true));
  int position = 0;
  EXPECT_EQ(u"", U16(e.FindFirst(text.c_str(), &position)));
  EXPECT_EQ(-1, position);
  ASSERT_EQ(kParseOk, e.Parse(u"[\u0600-\u06ff]", true));
  EXPECT_EQ(u"\u0663", U16(e.FindFirst(text.c_str(), &position)));
  EXPECT_EQ(0, position);
}

TEST(TRegExpr, CaseBlindMatchesReportTheCallersText)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        EXPECT_EQ((TFound{1, "aBc"}), Find<T>("ABC", "xaBc", kRegex2Full, false));
        EXPECT_EQ((TFound{0, "aA"}), Find<T>("{a}/1", "aA", kRegex2Full, false));
        EXPECT_EQ((TFound{1, "X"}), Find<T>("/D", "1X", kRegex2Full, false));
        // The text is lowered, so an escaped upper-case letter that is no class letter never matches.
        EXPECT_EQ((TFound{-1, ""}), Find<T>("/A", "A", kRegex2Full, false));

        TRegExpr<T> e;
        ASSERT_EQ(kParseOk, e.Parse(W<T>("{B}C").c_str(), false));
        std::basic_string<T> const text = W<T>("aBC");
        TString<T> whole;
        int position = 0;
        EXPECT_EQ("B", Bytes(e.FindFirstCapture(text.c_str(), &position, &whole)));
        EXPECT_EQ(1, position);
        EXPECT_EQ("BC", Bytes(whole));
      });
}

TEST(TRegExpr, ChannelLetterOfASplitFileName)
{
  TString<char16_t> captured;
  int position = 0;
  EXPECT_EQ(1, FindFirstCapture(kRegex2Full, u"Take 3-l", u"[/./-/_]{.}$", false, &position, &captured));
  EXPECT_EQ(7, position);
  EXPECT_EQ(u"l", U16(captured));

  TRegExpr<char16_t> e;
  ASSERT_EQ(kParseOk, e.Parse(u"[/./-/_]{.}$", false));
  TString<char16_t> whole;
  EXPECT_EQ(u"L", U16(e.FindFirstCapture(u"Take 3-L", &position, &whole)));
  EXPECT_EQ(7, position);
  EXPECT_EQ(u"-L", U16(whole));

  EXPECT_EQ(-1, FindFirstCapture(kRegex2Full, u"Take 3", u"[/./-/_]{.}$", false, &position, &captured));
  EXPECT_EQ(-1, FindFirstCapture(kRegex2Full, u"Take 3", u"{", false, &position, &captured));
}

TEST(TRegExpr, CaptureSearches)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TRegExpr<T> e;
        std::basic_string<T> const text = W<T>("xy");
        int position = 5;
        TString<T> whole;

        // Without groups the token is the whole match.
        ASSERT_EQ(kParseOk, e.Parse(W<T>("y").c_str(), true));
        EXPECT_EQ("y", Bytes(e.FindFirstCapture(text.c_str(), &position, &whole)));
        EXPECT_EQ(1, position);

        // A first group that took no part: empty, at 0.
        ASSERT_EQ(kParseOk, e.Parse(W<T>("{z}?y").c_str(), true));
        EXPECT_EQ("", Bytes(e.FindFirstCapture(text.c_str(), &position, &whole)));
        EXPECT_EQ(0, position);
        EXPECT_EQ("y", Bytes(whole));

        ASSERT_EQ(kParseOk, e.Parse(W<T>("{x}{z?}y").c_str(), true));
        EXPECT_EQ("xy", Bytes(e.FindCapture(text.c_str(), -1, &position)));
        EXPECT_EQ(0, position);
        EXPECT_EQ("x", Bytes(e.FindCapture(text.c_str(), 0, &position)));
        EXPECT_EQ(0, position);
        EXPECT_EQ("", Bytes(e.FindCapture(text.c_str(), 1, &position))); // empty capture
        EXPECT_EQ(-1, position);
        EXPECT_EQ("", Bytes(e.FindCapture(text.c_str(), 2, &position)));
        EXPECT_EQ(-1, position);

        TString<T> matched;
        EXPECT_EQ(2, FindPattern2(kRegex2Full, text.c_str(), W<T>("x.").c_str(), true, &position, &matched));
        EXPECT_EQ("xy", Bytes(matched));
        EXPECT_EQ(-1, FindPattern2(kRegex2Full, text.c_str(), W<T>("[").c_str(), true, &position, &matched));
        EXPECT_EQ(-1, FindPattern2(kRegex2Full, text.c_str(), W<T>("q").c_str(), true, &position, &matched));
      });
}

TEST(TRegExpr, BacktrackingPastACaptureRestoresIt)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TRegExpr<T> e;
        ASSERT_EQ(kParseOk, e.Parse(W<T>("({a}x)?ab").c_str(), true));
        std::basic_string<T> const text = W<T>("ab");
        TMatchContext<T> context(text.c_str());
        ASSERT_TRUE(e.Match(context, nullptr));
        EXPECT_EQ(1, context.GetNumGroups());
        EXPECT_EQ(-1, context.GetMatch(0, nullptr));
        EXPECT_EQ("ab", Bytes(context.GetMatch(-1)));
      });
}

TEST(TRegExpr, Tokenize)
{
  struct
  {
    char const* pattern;
    char const* text;
    std::vector<std::string> tokens;
  } const cases[] = {
      {"/d+", "a1b22c333", {"1", "22", "333"}},
      // After a capture the search goes on right behind it, inside the whole match.
      {"{/d}/d", "123", {"1", "2"}},
      // Empty tokens are kept; the scan moves one unit on and ends at the end of the text.
      {"/d*", "ab12", {"", "", "12", ""}},
      {"x?", "", {""}},
      {"a", "", {}},
      // A group that took no part gives no token.
      {"{x}?y", "yy", {}},
      {"^a", "aaa", {"a", "a", "a"}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    ForBothWidths(
        [&](auto unit)
        {
          using T = decltype(unit);
          TRegExpr<T> e;
          ASSERT_EQ(kParseOk, e.Parse(W<T>(c.pattern).c_str(), true));
          TVector<TString<T>> tokens;
          tokens.Append(TString<T>(W<T>("old").c_str()));
          std::basic_string<T> const text = W<T>(c.text);
          EXPECT_EQ(static_cast<int>(c.tokens.size()), e.Tokenize(text.c_str(), tokens));
          std::vector<std::string> got;
          for (TString<T> const& s : tokens)
            got.push_back(Bytes(s));
          EXPECT_EQ(c.tokens, got);
        });
  }
}

// Exponential backtracking and deep repetition stop at the step and stack bounds: no match, promptly.
TEST(TRegExpr, HostileMatchesEndWithoutAMatch)
{
  struct
  {
    char const* pattern;
    std::string text;
  } const cases[] = {
      {"(a+)+b", kHostileText},
      {"{a|aa}+b", kHostileText},
      {"((a+)+)+b", kHostileText},
      {"(a|b)*c", std::string(300000, 'a') + "x"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    ForBothWidths(
        [&](auto unit)
        {
          auto const start = std::chrono::steady_clock::now();
          EXPECT_EQ(-1, Find<decltype(unit)>(c.pattern, c.text).position);
          // A hang guard, not a speed bound: unbounded backtracking runs for hours.
          EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        });
  }
  // The same patterns still match where a match comes quickly.
  EXPECT_EQ((TFound{0, "aab"}), Find<char>("(a+)+b", "aab"));
  // A long repetition costs stack entries, not call depth.
  std::string const long_ = std::string(300000, 'a') + "c";
  EXPECT_EQ((TFound{0, long_}), Find<char16_t>("(a|b)*c", long_));
}

TEST(TRegExpr, ExpressionIsSharedByThreadsWhileMatching)
{
  TRegExpr<char> e;
  ASSERT_EQ(kParseOk, e.Parse("{/d+}-{/l+}", true));
  std::string const text = std::string(1000, ' ') + "12-ab";
  auto work = [&]()
  {
    for (int i = 0; i < 200; ++i)
    {
      int position = 0;
      if (Bytes(e.FindFirstCapture(text.c_str(), &position, nullptr)) != "12" || position != 1000)
        return false;
    }
    return true;
  };
  std::vector<std::thread> threads;
  std::vector<char> results(4, 0);
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i]() { results[i] = work(); });
  for (std::thread& t : threads)
    t.join();
  for (char ok : results)
    EXPECT_TRUE(ok);
}

// Where the two dialects overlap (literals, ".", sets, groups, captures, alternation, greedy and lazy
// quantifiers) both engines backtrack in the same order, so they must find the same first match. The
// dialect's "^" anchors the whole pattern; "?" over a group that can match the empty text prefers a
// non-empty body, unlike Perl, so that combination is left out.
TEST(TRegExpr, AgreesWithPcreOnTheCommonSubset)
{
  uint32_t seed = 7;
  auto random = [&seed](uint32_t n)
  {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  struct TPatterns
  {
    std::string ours;
    std::string pcre;
  };
  std::function<TPatterns(int)> alternation;
  auto atom = [&](int depth)
  {
    static char const* const quantifiers[] = {"", "", "", "*", "+", "?", "*?", "+?", "??"};
    static char const* const simple[] = {"a", "b", ".", "[ab]", "[^a]"};
    TPatterns p;
    uint32_t const kind = random(depth >= 2 ? 5 : 7);
    if (kind < 5)
      p = {simple[kind], simple[kind]};
    else
    {
      TPatterns const inner = alternation(depth + 1);
      p = kind == 5 ? TPatterns{"(" + inner.ours + ")", "(?:" + inner.pcre + ")"}
                    : TPatterns{"{" + inner.ours + "}", "(" + inner.pcre + ")"};
    }
    std::string q = quantifiers[random(9)];
    if (kind >= 5 && (q == "?" || q == "??"))
      q.clear();
    return TPatterns{p.ours + q, p.pcre + q};
  };
  alternation = [&](int depth)
  {
    TPatterns out;
    int const alternatives = random(4) == 0 ? 2 : 1;
    for (int a = 0; a < alternatives; ++a)
    {
      if (a > 0)
      {
        out.ours += "|";
        out.pcre += "|";
      }
      for (uint32_t n = 1 + random(3); n > 0; --n)
      {
        TPatterns const item = atom(depth);
        out.ours += item.ours;
        out.pcre += item.pcre;
      }
    }
    return out;
  };

  int compared = 0;
  for (int i = 0; i < 4000; ++i)
  {
    TPatterns p = alternation(0);
    if (random(5) == 0)
    {
      p.ours += "$";
      p.pcre += "$";
    }
    if (random(5) == 0)
      p = {"^" + p.ours, "^(?:" + p.pcre + ")"};
    TRegExpr<char> narrow;
    if (narrow.Parse(p.ours.c_str(), true) != kParseOk)
      continue; // a repetition of what can match the empty text
    TRegExpr<char16_t> wide;
    ASSERT_EQ(kParseOk, wide.Parse(W<char16_t>(p.ours).c_str(), true));
    TRegex pcre;
    ASSERT_TRUE(pcre.Compile(p.pcre.c_str(), 0)) << p.pcre;
    for (int t = 0; t < 4; ++t)
    {
      std::string text;
      for (uint32_t n = random(9); n > 0; --n)
        text += "abc"[random(3)];
      SCOPED_TRACE(p.ours + " on \"" + text + "\"");
      int expected = -1;
      TString<char> const match = pcre.FindFirst(text.c_str(), -1, &expected, nullptr);
      TFound const reference{expected, expected < 0 ? "" : Bytes(match)};
      EXPECT_EQ(reference, Find<char>(p.ours, text));
      EXPECT_EQ(reference, Find<char16_t>(p.ours, text));
      ++compared;
    }
  }
  EXPECT_GT(compared, 4000);
}
