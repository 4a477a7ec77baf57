/*
 * Checks splitting text into pieces, joining pieces, and packing them into a buffer as a
 * multi-string, where a NUL ends each string and one more ends the whole. Most tests run one body
 * for both character widths through ForBothWidths, build their input with W and turn results back
 * into plain strings with Pieces, so one table of expectations serves both. The last two tests
 * cover the order and cloning of list entries.
 */
#include "core/text/TextSplitting.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// ASCII text of width T; embedded NULs kept (for multi-strings).
template<class T> std::basic_string<T> W(std::string const& ascii)
{
  // The iterator range copies NULs that a plain pointer would stop at. Only ASCII is sure to widen
  // unchanged, since char may be signed.
  return std::basic_string<T>(ascii.begin(), ascii.end());
}

template<class T> std::string Ascii(TString<T> const& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i)
    out += static_cast<char>(s.c_str()[i]);
  return out;
}

template<class T> std::vector<std::string> Pieces(TVector<TString<T>> const& v)
{
  std::vector<std::string> out;
  for (TString<T> const& s : v)
    out.push_back(Ascii(s));
  return out;
}

template<class T> std::vector<std::string> Pieces(TFlexList<LString<T>> const& list)
{
  std::vector<std::string> out;
  for (LString<T>* e : list)
    out.push_back(Ascii(e->m_string));
  return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(TextSplitting, ExplodeStringAtSeparatorUnits)
{
  // Any one unit of separators splits, and a separator at the end leaves an empty last piece when
  // empties are kept. Trimming comes before the test for empty: "a, ,b" trimmed with empties
  // dropped gives just "a" and "b". Empty text gives no piece at all, even with empties kept.
  struct
  {
    char const* text;
    char const* separators;
    bool trim, keepEmpty;
    Strings expected;
  } const cases[] = {
      {"a,,b,", ",", false, true, {"a", "", "b", ""}},
      {"a,,b,", ",", false, false, {"a", "b"}},
      {" a , b", ",", true, false, {"a", "b"}},
      {" a , b", ",", false, false, {" a ", " b"}},
      {",a", ",", false, true, {"", "a"}},
      {",a", ",", false, false, {"a"}},
      {"a; b,c", ",;", false, false, {"a", " b", "c"}},
      {"a, ,b", ",", true, false, {"a", "b"}},
      {"a, ,b", ",", true, true, {"a", "", "b"}},
      {"", ",", false, true, {}},
      {"abc", ",", false, false, {"abc"}},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(c.text);
          auto const text = W<T>(c.text);
          auto const separators = W<T>(c.separators);
          TVector<TString<T>> out;
          // The old entry must be gone afterwards: the call replaces the contents and does not
          // append.
          out.Append(TString<T>(W<T>("stale").c_str()));
          ExplodeString(out, text.c_str(), separators.c_str(), c.trim, c.keepEmpty);
          EXPECT_EQ(Pieces(out), c.expected);

          TFlexList<LString<T>> list;
          list.Append(new LString<T>(TString<T>(W<T>("stale").c_str())));
          ExplodeString(list, text.c_str(), separators.c_str(), c.trim, c.keepEmpty);
          EXPECT_EQ(Pieces(list), c.expected);
          // The list has to own its entries, or the ones allocated for it would leak.
          EXPECT_TRUE(list.GetList().IsAutoDelete());
        }
        TVector<TString<T>> out;
        ExplodeString(out, static_cast<T const*>(nullptr), W<T>(",").c_str(), false, true);
        EXPECT_EQ(out.GetCount(), 0);
      });
}

TEST(TextSplitting, ExplodeStringReadsAMultiStringWithoutSeparators)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        // The explicit length 16 is needed because a std::string made from the bare literal would
        // stop at the first NUL. The double NUL after " c " ends the multi-string, so "ignored" is
        // not read.
        auto const multi = W<T>(std::string("ab\0 c \0\0ignored\0", 16));
        TVector<TString<T>> out;
        ExplodeString(out, multi.c_str(), static_cast<T const*>(nullptr), false, false);
        EXPECT_EQ(Pieces(out), (Strings{"ab", " c "}));
        ExplodeString(out, multi.c_str(), W<T>("").c_str(), true, false);
        EXPECT_EQ(Pieces(out), (Strings{"ab", "c"}));
      });
}

