/*
 * Pins down the read-only side of the string class: searching for texts, characters and sets,
 * prefix and suffix tests, element access and the free case-insensitive searches. Typed tests run
 * each body for the widths in the shared list, with tables in plain ASCII that helpers convert to
 * the width under test. Results are offsets in units, with -1 for no hit. Beyond the tables, one
 * test compares the search with the standard library on generated texts, and another checks that
 * queries do not detach a shared buffer.
 */
#include "core/text/CaseInsensitiveSearch.h"
#include "core/text/TString.h"

#include "StringOpsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace StringOpsTest;

template<class T> class TStringSearch : public testing::Test
{
};
TYPED_TEST_SUITE(TStringSearch, Widths);

// A negative start counts as 0. An empty sought text is found at the start itself, up to and
// including the end: from 3 in "abc" it gives 3, from 4 it gives -1. A whole-word hit needs a
// non-word unit or the text's edge on both sides, and the underscore counts as part of a word. A
// rejected hit does not end the search: in "concat cat" the one at 3 is passed over for the one at
// 7.
TYPED_TEST(TStringSearch, FindText)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* sought;
    int start;
    bool exact, wholeWord;
    int expected;
  } const cases[] = {
      {"abcb", "b", 2, true, false, 3},     {"abcb", "b", 5, true, false, -1},
      {"abcb", "b", -3, true, false, 1},    {"abcb", "", 2, true, false, 2},
      {"abc", "", 3, true, false, 3},       {"abc", "", 4, true, false, -1},
      {"abc", "abcd", 0, true, false, -1},  {"concat cat", "cat", 0, true, true, 7},
      {"cats", "cat", 0, true, true, -1},   {"_cat", "cat", 0, true, true, -1},
      {"(cat)", "cat", 0, true, true, 1},   {"cat", "cat", 0, true, true, 0},
      {"xaBc", "ABC", 0, false, false, 1},  {"xaBc", "ABC", 0, true, false, -1},
      {"xaBc", "abc", 2, false, false, -1}, {"CONCAT Cat", "cat", 0, false, true, 7},
      {"aab", "ab", 0, true, false, 1},     {"aAb", "ab", 0, false, false, 1},
  };
  for (auto const& c : cases)
  {
    // The width is already part of the test's name; the trace adds the table row, which a failure
    // in a loop would not show.
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.sought << " from " << c.start);
    EXPECT_EQ(Str<T>(c.text).Find(Text<T>(c.sought).c_str(), c.start, c.exact, c.wholeWord), c.expected);
  }
}

