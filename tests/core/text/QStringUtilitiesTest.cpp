/*
 * Checks the QString helpers for trimming, escaping, links, parsing, letter case, ordering,
 * translation and byte sizes. Helpers that edit in place mostly go through RunEdits, which applies
 * a function to a copy of the input and compares the outcome; the others are called directly,
 * often from tables. A translator stays installed after the call that sets it, so its test also
 * removes it. The byte-size test is parameterized and gets its parameters from the macro at the
 * end.
 */
#include "core/text/QStringUtilities.h"

#include "FormattingTestSupport.h"
#include "core/text/TString.h"

#include <QLocale>
#include <QRegExp>

#include <gtest/gtest.h>

#include <string>

namespace
{
QString const CR = QStringLiteral("\r");
QString const LF = QStringLiteral("\n");

int Sign(int v)
{
  return (v > 0) - (v < 0);
}

struct TEdit
{
  char const* name;
  void (*edit)(QString&);
  QString input;
  QString expected;
};

void RunEdits(std::initializer_list<TEdit> cases)
{
  for (TEdit const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.name << " <" << c.input.toStdString() << ">");
    QString s = c.input;
    c.edit(s);
    EXPECT_EQ(s, c.expected);
  }
}

// Shows a null argument as a dash, so the test can see what reached the translator.
QString Translated(char const* text, char const* a, char const* b)
{
  return QStringLiteral("[%1|%2|%3]").arg(text, a ? a : "-", b ? b : "-");
}
} // namespace

TEST(QStringUtilities, Constants)
{
  EXPECT_EQ(g_dosNewLine, QStringLiteral("\r\n"));
  EXPECT_EQ(g_tabHtml, QString(4, QChar(0xA0)));
  EXPECT_EQ(g_ellipsis, QString(QChar(0x2026)));
  EXPECT_EQ(g_minusInfinite, QString::fromUtf8("-\xE2\x88\x9E"));
  EXPECT_EQ(g_dashEx, QStringLiteral(" - "));
  EXPECT_EQ(g_openParenthesisEx, QStringLiteral(" ("));
  EXPECT_EQ(g_html_tick, QStringLiteral("&apos;"));
  EXPECT_EQ(g_japaneseSample.size(), 21);
  EXPECT_EQ(g_japaneseSample.at(0), QChar(0x7B2C));
  EXPECT_TRUE(g_japaneseSample.contains(QStringLiteral(" %1 ")));
  EXPECT_EQ(g_char_ellipsis, 0x2026);
}

TEST(QStringUtilities, TrimmingAndLineEnds)
{
  // The last argument of Trim holds flags: 1 trims the front, 4 the back, 5 both, and 2 alone
  // neither. The characters are a set, so xy also removes the yx that ends xyaxbyx.
  // EnsureSingleEolEverywhere turns a whole run of CR and LF into one CRLF, while EnsureCrLf
  // completes a lone LF and leaves a lone CR.
  RunEdits({
      {"Trim both", [](QString& s) { Trim(s, "xy", 5); }, "xyaxbyx", "axb"},
      {"Trim leading", [](QString& s) { Trim(s, "xy", 1); }, "xyaxbyx", "axbyx"},
      {"Trim trailing", [](QString& s) { Trim(s, "xy", 4); }, "xyaxbyx", "xyaxb"},
      {"Trim no end flag", [](QString& s) { Trim(s, "xy", 2); }, "xyax", "xyax"},
      {"Trim empty set", [](QString& s) { Trim(s, "", 5); }, " a ", " a "},
      {"Trim Latin-1 byte", [](QString& s) { Trim(s, "\xA0", 5); },
       QString::fromUtf8("\xC2\xA0"
                         "a\xC2\xA0"),
       "a"},
      {"Trim char", [](QString& s) { Trim(s, '-'); }, "--a-b--", "a-b"},
      {"Trim everything", [](QString& s) { Trim(s, '-'); }, "---", ""},
      {"TrimRight", TrimRight, QString::fromUtf8(" a \t\r\n\xC2\xA0\xE2\x80\x83"), " a"},
      {"TrimRightHtml", TrimRightHtml, QString::fromUtf8("a<br> <BR>\xC2\xA0<Br>  "), "a"},
      {"TrimRightHtml keeps tabs", TrimRightHtml, "a\t<br>", "a\t"},
      {"EnsureEndsWithEol", EnsureEndsWithEol, "a \r\n\r\n", "a\n"},
      {"EnsureEndsWithEol empty", EnsureEndsWithEol, "", "\n"},
      {"EnsureSingleEol", EnsureSingleEolEverywhere, "a\r\n\r\n\r\nb\rc\n", "a\r\nb\r\nc\r\n"},
      {"EnsureSingleEol mixed", EnsureSingleEolEverywhere, "\n\r\ra\n\rb", "\r\na\r\nb"},
      {"EnsureCrLf", EnsureCrLf, "\na\nb\r\nc\rd", "\r\na\r\nb\r\nc\rd"},
  });
  // Only the front is trimmed; the blank, tab and no-break space at the end stay.
  EXPECT_EQ(AllSpaceTrimmed(QString::fromUtf8("\r\n\t a b \t\xC2\xA0")), QString::fromUtf8("a b \t\xC2\xA0"));
  EXPECT_EQ(TrimEllipsis(QString::fromUtf8("wait\xE2\x80\xA6\xE2\x80\xA6")),
            QString::fromUtf8("wait\xE2\x80\xA6"));
  EXPECT_EQ(TrimEllipsis("wait..."), "wait");
  EXPECT_EQ(TrimEllipsis("wait"), "wait");
  EXPECT_EQ(NewLines(3), "\n\n\n");
  EXPECT_EQ(NewLines(-1), "");
}

