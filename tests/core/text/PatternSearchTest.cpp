/*
 * Checks searching, replacing and tokenizing with TStringPattern for both character widths. Most
 * tests walk a table of ASCII cases, which Text and Str turn into the tested width, so one table
 * serves both. The fixture's Find compiles a pattern and hands the call to FindM, with Record as
 * callback when the caller wants the reports. Callbacks get back the void pointer that was passed
 * beside them and cast it, so each test must pass the type its callback expects.
 */
#include "core/text/PatternSearch.h"

#include "core/runtime/TSlotSequence.h"
#include "core/runtime/TVector.h"
#include "core/text/PatternTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PatternTest;

template<class T> class PatternSearchTest : public ::testing::Test
{
protected:
  using P = TStringPattern<T>;

  // Returns the result of FindM unchanged and lets it write position. With a null reported no
  // callback is passed at all.
  static int Find(char const* pattern, char const* text, int start, typename P::EMatchMode mode,
                  EWholeWordMode wholeWord, int* position, std::vector<TReported>* reported = nullptr)
  {
    P const p(Text<T>(pattern).c_str(), true);
    return p.FindM(position, Text<T>(text).c_str(), start, mode, wholeWord, reported ? &Record<T> : nullptr,
                   reported);
  }
};
TYPED_TEST_SUITE(PatternSearchTest, Widths);

TYPED_TEST(PatternSearchTest, FindsForwardBackwardAndAtAPosition)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  // A backward search tries the start and then lower positions. From 5 in a-12b it fails at 5 and
  // 4 and stops at 3, where the digit 2 alone matches, so the result is length 1 and not the
  // longer -12.
  struct
  {
    char const* pattern;
    char const* text;
    int start;
    typename P::EMatchMode mode;
    EWholeWordMode wholeWord;
    // Length of the match, or -1 for none. A 0 means that the last attempt matched empty text or
    // was refused by the whole-word check.
    int expected;
    // Start of the match. Without one, the start argument comes back, even when it lies outside
    // the text.
    int position;
  } const cases[] = {
      {"-?[0-9]+", "a-12b", 0, P::eMatchForward, eAnyPosition, 3, 1},
      {"-?[0-9]+", "a-12b", 5, P::eMatchBackward, eAnyPosition, 1, 3},
      {"-?[0-9]+", "a-12b", 0, P::eMatchBackward, eAnyPosition, -1, 0},
      {"x", "abc", 0, P::eMatchForward, eAnyPosition, -1, 0},
      // The last attempt matched the empty text.
      {"x*", "abc", 0, P::eMatchForward, eAnyPosition, 0, 0},
      {"cat", "concat cat", 0, P::eMatchForward, eWholeWordsOnly, 3, 7},
      {"cat", "cats", 0, P::eMatchForward, eWholeWordsOnly, -1, 0},
      // The last attempt found a match that is not a whole word.
      {"t", "xt", 0, P::eMatchForward, eWholeWordsOnly, 0, 0},
      {"cat", "cat cats", 8, P::eMatchBackward, eWholeWordsOnly, 3, 0},
      {"b", "abc", 1, P::eMatchAtPosition, eAnyPosition, 1, 1},
      {"b", "abc", 0, P::eMatchAtPosition, eAnyPosition, -1, 0},
      {"a", "ab", 0, P::eMatchAtPosition, eWholeWordsOnly, 0, 0},
      {"a", "aXaXa", 1, P::eMatchAll, eAnyPosition, 1, 2},
      {"q", "aXaXa", 0, P::eMatchAll, eAnyPosition, -1, 0},
      // Starts outside the text find nothing.
      {"a", "aa", 3, P::eMatchForward, eAnyPosition, -1, 3},
      {"a", "aa", -1, P::eMatchForward, eAnyPosition, -1, -1},
      {"a", "aa", 0, static_cast<typename P::EMatchMode>(7), eAnyPosition, -1, 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.pattern << " in " << c.text << " from " << c.start << " mode "
                                    << c.mode << " whole " << c.wholeWord);
    // No case expects this value, so a call that leaves position unwritten fails below.
    int position = 12345;
    EXPECT_EQ(TestFixture::Find(c.pattern, c.text, c.start, c.mode, c.wholeWord, &position), c.expected);
    EXPECT_EQ(position, c.position);
  }
}

