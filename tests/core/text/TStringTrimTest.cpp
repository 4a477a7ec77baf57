/*
 * Checks the edits of TString that work on the ends of a text or on its letter case: trimming,
 * case changes, reversal, and adding quotes, brackets and other delimiters. The typed tests repeat
 * the tables for each width, while one plain test uses a UTF-8 locale to show how the widths map
 * letters differently. Many cases hold a second string with the same buffer, which shows that an
 * edit leaves the other owner alone and that an edit with nothing to do does not separate the two.
 */
#include "core/text/TString.h"

#include "StringOpsTestSupport.h"

#include <gtest/gtest.h>

using namespace StringOpsTest;

template<class T> class TStringTrim : public testing::Test
{
};
TYPED_TEST_SUITE(TStringTrim, Widths);

// In the flags, 1 trims the left end, 4 the right end and 5 both, while 2 alone trims nothing.
// Units of the set are removed in whatever order they occur: "xaxyyx" with the set "xy" and flag 4
// loses "xyyx" and leaves "xa". Trimming stops at the first unit outside the set. An empty set
// trims nothing, unlike null.
TYPED_TEST(TStringTrim, TrimInt)
{
  using T = TypeParam;
  struct
  {
    char const* text;
    char const* set; // null: the default blanks
    int flags;
    char const* expected;
  } const cases[] = {
      {"\t  a b \t", nullptr, 5, "a b"},
      {"\t  a b \t", nullptr, 1, "a b \t"},
      {"\t  a b \t", nullptr, 4, "\t  a b"},
      {"xaxyyx", "xy", 4, "xa"},
      {"xaxyyx", "xy", 1, "axyyx"},
      {"xyxy", "xy", 4, ""},
      {"xyxy", "xy", 5, ""},
      {"xyxy", "xy", 1, ""},
      {"abc", "", 5, "abc"},
      {"  a  ", nullptr, 2, "  a  "},
      {"\"\"\"a\"", "\"", 5, "a"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' flags " << c.flags);
    // Named so that the pointer taken from it below stays valid during the call. For a null set it
    // holds an unused empty text, as null itself is passed on.
    auto const set = Text<T>(c.set ? c.set : "");
    TString<T> s = Str<T>(c.text);
    // Shares the text with s, so the trim has to separate the two before it writes. The capacity
    // must survive that step as well.
    TString<T> const original(s);
    int const capacity = Capacity(s);
    s.TrimInt(c.set ? set.c_str() : nullptr, c.flags);
    EXPECT_EQ(Ascii(s), c.expected);
    EXPECT_EQ(Ascii(original), c.text);
    EXPECT_EQ(Capacity(s), capacity);
  }

  TString<T> s = Str<T>("..a..");
  // Both copies are taken before s is trimmed, so the three calls below each start from "..a..".
  TString<T> t(s), u(s);
  EXPECT_EQ(Ascii(s.Trim(T('.'))), "a");
  EXPECT_EQ(Ascii(t.TrimLeft(T('.'))), "a..");
  EXPECT_EQ(Ascii(u.TrimRight(T('.'))), "..a");
  TString<T> blanks = Str<T>(" a ");
  TString<T> b2(blanks), b3(blanks);
  EXPECT_EQ(Ascii(blanks.Trim()), "a");
  EXPECT_EQ(Ascii(b2.TrimLeft()), "a ");
  EXPECT_EQ(Ascii(b3.TrimRight()), " a");

  // Nothing to trim: the buffer stays shared.
  TString<T> trimmed = Str<T>("a b");
  TString<T> const copy(trimmed);
  trimmed.Trim().Trim(T('x')).RemoveQuotes();
  EXPECT_EQ(trimmed.GetStringRef(), copy.GetStringRef());
}

TYPED_TEST(TStringTrim, Case)
{
  using T = TypeParam;
  // Applies one edit to a string that shares its text with a second one, checks that the second is
  // unchanged, and returns the result.
  auto run = [](char const* text, auto edit)
  {
    TString<T> s = Str<T>(text);
    TString<T> const original(s);
    edit(s);
    EXPECT_EQ(Ascii(original), text);
    return Ascii(s);
  };
  EXPECT_EQ(run("hello wORLD", [](TString<T>& s) { s.MakeCapital(true); }), "Hello World");
  EXPECT_EQ(run("hello wORLD", [](TString<T>& s) { s.MakeCapital(false); }), "Hello world");
  // Of the units tried here a space starts a new word, while a tab and a hyphen do not, so the "b"
  // and the "d" stay small.
  EXPECT_EQ(run("a\tb c-d", [](TString<T>& s) { s.MakeCapital(true); }), "A\tb C-d");
  // A letter is raised if it has no letter beside it, whether a dot, a blank or the end of the
  // text follows. "bach" and "ab" are therefore left alone.
  EXPECT_EQ(run("j. s. bach", [](TString<T>& s) { s.MakeUpperInitials(); }), "J. S. bach");
  EXPECT_EQ(run("a.b c", [](TString<T>& s) { s.MakeUpperInitials(); }), "A.B C");
  EXPECT_EQ(run("ab c", [](TString<T>& s) { s.MakeUpperInitials(); }), "ab C");
  EXPECT_EQ(run("aBc1", [](TString<T>& s) { s.MakeUpper(); }), "ABC1");
  EXPECT_EQ(run("aBc1", [](TString<T>& s) { s.MakeLower(); }), "abc1");
  // 1 lowers, 2 raises, and 3 raises the first letter and lowers the rest. The other values tried,
  // including 9, leave the text as it is.
  struct
  {
    int wordCase;
    char const* expected;
  } const cases[] = {{0, "aBc dE"}, {1, "abc de"}, {2, "ABC DE"},
                     {3, "Abc de"}, {4, "aBc dE"}, {9, "aBc dE"}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.wordCase);
    EXPECT_EQ(run("aBc dE", [&c](TString<T>& s) { s.SetCase(c.wordCase); }), c.expected);
  }
  EXPECT_EQ(run("abc", [](TString<T>& s) { s.Inverse(); }), "cba");
  EXPECT_EQ(run("a", [](TString<T>& s) { s.Inverse(); }), "a");
  EXPECT_EQ(run("", [](TString<T>& s) { s.Inverse(); }), "");

  // Already in the wanted case: the buffer stays shared.
  TString<T> upper = Str<T>("ABC 1");
  TString<T> const copy(upper);
  upper.MakeUpper().SetCase(2);
  EXPECT_EQ(upper.GetStringRef(), copy.GetStringRef());
}

