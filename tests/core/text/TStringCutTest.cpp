/*
 * Checks the TString operations that shorten a string, by position, at a found unit or at a found
 * text, and those that return a part of it, for each character type in the typed suite. The
 * editing tests are tables of text, edit and expected result, and they pass through one helper
 * that also watches how the buffer is shared. A cut that finds nothing to do must therefore leave
 * both the text and the shared buffer alone. The tests for returned parts check instead that the
 * source gains no further holder.
 */
#include "core/text/TString.h"

#include "StringOpsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace StringOpsTest;

template<class T> class TStringCut : public testing::Test
{
};
TYPED_TEST_SUITE(TStringCut, Widths);

namespace
{
// Applies the edit to a copy of text and checks that the original holder is untouched and, when the
// result equals the text, that the buffer was not unshared.
template<class T> std::string Cut(char const* text, std::function<void(TString<T>&)> const& edit)
{
  TString<T> s = Str<T>(text);
  // This second holder makes the buffer shared, so an edit that wrote into it directly would show
  // up as a change in the original.
  TString<T> const original(s);
  int const capacity = Capacity(s);
  edit(s);
  EXPECT_EQ(Ascii(original), text);
  // Even a cut that has to move to a buffer of its own may not end up with a larger one than
  // before.
  EXPECT_LE(Capacity(s), capacity);
  if (Ascii(s) == text)
  {
    EXPECT_EQ(s.GetStringRef(), original.GetStringRef()) << "unshared without a change";
  }
  return Ascii(s);
}
} // namespace

TYPED_TEST(TStringCut, ByPosition)
{
  using T = TypeParam;
  using S = TString<T>;
  struct
  {
    char const* text;
    // Edge values are clamped, not rejected. A start of 10 lies past the end and leaves nothing,
    // yet 0x80000000 acts like a start of 0 and gives "abc". From 2, a length of INT_MAX must stop
    // at the end without overflowing the sum, and a negative length cuts nothing.
    std::function<void(S&)> edit;
    char const* expected;
  } const cases[] = {
      {"abcdef", [](S& s) { s.KeepLeft(2); }, "ab"},
      {"abc", [](S& s) { s.KeepLeft(9); }, "abc"},
      {"abcdef", [](S& s) { s.KeepRight(2); }, "ef"},
      {"abc", [](S& s) { s.KeepRight(3); }, "abc"},
      {"abcdefg", [](S& s) { s.KeepRange(2, length_t(3)); }, "cde"},
      {"abcdefg", [](S& s) { s.KeepRange(10, length_t(3)); }, ""},
      {"abcdefg", [](S& s) { s.KeepRange(2, length_t(INT_MAX)); }, "cdefg"},
      {"abcdefg", [](S& s) { s.KeepRange(0x80000000u, length_t(3)); }, "abc"},
      {"abcdef", [](S& s) { s.KeepFrom(4); }, "ef"},
      {"abcdef", [](S& s) { s.CutLeft(1); }, "bcdef"},
      {"abc", [](S& s) { s.CutLeft(0); }, "abc"},
      {"ab", [](S& s) { s.CutRight(3); }, ""},
      {"abc", [](S& s) { s.CutRight(1); }, "ab"},
      {"abc", [](S& s) { s.CutRight(0); }, "abc"},
      {"abc", [](S& s) { s.CutFrom(1); }, "a"},
      {"abc", [](S& s) { s.CutFrom(3); }, "abc"},
      {"abc", [](S& s) { s.CutRange(1, length_t(100)); }, "a"},
      {"abcde", [](S& s) { s.CutRange(1, length_t(2)); }, "ade"},
      {"abc", [](S& s) { s.CutRange(1, length_t(0)); }, "abc"},
      {"abc", [](S& s) { s.CutRange(1, length_t(-4)); }, "abc"},
      {"abc", [](S& s) { s.CutRange(3, length_t(1)); }, "abc"},
      {"abc", [](S& s) { s.CutOneChar(1); }, "ac"},
      {"abc", [](S& s) { s.CutOneChar(5); }, "abc"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
  {
    // Many rows use the same text, so the index is what identifies a failing one.
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].text);
    EXPECT_EQ(Cut<T>(cases[i].text, cases[i].edit), cases[i].expected);
  }

  TString<T> s = Str<T>("a,b,c,d");
  // Occurrences count from 1, and the found comma goes too: the second one in "a,b,c,d" leaves
  // "a,b".
  EXPECT_TRUE(s.CutAfterXthChar(T(','), 2));
  EXPECT_EQ(Ascii(s), "a,b");
  TString<T> t = Str<T>("a,b,c,d");
  // The text has three commas, so a fourth cannot be found, and 0 names no occurrence. Both calls
  // return false and change nothing.
  EXPECT_FALSE(t.CutAfterXthChar(T(','), 4));
  EXPECT_FALSE(t.CutAfterXthChar(T(','), 0));
  EXPECT_EQ(Ascii(t), "a,b,c,d");
}

