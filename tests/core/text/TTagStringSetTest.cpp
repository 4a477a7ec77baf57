/*
 * Checks a set of tag and text pairs and its flat form: triples of NUL-terminated strings, tag,
 * "s" and text, closed by one more NUL. The tests write a set out, compare the units, and read
 * them back through the constructor or InitFromBuffer, for both character widths. Literals spell a
 * NUL as '|', which keeps the layout readable. Other tests cover lookup with and without regard to
 * case, edits of the entries, and the memory that SetBuffer fills.
 */
#include "core/text/TTagStringSet.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// ASCII widened unit by unit; '|' stands for a NUL unit.
template<class T> std::basic_string<T> Units(char const* ascii)
{
  // Built unit by unit because the text may hold NULs, which would end a C string. Callers
  // therefore pass the data pointer together with the size.
  std::basic_string<T> s;
  for (char const* p = ascii; *p; ++p)
    s.push_back(*p == '|' ? T(0) : static_cast<T>(static_cast<unsigned char>(*p)));
  return s;
}

template<class T> std::basic_string<T> Str(char const* ascii)
{
  return Units<T>(ascii);
}

// Stops at the first NUL, which is enough for single tags and texts but not for a whole buffer.
template<class T> std::basic_string<T> Std(TString<T> const& s)
{
  return std::basic_string<T>(s.c_str());
}

// The division drops a leftover byte, so a buffer with an odd byte count could still compare equal
// for UTF-16. The byte size has to be checked on its own, as the first test does.
template<class T> std::basic_string<T> Bytes(QByteArray const& bytes)
{
  return std::basic_string<T>(reinterpret_cast<T const*>(bytes.constData()),
                              static_cast<size_t>(bytes.size()) / sizeof(T));
}

template<class T> class TagStringSet : public testing::Test
{
};

using Widths = testing::Types<char, char16_t>;
TYPED_TEST_SUITE(TagStringSet, Widths);
} // namespace

TYPED_TEST(TagStringSet, ExternalizesTriplesAndReadsThemBack)
{
  using T = TypeParam;
  TTagStringSet<T> set(false);
  set.SetTagString(Str<T>("TITLE").c_str(), Str<T>("My song").c_str());
  // An empty text is written as one blank, because an empty string in the buffer would mark its
  // end. Reading trims the blank away, so the text comes back empty.
  set.SetTagString(Str<T>("COMMENT").c_str(), Str<T>("").c_str());
  QByteArray const bytes = set.Externalize();
  EXPECT_EQ(Bytes<T>(bytes), Units<T>("TITLE|s|My song|COMMENT|s| ||"));
  // The layout has 29 units: 16 for the first triple, 12 for the second and the final NUL. That
  // makes 29 bytes, or 58 for UTF-16.
  EXPECT_EQ(static_cast<size_t>(bytes.size()), Units<T>("TITLE|s|My song|COMMENT|s| ||").size() * sizeof(T));

  std::basic_string<T> const units = Bytes<T>(bytes);
  TTagStringSet<T> back(units.data(), static_cast<int>(units.size()));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(Std(back.GetTag(0)), Str<T>("TITLE"));
  EXPECT_EQ(Std(back.GetString(0)), Str<T>("My song"));
  EXPECT_EQ(Std(back.GetTag(1)), Str<T>("COMMENT"));
  EXPECT_EQ(Std(back.GetString(1)), Str<T>(""));
  // A set read from a buffer compares tags ignoring case.
  EXPECT_EQ(back.GetTagIndex(Str<T>("comment").c_str()), 1);

  // Texts lose leading and trailing spaces and tabs on the way.
  TTagStringSet<T> spaced(true);
  spaced.SetTagString(Str<T>("A").c_str(), Str<T>(" \tpadded \t").c_str());
  std::basic_string<T> const padded = Bytes<T>(spaced.Externalize());
  TTagStringSet<T> trimmed(true);
  trimmed.InitFromBuffer(padded.data(), static_cast<int>(padded.size()));
  ASSERT_EQ(trimmed.GetCount(), 1);
  EXPECT_EQ(Std(trimmed.GetString(0)), Str<T>("padded"));
}