TEST(TStringTrimLocale, CaseMappingFollowsTheWidth)
{
  TLocaleGuard const locale("C.UTF-8");
  // The UTF-16 expectations depend on this locale, so the test stops here if it could not be set.
  ASSERT_TRUE(locale.IsActive());
  // 8-bit: only ASCII letters change, the bytes of "ß" and "é" stay.
  TString<char> narrow("stra\xC3\x9F\x65 \xC3\xA9");
  narrow.MakeUpper();
  EXPECT_STREQ(narrow.c_str(), "STRA\xC3\x9F\x45 \xC3\xA9");
  narrow.MakeLower();
  EXPECT_STREQ(narrow.c_str(), "stra\xC3\x9F\x65 \xC3\xA9");
  // UTF-16: every unit the locale maps; "ß" has no one-unit upper case.
  TString<char16_t> wide(u"stra\u00DFe \u00E9\u03B1");
  wide.MakeUpper();
  EXPECT_EQ(wide.qString(), QString::fromUtf16(u"STRA\u00DFE \u00C9\u0391"));
  // Starts from the raised text, so the accented and Greek letters have to be lowered again and
  // the first letter kept.
  wide.MakeCapital(false);
  EXPECT_EQ(wide.qString(), QString::fromUtf16(u"Stra\u00DFe \u00E9\u03B1"));
}

