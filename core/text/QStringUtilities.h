// Free functions on QString shared by the core library and the application: text constants,
// trimming, line ends, XML/HTML escapes and links, quoting, elision, parsing, case, natural order,
// the translation hook and byte sizes. Stateless apart from the hook (atomic); any thread.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#pragma GCC visibility push(default)

class QRegExp;
template<class T> class TString;

extern QString const g_cr;
extern QString const g_newLine;
extern QString const g_dosNewLine;
extern QString const g_br;
extern QString const g_paragraph;
extern QString const g_space;
extern QString const g_nbSpace;
extern QString const g_colon;
extern QString const g_colonEx;
extern QString const g_pipe;
extern QString const g_vertBar;
extern QString const g_ellipsis;
extern QString const g_ellipsis3;
extern QString const g_tab;
extern QString const g_tabHtml;
extern QString const g_comma;
extern QString const g_commaEx;
extern QString const g_semicolon;
extern QString const g_semicolonEx;
extern QString const g_slash;
extern QString const g_backSlash;
extern QString const g_apostrophe;
extern QString const g_quote;
extern QString const g_point;
extern QString const g_dash;
extern QString const g_minus;
extern QString const g_dashEx;
extern QString const g_plus;
extern QString const g_underscore;
extern QString const g_openParenthesis;
extern QString const g_openParenthesisEx;
extern QString const g_closeParenthesis;
extern QString const g_openBracket;
extern QString const g_closeBracket;
extern QString const g_japaneseSample;
extern QString const g_moreOrLess;
extern QString const g_minusInfinite;
extern QString const g_copyright;
extern QString const g_trademark;
extern QString const g_registered;
extern QString const g_asterisk;
extern QString const g_asteriskEx;
extern QString const g_zero;
extern QString const g_question;
extern QString const g_ampersand;
extern QString const g_dualAmpersand;
extern QString const g_downArrow;
extern QString const g_strongPlus;
extern QString const g_strongMinus;
extern QString const g_html_amp;
extern QString const g_html_quote;
extern QString const g_html_lower;
extern QString const g_html_greater;
extern QString const g_html_tick;
extern QString const g_html_nbSpace;

inline constexpr char16_t g_char_cr = 0x000D;
inline constexpr char16_t g_char_nl = 0x000A;
inline constexpr char16_t g_char_tab = 0x0009;
inline constexpr char16_t g_char_space = 0x0020;
inline constexpr char16_t g_char_nbSpace = 0x00A0;
inline constexpr char16_t g_char_ellipsis = 0x2026;
inline constexpr char16_t g_char_period = 0x002E;
inline constexpr char16_t g_char_ampersand = 0x0026;

// Which ends Trim works on.
enum ETrimFlags : int
{
  ETrimLeading = 1,
  ETrimTrailing = 4,
  ETrimBoth = 5
};

enum ELetterCase : int
{
  ELowerCase = 0,
  EUpperCase = 1,
  // The first character upper case, the rest lower case.
  EFirstUpperCase = 2
};

// Trimming. The set's bytes stand for the characters of those codes (Latin-1).
void Trim(QString& s, char const* set, int flags);
void Trim(QString& s, char c);
// Space, tab, CR and LF at both ends.
QString AllSpaceTrimmed(QString const& s);
void TrimRight(QString& s);
// Trailing spaces, no-break spaces and "<br>" tags (any case).
void TrimRightHtml(QString& s);
// Without one final U+2026, or without every final full stop.
QString TrimEllipsis(QString const& s);

// Line ends.
void EnsureEndsWithEol(QString& s);
// Every run of line ends (CR, LF, CR LF in any mix) becomes one CR LF.
void EnsureSingleEolEverywhere(QString& s);
void EnsureCrLf(QString& s);
QString NewLines(int n);

// Markup. XmlDecoded undoes XmlEncoded exactly, except that U+2029 was turned into a line feed.
QString XmlEncoded(QString const& s);
// For rich text: "&", "<", ">" and '"' escaped; with lineBreaks every line end (CR LF, CR, LF) becomes
// "<br>".
QString HtmlEncoded(QString const& s, bool lineBreaks);
QString XmlDecoded(QString const& s);
// <a href="url">text</a>; the address is Latin-1 (null: empty).
QString UrlTag(QString const& text, char const* url);
bool StringWithUrl(QString const& s);
QString FirstUrlOf(QString const& s);
void RemoveFirstUrlOf(QString& s);
QString& EnsureHtmlExtension(QString& s);
QString EnsureHtmlExtension(QString const& s);

// Wrapping and length.
QString BetweenBrackets(QString const& s);
QString BetweenParenthesis(QString const& s);
QString Quoted(QString const& s);
QString Unquoted(QString const& s);
QString Blanks(int n);
QString BlankNonBreakableString(int n);
// Longer than n: the first n characters and "..." (a negative n counts as 0).
void LimitText(QString& s, int n);
QString LimitedText(QString const& s, int n);
// Longer than n: the first and last n / 2 characters around "...".
QString ElidedText(QString const& s, int n);
QString SelectPluralString(QString const& first, QString const& second, int n);

// Parsing.
// Capture n of every match, each search after the previous match (one character on after an empty one).
QStringList Tokenize(QString const& s, QRegExp& rx, int n);
// "HH:mm:ss" in the first 8 characters.
QTime TimeFromString(QString const& s);
// Day-first or year-first dates with one of the usual separators in the first 10 characters, then
// Qt's ISO, text and short locale forms.
QDate DateFromString(QString const& s);

// Case, identifiers and order.
void ChangeLetterCase(QString& s, ELetterCase mode);
// camelCase becomes camel_case: upper-case letters lowered, "_" before those following a lower-case one.
QString CompactToUnderscores(QString const& s);
// Digit runs compare by value and white space is skipped; texts equal that way fall back to
// QString::compare.
int NaturalCompare(QString const& a, QString const& b, Qt::CaseSensitivity cs);
void SortStringList(QStringList& list, Qt::CaseSensitivity cs, Qt::SortOrder order);

// Translation: installed by the host at start-up; null removes it. Until then texts are Latin-1.
using TTranslateFunction = QString (*)(char const* text, char const* a, char const* b);
void SetTranslator(TTranslateFunction translator);
QString Translate(char const* text, char const* a = nullptr, char const* b = nullptr);

// Sizes as "%.2lf %s" in B, KB, MB or GB (powers of 1024). The buffer needs room for
// kByteSizeTextCapacity bytes; returns the text's length.
constexpr int kByteSizeTextCapacity = 32;
int ByteSizeToString(long long n, char* buffer);
TString<char16_t> ByteSizeToString(long long n);
QString ByteSizeToStringQ(long long n);

#pragma GCC visibility pop
