/*
 * Runs the editing operations of TString against tables of inputs and expected texts, once per
 * unit type in Widths. A typical test builds a string, takes a copy that shares its buffer, edits
 * the string, and then compares both. The edit must show in the string while the copy keeps its
 * old text. Where an edit has nothing to do, comparing GetStringRef shows that the two still share
 * one buffer. Confirmed replacement is tested through a callback that records the hits and plays
 * back prepared answers.
 */
#include "core/text/TCharFilter.h"
#include "core/text/TString.h"

#include "StringOpsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace StringOpsTest;

// The fixture holds no state. It exists to carry the unit type, which the tests read as TypeParam,
// so every string has to be built through the width-aware helpers Str and Text.
template<class T> class TStringEdit : public testing::Test
{
};
TYPED_TEST_SUITE(TStringEdit, Widths);

TYPED_TEST(TStringEdit, Insert)
{
  using T = TypeParam;
  // Positions past the end are clamped to the end and a count is capped at the length of the text.
  // So position 100 in "abc" appends, while count 2 takes "XY" out of "XYZ" and gives "aXYbc".
  struct
  {
    unsigned position;
    char const* text;
    unsigned count;
    char const* expected;
  } const cases[] = {
      {100, "XY", INT_MAX, "abcXY"}, {0, "XY", INT_MAX, "XYabc"}, {1, "XYZ", 2, "aXYbc"},
      {INT_MAX, "X", 5, "abcX"},     {2, "", INT_MAX, "abc"},     {2, "XY", 0, "abc"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.text << " " << c.count);
    auto const text = Text<T>(c.text);
    TString<T> s = Str<T>("abc");
    // The copy is made before the edit so that both strings refer to one buffer. An Insert that
    // wrote in place would change this text too.
    TString<T> const original(s);
    s.Insert(c.position, text.c_str(), c.count);
    EXPECT_EQ(Ascii(s), c.expected);
    EXPECT_EQ(Ascii(original), "abc");
    TString<T> t = Str<T>("abc");
    // The overload that takes a TString must clamp position and count just as the raw pointer
    // overload does.
    t.Insert(c.position, Str<T>(c.text), c.count);
    EXPECT_EQ(Ascii(t), c.expected);
  }

  // Nothing inserted: the buffer stays shared.
  TString<T> s = Str<T>("abc");
  TString<T> const copy(s);
  // Three ways to insert nothing: an empty text, a unit repeated zero times, and a text limited to
  // zero units. None of them may detach the string from its copy.
  s.Insert(1, Text<T>("").c_str());
  s.Insert(1, T('x'), 0);
  s.Insert(1, Str<T>("xy"), 0);
  EXPECT_EQ(s.GetStringRef(), copy.GetStringRef());

  // Into itself: works on a copy.
  TString<T> self = Str<T>("ab");
  // Source and target are the same object, so the source has to be read as it was before the edit:
  // "a" + "ab" + "b" gives "aabb".
  self.Insert(1, self);
  EXPECT_EQ(Ascii(self), "aabb");
  TString<T> tail = Str<T>("ab");
  tail.Insert(2, tail);
  EXPECT_EQ(Ascii(tail), "abab");

  TString<T> units = Str<T>("ab");
  // After the first call the text is "a---b" with length 5. Position 9 is then clamped to 5, which
  // puts the exclamation mark at the end.
  units.Insert(1, T('-'), 3).Insert(9, T('!'));
  EXPECT_EQ(Ascii(units), "a---b!");
}

TYPED_TEST(TStringEdit, AppendPrependAndOperators)
{
  using T = TypeParam;
  TString<T> s;
  s += Str<T>("ab");
  s += Text<T>("cd").c_str();
  s += T('e');
  // The limit of 2 takes "fg" from "fgh", whereas for a single unit the second argument is a
  // repeat count and gives "..".
  s.Append(Text<T>("fgh").c_str(), 2).Append(T('.'), 2).Append(Str<T>("!"));
  EXPECT_EQ(Ascii(s), "abcdefg..!");
  // Each call puts its text in front of what the previous one produced, so the pieces appear in
  // reverse order of the calls: "<", "[", ">>".
  s.Prepend(T('>'), 2).Prepend(Str<T>("[")).Prepend(Text<T>("<").c_str());
  EXPECT_EQ(Ascii(s), "<[>>abcdefg..!");
  s.SetChar(0, T('{'));
  EXPECT_EQ(Ascii(s), "{[>>abcdefg..!");

  // Appends grow by a tenth of the length: not one allocation per unit.
  TString<T> grown;
  // A change of capacity stands for a reallocation, so one that kept the same capacity would not
  // be counted.
  int reallocations = 0;
  int capacity = Capacity(grown);
  for (int i = 0; i < 2000; ++i)
  {
    grown += T('x');
    if (Capacity(grown) != capacity)
    {
      ++reallocations;
      capacity = Capacity(grown);
    }
  }
  EXPECT_EQ(grown.GetLength(), 2000);
  // Compound growth by a tenth needs about 80 steps to reach 2000, since 1.1 to the power of 80 is
  // roughly 2048. The limit of 100 leaves some room, while growth by a single unit would count
  // close to 2000.
  EXPECT_LT(reallocations, 100);
}