// The reported end is the index of the last matched character, not one past it: cat at 7 is
// reported as 7 to 9. With eMatchAll every match is reported, but the result and position still
// describe the first.
TYPED_TEST(PatternSearchTest, ReportsWholeMatchesAndAcceptedCaptures)
{
  using P = TStringPattern<TypeParam>;
  std::vector<TReported> reported;
  int position = 0;
  EXPECT_EQ(TestFixture::Find("a", "aXaXa", 0, P::eMatchAll, eAnyPosition, &position, &reported), 1);
  EXPECT_EQ(reported, (std::vector<TReported>{{0, 0, 0}, {0, 2, 2}, {0, 4, 4}}));
  EXPECT_EQ(position, 0);

  // No whole-match report at a position.
  reported.clear();
  EXPECT_EQ(TestFixture::Find("b", "abc", 1, P::eMatchAtPosition, eAnyPosition, &position, &reported), 1);
  EXPECT_TRUE(reported.empty());

  // A pattern with captures reports them, in whole-word mode only for whole words.
  reported.clear();
  EXPECT_EQ(
      TestFixture::Find("{cat}", "concat cat", 0, P::eMatchForward, eWholeWordsOnly, &position, &reported),
      3);
  EXPECT_EQ(reported, (std::vector<TReported>{{0, 7, 9}}));
  reported.clear();
  // The a matches, but b follows it, so it is no whole word. Its capture must be held back until
  // that check has passed.
  EXPECT_EQ(TestFixture::Find("{a}", "ab", 0, P::eMatchAtPosition, eWholeWordsOnly, &position, &reported), 0);
  EXPECT_TRUE(reported.empty());
}

// A default-constructed pattern leaves position alone, while one whose text does not compile still
// stores the start. The values 99 and 1 differ so that the two outcomes can be told apart.
TYPED_TEST(PatternSearchTest, InvalidPatternsFindNothing)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  std::basic_string<T> const text = Text<T>("aaa");
  int position = 99;
  P const none;
  EXPECT_EQ(none.FindM(&position, text.c_str(), 1, P::eMatchForward, eAnyPosition, nullptr, nullptr), -1);
  EXPECT_EQ(position, 99);
  P const invalid(Text<T>("a|").c_str(), true);
  EXPECT_EQ(invalid.FindM(&position, text.c_str(), 1, P::eMatchForward, eAnyPosition, nullptr, nullptr), -1);
  EXPECT_EQ(position, 1);
  position = 5;
  EXPECT_TRUE(invalid.FindFirst(text.c_str(), &position).IsEmpty());
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(invalid.MatchExactly(text.c_str()));
  TString<T> edited = Str<T>("aaa");
  EXPECT_EQ(invalid.ReplaceAll(edited, Text<T>("b").c_str(), eAnyPosition, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Ascii(edited), "aaa");
  TVector<TString<T>> tokens;
  EXPECT_EQ(invalid.Tokenize(text.c_str(), tokens), 0);
  EXPECT_EQ(ReplaceAllPatterns(edited, Text<T>("(").c_str(), Text<T>("b").c_str(), true, eAnyPosition,
                               nullptr, nullptr),
            0);
  EXPECT_EQ(Ascii(edited), "aaa");
}

// FindFirst passes over empty matches: x* matches nothing at 0 and 1 in abx, so the x at 2 is
// returned. MatchExactly needs a match that covers the whole text, so a+ fails on aab after two
// letters.
TYPED_TEST(PatternSearchTest, FindFirstAndMatchExactly)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  int position = -1;
  EXPECT_EQ(Ascii(P(Text<T>("x*").c_str(), true).FindFirst(Text<T>("abx").c_str(), &position)), "x");
  EXPECT_EQ(position, 2);
  EXPECT_EQ(Ascii(P(Text<T>("q").c_str(), true).FindFirst(Text<T>("abx").c_str(), &position)), "");
  EXPECT_EQ(position, 0);
  P const plus(Text<T>("a+").c_str(), true);
  EXPECT_TRUE(plus.MatchExactly(Text<T>("aaa").c_str()));
  EXPECT_FALSE(plus.MatchExactly(Text<T>("aab").c_str()));
  EXPECT_FALSE(plus.MatchExactly(Text<T>("").c_str()));
}