// The vectorised search against the standard library, on texts whose hits fall at every offset of a
// vector step and near the end of the text.
TYPED_TEST(TStringSearch, FindAgreesWithStandardSearch)
{
  using T = TypeParam;
  // A fixed seed makes each run produce the same texts, so a failing round can be repeated.
  uint32_t seed = 7;
  auto next = [&seed]
  {
    // Unsigned arithmetic wraps without undefined behaviour. The upper half is returned because
    // the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 400; ++round)
  {
    std::basic_string<T> text;
    // Lengths run from 0 to 69, so empty texts and texts shorter than the sought one occur too.
    int const length = static_cast<int>(next() % 70);
    // Even rounds draw from "ab" alone, which gives many hits and near misses; odd rounds add the
    // capitals, so exact and case-insensitive results differ.
    for (int i = 0; i < length; ++i)
      text.push_back(static_cast<T>("abAB"[next() % (round % 2 ? 4 : 2)]));
    std::basic_string<T> sought;
    // Between 1 and 4 units, never empty: the empty sought text has rules of its own, covered by
    // the table above.
    int const n = 1 + static_cast<int>(next() % 4);
    for (int i = 0; i < n; ++i)
      sought.push_back(static_cast<T>("ab"[next() % 2]));
    // Built from a count, so the length does not depend on finding a terminator.
    TString<T> const s(text.c_str(), length_t(length));
    // Starts of 0 to 7 can lie beyond a short text, where -1 is expected.
    int const start = static_cast<int>(next() % 8);
    SCOPED_TRACE(testing::Message() << "round " << round);
    size_t const expected = text.find(sought, static_cast<size_t>(start));
    EXPECT_EQ(s.Find(sought.c_str(), start, true, false),
              expected == std::basic_string<T>::npos || start > length ? -1 : static_cast<int>(expected));
    size_t const last = text.rfind(sought);
    EXPECT_EQ(s.FindLast(sought.c_str(), true),
              last == std::basic_string<T>::npos ? -1 : static_cast<int>(last));
    // Ignoring case equals searching the upper-cased text.
    std::basic_string<T> upper = text;
    for (T& u : upper)
      u = u == T('a') ? T('A') : u == T('b') ? T('B') : u;
    std::basic_string<T> upperSought = sought;
    for (T& u : upperSought)
      u = u == T('a') ? T('A') : T('B');
    // Searched from 0, matching the start passed to the case-insensitive call below.
    size_t const folded = upper.find(upperSought);
    EXPECT_EQ(s.Find(sought.c_str(), 0, false, false),
              folded == std::basic_string<T>::npos ? -1 : static_cast<int>(folded));
  }
}

// In "aaaa" the text "aa" is hit at 0, 1 and 2, so the last hit is 2 and a fourth occurrence does
// not exist. Resuming behind each hit instead would lose the one at 1.
TYPED_TEST(TStringSearch, FirstLastAndOccurrences)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* sought;
    bool exact;
    int first, last, second, third, fourth;
  } const cases[] = {
      // Occurrences overlap: the search restarts one unit after each hit.
      {"aaaa", "aa", true, 0, 2, 1, 2, -1},
      {"xAbxaB", "ab", false, 1, 4, 4, -1, -1},
      {"xAbxaB", "ab", true, -1, -1, -1, -1, -1},
      {"abc", "z", true, -1, -1, -1, -1, -1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.sought);
    TString<T> const s = Str<T>(c.text);
    auto const sought = Text<T>(c.sought);
    EXPECT_EQ(s.FindFirst(sought.c_str(), c.exact), c.first);
    EXPECT_EQ(s.FindLast(sought.c_str(), c.exact), c.last);
    EXPECT_EQ(s.FindOccurence(sought.c_str(), 0, c.exact), c.first);
    // Occurrences count from 0, and a negative index is treated as the first.
    EXPECT_EQ(s.FindOccurence(sought.c_str(), -5, c.exact), c.first);
    EXPECT_EQ(s.FindOccurence(sought.c_str(), 1, c.exact), c.second);
    EXPECT_EQ(s.FindOccurence(sought.c_str(), 2, c.exact), c.third);
    EXPECT_EQ(s.FindOccurence(sought.c_str(), 3, c.exact), c.fourth);
  }
  // An empty sought text ends within the text.
  TString<T> const abc = Str<T>("abc");
  // Which position is returned is left open; the test asks only that it can be used as an offset
  // into the text.
  int const last = abc.FindLast(Text<T>("").c_str(), true);
  EXPECT_GE(last, 0);
  EXPECT_LE(last, 3);
}