TEST(QStringUtilities, XmlEscapesRoundTrip)
{
  // The paragraph separator U+2029 becomes a plain newline, so it cannot be restored and does not
  // appear in the round trip below.
  EXPECT_EQ(XmlEncoded(QString::fromUtf8("a&b\"<c>'\xC2\xA0\xE2\x80\xA9")),
            QString::fromUtf8("a&amp;b&quot;&lt;c&gt;&apos;&nbsp;\n"));
  // Decoding makes a single pass: an escaped ampersand followed by lt; yields the text of an
  // entity, which is not decoded again.
  EXPECT_EQ(XmlDecoded("&lt;&amp;lt;&quot;&apos;&gt;&nbsp;"), QString::fromUtf8("<&lt;\"'>\xC2\xA0"));
  for (QString const& s : {QString("plain"), QString("&lt; is not <"), QString("&amp;amp;&&;"),
                           QString::fromUtf8("\"q\" 'a' \xC2\xA0 &nbsp; &quot"), QString()})
  {
    SCOPED_TRACE(s.toStdString());
    EXPECT_EQ(XmlDecoded(XmlEncoded(s)), s);
  }
}

TEST(QStringUtilities, HtmlEscapes)
{
  EXPECT_EQ(HtmlEncoded("a<b & \"c\">", false), "a&lt;b &amp; &quot;c&quot;&gt;");
  EXPECT_EQ(HtmlEncoded("one\r\ntwo\rthree\nfour", true), "one<br>two<br>three<br>four");
  EXPECT_EQ(HtmlEncoded("one\ntwo", false), "one\ntwo");
}

TEST(QStringUtilities, Links)
{
  QString const link = UrlTag("Site", "http://example.org/\xE9");
  EXPECT_EQ(link, QString::fromUtf8("<a href=\"http://example.org/\xC3\xA9\">Site</a>"));
  EXPECT_EQ(UrlTag("x", nullptr), "<a href=\"\">x</a>");
  EXPECT_TRUE(StringWithUrl("see <a href=x"));
  EXPECT_FALSE(StringWithUrl("see <A HREF=\"x\">"));

  QString const text = "go <a href=\"one\">1</a> or <a href=\"two\">2</a>";
  EXPECT_EQ(FirstUrlOf(text), "one");
  EXPECT_EQ(FirstUrlOf("<a href=\"unterminated"), "");
  EXPECT_EQ(FirstUrlOf("<a href=\"\">empty</a>"), "");
  // The first link goes together with its text, but the blanks on both sides stay, hence two in a
  // row. A link without an end is left as it is.
  RunEdits({
      {"RemoveFirstUrlOf", RemoveFirstUrlOf, text, "go  or <a href=\"two\">2</a>"},
      {"RemoveFirstUrlOf open", RemoveFirstUrlOf, "<a href=\"x\">no end", "<a href=\"x\">no end"},
  });

  QString page = "index.HTML";
  // The call must return its argument itself, not a copy. Capitals are accepted in the extension,
  // but htm is not and gets html added.
  EXPECT_EQ(&EnsureHtmlExtension(page), &page);
  EXPECT_EQ(page, "index.HTML");
  EXPECT_EQ(EnsureHtmlExtension(QString("index")), "index.html");
  EXPECT_EQ(EnsureHtmlExtension(QString("index.htm")), "index.htm.html");
}