TYPED_TEST(TStringCut, Parts)
{
  using T = TypeParam;
  TString<T> const s = Str<T>("abc");
  EXPECT_EQ(Ascii(s.GetLeft(2)), "ab");
  EXPECT_EQ(Ascii(s.GetLeft(10)), "abc");
  EXPECT_EQ(Ascii(s.GetRight(2)), "bc");
  EXPECT_EQ(Ascii(s.GetRight(10)), "abc");
  EXPECT_EQ(Ascii(s.GetRange(1, 1)), "b");
  EXPECT_EQ(Ascii(s.GetRange(1, INT_MAX)), "bc");
  EXPECT_EQ(Ascii(s.GetRange(5, 1)), "");
  EXPECT_EQ(Ascii(s.GetFrom(1)), "bc");
  EXPECT_EQ(Ascii(s.GetFrom(3)), "");
  // A huge start gives an empty part here, whereas KeepRange treats 0x80000000 as the beginning of
  // the text.
  EXPECT_EQ(Ascii(s.GetFrom(UINT_MAX)), "");
  // New strings of their own.
  TString<T> left = s.GetLeft(3);
  // Asking for the full length still builds a separate buffer instead of sharing the source's,
  // which is why the source's count stays at 1.
  EXPECT_NE(left.GetStringRef(), s.GetStringRef());
  EXPECT_EQ(Count(s), 1);
}

TYPED_TEST(TStringCut, AtFoundUnit)
{
  using T = TypeParam;
  using S = TString<T>;
  // These are locals because the lambdas below capture them by reference and use their pointers
  // when the edits run.
  auto const slash = Text<T>("/");
  auto const seps = Text<T>("/.");
  struct
  {
    char const* text;
    // The flag works in opposite directions. For the CutFrom calls true removes the found unit as
    // well, "a.b.c" becoming "a"; for the CutUntil calls true keeps it, "x/y/z" becoming "/y/z". A
    // CutUntil that would leave nothing, as with the last slash of "x/y/", does not cut at all.
    std::function<void(S&)> edit;
    char const* expected;
  } const cases[] = {
      {"a.b.c", [](S& s) { s.CutFromFirstChar(T('.'), true); }, "a"},
      {"a.b.c", [](S& s) { s.CutFromFirstChar(T('.'), false); }, "a."},
      {"a.b.c", [](S& s) { s.CutFromLastChar(T('.'), true); }, "a.b"},
      {"a.b.c", [](S& s) { s.CutFromLastChar(T('.'), false); }, "a.b."},
      {"abc.", [](S& s) { s.CutFromLastChar(T('.'), false); }, "abc."},
      {"abc", [](S& s) { s.CutFromLastChar(T('.'), true); }, "abc"},
      {"x/y.z", [&](S& s) { s.CutFromFirstOf(seps.c_str(), true); }, "x"},
      {"x/y.z", [&](S& s) { s.CutFromLastOf(seps.c_str(), true); }, "x/y"},
      {"x/y/z", [](S& s) { s.CutUntilFirstChar(T('/'), true); }, "/y/z"},
      {"x/y/z", [](S& s) { s.CutUntilFirstChar(T('/'), false); }, "y/z"},
      {"x/y/z", [](S& s) { s.CutUntilLastChar(T('/'), true); }, "/z"},
      {"x/y/z", [&](S& s) { s.CutUntilLastOf(slash.c_str(), false); }, "z"},
      {"x/y/", [&](S& s) { s.CutUntilLastOf(slash.c_str(), false); }, "x/y/"},
      {"x/y.z", [&](S& s) { s.CutUntilFirstOf(seps.c_str(), false); }, "y.z"},
      {"xyz", [](S& s) { s.CutUntilFirstChar(T('/'), false); }, "xyz"},
      {"xyz", [&](S& s) { s.CutFromFirstOf(slash.c_str(), true); }, "xyz"},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
  {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].text);
    EXPECT_EQ(Cut<T>(cases[i].text, cases[i].edit), cases[i].expected);
  }
}