TYPED_TEST(TStringSearch, FindCharacter)
{
  using T = TypeParam;
  // Exact hits for b are at 3 alone; ignoring case they are at 1, 3 and 4, which is what the
  // expected values below follow from.
  TString<T> const s = Str<T>("aBcbB");
  EXPECT_EQ(s.Find(T('b'), 0, true), 3);
  EXPECT_EQ(s.Find(T('b'), 0, false), 1);
  EXPECT_EQ(s.Find(T('b'), 4, false), 4);
  // The text has 5 units, so 6 lies behind even the terminator and nothing is found.
  EXPECT_EQ(s.Find(T('b'), 6, true), -1);
  EXPECT_EQ(s.Find(T('b'), -2, true), 3);
  EXPECT_EQ(s.FindFirst(T('B'), true), 1);
  EXPECT_EQ(s.FindLast(T('b'), true), 3);
  EXPECT_EQ(s.FindLast(T('b'), false), 4);
  EXPECT_EQ(s.FindLast(T('z'), false), -1);
  EXPECT_EQ(s.FindOccurence(T('b'), 2, false), 4);
  EXPECT_EQ(s.FindOccurence(T('b'), 3, false), -1);
  // Seeking NUL exactly finds the terminator.
  EXPECT_EQ(s.Find(T(0), 0, true), 5);
  EXPECT_EQ(s.FindLast(T(0), true), 5);
  EXPECT_TRUE(s.Contains(T('c'), true));
  EXPECT_TRUE(s.Contains(T('C'), false));
  EXPECT_FALSE(s.Contains(T('C'), true));
  EXPECT_TRUE(s.Contains(Text<T>("CB").c_str(), false));
  EXPECT_FALSE(s.Contains(Text<T>("CB").c_str(), true));
  // Counting is case-sensitive: one b and two B.
  EXPECT_EQ(s.GetNumberOf(T('b')), 1);
  EXPECT_EQ(s.GetNumberOf(T('B')), 2);
  // Longer than one vector step, with hits in the tail.
  TString<T> const longer = Str<T>("xxxxxxxxxxxxxxxxxxxxyxxy");
  EXPECT_EQ(longer.Find(T('y'), 0, true), 20);
  // Starting at 21, just behind the first y, must skip it and still reach the one at 23.
  EXPECT_EQ(longer.Find(T('y'), 21, true), 23);
  EXPECT_EQ(longer.GetNumberOf(T('x')), 22);
}

// The start applies to the two forward searches; the backward ones look at the whole text, so
// "a.b/c" gives 3 and 4 for them whatever the start. With an empty set nothing is a member and
// everything is a non-member, hence 0 and 2 for "abc".
TYPED_TEST(TStringSearch, Sets)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* set;
    int start;
    int firstOf, lastOf, firstNotOf, lastNotOf;
  } const cases[] = {
      {"a.b/c", "/.", 0, 1, 3, 0, 4}, {"a.b/c", "/.", 2, 3, 3, 2, 4}, {"a.b/c", "/.", 9, -1, 3, -1, 4},
      {"   ", " ", 0, 0, 2, -1, -1},  {"  x", " ", 0, 0, 1, 2, 2},    {"x   ", " ", 1, 1, 3, -1, 0},
      {"abc", "", 0, -1, -1, 0, 2},   {"", "a", 0, -1, -1, -1, -1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' set '" << c.set << "' from " << c.start);
    TString<T> const s = Str<T>(c.text);
    auto const set = Text<T>(c.set);
    EXPECT_EQ(s.FindFirstOf(set.c_str(), c.start), c.firstOf);
    EXPECT_EQ(s.FindLastOf(set.c_str()), c.lastOf);
    EXPECT_EQ(s.FindFirstNotOf(set.c_str(), static_cast<unsigned>(c.start)), c.firstNotOf);
    EXPECT_EQ(s.FindLastNotOf(set.c_str()), c.lastNotOf);
    // The last hit serves as the reference because, like this query, it does not depend on the
    // start.
    EXPECT_EQ(s.ContainsAnyOf(set.c_str()), c.lastOf >= 0);
  }
}

