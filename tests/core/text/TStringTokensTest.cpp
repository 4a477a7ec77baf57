/*
 * Checks the token, file-extension, XML-section, comment, counter and spacing operations of
 * TString, with the same cases run for both character widths. The body of each test is a generic
 * lambda whose argument supplies the unit type T. ASCII literals are widened by TText, turned into
 * strings by Str, edited, and narrowed again by Ascii, so one table of plain literals serves both
 * widths. Null and empty arguments stay distinct on the way in, because several operations answer
 * them differently. A few cases outside the lambdas pin down where the UTF-16 string departs from
 * the 8-bit one.
 */
#include "core/text/TString.h"
#include "core/text/WidthsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Texts of the width T for ASCII literals, alive as long as the holder.
template<class T> struct TText
{
  // A null literal leaves units empty and is remembered in the flag, so get() can hand on null
  // instead of a pointer to an empty text.
  explicit TText(char const* ascii) : null(!ascii)
  {
    for (char const* p = ascii; p && *p; ++p)
      units += static_cast<T>(*p);
  }
  T const* get() const { return null ? nullptr : units.c_str(); }
  // Lets a holder be passed straight to a T const* parameter. A temporary holder lives until the
  // end of the full expression, which covers the call it is written in but not a pointer stored
  // for later.
  operator T const*() const { return get(); }
  bool null;
  std::basic_string<T> units;
};

// Goes by GetLength, not by a terminator, and cuts each unit down to a char. A UTF-16 unit above
// 0xFF would lose its high byte, so compare ASCII results with it, or 8-bit strings, whose bytes
// pass through unchanged.
template<class T> std::string Ascii(TString<T> const& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i)
    out += static_cast<char>(s.c_str()[i]);
  return out;
}

// The holder dies when the return statement ends, so the string returned must not depend on its
// memory.
template<class T> TString<T> Str(char const* ascii)
{
  return TString<T>(TText<T>(ascii).get());
}
} // namespace

TEST(TStringTokens, SplitAtFirstOfTakesTheLeadingToken)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TText<T> const set(" =");
        // The cut is at the space at index 3, giving "key". The whole run " = " then goes, not
        // just the one unit that was found, so "value" has no separators left in front.
        TString<T> s = Str<T>("key = value");
        EXPECT_EQ(Ascii(s.SplitAtFirstOf(set)), "key");
        EXPECT_EQ(Ascii(s), "value");

        // Without a separator the result is empty and the text stays. A caller that loops over
        // tokens has to take the last one from the string itself.
        TString<T> none = Str<T>("novalue");
        EXPECT_EQ(Ascii(none.SplitAtFirstOf(set)), "");
        EXPECT_EQ(Ascii(none), "novalue");

        // A separator at index 0 yields an empty token. The remainder loses separators at both
        // ends, "= " in front and " " behind, while the " = " in the middle stays.
        TString<T> leading = Str<T>("= x = y ");
        EXPECT_EQ(Ascii(leading.SplitAtFirstOf(set)), "");
        EXPECT_EQ(Ascii(leading), "x = y");
      });
}

// A dot in a folder name does not count, but a leading dot does: ".profile" gives "profile". The
// list filters the answer: entries are compared ignoring case and without surrounding blanks,
// empty entries are skipped and "*" accepts anything. "wa" does not match "wav", since whole
// extensions are compared. An empty list acts like null here.
TEST(TStringTokens, GetExtension)
{
  struct
  {
    char const* text;
    char const* list;
    char const* expected;
  } const cases[] = {
      {"dir.x/name", nullptr, ""},   {"a/b.c.WAV", nullptr, "WAV"}, {".profile", nullptr, "profile"},
      {"x.AIF", "wav | aif", "AIF"}, {"x.AIF", "mp3", ""},          {"x.doc", "mp3|*", "doc"},
      {"x.wav", "", "wav"},          {"name", "wav", ""},           {"a.", nullptr, ""},
      {"x.wav", "|| wav ||", "wav"}, {"x.wav", "wa", ""},           {"dir/x", nullptr, ""},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          // A null list is replaced by a word, because building a std::string from a null pointer
          // is undefined.
          SCOPED_TRACE(std::string(c.text) + " / " + (c.list ? c.list : "null"));
          EXPECT_EQ(Ascii(Str<T>(c.text).GetExtension(TText<T>(c.list))), c.expected);
          EXPECT_EQ(Ascii(Str<T>(c.text).GetExtensionA(c.list)), c.expected);
        }
      });
  // The UTF-16 string gives the 8-bit form as UTF-8.
  EXPECT_EQ(Ascii(TString<char16_t>(u"song.\u00E9t\u00E9").GetExtensionA(nullptr)), "\xC3\xA9t\xC3\xA9");
}