TYPED_TEST(TStringEdit, ReplaceRange)
{
  using T = TypeParam;
  // The range is clamped to the text: length 10 at position 4 of "abcde" removes just "e", and
  // position 9 removes nothing and appends. A negative length counts as zero, so {2, -3, "-"} is a
  // plain insertion. The count limits the new text, not the number of units removed.
  struct
  {
    unsigned position;
    int length;
    char const* text;
    int count;
    char const* expected;
  } const cases[] = {
      {1, 2, "XYZ", INT_MAX, "aXYZde"}, {4, 10, "X", INT_MAX, "abcdX"},  {9, 1, "X", INT_MAX, "abcdeX"},
      {1, 2, "XY", INT_MAX, "aXYde"},   {1, 2, "XYZ", 1, "aXde"},        {0, 5, "", INT_MAX, ""},
      {2, 0, "--", INT_MAX, "ab--cde"}, {2, -3, "-", INT_MAX, "ab-cde"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.position << "," << c.length << " " << c.text);
    auto const text = Text<T>(c.text);
    TString<T> s = Str<T>("abcde");
    TString<T> const original(s);
    s.Replace(c.position, length_t(c.length), text.c_str(), c.count);
    EXPECT_EQ(Ascii(s), c.expected);
    EXPECT_EQ(Ascii(original), "abcde");
    // The TString overload is called without a count, so the case that cuts its text short does
    // not apply to it.
    if (c.count == INT_MAX)
    {
      TString<T> t = Str<T>("abcde");
      t.Replace(c.position, length_t(c.length), Str<T>(c.text));
      EXPECT_EQ(Ascii(t), c.expected);
    }
  }
  TString<T> s = Str<T>("abc");
  // A null source acts as an empty text, so the range is simply removed. The cast gives the null
  // pointer the type of the raw text overload.
  s.Replace(1, length_t(1), static_cast<T const*>(nullptr));
  EXPECT_EQ(Ascii(s), "ac");
  // The string is "ac" here. Its first unit is replaced by the whole old text, giving "ac" + "c".
  s.Replace(0, length_t(1), s);
  EXPECT_EQ(Ascii(s), "acc");
  // A raw source inside the string's own buffer.
  s.Replace(0, length_t(1), s.c_str() + 1, 2);
  // The source was the "cc" at offset 1 of "acc". It replaces the first unit, so "cc" + "cc" is
  // expected. Moving the tail before the source is read or saved could overwrite those units.
  EXPECT_EQ(Ascii(s), "cccc");
}

namespace
{
// The position data of one call to Confirm, stored so that the test can check it after the
// replacement has finished.
struct TSeenHit
{
  // Index, line and column are counted from zero.
  int index, length, line, column;
};

// The state shared between a test and Confirm, passed through the untyped user pointer. It has to
// outlive the Replace call that uses it.
struct TConfirmLog
{
  // Hits in the order they were reported. The size before a hit is added is also the index of its
  // answer.
  std::vector<TSeenHit> seen;
  std::vector<bool> answers; // per hit; missing answers accept
};

// Callback for Replace: returning true accepts the hit and false leaves that piece of text as it
// is.
bool Confirm(int index, int length, int line, int column, void* user)
{
  auto* log = static_cast<TConfirmLog*>(user);
  // The index must be taken before the push, otherwise the first hit would get the second answer.
  size_t const i = log->seen.size();
  log->seen.push_back({index, length, line, column});
  // With answers {true, false, true} the second hit is declined. An empty list accepts every hit,
  // because the index is then never below the size.
  return i >= log->answers.size() || log->answers[i];
}
} // namespace