TYPED_TEST(TagStringSet, ATagTrimmedToNothingKeepsTheOtherEntries)
{
  using T = TypeParam;
  // A tag of blanks reads back empty; written again it must not break the buffer for the rest.
  std::basic_string<T> const blank = Units<T>(" |s|x|TITLE|s|Song||");
  // The tag is trimmed to nothing on reading, but the entry still counts and keeps its place in
  // front of TITLE.
  TTagStringSet<T> set(blank.data(), static_cast<int>(blank.size()));
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_EQ(Std(set.GetTag(0)), Str<T>(""));
  std::basic_string<T> const again = Bytes<T>(set.Externalize());
  EXPECT_EQ(again, Units<T>(" |s|x|TITLE|s|Song||"));
  TTagStringSet<T> back(again.data(), static_cast<int>(again.size()));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(Std(back.GetString(1)), Str<T>("Song"));
}

TYPED_TEST(TagStringSet, EmptySetAndMalformedBuffers)
{
  using T = TypeParam;
  TTagStringSet<T> empty(true);
  QByteArray const bytes = empty.Externalize();
  EXPECT_EQ(bytes.size(), static_cast<int>(2 * sizeof(T)));
  EXPECT_EQ(Bytes<T>(bytes), Units<T>("||"));

  // A buffer is accepted if its strings come in threes and the empty string after them ends
  // exactly at the last unit. Otherwise the whole buffer is refused and no part of it is kept. The
  // middle string is not compared with "s": in the last case "d" stands there and the triple
  // counts.
  struct
  {
    char const* units;
    int count;
  } const cases[] = {
      {"||", 0},
      {"a|s|b||", 1},
      {"a|s|b|c||", 0},     // four strings
      {"a|s|b||x", 0},      // the final NUL is not the last unit
      {"a|s|b||||", 0},     // nor here
      {"a|s|b|", 0},        // no final empty string
      {"a|s|b", 0},         // not even a NUL at the end
      {"|", 0},             // no string before the empty one
      {"a|s|b|c|d|e||", 2}, // two triples
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.units);
    std::basic_string<T> const units = Units<T>(c.units);
    TTagStringSet<T> set(true);
    // The entry put in first shows that reading replaces the old content, and that a refused
    // buffer leaves the set empty rather than unchanged.
    set.SetTagString(Str<T>("old").c_str(), Str<T>("text").c_str());
    set.InitFromBuffer(units.data(), static_cast<int>(units.size()));
    EXPECT_EQ(set.GetCount(), c.count);
  }
  TTagStringSet<T> set(true);
  set.SetTagString(Str<T>("old").c_str(), Str<T>("text").c_str());
  // A null pointer with a positive length and a valid pointer with length 0 both count as nothing
  // to read.
  set.InitFromBuffer(nullptr, 10);
  EXPECT_EQ(set.GetCount(), 0);
  std::basic_string<T> const good = Units<T>("a|s|b||");
  set.InitFromBuffer(good.data(), 0);
  EXPECT_EQ(set.GetCount(), 0);
}

TYPED_TEST(TagStringSet, LookupFollowsTheCaseFlag)
{
  using T = TypeParam;
  TTagStringSet<T> blind(false);
  blind.SetTagString(Str<T>("TITLE").c_str(), Str<T>("one").c_str());
  // Ignoring case, "title" finds the entry "TITLE": its text is replaced, no second entry is
  // added, and the tag keeps its first spelling.
  blind.SetTagString(Str<T>("title").c_str(), Str<T>("two").c_str());
  ASSERT_EQ(blind.GetCount(), 1);
  EXPECT_EQ(Std(blind.GetTag(0)), Str<T>("TITLE"));
  EXPECT_EQ(Std(blind.GetString(0)), Str<T>("two"));
  // Starts at a value that is neither a valid index nor the -1 for "not found", so both results
  // show that the index was really written.
  int index = -5;
  EXPECT_EQ(Std(blind.GetStringFromTag(Str<T>("Title").c_str(), &index)), Str<T>("two"));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Std(blind.GetStringFromTag(Str<T>("ARTIST").c_str(), &index)), Str<T>(""));
  EXPECT_EQ(index, -1);

  TTagStringSet<T> exact(true);
  exact.SetTagString(Str<T>("TITLE").c_str(), Str<T>("one").c_str());
  exact.SetTagString(Str<T>("title").c_str(), Str<T>("two").c_str());
  ASSERT_EQ(exact.GetCount(), 2);
  EXPECT_EQ(exact.GetTagIndex(Str<T>("title").c_str()), 1);
  EXPECT_EQ(exact.GetTagIndex(Str<T>("Title").c_str()), -1);

  // A copy shares the entries and keeps the flag.
  TTagStringSet<T> copy(blind);
  EXPECT_EQ(copy.GetTagIndex(Str<T>("title").c_str()), 0);
  // Assignment takes over the flag along with the entries. "Title" would have been found under the
  // flag the copy had before.
  copy = exact;
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetTagIndex(Str<T>("Title").c_str()), -1);
}

