/*
 * Checks strings that hold either 8-bit or 16-bit text and change width in place, along with
 * searching, editing, scanning, formatting and code page conversion. Asking a string for the other
 * width converts the string itself, so its width after a read is part of what is expected. The two
 * reading helpers answer an empty text for the wrong width, which makes a comparison with a
 * non-empty text check the width as well. The code page tests take their expected bytes from the
 * iconv program, which must be installed and know the listed names.
 */
#include "platform/tolvarine/SdkString.h"
#include "platform/tolvarine/IHostServices.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace Tolvarine;

namespace
{
std::u16string Wide(ConstString const& s)
{
  return s.isWide() ? std::u16string(static_cast<char16 const*>(s.ptr()), size_t(s.length()))
                    : std::u16string();
}

std::string Narrow(ConstString const& s)
{
  return s.isWide() ? std::string() : std::string(static_cast<char8 const*>(s.ptr()), size_t(s.length()));
}

// What iconv(1) makes of the bytes.
QByteArray Iconv(char const* from, char const* to, QByteArray const& bytes)
{
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QString::fromLatin1(from), QStringLiteral("-t"),
                                        QString::fromLatin1(to)});
  iconv.write(bytes);
  // iconv reads until the end of its input; with the channel left open it would wait until the
  // timeout.
  iconv.closeWriteChannel();
  iconv.waitForFinished(30000);
  return iconv.readAllStandardOutput();
}
} // namespace

TEST(SdkStringTest, WidthAndConversionEdgeCases)
{
  String empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_TRUE(empty.isWide());
  EXPECT_STREQ(empty.text8(), "");
  EXPECT_TRUE(empty.isWide()) << "reading an empty string converts nothing";

  String abc(u"abc");
  // Both reads convert the string: text8 leaves it narrow, and getChar16 below makes it wide
  // again. A pointer taken earlier should not be kept across such a call.
  EXPECT_STREQ(abc.text8(), "abc");
  EXPECT_FALSE(abc.isWide());
  EXPECT_EQ(abc.length(), 3);
  EXPECT_EQ(abc.getChar16(0), u'a');
  EXPECT_TRUE(abc.isWide());

  String eAcute(u"x");
  // The byte is converted through the code page, not widened by value, which would give U+008E.
  eAcute.append(char8(0x8E)); // e acute in Mac OS Roman
  EXPECT_EQ(Wide(eAcute), u"x\u00E9");

  String ascii(u"\u00E9");
  // A character the page lacks becomes a question mark, and the conversion still counts as a
  // success.
  EXPECT_TRUE(ascii.toMultiByte(kCP_US_ASCII));
  EXPECT_EQ(Narrow(ascii), "?");

  String utf8("caf\xC3\xA9");
  // The two bytes C3 A9 are one character in UTF-8, so 5 bytes become 4 characters and, in the
  // ANSI page, 4 bytes.
  EXPECT_TRUE(utf8.toWideString(kCP_Utf8));
  EXPECT_EQ(Wide(utf8), u"caf\u00E9");
  EXPECT_TRUE(utf8.toMultiByte(kCP_ANSI));
  EXPECT_EQ(Narrow(utf8), "caf\xE9");
}