// The rules differ from GetExtension in three places: ".profile" has no extension to remove, an
// empty list matches nothing where null matches anything, and blanks in the list count, so " wav"
// does not match "wav". Just the last extension goes, as in "a.tar.gz" to "a.tar", and a bare
// final dot is dropped too.
TEST(TStringTokens, RemoveExtension)
{
  struct
  {
    char const* text;
    char const* list;
    char const* expected;
  } const cases[] = {
      {".profile", nullptr, ".profile"},
      {"a.b/c", nullptr, "a.b/c"},
      {"a.tar.gz", nullptr, "a.tar"},
      {"x.WAV", "wav|aif", "x"},
      {"x.mp3", "wav|aif", "x.mp3"},
      {"x.doc", "mp3|*", "x"},
      {"x.wav", "", "x.wav"},
      {"x.wav", " wav", "x.wav"},
      {"a.", nullptr, "a"},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(std::string(c.text) + " / " + (c.list ? c.list : "null"));
          TString<T> s = Str<T>(c.text);
          EXPECT_EQ(Ascii(s.RemoveExtension(TText<T>(c.list))), c.expected);
        }
        // A copy keeps its extension.
        TString<T> original = Str<T>("a.wav");
        TString<T> copy = original;
        copy.RemoveExtension();
        EXPECT_EQ(Ascii(original), "a.wav");
        EXPECT_EQ(Ascii(copy), "a");
      });
}

// The list names the extensions that may be replaced. "a.wav" with "mp3" becomes "a.mp3" if wav is
// listed, but "a.wav.mp3" with a null list, where nothing is stripped first. Trailing dots are
// absorbed ("a.." to "a.mp3"), an extension already present is not doubled, and an empty text
// stays empty. An empty new extension strips a listed one. A null one with a null list strips
// whatever is there.
TEST(TStringTokens, SetExtension)
{
  struct
  {
    char const* text;
    char const* extension;
    char const* list;
    char const* expected;
  } const cases[] = {
      {"a.wav", "mp3", "wav|aif", "a.mp3"}, {"a.wav", "mp3", nullptr, "a.wav.mp3"},
      {"a.wav", "", "wav|aif", "a"},        {"a.aif", "", "wav", "a.aif"},
      {"a.wav", "mp3", "wav", "a.mp3"},     {"a.", "mp3", "wav", "a.mp3"},
      {"a..", "mp3", nullptr, "a.mp3"},     {"", "mp3", "wav", ""},
      {"a.mp3", "mp3", "wav", "a.mp3"},     {"a.wav", nullptr, nullptr, "a"},
      {"a.wav", nullptr, "aif", "a.wav"},   {"dir.x/a", "mp3", "x", "dir.x/a.mp3"},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          SCOPED_TRACE(std::string(c.text) + " + " + (c.extension ? c.extension : "null"));
          TString<T> s = Str<T>(c.text);
          EXPECT_EQ(Ascii(s.SetExtension(TText<T>(c.extension), TText<T>(c.list))), c.expected);
          EXPECT_EQ(Ascii(Str<T>(c.text).UpdatedWithExtension(TText<T>(c.extension), TText<T>(c.list))),
                    c.expected);
        }
        // The calls all edit the same string, so each expected text builds on the one before, and
        // reordering them changes every later line.
        TString<T> appended = Str<T>("a.wav");
        EXPECT_EQ(Ascii(appended.AppendExtension(TText<T>("mp3"))), "a.wav.mp3");
        EXPECT_EQ(Ascii(appended.AddExtension(TText<T>("x"))), "a.wav.mp3.x");
        EXPECT_EQ(Ascii(appended.AppendExtensionA("y")), "a.wav.mp3.x.y");
        EXPECT_EQ(Ascii(appended.AddExtensionA("z")), "a.wav.mp3.x.y.z");
        TString<T> viaA = Str<T>("a.wav");
        EXPECT_EQ(Ascii(viaA.SetExtensionA("mp3", "wav")), "a.mp3");
      });
  // Null arguments of the UTF-8 form count as empty texts for the UTF-16 string.
  TString<char16_t> wide(u"a.wav");
  EXPECT_EQ(Ascii(wide.SetExtensionA(nullptr, nullptr)), "a.wav");
  // Here null reaches the string as null, and a null extension with a null list strips "wav". The
  // 8-bit string does the same through its A form below.
  EXPECT_EQ(Ascii(TString<char16_t>(u"a.wav").SetExtension(nullptr, nullptr)), "a");
  EXPECT_EQ(Ascii(TString<char>("a.wav").SetExtensionA(nullptr, nullptr)), "a");
}