TEST(TextSplitting, ExplodeStringExAtAWholeSeparator)
{
  // Here the separator matches only as a whole, so "a:b" stays in one piece. Unlike ExplodeString,
  // a separator at the end adds no empty piece: "a::b::" gives two pieces even with empties kept.
  // With an empty separator the whole text is one piece, and empty text then counts as one empty
  // piece if empties are kept.
  struct
  {
    char const* text;
    char const* separator;
    bool trim, keepEmpty;
    Strings expected;
  } const cases[] = {
      {"a::b::", "::", false, false, {"a", "b"}},
      {"a::b::", "::", false, true, {"a", "b"}},
      {"a::::b", "::", false, true, {"a", "", "b"}},
      {"a::::b", "::", false, false, {"a", "b"}},
      {"::a", "::", false, true, {"", "a"}},
      {" a :: b ", "::", true, false, {"a", "b"}},
      {"a:b", "::", false, false, {"a:b"}},
      {"", "::", false, true, {}},
      {" a ", "", false, false, {" a "}},
      {"", "", false, true, {""}},
      {"", "", false, false, {}},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
          TVector<TString<T>> out;
          ExplodeStringEx(out, W<T>(c.text).c_str(), W<T>(c.separator).c_str(), c.trim, c.keepEmpty);
          EXPECT_EQ(Pieces(out), c.expected);
        }
        TVector<TString<T>> out;
        // Without a separator the text comes back untrimmed although trim is set.
        ExplodeStringEx(out, W<T>(" a ").c_str(), static_cast<T const*>(nullptr), true, false);
        EXPECT_EQ(Pieces(out), (Strings{" a "}));
        ExplodeStringEx(out, static_cast<T const*>(nullptr), W<T>("::").c_str(), false, true);
        EXPECT_EQ(out.GetCount(), 0);
      });
}

TEST(TextSplitting, LinesAndJoining)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TVector<TString<T>> lines;
        // Each "\r\n" counts as two separators, so the two pairs before "three" hold four
        // separators and leave three empty pieces.
        TextToStringVector(W<T>("one\r\ntwo\r\n\r\nthree").c_str(), lines, false, true);
        EXPECT_EQ(Pieces(lines), (Strings{"one", "", "two", "", "", "", "three"}));
        TextToStringVector(W<T>(" one \r\ntwo\n\nthree\r").c_str(), lines, true, false);
        EXPECT_EQ(Pieces(lines), (Strings{"one", "two", "three"}));

        // The default separator is a lone line feed, while the QString version uses "\r\n" for a
        // null one.
        EXPECT_EQ(Ascii(StringFromStringVector(lines)), "one\ntwo\nthree");
        EXPECT_EQ(Ascii(StringFromStringVector(lines, W<T>(", ").c_str(), true)), "one, two, three, ");
        TVector<TString<T>> none;
        EXPECT_EQ(Ascii(StringFromStringVector(none, W<T>(",").c_str(), true)), "");
        TVector<TString<T>> oneEmpty;
        oneEmpty.Append(TString<T>());
        // The closing separator is added only when the joined text is not empty: one empty string
        // stays "", two join to "," and then become ",,".
        EXPECT_EQ(Ascii(StringFromStringVector(oneEmpty, W<T>(",").c_str(), true)), "");
        oneEmpty.Append(TString<T>());
        EXPECT_EQ(Ascii(StringFromStringVector(oneEmpty, W<T>(",").c_str(), true)), ",,");
      });
}