// A token may follow leading blanks or tabs and must end at the text's end or before a non-word
// unit, so "set=1" matches while "settle" and "set_x" do not. With separators given, a suffix must
// follow one of them or be the whole text: with "." the suffix "wav" fits "a.wav" and "wav" but
// not "awav".
TYPED_TEST(TStringSearch, PrefixSuffixAndToken)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* token;
    bool expected;
  } const tokens[] = {
      {"  set x", "set", true}, {"set", "set", true},    {"\tset=1", "set", true},
      {"settle", "set", false}, {"set_x", "set", false}, {"  ", "set", false},
      {"", "set", false},       {"x set", "set", false}, {"SET x", "set", false},
  };
  for (auto const& c : tokens)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Str<T>(c.text).StartsWithToken(Text<T>(c.token).c_str(), true), c.expected);
  }
  EXPECT_TRUE(Str<T>("SET x").StartsWithToken(Text<T>("set").c_str(), false));

  struct
  {
    char const* text;
    char const* suffix;
    bool exact;
    char const* separators; // null: none
    bool expected;
  } const suffixes[] = {
      {"a.wav", "wav", true, ".", true},     {"wav", "wav", true, ".", true},
      {"awav", "wav", true, ".", false},     {"awav", "wav", true, nullptr, true},
      {"awav", "wav", true, "", true},       {"x.wav", "AV", false, nullptr, true},
      {"x.wav", "AV", true, nullptr, false}, {"abcd", "cd", true, nullptr, true},
      {"abcd", "bcd", true, nullptr, true},  {"abcd", "xxcd", true, nullptr, false},
      {"abcd", "bd", true, nullptr, false},  {"ab", "abc", true, nullptr, false},
      {"ab", "", true, nullptr, true},       {"", "", true, nullptr, true},
  };
  for (auto const& c : suffixes)
  {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.suffix);
    // A named object keeps the converted separators alive during the call, while the choice below
    // still passes a real null, so null and empty are tested as separate inputs.
    auto const separators = Text<T>(c.separators ? c.separators : "");
    EXPECT_EQ(Str<T>(c.text).EndsWith(Text<T>(c.suffix).c_str(), c.exact,
                                      c.separators ? separators.c_str() : nullptr),
              c.expected);
  }

  TString<T> const empty;
  // An empty string ends with NUL, in line with its last character being reported as 0; a string
  // with content does not.
  EXPECT_TRUE(empty.EndsWith(T(0)));
  EXPECT_FALSE(empty.EndsWith(T('a')));
  EXPECT_FALSE(Str<T>("a").EndsWith(T(0)));
  EXPECT_TRUE(Str<T>("ba").EndsWith(T('a')));
  EXPECT_FALSE(empty.StartsWith(T('a')));
  EXPECT_TRUE(Str<T>("ab").StartsWith(T('a')));
  EXPECT_TRUE(Str<T>("aBc").StartsWith(Text<T>("Ab").c_str(), false));
  EXPECT_FALSE(Str<T>("aBc").StartsWith(Text<T>("Ab").c_str(), true));
  EXPECT_FALSE(Str<T>("a").StartsWith(Text<T>("ab").c_str(), true));
  // An empty prefix matches, just as an empty suffix does in the table above.
  EXPECT_TRUE(Str<T>("a").StartsWith(Text<T>("").c_str(), true));
}

TYPED_TEST(TStringSearch, ElementAccessAndEmptiness)
{
  using T = TypeParam;
  TString<T> const empty;
  EXPECT_EQ(empty.GetFirstChar(), T(0));
  EXPECT_EQ(empty.GetLastChar(), T(0));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(!empty);
  EXPECT_FALSE(empty.HasStuff());

  TString<T> s = Str<T>("xyz");
  EXPECT_EQ(s.GetFirstChar(), T('x'));
  EXPECT_EQ(s.GetLastChar(), T('z'));
  EXPECT_EQ(s.GetChar(1), T('y'));
  // Index 3 equals the length and may be read: it yields the terminator.
  EXPECT_EQ(s[3], T(0));
  EXPECT_TRUE(s.HasStuff());

  // Writing through the non-const At changes no other holder of the buffer.
  TString<T> const copy(s);
  s.At(1) = T('Y');
  EXPECT_EQ(Ascii(s), "xYz");
  EXPECT_EQ(Ascii(copy), "xyz");
  // The write gave s a buffer of its own, which leaves copy as the sole holder of the old one.
  EXPECT_EQ(Count(copy), 1);

  // Emptiness looks at the first unit only.
  TString<T> const leadingNul = Str<T>("\x01"
                                       "a");
  EXPECT_EQ(leadingNul.GetLength(), 2);
  EXPECT_TRUE(leadingNul.IsEmpty());
}