TEST(TStringTokens, XmlSections)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TString<T> const text = Str<T>("x<Name>abc</Name>y<Name>def</Name>");
        EXPECT_EQ(Ascii(text.GetXmlSection(TText<T>("Name"), 0)), "abc");
        EXPECT_EQ(Ascii(text.GetXmlSection(TText<T>("<Name>"), 0)), "abc");
        // The search starts at index 2, just behind the first "<" at index 1, so it finds the
        // opening tag at 18 and returns "def".
        EXPECT_EQ(Ascii(text.GetXmlSection(TText<T>("Name"), 2)), "def");
        EXPECT_EQ(Ascii(text.GetXmlSection(TText<T>("Other"), 0)), "");
        EXPECT_TRUE(text.ExistXmlSection(TText<T>("Name"), 0));
        EXPECT_TRUE(text.ExistXmlSection(TText<T>("<Name"), 0));
        // Index 20 lies inside the second opening tag, which starts at 18. Only a closing tag
        // follows, so no section is found.
        EXPECT_FALSE(text.ExistXmlSection(TText<T>("Name"), 20));
        EXPECT_FALSE(text.ExistXmlSection(TText<T>("Other"), 0));

        TString<T> const unclosed = Str<T>("<a>text");
        EXPECT_FALSE(unclosed.ExistXmlSection(TText<T>("a"), 0));
        EXPECT_EQ(Ascii(unclosed.GetXmlSection(TText<T>("a"), 0)), "");
        // An empty section and a missing one both give "", so the text returned cannot tell them
        // apart.
        EXPECT_EQ(Ascii(Str<T>("<a></a>").GetXmlSection(TText<T>("a"), 0)), "");
        // The first closing tag ends the section.
        EXPECT_EQ(Ascii(Str<T>("<a>1<a>2</a>3</a>").GetXmlSection(TText<T>("a"), 0)), "1<a>2");
      });
}

TEST(TStringTokens, RemoveCComments)
{
  struct
  {
    char const* text;
    char const* expected;
  } const cases[] = {
      {"a/*x*/b/*y", "ab"}, {"a/b", "a/b"},  {"a/*/b", "a"},    {"/**/", ""},
      {"x*/y", "x*/y"},     {"a/*b*/", "a"}, {"/*a*/*/", "*/"}, {"a//b/", "a//b/"},
  };
  ForBothWidths(
      [&](auto unit)
      {
        using T = decltype(unit);
        for (auto const& c : cases)
        {
          TString<T> s = Str<T>(c.text);
          EXPECT_EQ(Ascii(s.RemoveCComments()), c.expected) << c.text;
        }
        // Without a comment the buffer stays shared.
        TString<T> original = Str<T>("plain");
        TString<T> copy = original;
        copy.RemoveCComments();
        EXPECT_EQ(copy.c_str(), original.c_str());
      });
}

// The number is padded with zeros to the digit count of the total: 3 of 12 gives "03", 42 of 1000
// gives "0042", and a total of 0 adds no padding. The format takes it as text through %s and is
// 8-bit for both widths. The last argument puts the result in front.
TEST(TStringTokens, AddCount)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TString<T> take = Str<T>("Take");
        EXPECT_EQ(Ascii(take.AddCount(3, 12, nullptr, false)), "Take(03)");
        TString<T> front = Str<T>("Take");
        EXPECT_EQ(Ascii(front.AddCount(3, 12, "%s - ", true)), "03 - Take");
        TString<T> zero = Str<T>("n");
        EXPECT_EQ(Ascii(zero.AddCount(7, 0, nullptr, false)), "n(7)");
        TString<T> wide = Str<T>("n");
        EXPECT_EQ(Ascii(wide.AddCount(42, 1000, "_%s", false)), "n_0042");
        // A long format is written in full.
        std::string const longFormat = std::string(100, '-') + "%s";
        TString<T> longer = Str<T>("x");
        EXPECT_EQ(Ascii(longer.AddCount(1, 9, longFormat.c_str(), false)), "x" + std::string(100, '-') + "1");
      });
}

// A positive count puts that many blanks between neighbouring units and none at the ends, so a
// single unit or an empty text stays as it is. Zero removes the blanks, the trailing one included,
// and a negative count changes nothing.
TEST(TStringTokens, Space)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        TString<T> a = Str<T>("abc");
        EXPECT_EQ(Ascii(a.Space(1)), "a b c");
        TString<T> b = Str<T>("abc");
        EXPECT_EQ(Ascii(b.Space(2)), "a  b  c");
        TString<T> c = Str<T>("a b c ");
        EXPECT_EQ(Ascii(c.Space(0)), "abc");
        TString<T> d = Str<T>("a b");
        EXPECT_EQ(Ascii(d.Space(-1)), "a b");
        TString<T> e = Str<T>("x");
        EXPECT_EQ(Ascii(e.Space(3)), "x");
        TString<T> f;
        EXPECT_EQ(Ascii(f.Space(3)), "");
      });
}