TYPED_TEST(PatternSearchTest, ReplacesMatchesAndCaptures)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  // Without captures the whole match is replaced, with captures only their text, so {a}b keeps its
  // b. Empty matches are neither replaced nor counted. The slash is the escape character of
  // patterns, so ////+ means a slash followed by one or more slashes, and single slashes are left
  // alone.
  struct
  {
    char const* pattern;
    char const* text;
    char const* replacement;
    EWholeWordMode wholeWord;
    char const* expected;
    int count;
  } const cases[] = {
      {"////+", "a//b///c", "/", eAnyPosition, "a/b/c", 2},
      {"{a}b", "abab", "X", eAnyPosition, "XbXb", 2},
      {"cat", "cat concat cat.", "dog", eWholeWordsOnly, "dog concat dog.", 2},
      {"x*", "abc", "-", eAnyPosition, "abc", 0},
      {"a", "", "-", eAnyPosition, "", 0},
      // The inner capture is replaced; the capture around it would replace text already taken.
      {"{a{b}c}", "xabcx", "Z", eAnyPosition, "xaZcx", 1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.pattern);
    TString<T> text = Str<T>(c.text);
    P const p(Text<T>(c.pattern).c_str(), true);
    EXPECT_EQ(p.ReplaceAll(text, Text<T>(c.replacement).c_str(), c.wholeWord, nullptr, nullptr, nullptr),
              c.count);
    EXPECT_EQ(Ascii(text), c.expected);
    // ReplaceAll has edited its text in place, so the second route needs a fresh copy. Both must
    // agree.
    TString<T> again = Str<T>(c.text);
    EXPECT_EQ(ReplaceAllPatterns(again, Text<T>(c.pattern).c_str(), Text<T>(c.replacement).c_str(), true,
                                 c.wholeWord, nullptr, nullptr),
              c.count);
    EXPECT_EQ(Ascii(again), c.expected);
  }
}

namespace
{
struct TConfirmation
{
  int start;
  int length;
  int line;
  int column;
  bool operator==(TConfirmation const& o) const
  {
    return start == o.start && length == o.length && line == o.line && column == o.column;
  }
};

// Stores the call before it looks at the count, so the second call sees size 2 and returns false,
// which refuses that replacement.
bool RefuseSecond(int start, int length, int line, int column, void* user)
{
  auto* calls = static_cast<std::vector<TConfirmation>*>(user);
  calls->push_back(TConfirmation{start, length, line, column});
  return calls->size() != 2;
}

// Copies exactly length characters, so it does not rely on a terminator behind the match. user
// must point to the int that counts the calls.
template<class T> TString<T> Bracketed(T const* match, int length, void* user, int start)
{
  ++*static_cast<int*>(user);
  TString<T> out = Str<T>("<");
  out.Append(match, static_cast<unsigned>(length));
  out.Append(Str<T>(">"));
  out.Append(TString<T>(start));
  return out;
}
} // namespace

// Lines and columns count from 0, and starts refer to the text before replacing: the third match
// is reported at 7 although the first shrinks to one letter. The second starts at 4 in a line that
// begins at 3, hence column 1.
TYPED_TEST(PatternSearchTest, ConfirmationSeesLinesAndColumnsAndMayRefuse)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  TString<T> text = Str<T>("ab\nxab\nab");
  std::vector<TConfirmation> calls;
  P const p(Text<T>("ab").c_str(), true);
  EXPECT_EQ(p.ReplaceAll(text, Text<T>("X").c_str(), eAnyPosition, &RefuseSecond, nullptr, &calls), 2);
  EXPECT_EQ(Ascii(text), "X\nxab\nX");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(calls[0] == (TConfirmation{0, 2, 0, 0}));
  EXPECT_TRUE(calls[1] == (TConfirmation{4, 2, 1, 1}));
  EXPECT_TRUE(calls[2] == (TConfirmation{7, 2, 2, 0}));
}

// A producer overrides the replacement argument. The 4 behind the second match is its index in
// abbcb; in the edited text it begins at 7.
TYPED_TEST(PatternSearchTest, AProducerMakesEachReplacement)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  TString<T> text = Str<T>("abbcb");
  int calls = 0;
  P const p(Text<T>("b+").c_str(), true);
  EXPECT_EQ(p.ReplaceAll(text, Text<T>("unused").c_str(), eAnyPosition, nullptr, &Bracketed<T>, &calls), 2);
  EXPECT_EQ(Ascii(text), "a<bb>1c<b>4");
  EXPECT_EQ(calls, 2);
}