TYPED_TEST(TStringEdit, ReplaceAll)
{
  using T = TypeParam;
  // After a hit the search goes on behind it: in "aaa" the hit "aa" leaves one "a", which gives
  // "ba". Whole word search passes over the "cat" in "concat" but accepts one followed by a full
  // stop. Adapting the case turns "Dog" into "Cat" and "DOG" into "CAT", while the mixed "dOg"
  // gets the replacement as written.
  struct
  {
    char const* text;
    char const* sought;
    char const* replacement;
    bool exact, wholeWord, adaptCase;
    // The number of replacements that Replace must return. An empty sought text, or one longer
    // than the string, gives 0.
    int count;
    char const* expected;
  } const cases[] = {
      // The inserted text is never searched again; hits do not overlap.
      {"aaa", "a", "aa", true, false, false, 3, "aaaaaa"},
      {"aaaa", "aa", "b", true, false, false, 2, "bb"},
      {"aaa", "aa", "b", true, false, false, 1, "ba"},
      {"abab", "ab", "", true, false, false, 2, ""},
      {"x.y.z", ".", "::", true, false, false, 2, "x::y::z"},
      {"cat concat cat.", "cat", "dog", true, true, false, 2, "dog concat dog."},
      {"Dog DOG dog dOg", "dog", "cat", false, false, true, 4, "Cat CAT cat cat"},
      {"Dog DOG dog dOg", "dog", "cat", false, false, false, 4, "cat cat cat cat"},
      {"Dog DOG dog", "dog", "cat", true, false, true, 1, "Dog DOG cat"},
      {"aXbxc", "x", "-", false, false, false, 2, "a-b-c"},
      {"abc", "", "x", true, false, false, 0, "abc"},
      {"abc", "abcd", "x", true, false, false, 0, "abc"},
      {"abc", "abc", "xyz", true, false, false, 1, "xyz"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.sought << " -> " << c.replacement);
    TString<T> s = Str<T>(c.text);
    TString<T> const original(s);
    auto const sought = Text<T>(c.sought);
    auto const replacement = Text<T>(c.replacement);
    EXPECT_EQ(s.Replace(sought.c_str(), replacement.c_str(), c.exact, c.wholeWord, c.adaptCase), c.count);
    EXPECT_EQ(Ascii(s), c.expected);
    EXPECT_EQ(Ascii(original), c.text);
    // Without a hit the string must not have made a private copy, even though it was searched.
    if (c.count == 0)
    {
      EXPECT_EQ(s.GetStringRef(), original.GetStringRef());
    }
  }

  TString<T> s = Str<T>("abc");
  // A null sought text finds nothing, whereas a null replacement on the next line deletes the hit
  // and still counts it.
  EXPECT_EQ(s.Replace(static_cast<T const*>(nullptr), Text<T>("x").c_str()), 0);
  EXPECT_EQ(s.Replace(Text<T>("b").c_str(), static_cast<T const*>(nullptr)), 1);
  EXPECT_EQ(Ascii(s), "ac");
}

TYPED_TEST(TStringEdit, ReplaceAllWithConfirmation)
{
  using T = TypeParam;
  {
    TConfirmLog log;
    // The hits in "x1x2x3" lie at 0, 2 and 4. Declining the middle one gives "y1x2y3" and a result
    // of 2, although all three are reported.
    log.answers = {true, false, true};
    TString<T> s = Str<T>("x1x2x3");
    EXPECT_EQ(s.Replace(Text<T>("x").c_str(), Text<T>("y").c_str(), true, false, false, Confirm, &log), 2);
    EXPECT_EQ(Ascii(s), "y1x2y3");
    ASSERT_EQ(log.seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
      EXPECT_EQ(log.seen[i].index, static_cast<int>(2 * i));
      EXPECT_EQ(log.seen[i].length, 1);
      EXPECT_EQ(log.seen[i].line, 0);
      EXPECT_EQ(log.seen[i].column, static_cast<int>(2 * i));
    }
  }
  {
    TConfirmLog log;
    // The replacement is one unit shorter than the sought text, so positions in the old text and
    // in the result drift apart after the first hit.
    TString<T> s = Str<T>("ab\ncab\n\nxab");
    EXPECT_EQ(s.Replace(Text<T>("ab").c_str(), Text<T>("Z").c_str(), true, false, false, Confirm, &log), 3);
    EXPECT_EQ(Ascii(s), "Z\ncZ\n\nxZ");
    ASSERT_EQ(log.seen.size(), 3u);
    // The index refers to the text before any replacement. In the result the second "Z" is at 3,
    // not 4.
    EXPECT_EQ(log.seen[1].index, 4);
    EXPECT_EQ(log.seen[1].line, 1);
    EXPECT_EQ(log.seen[1].column, 1);
    EXPECT_EQ(log.seen[2].index, 9);
    // Three line feeds, at 2, 6 and 7, precede the hit at 9. The last line starts at 8, which
    // makes the column 1.
    EXPECT_EQ(log.seen[2].line, 3);
    EXPECT_EQ(log.seen[2].column, 1);
  }
  {
    // Everything declined: no change, the buffer stays shared; a declined hit is not searched again.
    TConfirmLog log;
    // There is one answer more than the expected hits. If the search resumed one unit after a
    // declined hit, "aaaa" would report hits at 0, 1 and 2, and the size check below would notice.
    log.answers = {false, false, false};
    TString<T> s = Str<T>("aaaa");
    TString<T> const copy(s);
    EXPECT_EQ(s.Replace(Text<T>("aa").c_str(), Text<T>("b").c_str(), true, false, false, Confirm, &log), 0);
    EXPECT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(s.GetStringRef(), copy.GetStringRef());
  }
}