TYPED_TEST(TStringTrim, Delimiters)
{
  using T = TypeParam;
  auto run = [](char const* text, auto edit)
  {
    TString<T> s = Str<T>(text);
    edit(s);
    return Ascii(s);
  };
  // The sets live outside the lambdas, which capture them by reference and pass on their pointers.
  auto const slash = Text<T>("/");
  auto const seps = Text<T>("/\\");
  auto const none = Text<T>("");
  EXPECT_EQ(run("abc", [](TString<T>& s) { s.SetQuotes(); }), "\"abc\"");
  EXPECT_EQ(run("", [](TString<T>& s) { s.SetQuotes(); }), "\"\"");
  // A lone quote counts as both the opening and the closing one, so nothing is added. With "\"a"
  // just the missing side is filled in.
  EXPECT_EQ(run("\"", [](TString<T>& s) { s.SetQuotes(); }), "\"");
  EXPECT_EQ(run("\"a", [](TString<T>& s) { s.SetQuotes(); }), "\"a\"");
  EXPECT_EQ(run("\"\"\"a\"", [](TString<T>& s) { s.RemoveQuotes(); }), "a");
  EXPECT_EQ(run("tag", [](TString<T>& s) { s.SetBrackets(); }), "<tag>");
  EXPECT_EQ(run("<tag>", [](TString<T>& s) { s.SetBrackets(); }), "<tag>");
  EXPECT_EQ(run("", [](TString<T>& s) { s.SetBrackets(); }), "<>");
  EXPECT_EQ(run("tag", [](TString<T>& s) { s.SetXmlBraces(true); }), "<tag>");
  EXPECT_EQ(run("tag", [](TString<T>& s) { s.SetXmlBraces(false); }), "</tag>");
  // SetXmlBraces adds its signs without looking at what is there, so a second call would double
  // them, unlike SetBrackets above.
  EXPECT_EQ(run("<t>", [](TString<T>& s) { s.SetXmlBraces(true); }), "<<t>>");
  EXPECT_EQ(run("a", [&](TString<T>& s) { s.SetDelimiters(slash.c_str()); }), "/a/");
  // The set form looks at the first and the last unit. Once "/" is added to an empty text it
  // serves as both, so one is enough.
  EXPECT_EQ(run("", [&](TString<T>& s) { s.SetDelimiters(slash.c_str()); }), "/");
  // A backslash is in the set and is accepted in front. At the end, where something must be added,
  // the first unit of the set is used.
  EXPECT_EQ(run("\\a", [&](TString<T>& s) { s.SetDelimiters(seps.c_str()); }), "\\a/");
  EXPECT_EQ(run("a", [&](TString<T>& s) { s.SetDelimiters(none.c_str()); }), "a");
  // On an empty text with equal signs SetDelimiters writes both, whereas SetBraces below is
  // satisfied with one. With different signs SetBraces writes the pair.
  EXPECT_EQ(run("", [](TString<T>& s) { s.SetDelimiters(T('"'), T('"')); }), "\"\"");
  EXPECT_EQ(run("", [](TString<T>& s) { s.SetBraces(T('"'), T('"')); }), "\"");
  EXPECT_EQ(run("", [](TString<T>& s) { s.SetBraces(T('('), T(')')); }), "()");
  EXPECT_EQ(run("x)", [](TString<T>& s) { s.SetDelimiters(T('('), T(')')); }), "(x)");
  EXPECT_EQ(run("x", [](TString<T>& s) { s.SetBraces(T('{'), T('}')); }), "{x}");
  EXPECT_EQ(run("", [](TString<T>& s) { s.EnsureFirstCharIs(T('/')); }), "/");
  EXPECT_EQ(run("/a", [](TString<T>& s) { s.EnsureFirstCharIs(T('/')); }), "/a");
  EXPECT_EQ(run("a", [](TString<T>& s) { s.EnsureLastCharIs(T('/')); }), "a/");
  EXPECT_EQ(run("a\\", [&](TString<T>& s) { s.EnsureLastCharIs(seps.c_str()); }), "a\\");
  EXPECT_EQ(run("", [&](TString<T>& s) { s.EnsureLastCharIs(seps.c_str()); }), "/");
  EXPECT_EQ(run("a", [](TString<T>& s) { s.EnsureLastCharIs(static_cast<T const*>(nullptr)); }), "a");

  TString<T> const plain = Str<T>("x");
  EXPECT_EQ(Ascii(plain.Quoted()), "\"x\"");
  EXPECT_EQ(Ascii(plain), "x");
}