TEST(QStringUtilities, WrappingAndLength)
{
  // Only the missing side is added, and a lone quote is completed to a pair. Unquoted strips all
  // quotes at both ends but keeps those inside.
  struct
  {
    QString (*wrap)(QString const&);
    QString input, expected;
  } const cases[] = {
      {BetweenBrackets, "a", "[a]"},      {BetweenBrackets, "[a", "[a]"}, {BetweenBrackets, "", "[]"},
      {BetweenParenthesis, "a)", "(a)"},  {Quoted, "", "\"\""},           {Quoted, "\"", "\"\""},
      {Quoted, "\"a\"", "\"a\""},         {Quoted, "a\"", "\"a\""},       {Quoted, "a", "\"a\""},
      {Unquoted, "\"\"a\"b\"\"", "a\"b"}, {Unquoted, "\"\"\"", ""},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.input.toStdString());
    EXPECT_EQ(c.wrap(c.input), c.expected);
  }
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(BlankNonBreakableString(2), QString(2, QChar(0xA0)));
  EXPECT_EQ(Blanks(0), "");

  // The limit counts the kept characters and the dots come on top, so a limit of 4 gives 7
  // characters. A negative limit keeps none.
  EXPECT_EQ(LimitedText("abcdef", 4), "abcd...");
  EXPECT_EQ(LimitedText("abcd", 4), "abcd");
  EXPECT_EQ(LimitedText("ab", -1), "...");
  QString const twenty = "abcdefghijklmnopqrst";
  // Half the limit, rounded down, is kept at each end: 11 / 2 is 5, as for 10, and 1 / 2 is 0,
  // which leaves only the dots.
  EXPECT_EQ(ElidedText(twenty, 10), "abcde...pqrst");
  EXPECT_EQ(ElidedText(twenty, 11), "abcde...pqrst");
  EXPECT_EQ(ElidedText(twenty, 20), twenty);
  EXPECT_EQ(ElidedText(twenty, 1), "...");
  // The first text is chosen for 0 and -3, the second already for 1.
  EXPECT_EQ(SelectPluralString("one", "many", 0), "one");
  EXPECT_EQ(SelectPluralString("one", "many", -3), "one");
  EXPECT_EQ(SelectPluralString("one", "many", 1), "many");
}

TEST(QStringUtilities, Parsing)
{
  QRegExp digits("([0-9]+)");
  EXPECT_EQ(Tokenize("a12b3c456", digits, 1), (QStringList{"12", "3", "456"}));
  QRegExp maybe("(x*)");
  // After an empty match the search has to move on by one, or it would never end. In axxb it
  // matches empty at 0, xx at 1, then empty at 3 and at the end, 4.
  EXPECT_EQ(Tokenize("axxb", maybe, 1), (QStringList{"", "xx", "", ""}));
  EXPECT_EQ(Tokenize("", maybe, 1), QStringList{""});

  EXPECT_EQ(TimeFromString("12:34:56 and more"), QTime(12, 34, 56));
  EXPECT_FALSE(TimeFromString("12:34").isValid());
  EXPECT_FALSE(TimeFromString("25:00:00").isValid());

  // With the year last, the day comes first, so 07/03 is 7 March. Text after the date is ignored.
  // Month 13 or unreadable text gives a null date, which equals QDate().
  struct
  {
    char const* text;
    QDate date;
  } const dates[] = {
      {"2016-03-07", QDate(2016, 3, 7)},
      {"07.03.2016", QDate(2016, 3, 7)},
      {"07/03/2016 12:00", QDate(2016, 3, 7)},
      {"2016_03_07", QDate(2016, 3, 7)},
      {"07 03 2016", QDate(2016, 3, 7)},
      {"2016\\03\\07", QDate(2016, 3, 7)},
      {"07:03:2016", QDate(2016, 3, 7)},
      {"2016-13-07", QDate()},
      {"nonsense", QDate()},
  };
  for (auto const& c : dates)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateFromString(c.text), c.date);
  }
}

TEST(QStringUtilities, CaseAndIdentifiers)
{
  // EFirstUpperCase also lowers the rest and raises only the first letter of the text, not of each
  // word. A value outside the enumeration changes nothing.
  RunEdits({
      {"lower", [](QString& s) { ChangeLetterCase(s, ELowerCase); }, "hELLO wORLD", "hello world"},
      {"upper", [](QString& s) { ChangeLetterCase(s, EUpperCase); }, "hELLO wORLD", "HELLO WORLD"},
      {"first", [](QString& s) { ChangeLetterCase(s, EFirstUpperCase); }, "hELLO wORLD", "Hello world"},
      {"first empty", [](QString& s) { ChangeLetterCase(s, EFirstUpperCase); }, "", ""},
      {"other", [](QString& s) { ChangeLetterCase(s, static_cast<ELetterCase>(3)); }, "hELLO", "hELLO"},
      {"first Latin-1", [](QString& s) { ChangeLetterCase(s, EFirstUpperCase); },
       QString::fromUtf8("\xC3\xA9T\xC3\x89"), QString::fromUtf8("\xC3\x89t\xC3\xA9")},
  });
  // A capital gets an underscore only after a small letter, so neither HTMLFile nor the 1B in
  // a1B_c gains one.
  EXPECT_EQ(CompactToUnderscores("myFileName"), "my_file_name");
  EXPECT_EQ(CompactToUnderscores("HTMLFile"), "htmlfile");
  EXPECT_EQ(CompactToUnderscores("a1B_c"), "a1b_c");
}