TYPED_TEST(TStringEdit, ReplaceAllOnLongText)
{
  using T = TypeParam;
  // Many hits far apart from one another and across vector steps.
  std::string text;
  std::string expected;
  // One piece is 28 units long, so the hits lie at 20, 48, 76 and so on. They fall at varying
  // offsets within a step of 16 units.
  for (int i = 0; i < 500; ++i)
  {
    text += "some words and a key=value; ";
    expected += "some words and a key:=value; ";
  }
  TString<T> s = Str<T>(text.c_str());
  // The replacement contains the sought text, so searching the inserted text again would never
  // come to an end.
  EXPECT_EQ(s.Replace(Text<T>("=").c_str(), Text<T>(":=").c_str()), 500);
  EXPECT_EQ(Ascii(s), expected);
  // The way back shrinks the text at every hit and must restore the starting text exactly.
  EXPECT_EQ(s.Replace(Text<T>(":=").c_str(), Text<T>("=").c_str()), 500);
  EXPECT_EQ(Ascii(s), text);
}

TYPED_TEST(TStringEdit, Pad)
{
  using T = TypeParam;
  // The width is counted in columns, with tabs reaching to the next multiple of tabSize. "\tx"
  // ends at column 5 for a tab size of 4, so three blanks fill it to 8. "ab" padded with tabs to
  // 10 gets two, which reach column 8, as a third would pass the width. Tab filling goes to the
  // end even when atStart is set.
  struct
  {
    char const* text;
    char fill;
    // With a tab size of 0 a tab counts as one column, so "ab" needs two of them to reach width 4.
    int width, tabSize;
    bool atStart;
    char const* expected;
  } const cases[] = {
      {"ab", '.', 5, 0, false, "ab..."},      {"ab", '.', 5, 0, true, "...ab"},
      {"abcdef", '.', 5, 0, false, "abcdef"}, {"\tx", ' ', 8, 4, false, "\tx   "},
      {"\tx", '\t', 8, 4, false, "\tx\t"},    {"\tx", '\t', 8, 4, true, "\tx\t"},
      {"abcd\t", ' ', 8, 4, false, "abcd\t"}, {"ab", '\t', 10, 4, false, "ab\t\t"},
      {"ab", '\t', 4, 0, false, "ab\t\t"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text << " to " << c.width);
    TString<T> s = Str<T>(c.text);
    s.Pad(T(c.fill), c.width, c.tabSize, c.atStart);
    EXPECT_EQ(Ascii(s), c.expected);
  }
}