TEST(TextSplitting, BuildMultiStringStopsWhereTheBufferEnds)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TVector<TString<T>> strings;
        strings.Append(TString<T>(W<T>("ab").c_str()));
        strings.Append(TString<T>());
        strings.Append(TString<T>(W<T>("c").c_str()));

        T buffer[12];
        std::fill(buffer, buffer + 12, T('#'));
        // The count includes the NULs: "ab" takes 3, "c" takes 2 and the final NUL 1, together 6.
        // The empty string is skipped, as its NUL would read as the end of the multi-string.
        // Comparing one unit more shows that the '#' behind the end is untouched.
        EXPECT_EQ(BuildMultiString(strings, buffer, 10), 6);
        EXPECT_EQ(std::basic_string<T>(buffer, 7), W<T>(std::string("ab\0c\0\0#", 7)));

        std::fill(buffer, buffer + 12, T('#'));
        // With "c" the result would need 6 units, so in 5 it is left out whole, not cut: 3 for
        // "ab" and the final NUL make 4.
        EXPECT_EQ(BuildMultiString(strings, buffer, 5), 4);
        EXPECT_EQ(std::basic_string<T>(buffer, 5), W<T>(std::string("ab\0\0#", 5)));

        // Measuring with a null buffer gives the same length.
        EXPECT_EQ(BuildMultiString(strings, static_cast<T*>(nullptr), 10), 6);

        // Nothing written: two NULs, never beyond the capacity.
        TVector<TString<T>> empty;
        std::fill(buffer, buffer + 12, T('#'));
        EXPECT_EQ(BuildMultiString(empty, buffer, 10), 2);
        EXPECT_EQ(std::basic_string<T>(buffer, 3), W<T>(std::string("\0\0#", 3)));
        std::fill(buffer, buffer + 12, T('#'));
        // The result is 2 although the capacity lets only one NUL be written, so it must not be
        // taken as the number of units stored.
        EXPECT_EQ(BuildMultiString(strings, buffer, 1), 2);
        EXPECT_EQ(std::basic_string<T>(buffer, 2), W<T>(std::string("\0#", 2)));

        // What it writes reads back as the same pieces.
        BuildMultiString(strings, buffer, 12);
        TVector<TString<T>> back;
        ExplodeString(back, buffer, static_cast<T const*>(nullptr), false, false);
        EXPECT_EQ(Pieces(back), (Strings{"ab", "c"}));
      });
}

TEST(TextSplitting, ListEntriesCompareAndClone)
{
  LString<char> a(TString<char>("a"));
  LString<char> b(TString<char>("b"));
  LString<char> ab(TString<char>("ab"));
  EXPECT_LT(a.Compare(b, 0), 0);
  EXPECT_GT(b.Compare(a, 0), 0);
  EXPECT_LT(a.Compare(ab, 0), 0);
  EXPECT_EQ(a.Compare(LString<char>(TString<char>("a")), 0), 0);
  LString<char> high(TString<char>("\xC3"));
  EXPECT_GT(high.Compare(a, 0), 0); // units compare unsigned
  // The clone is a separate object that the caller must release, here through DeleteSelf.
  TObject* clone = b.CreateClone(nullptr);
  EXPECT_STREQ(static_cast<LString<char>*>(clone)->m_string.c_str(), "b");
  clone->DeleteSelf();
}

// A list with a comparison context other than 0 sorts its names ignoring case.
TEST(TextSplitting, ListEntriesIgnoreCaseWhenTheListsContextIsSet)
{
  LString<char> lower(TString<char>("alpha"));
  LString<char> upper(TString<char>("ALPHA"));
  LString<char> beta(TString<char>("Beta"));
  EXPECT_GT(lower.Compare(upper, 0), 0);
  EXPECT_EQ(lower.Compare(upper, 1), 0);
  EXPECT_GT(lower.Compare(beta, 0), 0);
  EXPECT_LT(lower.Compare(beta, 1), 0);

  for (long context : {0L, 1L})
  {
    TFlexList<LString<char>> list(EAutoDeleteItems);
    // The context must be set before the first insertion, because the place of an entry is found
    // by comparing it with those already there. With 0, "Gamma" precedes "alpha2" since 'G' is 71
    // and 'a' is 97.
    list.SetCompareContext(context);
    for (char const* name : {"beta", "Alpha", "Gamma", "alpha2"})
      list.InsertInSortedList(new LString<char>(TString<char>(name)));
    EXPECT_EQ(Pieces(list), context ? (Strings{"Alpha", "alpha2", "beta", "Gamma"})
                                    : (Strings{"Alpha", "Gamma", "alpha2", "beta"}))
        << "context " << context;
  }
}