TEST(SdkStringTest, ComparingAndSearching)
{
  struct Compare
  {
    ConstString a, b;
    // At most this many characters are compared, and -1 means all: "abc" and "abd" are equal over
    // 2.
    int32 count;
    int sign;
  };
  Compare const compares[] = {
      {ConstString(""), ConstString("a"), -1, -1},        {ConstString("a"), ConstString(""), -1, 1},
      {ConstString(u"abc"), ConstString(u"abd"), -1, -1}, {ConstString(u"abc"), ConstString(u"abd"), 2, 0},
      {ConstString("abc"), ConstString(u"abc"), -1, 0},   {ConstString(""), ConstString(""), -1, 0},
  };
  for (Compare const& c : compares)
  {
    int32 const r = c.a.compare(c.b, c.count);
    // Only the sign is checked, since the size of a comparison result carries no promise.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << Narrow(c.a) << " / " << Narrow(c.b);
  }
  EXPECT_EQ(ConstString(u"ABC").compare(ConstString(u"abc"), ConstString::kCaseInsensitive), 0);
  EXPECT_EQ(ConstString("ABC").compare(ConstString("abc"), ConstString::kCaseInsensitive), 0);

  // An empty prefix matches only an empty string.
  EXPECT_FALSE(ConstString("abc").startsWith(ConstString("")));
  EXPECT_TRUE(ConstString("").startsWith(ConstString("")));
  EXPECT_TRUE(ConstString(u"abc").startsWith(ConstString("ab")));

  ConstString const abcb("abcb");
  EXPECT_EQ(abcb.findString(2, ConstString("b")), 3);
  // The last argument bounds the search: the only b from index 2 on is at 3, beyond the bound of
  // 2.
  EXPECT_EQ(abcb.findString(2, ConstString("b"), -1, ConstString::kCaseSensitive, 2), -1);
  // A start of -1 searches backwards from the end; from 2 the nearest b before is at 1.
  EXPECT_EQ(abcb.findPrev(-1, ConstString("b")), 3);
  EXPECT_EQ(abcb.findPrev(2, ConstString("b")), 1);
  EXPECT_EQ(abcb.findNext(0, 'B', ConstString::kCaseInsensitive), 1);
  EXPECT_EQ(ConstString(u"abcb").findPrev(2, char8('b')), 1);
  EXPECT_EQ(abcb.findString(0, ConstString(u"cb")), 2);
}

TEST(SdkStringTest, EditingEdgeCases)
{
  String s("abc");
  // Replacing zero characters inserts nothing, but the wide argument has still turned the narrow
  // string wide, as the next check needs.
  s.replace(1, 0, u"xyz");
  EXPECT_EQ(Wide(s), u"abc");
  s.replace(1, 1, u"xyz");
  EXPECT_EQ(Wide(s), u"axyzc");

  String removed("abc");
  // A count of -1 removes everything from the index to the end.
  removed.remove(1, -1);
  EXPECT_EQ(Narrow(removed), "a");

  String extended("ab");
  // Writing past the end fills the space between with blanks: indexes 2 to 4 here. Writing a zero
  // character, as below, cuts the string at that place.
  EXPECT_TRUE(extended.setChar8(5, 'x'));
  EXPECT_EQ(Narrow(extended), "ab   x");
  String cut("abc");
  EXPECT_TRUE(cut.setChar8(1, 0));
  EXPECT_EQ(Narrow(cut), "a");

  struct Trim
  {
    char const* text;
    String::CharGroup group;
    char const* result;
    bool changed;
  };
  // The group names the characters to take off, at the ends only: the blank inside "a b" stays.
  // The answer tells whether anything was removed.
  Trim const trims[] = {
      {"  a b  ", String::kSpace, "a b", true},
      {"ab", String::kSpace, "ab", false},
      {"--a1--", String::kNotAlphaNum, "a1", true},
      {"1a2", String::kNotAlpha, "a", true},
  };
  for (Trim const& t : trims)
  {
    String trimmed(t.text);
    EXPECT_EQ(trimmed.trim(t.group), t.changed) << t.text;
    EXPECT_EQ(Narrow(trimmed), t.result) << t.text;
    String wide(t.text);
    wide.toWideString();
    EXPECT_EQ(wide.trim(t.group), t.changed) << t.text;
    EXPECT_STREQ(wide.text8(), t.result) << t.text;
  }

  String chars("a.b,c");
  // A replacement of 0 puts in blanks, since a real zero would end the text.
  EXPECT_TRUE(chars.replaceChars8(".,", 0));
  EXPECT_EQ(Narrow(chars), "a b c");

  String upper(u"stra\u00DFe");
  // Changing case can change the length: the sharp s becomes SS, so 6 characters turn into 7, and
  // lowering does not bring it back.
  upper.toUpper();
  EXPECT_EQ(Wide(upper), u"STRASSE");
  upper.toLower();
  EXPECT_EQ(Wide(upper), u"strasse");

  String decomposed(u"e\u0301");
  // Form C joins the letter and the combining accent into one character, and form D splits them
  // again. An 8-bit string is refused.
  EXPECT_TRUE(decomposed.normalize(String::kUnicodeNormC));
  EXPECT_EQ(Wide(decomposed), u"\u00E9");
  EXPECT_TRUE(decomposed.normalize(String::kUnicodeNormD));
  EXPECT_EQ(Wide(decomposed), u"e\u0301");
  String narrowForm("x");
  EXPECT_FALSE(narrowForm.normalize());
}