TYPED_TEST(TStringEdit, UnitReplacementAndStripping)
{
  using T = TypeParam;
  // Applies one edit to a string that shares its buffer with a copy, and checks that the copy is
  // untouched before returning the edited text.
  auto run = [](char const* text, auto edit)
  {
    TString<T> s = Str<T>(text);
    TString<T> const original(s);
    edit(s);
    EXPECT_EQ(Ascii(original), text);
    return Ascii(s);
  };
  // A replacement of 0 removes the unit instead of storing a terminator inside the text.
  EXPECT_EQ(run("banana", [](TString<T>& s) { s.ReplaceChar(T('a'), T(0)); }), "bnn");
  EXPECT_EQ(run("banana", [](TString<T>& s) { s.ReplaceChar(T('a'), T('o')); }), "bonono");
  EXPECT_EQ(run("banana", [](TString<T>& s) { s.ReplaceLastChar(T('a'), T('o')); }), "bonana");
  EXPECT_EQ(run("banana", [](TString<T>& s) { s.ReplaceLastChar(T('z'), T('o')); }), "banana");
  EXPECT_EQ(run("a\\b\\c", [](TString<T>& s) { s.BackSlahesToSlashes(); }), "a/b/c");
  EXPECT_EQ(run("beater", [](TString<T>& s) { s.ReplaceAnyOf(Text<T>("ae").c_str(), T('_')); }), "b__t_r");
  EXPECT_EQ(run("beater", [](TString<T>& s) { s.ReplaceAnyOf(Text<T>("ae").c_str(), T(0)); }), "btr");
  // The replacement is itself in the set, which must neither loop nor drop units.
  EXPECT_EQ(run("beater", [](TString<T>& s) { s.ReplaceAnyOf(Text<T>("ae").c_str(), T('e')); }), "beeter");
  // A run of any length shrinks to a single unit, and a lone separator such as the last one stays.
  EXPECT_EQ(run("a//b///c/", [](TString<T>& s) { s.StripDoubloons(T('/')); }), "a/b/c/");
  EXPECT_EQ(run("//", [](TString<T>& s) { s.StripDoubloons(T('/')); }), "/");
  EXPECT_EQ(run("a b  c", [](TString<T>& s) { s.StripChar(T(' ')); }), "abc");
  EXPECT_EQ(run("a-b_c", [](TString<T>& s) { s.StripAnyOf(Text<T>("_-").c_str()); }), "abc");
  EXPECT_EQ(run("abc", [](TString<T>& s) { s.StripAnyOf(Text<T>("").c_str()); }), "abc");

  // Nothing to change: the buffer stays shared; stripping keeps the capacity.
  TString<T> s = Str<T>("abcabcabcabcabc");
  TString<T> const copy(s);
  // The chain covers four edits that find nothing to do. The text does contain "a", but never two
  // in a row, so StripDoubloons has no work either.
  s.ReplaceChar(T('z'), T('y'))
      .StripChar(T('z'))
      .StripDoubloons(T('a'))
      .ReplaceAnyOf(Text<T>("xyz").c_str(), T('_'));
  EXPECT_EQ(s.GetStringRef(), copy.GetStringRef());
  int const capacity = Capacity(s);
  // Five of the fifteen units go, yet the buffer is not resized to fit the ten that remain.
  s.StripChar(T('a'));
  EXPECT_EQ(Ascii(s), "bcbcbcbcbc");
  EXPECT_EQ(Capacity(s), capacity);
}

TYPED_TEST(TStringEdit, FilterAndConcatenate)
{
  using T = TypeParam;
  auto const set = Text<T>("/\\:");
  // The last member is what a unit from the set becomes. As with ReplaceChar, 0 drops the unit,
  // which the removal filter below relies on.
  TCharFilter<T> const dashes{set.c_str(), T(0), T(0), T('-')};
  EXPECT_EQ(Ascii(TString<T>(Text<T>("a/b\\c:d").c_str(), dashes)), "a-b-c-d");
  typename TString<T>::TCharFilter const removal{set.c_str(), T(0), T(0), T(0)};
  EXPECT_EQ(Ascii(TString<T>(Text<T>("a/b\\c:d").c_str(), removal)), "abcd");

  auto const ab = Text<T>("ab");
  auto const cde = Text<T>("cde");
  auto const none = Text<T>("");
  TString<T> const joined = TString<T>::Concatenate(ab.c_str(), none.c_str());
  EXPECT_EQ(Ascii(joined), "ab");
  EXPECT_EQ(joined.GetLength(), 2);
  EXPECT_EQ(Ascii(TString<T>::Concatenate(ab.c_str(), cde.c_str())), "abcde");
  // Each count limits the text before it: one unit of "ab" and two of "cde" give "acd". A count
  // beyond the end, such as 9, takes the whole text.
  EXPECT_EQ(Ascii(TString<T>::Concatenate(ab.c_str(), 1u, cde.c_str(), 2u)), "acd");
  EXPECT_EQ(Ascii(TString<T>::Concatenate(ab.c_str(), 9u, cde.c_str())), "abcde");
  EXPECT_EQ(Ascii(TString<T>::Concatenate(ab.c_str(), cde.c_str(), 0u)), "ab");
  // Exactly sized.
  TString<T> const big = TString<T>::Concatenate(cde.c_str(), cde.c_str());
  // The 7 stands for three plus three units and the terminator. RoundBufferSize is given bytes,
  // hence the factor sizeof(T).
  EXPECT_EQ(Capacity(big), TString<T>::RoundBufferSize(7 * static_cast<int>(sizeof(T))));
}