TYPED_TEST(PatternSearchTest, TokenizesIntoTheVector)
{
  using T = TypeParam;
  TVector<TString<T>> tokens;
  // An entry put in beforehand shows that Tokenize appends. It returns the new size of the vector,
  // 4, and not the three tokens added.
  tokens.Append(Str<T>("kept"));
  TStringPattern<T> const words(Text<T>("(\"[^\"]*\")|([^ /t]+)").c_str(), true);
  EXPECT_EQ(words.Tokenize(Text<T>("say \"hello world\"\tnow").c_str(), tokens), 4);
  ASSERT_EQ(tokens.GetCount(), 4);
  EXPECT_EQ(Ascii(tokens[0]), "kept");
  EXPECT_EQ(Ascii(tokens[1]), "say");
  EXPECT_EQ(Ascii(tokens[2]), "\"hello world\"");
  EXPECT_EQ(Ascii(tokens[3]), "now");

  TVector<TString<T>> numbers;
  // With captures, each capture becomes a token instead of the whole match, so two matches give
  // four tokens.
  TStringPattern<T> const pairs(Text<T>("{/d+}-{/d+}").c_str(), true);
  EXPECT_EQ(pairs.Tokenize(Text<T>("1-22 x 333-4").c_str(), numbers), 4);
  ASSERT_EQ(numbers.GetCount(), 4);
  EXPECT_EQ(Ascii(numbers[1]), "22");
  EXPECT_EQ(Ascii(numbers[2]), "333");
}

TYPED_TEST(PatternSearchTest, MatchLocationsHoldStartAndLength)
{
  using T = TypeParam;
  using P = TStringPattern<T>;
  TSlotSequence locations(static_cast<int>(sizeof(TPatternMatchLocation)), 20, 1, ENoAutoDelete, nullptr);
  P const p(Text<T>("b+").c_str(), true);
  TString<T> const text = Str<T>("abbbcb");
  // position may be null. The result 3 is the length of the first match, bbb; the number of
  // matches comes from the sequence.
  EXPECT_EQ(p.FindM(nullptr, text.c_str(), 0, P::eMatchAll, eAnyPosition,
                    &CB_OnMatchStoreInMatchLocationArray, &locations),
            3);
  ASSERT_EQ(locations.GetCount(), 2);
  // Reading the slots as one array needs them to lie side by side in memory.
  auto const* slots = static_cast<TPatternMatchLocation const*>(locations.GetSlot(0));
  EXPECT_EQ(slots[0].number, 0);
  EXPECT_EQ(slots[0].start, 1);
  EXPECT_EQ(slots[0].length, 3);
  EXPECT_EQ(slots[1].start, 5);
  EXPECT_EQ(slots[1].length, 1);
}

// A star becomes .* and a question mark .?, so a?c also accepts ac. A dot passes through and
// matches any character, which is why *.txt accepts aXtxt. The other pattern characters in the
// table, such as brackets and the slash, match themselves.
TYPED_TEST(PatternSearchTest, DosWildcardsKeepEverythingElseLiteral)
{
  using T = TypeParam;
  struct
  {
    char const* dos;
    bool caseSensitive;
    char const* text;
    bool matches;
  } const cases[] = {
      {"*.txt", true, "a.txt", true},  {"*.txt", true, "aXtxt", true},  {"*.txt", true, "a.doc", false},
      {"*.TXT", false, "a.txt", true}, {"*.TXT", true, "a.txt", false}, {"[x]", true, "[x]", true},
      {"[x]", true, "x", false},       {"a?c", true, "ac", true},       {"a?c", true, "abc", true},
      {"a?c", true, "abbc", false},    {"a/b|c", true, "a/b|c", true},  {"*", true, "any\x7ftext", true},
      {"(a)+", true, "(a)+", true},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.dos << " on " << c.text);
    TStringPattern<T> p;
    p.SetAsDos(Text<T>(c.dos).c_str(), c.caseSensitive);
    EXPECT_EQ(p.MatchExactly(Text<T>(c.text).c_str()), c.matches);
  }
  TStringPattern<T> p;
  p.SetAsDos(Text<T>("*.t?t").c_str(), true);
  EXPECT_EQ(Ascii(p.GetSD()->m_text), ".*.t.?t");
}