TEST(QStringUtilities, NaturalOrder)
{
  // Digit runs compare by value, so 99 sorts before 100 although 9 is greater than 1. Elsewhere
  // character codes decide: a space sorts below a digit.
  struct
  {
    char const* a;
    char const* b;
    Qt::CaseSensitivity cs;
    int sign;
  } const cases[] = {
      {"file2", "file10", Qt::CaseSensitive, -1},
      {"file10", "file2", Qt::CaseSensitive, 1},
      {"page 9", "page 10", Qt::CaseSensitive, -1},
      {"file10", "file11", Qt::CaseSensitive, -1},
      {"x100y", "x99y", Qt::CaseSensitive, 1},
      {"a02", "a2", Qt::CaseSensitive, -1}, // equal by value: plain comparison decides
      {"a2", "a02", Qt::CaseSensitive, 1},
      {"a 1", "a1", Qt::CaseSensitive, -1},
      {"ABC", "abc", Qt::CaseInsensitive, 0},
      {"ABC", "abd", Qt::CaseInsensitive, -1},
      {"ABC", "abc", Qt::CaseSensitive, -1},
      {"ab", "abc", Qt::CaseSensitive, -1},
      {"", "", Qt::CaseSensitive, 0},
      {"0", "", Qt::CaseSensitive, 1},
      {"007", "7", Qt::CaseSensitive, -1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(Sign(NaturalCompare(c.a, c.b, c.cs)), c.sign);
  }
}

TEST(QStringUtilities, SortStringList)
{
  QStringList list{"b", "C", "a", "B"};
  SortStringList(list, Qt::CaseSensitive, Qt::AscendingOrder);
  EXPECT_EQ(list, (QStringList{"B", "C", "a", "b"}));
  SortStringList(list, Qt::CaseSensitive, Qt::DescendingOrder);
  EXPECT_EQ(list, (QStringList{"b", "a", "C", "B"}));

  // No two entries differ only in case here, so the expected order does not depend on how ties are
  // settled.
  list = QStringList{"b", "C", "a", "D"};
  SortStringList(list, Qt::CaseInsensitive, Qt::AscendingOrder);
  EXPECT_EQ(list, (QStringList{"a", "b", "C", "D"}));
  SortStringList(list, Qt::CaseInsensitive, Qt::DescendingOrder);
  EXPECT_EQ(list, (QStringList{"D", "C", "b", "a"}));
}

TEST(QStringUtilities, TranslationHook)
{
  EXPECT_EQ(Translate("caf\xE9", "ctx", nullptr), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(Translate(nullptr), QString());
  SetTranslator(Translated);
  EXPECT_EQ(Translate("text", "a", "b"), "[text|a|b]");
  EXPECT_EQ(Translate("text"), "[text|-|-]");
  // Without this reset, later tests in the same process would get bracketed text from Translate.
  SetTranslator(nullptr);
  EXPECT_EQ(Translate("text", "a", "b"), "text");
}

class ByteSizes : public TPinnedLocaleTest
{
};

TEST_P(ByteSizes, TwoDecimalsInTheLargestFittingUnit)
{
  // The unit is chosen before rounding: 1048575 is below 1 MB, so it is shown in KB and rounds up
  // to 1024.00. GB is the largest unit, and negative numbers stay in bytes. The smallest value is
  // written as a subtraction because its digits alone do not fit in long long.
  struct
  {
    long long n;
    char const* text;
  } const cases[] = {
      {0, "0.00 B"},
      {1023, "1023.00 B"},
      {-5, "-5.00 B"},
      {-5000, "-5000.00 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {5LL << 40, "5120.00 GB"},
      {-9223372036854775807LL - 1, "-9223372036854775808.00 B"},
      {9223372036854775807LL, "8589934592.00 GB"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.n);
    // The longest text, that of the smallest value, has 25 characters, so the capacity must be at
    // least 26 with the terminator.
    char buffer[kByteSizeTextCapacity];
    int const length = ByteSizeToString(c.n, buffer);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(length, static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(std::u16string(ByteSizeToString(c.n).c_str()), Utf16Of(c.text));
    EXPECT_EQ(ByteSizeToStringQ(c.n), QString(c.text));
  }
}

// The expected texts are the same for every parameter, so the decimal point has to stay a dot
// throughout.
VARNELO_PINNED_LOCALES(ByteSizes);