TYPED_TEST(TagStringSet, ReplacingRemovingAndEmptiness)
{
  using T = TypeParam;
  TTagStringSet<T> set(false);
  set.SetTagString(Str<T>("A").c_str(), Str<T>("x-y-x").c_str());
  set.SetTagString(Str<T>("B").c_str(), Str<T>("xx").c_str());
  set.SetTagString(Str<T>("C").c_str(), Str<T>("Song").c_str());

  // The tag is looked up by the flag of the set, here ignoring case, but the old text must match
  // exactly. "song" therefore fails against "Song", while the tag "c" finds "C". A tag that is
  // absent gives false and adds no entry.
  EXPECT_FALSE(set.ReplaceString(Str<T>("C").c_str(), Str<T>("song").c_str(), Str<T>("new").c_str()));
  EXPECT_EQ(Std(set.GetString(2)), Str<T>("Song"));
  EXPECT_FALSE(set.ReplaceString(Str<T>("D").c_str(), Str<T>("Song").c_str(), Str<T>("new").c_str()));
  EXPECT_TRUE(set.ReplaceString(Str<T>("c").c_str(), Str<T>("Song").c_str(), Str<T>("new").c_str()));
  EXPECT_EQ(Std(set.GetString(2)), Str<T>("new"));

  // Only texts holding '-' are edited.
  set.ReplaceInAllStrings(T('-'), Str<T>("x").c_str(), Str<T>("zz").c_str());
  EXPECT_EQ(Std(set.GetString(0)), Str<T>("zz-y-zz"));
  EXPECT_EQ(Std(set.GetString(1)), Str<T>("xx"));

  EXPECT_FALSE(set.IsEmpty());
  // Removing B moves C from index 2 to 1, so indexes kept from before are stale. An index past the
  // end is ignored.
  set.Remove(1);
  set.Remove(7);
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_EQ(Std(set.GetTag(1)), Str<T>("C"));
  // IsEmpty looks at the texts, not at the number of entries: with both texts empty it is true
  // although two entries remain. A null text counts as empty.
  set.SetTagString(Str<T>("A").c_str(), Str<T>("").c_str());
  set.SetTagString(Str<T>("C").c_str(), nullptr);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.GetCount(), 2);
  set.Clear();
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_TRUE(set.IsEmpty());
}

TYPED_TEST(TagStringSet, SetBufferSizesTheBufferExactly)
{
  using T = TypeParam;
  TTagStringSet<T> set(true);
  set.SetTagString(Str<T>("K").c_str(), Str<T>("v").c_str());
  TBuffer<T> buffer;
  set.SetBuffer(buffer);
  ASSERT_NE(buffer.data, nullptr);
  // The size is in units, not bytes: three strings of one unit, each with its NUL, and the final
  // NUL make 7.
  EXPECT_EQ(buffer.size, 7);
  EXPECT_EQ(std::basic_string<T>(buffer.data, 7), Units<T>("K|s|v||"));

  // A buffer of the right size that does not own its memory is written in place.
  T external[7] = {};
  TBuffer<T> borrowed;
  borrowed.owns = 0;
  borrowed.data = external;
  borrowed.size = 7;
  set.SetBuffer(borrowed);
  EXPECT_EQ(borrowed.data, external);
  EXPECT_EQ(std::basic_string<T>(external, 7), Units<T>("K|s|v||"));
  // One of another size gets memory of its own.
  T small[2] = {};
  TBuffer<T> other;
  other.owns = 0;
  other.data = small;
  other.size = 2;
  set.SetBuffer(other);
  EXPECT_NE(other.data, small);
  EXPECT_EQ(other.owns, 1);
  EXPECT_EQ(std::basic_string<T>(other.data, 7), Units<T>("K|s|v||"));
}

// UTF-8 tags hold bytes from 0x80 up; ignoring case must not hand them to the C library as negative
// values, and they still match themselves.
TEST(TagStringSet8, Utf8TagsIgnoringCase)
{
  TTagStringSet<char> set(false);
  set.SetTagString("\xC3\xA9t\xC3\xA9", "summer");
  // Differs from the first tag in the ASCII letter alone, so it finds that entry and replaces its
  // text. The lookup below ends in the byte A8 instead of A9 and finds nothing.
  set.SetTagString("\xC3\xA9T\xC3\xA9", "winter");
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_STREQ(set.GetString(0).c_str(), "winter");
  EXPECT_EQ(set.GetTagIndex("\xC3\xA9t\xC3\xA8"), -1);
}