TYPED_TEST(TStringSearch, QueriesLeaveTheBufferShared)
{
  using T = TypeParam;
  TString<T> const s = Str<T>("Hello, hello world");
  TString<T> const copy(s);
  auto const hello = Text<T>("HELLO");
  auto const set = Text<T>(",");
  // Starting at 1 skips the hit at 0, so the second word is found at 7.
  EXPECT_EQ(s.Find(hello.c_str(), 1, false, true), 7);
  EXPECT_EQ(s.FindLast(hello.c_str(), false), 7);
  EXPECT_TRUE(s.EndsWith(Text<T>("WORLD").c_str(), false, Text<T>(" ").c_str()));
  EXPECT_EQ(s.FindFirstOf(set.c_str(), 0), 5);
  // s is const, so this picks the reading form of At, which must not detach the buffer as the
  // writing form does.
  EXPECT_EQ(s.At(0), T('H'));
  // The same buffer and a count of 2 prove that no query made a private copy, even for a moment
  // that lasted.
  EXPECT_EQ(s.GetStringRef(), copy.GetStringRef());
  EXPECT_EQ(Count(s), 2);
}

// Hits may overlap, so the last "AA" in "aaaa" is at 2. An empty sought text is found first at the
// beginning and last at the terminator, offset 3 in "abc".
TYPED_TEST(TStringSearch, Stristr)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* sought;
    int first, last; // offsets, -1 for null
  } const cases[] = {
      {"xABcabC", "abc", 1, 4}, {"aaaa", "AA", 0, 2}, {"abc", "abd", -1, -1}, {"", "a", -1, -1},
      {"abc", "", 0, 3},        {"", "", 0, 0},       {"ab", "abc", -1, -1},  {"aab", "AB", 1, 1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.sought);
    // The results point into this object, so it must outlive the subtraction below.
    auto const text = Text<T>(c.text);
    auto const sought = Text<T>(c.sought);
    T const* first = Stristr(text.c_str(), sought.c_str());
    T const* last = Strristr(text.c_str(), sought.c_str());
    EXPECT_EQ(first ? first - text.c_str() : -1, c.first);
    EXPECT_EQ(last ? last - text.c_str() : -1, c.last);
  }
}

// Folding follows the width: 8-bit text folds only ASCII letters, UTF-16 text every unit the locale
// maps.
TEST(TStringSearchLocale, AccentedLettersFoldOnlyInUtf16)
{
  // Case mapping of UTF-16 depends on the locale, so the test stops here if the one it needs could
  // not be set.
  TLocaleGuard const locale("C.UTF-8");
  ASSERT_TRUE(locale.IsActive());
  TString<char> const narrow("caf\xC3\xA9");                  // café
  // The accented letters differ in their second byte, A9 against 89, and neither is an ASCII
  // letter, so they stay unequal although case is ignored.
  EXPECT_EQ(narrow.Find("CAF\xC3\x89", 0, false, false), -1); // CAFÉ
  EXPECT_EQ(narrow.Find("CAF", 0, false, false), 0);
  TString<char16_t> const wide(u"caf\u00E9");
  EXPECT_EQ(wide.Find(u"CAF\u00C9", 0, false, false), 0);
  EXPECT_EQ(wide.Find(u"CAF\u00C9", 0, true, false), -1);
  EXPECT_TRUE(wide.EndsWith(u"\u00C9", false));
  EXPECT_EQ(Stristr(u"x\u00C9", u"\u00E9") - u"x\u00C9", 1);
}