TEST(SdkStringTest, ScanningHashingAndFormatting)
{
  int64 value = 0;
  // With false the number has to begin at the given index; with true the letters before it are
  // skipped.
  EXPECT_FALSE(ConstString("ab12").scanInt64(value, 0, false));
  EXPECT_TRUE(ConstString("ab12").scanInt64(value, 0, true));
  EXPECT_EQ(value, 12);
  double real = 0;
  // A comma is taken as the decimal separator, too.
  EXPECT_TRUE(ConstString("3,5").scanFloat(real));
  EXPECT_DOUBLE_EQ(real, 3.5);
  EXPECT_TRUE(ConstString::scanInt64(u"-42", value));
  EXPECT_EQ(value, -42);
  int32 low = 0;
  EXPECT_TRUE(ConstString("4294967297").scanInt32(low));
  // 4294967297 is 2 to the 32nd plus 1, so the low 32 bits leave 1, and the scan still reports
  // success.
  EXPECT_EQ(low, 1);
  EXPECT_FALSE(ConstString("12").scanInt64(value, 2));

  // Both widths of a text give the same hash, so either can look up what the other stored. With 0
  // as the second argument the answer is 0.
  EXPECT_EQ(ConstString::hashString8("ab", 1000), 306u);
  EXPECT_EQ(ConstString::hashString16(u"ab", 1000), 306u);
  EXPECT_EQ(ConstString::hashString8("ab", 0), 0u);

  String big;
  big.printf("%5000d", 1);
  // The narrow form cuts its output at 4095 characters, the wide one further down at 4096. The
  // result takes the width of the format.
  EXPECT_EQ(big.length(), 4095);
  EXPECT_FALSE(big.isWide());

  String wide;
  wide.printf(u"%s=%04d %.2f %x %c|%-4s|", u"gain", 7, 2.5, 255u, int(u'\u00E9'), u"ab");
  // In a wide format %s takes 16-bit text and %c a 16-bit character passed as int.
  EXPECT_EQ(Wide(wide), u"gain=0007 2.50 ff \u00E9|ab  |");
  wide.printf(u"%5000d", 1);
  EXPECT_EQ(wide.length(), 4096);
  wide.printf(u"100%");
  EXPECT_EQ(wide.length(), 0) << "a format that cannot be evaluated gives an empty string";

  String number(u"");
  // The digits are written in the width the string already has, here wide.
  number.printInt64(-9);
  EXPECT_EQ(Wide(number), u"-9");
}