TYPED_TEST(TStringCut, AtFoundText)
{
  using T = TypeParam;
  using S = TString<T>;
  auto const end = Text<T>("END");
  auto const eq = Text<T>("=");
  auto const x = Text<T>("x");
  struct
  {
    char const* text;
    // The first flag asks for a case-sensitive search, the second for trimming the result.
    // KeepAfterString drops the found text, while CutAfterString keeps it, hence "key =". When the
    // text is not found, even the trimming is skipped and the outer blanks stay.
    std::function<void(S&)> edit;
    char const* expected;
  } const cases[] = {
      {"data  end rest", [&](S& s) { s.CutFromString(end.c_str(), false, true); }, "data"},
      {"data  end rest", [&](S& s) { s.CutFromString(end.c_str(), true, true); }, "data  end rest"},
      {"  data  end rest", [&](S& s) { s.CutFromString(end.c_str(), false, false); }, "  data  "},
      {"key = value ", [&](S& s) { s.KeepAfterString(eq.c_str(), true, true); }, "value"},
      {"key = value ", [&](S& s) { s.KeepAfterString(eq.c_str(), true, false); }, " value "},
      {" key = value ", [&](S& s) { s.CutAfterString(eq.c_str(), true, true); }, "key ="},
      {" key = value ", [&](S& s) { s.CutAfterString(x.c_str(), true, true); }, " key = value "},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
  {
    SCOPED_TRACE(testing::Message() << "case " << i << ": " << cases[i].text);
    EXPECT_EQ(Cut<T>(cases[i].text, cases[i].edit), cases[i].expected);
  }
}

TYPED_TEST(TStringCut, CutTextBetween)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* opening;
    char const* closing;
    // Pairs count from 0, and -1 cuts all of them.
    int n;
    bool withDelimiters;
    // Gives the position of the last cut in the text as it stands by then, or -1 if nothing was
    // cut. With -1 and delimiters, "a(b)c(d)e" first becomes "ac(d)e", where the second pair
    // starts at 2. Without delimiters the position is one past the opening "(", and an empty pair
    // such as "()" offers nothing to cut.
    int result;
    char const* expected;
  } const cases[] = {
      {"a(b)c(d)e", "(", ")", 0, true, 1, "ac(d)e"},
      {"a(b)c(d)e", "(", ")", 0, false, 2, "a()c(d)e"},
      {"a(b)c(d)e", "(", ")", 1, true, 5, "a(b)ce"},
      {"a(b)c(d)e", "(", ")", 2, true, -1, "a(b)c(d)e"},
      {"a(b)c(d)e", "(", ")", -1, true, 2, "ace"},
      {"a(b)c(d)e", "(", ")", -1, false, 5, "a()c()e"},
      {"a()b(c)d", "(", ")", -1, false, 5, "a()b()d"},
      {"a()b", "(", ")", -1, false, -1, "a()b"},
      {"a()b", "(", ")", 0, false, -1, "a()b"},
      {"a(b", "(", ")", 0, true, -1, "a(b"},
      {"<!--x-->y<!---->", "<!--", "-->", -1, true, 1, "y"},
      {"abc", "", "", -1, true, 0, "abc"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " n " << c.n << (c.withDelimiters ? " with" : " without"));
    auto const opening = Text<T>(c.opening);
    auto const closing = Text<T>(c.closing);
    int result = 0;
    // Going through the helper means the rows that expect -1 also prove that a search without a
    // cut does not unshare the buffer.
    std::string const text =
        Cut<T>(c.text, [&](TString<T>& s)
               { result = s.CutTextBetween(opening.c_str(), closing.c_str(), c.n, c.withDelimiters); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text, c.expected);
  }
}