TEST(SdkStringTest, CodePagesAgreeWithIconv)
{
  struct Page
  {
    uint32 codePage;
    char const* name;
    QByteArray bytes;
  };
  Page const pages[] = {
      {kCP_MacRoman, "MACINTOSH", QByteArray("caf\x8E \xA5 \xD0")},
      {kCP_ShiftJIS, "SHIFT_JISX0213", QByteArray("\x82\xa0\x82\xa2 \x93\xfa\x96\x7b")},
      {kCP_ANSI, "CP1252", QByteArray("\x80 na\xEFve \xE9")},
      {kCP_MacCE, "MAC-CENTRALEUROPE", QByteArray("\x87\x88 \xA2")},
      {kCP_Utf8, "UTF-8", QByteArray("\xE2\x82\xAC \xF0\x9F\x8E\xB5 z")},
      {kCP_US_ASCII, "ASCII", QByteArray("plain")},
      // ASCII-only texts: the same characters in every page but Shift_JIS, whose 0x5C and 0x7E are
      // the yen sign and the overline.
      {kCP_ShiftJIS, "SHIFT_JISX0213", QByteArray("C:\\a~b")},
      {kCP_MacRoman, "MACINTOSH", QByteArray("C:\\a~b /x.bundle")},
      {kCP_Utf8, "UTF-8", QByteArray("/tmp/Components/TestGain.bundle ~\\")},
      {kCP_ANSI, "CP1252", QByteArray("\x7f\x01 ascii")},
  };
  for (Page const& page : pages)
  {
    // Little-endian output without a byte order mark can be compared directly with the char16
    // array in memory.
    QByteArray const expected = Iconv(page.name, "UTF-16LE", page.bytes);
    ASSERT_FALSE(expected.isEmpty()) << page.name;
    char16 wide[64];
    int32 const written = ConstString::multiByteToWideString(wide, page.bytes.constData(), 63, page.codePage);
    // The count includes the terminator: two bytes per 16-bit unit, plus one. The limit of 63
    // stays within the 64 elements.
    EXPECT_EQ(written, expected.size() / 2 + 1) << page.name;
    EXPECT_EQ(QByteArray(reinterpret_cast<char const*>(wide), (written - 1) * 2), expected) << page.name;

    char8 narrow[64];
    // Converting back must give the very bytes started from, so each sample has to survive the
    // round trip in its page.
    int32 const back = ConstString::wideStringToMultiByte(narrow, wide, 63, page.codePage);
    EXPECT_EQ(QByteArray(narrow, back - 1), page.bytes) << page.name;
  }
  // Unrepresentable: "?" when narrowing, a blank when widening bytes the page does not define.
  char8 narrow[8];
  EXPECT_EQ(ConstString::wideStringToMultiByte(narrow, u"a\u4E00b", 7, kCP_MacRoman), 4);
  EXPECT_STREQ(narrow, "a?b");
  char16 wide[8];
  EXPECT_EQ(ConstString::multiByteToWideString(wide, "a\x81z", 7, kCP_ANSI), 4);
  EXPECT_EQ(std::u16string(wide), u"a z");
  // A destination too small takes whole characters only.
  EXPECT_EQ(ConstString::wideStringToMultiByte(narrow, u"\u00E9\u00E9", 3, kCP_Utf8), 3);
  // Each of the two characters needs two bytes, so one of them and the terminator make up the 3
  // answered.
  EXPECT_STREQ(narrow, "\xC3\xA9");
  // A null destination only measures: three characters and the terminator give 4. An empty source
  // answers 0, not 1.
  EXPECT_EQ(ConstString::multiByteToWideString(nullptr, "abc", 0, kCP_Utf8), 4);
  EXPECT_EQ(ConstString::multiByteToWideString(wide, "", 7, kCP_Utf8), 0);
}

namespace
{
class TTextResult : public IStringResult
{
public:
  tresult queryInterface(TUID const, void** object) override
  {
    *object = nullptr;
    // Refusing every interface leaves setText as the only way in, so a wide string has to hand
    // over 8-bit text. The reference calls do nothing because the test keeps the object on the
    // stack.
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void setText(char const* text) override { m_text = text; }
  std::string m_text;
};
} // namespace

TEST(SdkStringTest, CopyingOut)
{
  String s(u"h\u00E9llo");
  char16 wide[8];
  // Two characters from index 1; the answer leaves out the terminator, which is written all the
  // same.
  EXPECT_EQ(s.copyTo16(wide, 1, 2), 2);
  EXPECT_EQ(std::u16string(wide), u"\u00E9l");
  char8 narrow[8];
  // A start past the end copies nothing but still writes an empty text, so the buffer can be read.
  EXPECT_EQ(s.copyTo8(narrow, 9), 0);
  EXPECT_STREQ(narrow, "");
  String part;
  EXPECT_TRUE(s.extract(part, 3));
  EXPECT_EQ(Wide(part), u"lo");
  // Index 5 equals the length, so nothing is left to extract and the call fails.
  EXPECT_FALSE(s.extract(part, 5));
  EXPECT_TRUE(ConstString("ab1").isDigit(2));
  // U+0661 is a digit in Unicode, but only 0 to 9 are meant to count here.
  EXPECT_FALSE(ConstString(u"\u0661").isDigit(0));
  EXPECT_FALSE(ConstString(u"\u00E9").isAsciiString());

  TTextResult result;
  ConstString(u"wide text").toStringResult(&result);
  EXPECT_EQ(result.m_text, "wide text");
}
