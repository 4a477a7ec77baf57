/*
 * Provides shared string constants and helpers for trimming, line ends, markup, wrapping, parsing,
 * comparing and formatting Qt strings. Helpers taking a non-const reference change the string in
 * place, while the others return a new one. Several build on each other: AllSpaceTrimmed on Trim,
 * EnsureEndsWithEol on TrimRight, and the bracket and quote helpers on Wrapped. The link functions
 * agree on the prefix kLinkStart, so what UrlTag writes can be found by FirstUrlOf and
 * RemoveFirstUrlOf. Apart from the constants, the only shared state is the translator pointer,
 * which is atomic.
 */
#include "core/text/QStringUtilities.h"

#include "core/text/TString.h"

#include <QLocale>
#include <QRegExp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

// These objects are constructed during static initialization, whose order between source files is
// unspecified. Constructors of static objects elsewhere must not rely on them.
QString const g_cr(QChar(0x000D));
QString const g_newLine(QChar(0x000A));
QString const g_dosNewLine(QStringLiteral("\r\n"));
QString const g_br(QStringLiteral("<br>"));
QString const g_paragraph(QStringLiteral("<p>"));
QString const g_space(QChar(0x0020));
QString const g_nbSpace(QChar(0x00A0));
QString const g_colon(QChar(0x003A));
QString const g_colonEx(QStringLiteral(": "));
QString const g_pipe(QChar(0x007C));
QString const g_vertBar(QChar(0x007C));
QString const g_ellipsis(QChar(0x2026));
QString const g_ellipsis3(QStringLiteral("..."));
QString const g_tab(QChar(0x0009));
// Four no-break spaces, because HTML collapses a run of ordinary ones.
QString const g_tabHtml(4, QChar(0x00A0));
QString const g_comma(QChar(0x002C));
QString const g_commaEx(QStringLiteral(", "));
QString const g_semicolon(QChar(0x003B));
QString const g_semicolonEx(QStringLiteral("; "));
QString const g_slash(QChar(0x002F));
QString const g_backSlash(QChar(0x005C));
QString const g_apostrophe(QChar(0x0027));
QString const g_quote(QChar(0x0022));
QString const g_point(QChar(0x002E));
QString const g_dash(QChar(0x002D));
QString const g_minus(QChar(0x002D));
QString const g_dashEx(QStringLiteral(" - "));
QString const g_plus(QChar(0x002B));
QString const g_underscore(QChar(0x005F));
QString const g_openParenthesis(QChar(0x0028));
QString const g_openParenthesisEx(QStringLiteral(" ("));
QString const g_closeParenthesis(QChar(0x0029));
QString const g_openBracket(QChar(0x005B));
QString const g_closeBracket(QChar(0x005D));
// %1 is the placeholder that QString::arg fills with the line number.
QString const g_japaneseSample(QString::fromUtf8("第 %1 行にある時間の形式が不適切です。"));
QString const g_moreOrLess(QChar(0x00B1));
QString const g_minusInfinite(QString(QChar(0x002D)) + QChar(0x221E));
QString const g_copyright(QChar(0x00A9));
QString const g_trademark(QChar(0x2122));
QString const g_registered(QChar(0x00AE));
QString const g_asterisk(QChar(0x002A));
QString const g_asteriskEx(QStringLiteral(" *"));
QString const g_zero(QChar(0x0030));
QString const g_question(QChar(0x003F));
QString const g_ampersand(QChar(0x0026));
QString const g_dualAmpersand(QStringLiteral("&&"));
QString const g_downArrow(QChar(0x25BC));
QString const g_strongPlus(QChar(0x2795));
QString const g_strongMinus(QChar(0x2796));
QString const g_html_amp(QStringLiteral("&amp;"));
QString const g_html_quote(QStringLiteral("&quot;"));
QString const g_html_lower(QStringLiteral("&lt;"));
QString const g_html_greater(QStringLiteral("&gt;"));
QString const g_html_tick(QStringLiteral("&apos;"));
QString const g_html_nbSpace(QStringLiteral("&nbsp;"));

namespace
{
// Null means that no translator is installed, and Translate then falls back to the source text.
std::atomic<TTranslateFunction> s_translator{nullptr};

QLatin1String const kLinkStart("<a href=\"");

// Past the end it gives the null character, which is neither space nor digit and sorts below every
// other. NaturalCompare relies on this instead of checking bounds at each step.
QChar At(QString const& s, int i)
{
  return i < s.size() ? s[i] : QChar();
}

// Replaces until the pattern no longer occurs (a replacement may form a new occurrence).
void ReplaceAll(QString& s, QString const& pattern, QString const& by)
{
  // Ends only if by does not contain pattern and pattern is not empty; otherwise every round would
  // leave a new occurrence.
  while (s.contains(pattern))
    s.replace(pattern, by);
}
} // namespace

// Trimming

void Trim(QString& s, char const* set, int flags)
{
  if (!set || !*set || !(flags & (ETrimLeading | ETrimTrailing)))
    return;
  QString chars;
  // The cast to uchar keeps characters above 127 in the Latin-1 range where char is signed.
  for (char const* p = set; *p; ++p)
    chars += QChar(static_cast<uchar>(*p));
  // The right end is cut first and bounds the left scan. "--ab-" with '-' gives end 4 and start 2,
  // so mid(2, 2) is "ab". If everything is in the set, end reaches 0 and the result is empty.
  int end = s.size();
  if (flags & ETrimTrailing)
    while (end > 0 && chars.contains(s[end - 1]))
      --end;
  int start = 0;
  if (flags & ETrimLeading)
    while (start < end && chars.contains(s[start]))
      ++start;
  if (start > 0 || end < s.size())
    s = s.mid(start, end - start);
}

// A zero character makes an empty set, which leaves the string unchanged.
void Trim(QString& s, char c)
{
  char const set[2] = {c, 0};
  Trim(s, set, ETrimBoth);
}

// Removes only blank, tab, CR and LF at both ends. A no-break space stays, whereas TrimRight,
// which uses isSpace, removes it.
QString AllSpaceTrimmed(QString const& s)
{
  QString result = s;
  Trim(result, " \t\r\n", ETrimBoth);
  return result;
}

void TrimRight(QString& s)
{
  int end = s.size();
  while (end > 0 && s[end - 1].isSpace())
    --end;
  s.truncate(end);
}

void TrimRightHtml(QString& s)
{
  // Repeats because cutting a break can expose blanks, and cutting blanks can expose another
  // break. It stops after a round that removes nothing.
  bool changed = true;
  while (changed)
  {
    changed = false;
    while (!s.isEmpty() && (s.back() == QChar(0x0020) || s.back() == QChar(0x00A0)))
    {
      s.chop(1);
      changed = true;
    }
    if (s.endsWith(g_br, Qt::CaseInsensitive))
    {
      s.chop(g_br.size());
      changed = true;
    }
  }
}

QString TrimEllipsis(QString const& s)
{
  // Exactly one ellipsis character is removed, and periods before it stay. Without one, the whole
  // run of trailing periods goes, so "wait..." and "wait." both give "wait".
  if (s.endsWith(QChar(g_char_ellipsis)))
    return s.left(s.size() - 1);
  int end = s.size();
  while (end > 0 && s[end - 1] == QChar(g_char_period))
    --end;
  return s.left(end);
}

// Line ends

void EnsureEndsWithEol(QString& s)
{
  // Takes away all trailing white space, including several line ends, before adding one. An empty
  // string becomes a single line end.
  TrimRight(s);
  s += QChar(g_char_nl);
}

// Leaves one CR LF between lines and drops empty lines. "a\r\nb" turns into "a\n\nb" when CR
// becomes LF, collapses to "a\nb" and ends as "a\r\nb".
void EnsureSingleEolEverywhere(QString& s)
{
  ReplaceAll(s, QStringLiteral("\r\n\r\n"), g_newLine);
  s.replace(QChar(g_char_cr), QChar(g_char_nl));
  ReplaceAll(s, QStringLiteral("\n\n"), g_newLine);
  // Has to come last: it brings the CR back, which the steps above turn into line feeds.
  s.replace(QChar(g_char_nl), g_dosNewLine);
}

void EnsureCrLf(QString& s)
{
  QString result;
  result.reserve(s.size() + s.size() / 16 + 1);
  for (int i = 0; i < s.size(); ++i)
  {
    // Looks at the input rather than the result, so an existing CR LF is kept and a second call
    // changes nothing. "a\nb\r\nc" becomes "a\r\nb\r\nc"; a CR without LF stays as it is.
    if (s[i] == QChar(g_char_nl) && (i == 0 || s[i - 1] != QChar(g_char_cr)))
      result += QChar(g_char_cr);
    result += s[i];
  }
  s = result;
}

QString NewLines(int n)
{
  return n > 0 ? QString(n, QChar(g_char_nl)) : QString();
}

// Markup

QString XmlEncoded(QString const& s)
{
  QString r = s;
  // The ampersand goes first; otherwise the "&" of the entities inserted below would be encoded
  // again and "<" would end as "&amp;lt;".
  r.replace(QChar('&'), g_html_amp);
  r.replace(QChar('"'), g_html_quote);
  r.replace(QChar('<'), g_html_lower);
  r.replace(QChar('>'), g_html_greater);
  r.replace(QChar('\''), g_html_tick);
  r.replace(QChar(g_char_nbSpace), g_html_nbSpace);
  // The Unicode paragraph separator becomes a line end. XmlDecoded does not turn it back, so a
  // round trip changes it.
  r.replace(QChar(0x2029), QChar(g_char_nl));
  return r;
}

QString HtmlEncoded(QString const& s, bool lineBreaks)
{
  // Escaping comes before the line breaks are inserted, so that the break tags themselves are not
  // escaped.
  QString r = s.toHtmlEscaped();
  if (lineBreaks)
  {
    // The pair is replaced before the single characters, so CR LF gives one break and not two.
    r.replace(QStringLiteral("\r\n"), g_br);
    r.replace(QChar('\r'), g_br);
    r.replace(QChar('\n'), g_br);
  }
  return r;
}

// Knows just the six entities that XmlEncoded writes; numeric ones such as "&#39;" stay as they
// are.
QString XmlDecoded(QString const& s)
{
  // "&amp;" last: an entity that was plain text ("&lt;" encoded as "&amp;lt;") stays text.
  QString r = s;
  r.replace(g_html_quote, g_quote);
  r.replace(g_html_lower, QStringLiteral("<"));
  r.replace(g_html_greater, QStringLiteral(">"));
  r.replace(g_html_tick, g_apostrophe);
  r.replace(g_html_nbSpace, g_nbSpace);
  r.replace(g_html_amp, g_ampersand);
  return r;
}

QString UrlTag(QString const& text, char const* url)
{
  return kLinkStart + QString::fromLatin1(url ? url : "") + QStringLiteral("\">") + text +
         QStringLiteral("</a>");
}

// Tests a shorter prefix than kLinkStart, without the opening quote. A link whose address is in
// single quotes is therefore reported here although FirstUrlOf returns an empty string for it.
bool StringWithUrl(QString const& s)
{
  return s.contains(QLatin1String("<a href="));
}

QString FirstUrlOf(QString const& s)
{
  int const start = s.indexOf(kLinkStart);
  if (start < 0)
    return QString();
  int const from = start + kLinkStart.size();
  // The address ends at the first quote directly followed by the closing angle bracket, the form
  // UrlTag writes. Further attributes after the address would be part of the result.
  int const end = s.indexOf(QLatin1String("\">"), from);
  if (end < 0)
    return QString();
  return s.mid(from, end - from);
}

void RemoveFirstUrlOf(QString& s)
{
  int const start = s.indexOf(kLinkStart);
  if (start < 0)
    return;
  QLatin1String const close("</a>");
  int const end = s.indexOf(close, start + kLinkStart.size());
  if (end < 0)
    return;
  // Removes the whole link including its visible text. A link that is never closed leaves the
  // string unchanged.
  s.remove(start, end + close.size() - start);
}

QString& EnsureHtmlExtension(QString& s)
{
  if (!s.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
    s += QLatin1String(".html");
  return s;
}

QString EnsureHtmlExtension(QString const& s)
{
  QString copy = s;
  // copy is not const, so this picks the overload above that appends in place; passing s itself
  // would call this function again without end.
  return EnsureHtmlExtension(copy);
}

// Wrapping and length

namespace
{
// Adds only the missing ends, so "[a" becomes "[a]" and "[a]" stays. An empty string becomes the
// bare pair when open and close differ.
QString Wrapped(QString const& s, QChar open, QChar close)
{
  QString r = s;
  if (!r.endsWith(close))
    r += close;
  if (!r.startsWith(open))
    r.prepend(open);
  return r;
}
} // namespace

QString BetweenBrackets(QString const& s)
{
  return Wrapped(s, QChar('['), QChar(']'));
}

QString BetweenParenthesis(QString const& s)
{
  return Wrapped(s, QChar('('), QChar(')'));
}

QString Quoted(QString const& s)
{
  // With equal marks at both ends Wrapped would stop at a single quote for these two inputs, as
  // that one character satisfies both of its tests.
  if (s.isEmpty() || s == g_quote)
    return g_quote + g_quote;
  return Wrapped(s, QChar('"'), QChar('"'));
}

// Strips whole runs of quotes at both ends, not one pair. A string of quotes alone becomes empty.
QString Unquoted(QString const& s)
{
  int end = s.size();
  while (end > 0 && s[end - 1] == QChar('"'))
    --end;
  int start = 0;
  while (start < end && s[start] == QChar('"'))
    ++start;
  return s.mid(start, end - start);
}

QString Blanks(int n)
{
  return n > 0 ? QString(n, QChar(g_char_space)) : QString();
}

QString BlankNonBreakableString(int n)
{
  return n > 0 ? QString(n, QChar(g_char_nbSpace)) : QString();
}

// The dots come on top of n: "abcdef" with n = 4 gives "abcd...", 7 characters. A negative n
// counts as 0.
void LimitText(QString& s, int n)
{
  n = std::max(n, 0);
  if (s.size() > n)
    s = s.left(n) + g_ellipsis3;
}

QString LimitedText(QString const& s, int n)
{
  QString copy = s;
  LimitText(copy, n);
  return copy;
}

QString ElidedText(QString const& s, int n)
{
  n = std::max(n, 0);
  if (s.size() <= n)
    return s;
  // Keeps n / 2 characters from each end with the dots between, so an odd n loses one: "abcdefgh"
  // with n = 5 gives "ab...gh".
  return s.left(n / 2) + g_ellipsis3 + s.right(n / 2);
}

// Zero and negative numbers select first; 1 already selects second.
QString SelectPluralString(QString const& first, QString const& second, int n)
{
  return n <= 0 ? first : second;
}

// Parsing

QStringList Tokenize(QString const& s, QRegExp& rx, int n)
{
  QStringList tokens;
  int position = 0;
  // The end position is included so that an empty match there is still found.
  while (position <= s.size())
  {
    position = rx.indexIn(s, position);
    if (position < 0)
      break;
    tokens << rx.cap(n);
    int const length = rx.matchedLength();
    // An empty match moves on by one; otherwise the same position would match forever. For digits
    // in "a12b3" the search goes from 0 to the match at 1, on to 3, and then to the match at 4.
    position += length > 0 ? length : 1;
  }
  return tokens;
}

QTime TimeFromString(QString const& s)
{
  // Only the first 8 characters are read, so a fraction after the seconds is ignored. Other forms
  // give an invalid QTime.
  return QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
}

// Reads the first 10 characters and returns the first reading that gives a valid date. The fixed
// forms come before the locales, so "12/05/2021" is 12 May even where the locale puts the month
// first. If nothing fits, the date returned is invalid.
QDate DateFromString(QString const& s)
{
  QString const text = s.left(10);
  static char const* const separators[] = {"-", "_", ":", " ", ".", "/", "\\"};
  for (char const* separator : separators)
  {
    for (char const* form : {"dd%1MM%1yyyy", "yyyy%1MM%1dd"})
    {
      QDate const date = QDate::fromString(text, QString::fromLatin1(form).arg(QLatin1String(separator)));
      if (date.isValid())
        return date;
    }
  }
  QDate date = QDate::fromString(text, Qt::ISODate);
  if (!date.isValid())
    date = QDate::fromString(text, Qt::TextDate);
  if (!date.isValid())
    date = QLocale().toDate(text, QLocale::ShortFormat);
  if (!date.isValid())
    date = QLocale::system().toDate(text, QLocale::ShortFormat);
  return date;
}

// Case, identifiers and order

void ChangeLetterCase(QString& s, ELetterCase mode)
{
  switch (mode)
  {
  case ELowerCase:
    s = s.toLower();
    break;
  case EUpperCase:
    s = s.toUpper();
    break;
  case EFirstUpperCase:
  {
    // A surrogate pair is one character.
    int const first = s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1;
    s = s.left(first).toUpper() + s.mid(first).toLower();
    break;
  }
  default:
    break;
  }
}

QString CompactToUnderscores(QString const& s)
{
  QString r;
  r.reserve(s.size() + s.size() / 4);
  for (int i = 0; i < s.size(); ++i)
  {
    QChar const c = s[i];
    if (!c.isUpper())
    {
      r += c;
      continue;
    }
    // An underscore is set only between a lower-case letter and a capital: "myFileName" gives
    // "my_file_name", but "HTMLPage" gives "htmlpage" and "file2Name" gives "file2name".
    if (i > 0 && s[i - 1].isLower())
      r += QChar('_');
    r += c.toLower();
  }
  return r;
}

// Orders digit runs by their numeric value and ignores white space while walking both strings.
// Runs are never converted to integers, so their length cannot overflow.
int NaturalCompare(QString const& a, QString const& b, Qt::CaseSensitivity cs)
{
  int const lengthA = a.size();
  int const lengthB = b.size();
  int i = 0;
  int j = 0;
  for (;;)
  {
    QChar c1 = At(a, i);
    while (c1.isSpace())
      c1 = At(a, ++i);
    QChar c2 = At(b, j);
    while (c2.isSpace())
      c2 = At(b, ++j);

    if (c1.isDigit() && c2.isDigit())
    {
      // Leading zeros carry no value. The loop ends at the latest at the end of the string, where
      // digitValue is -1.
      while (c1.digitValue() == 0)
        c1 = At(a, ++i);
      while (c2.digitValue() == 0)
        c2 = At(b, ++j);
      // The run with fewer significant digits is the smaller number; equal lengths go by the
      // first differing digit.
      int firstDifference = 0;
      // Both bounds include the length, so that the end of a string counts as a non-digit. For
      // "10" and "9" the first digits note -1, but then "10" still has a digit and "9" does not,
      // which returns 1.
      for (int k1 = i, k2 = j; k1 <= lengthA && k2 <= lengthB; ++k1, ++k2)
      {
        QChar const d1 = At(a, k1);
        QChar const d2 = At(b, k2);
        bool const digit1 = d1.isDigit();
        bool const digit2 = d2.isDigit();
        if (!digit1 && !digit2)
          break;
        if (!digit1)
          return -1;
        if (!digit2)
          return 1;
        if (firstDifference == 0 && d1 != d2)
          firstDifference = d1 < d2 ? -1 : 1;
      }
      if (firstDifference != 0)
        return firstDifference;
    }

    if (cs == Qt::CaseInsensitive)
    {
      if (!c1.isLower())
        c1 = c1.toLower();
      if (!c2.isLower())
        c2 = c2.toLower();
    }
    if (c1.unicode() < c2.unicode())
      return -1;
    if (c1.unicode() > c2.unicode())
      return 1;
    // The characters were equal here, and the null character marks the end, so both strings are
    // used up.
    if (j >= lengthB || i >= lengthA)
      break;
    ++i;
    ++j;
  }
  // Settles strings that differ only in skipped spaces or zeros, such as "a1" and "a01", so that
  // they do not count as equal.
  return QString::compare(a, b, cs);
}

void SortStringList(QStringList& list, Qt::CaseSensitivity cs, Qt::SortOrder order)
{
  if (cs == Qt::CaseSensitive && order == Qt::AscendingOrder)
  {
    list.sort();
    return;
  }
  // Each key lowered once rather than at every comparison.
  std::vector<std::pair<QString, QString>> entries;
  entries.reserve(static_cast<size_t>(list.size()));
  for (QString const& s : list)
    entries.emplace_back(cs == Qt::CaseInsensitive ? s.toLower() : s, s);
  bool const ascending = order == Qt::AscendingOrder;
  std::sort(entries.begin(), entries.end(),
            [ascending](auto const& x, auto const& y)
            {
              int const c = x.first.compare(y.first);
              // Descending order needs c > 0 and not the negation of c < 0, which would put equal
              // keys before each other and break std::sort's ordering rule. Strings with equal
              // keys may end up in any order.
              return ascending ? c < 0 : c > 0;
            });
  for (int i = 0; i < list.size(); ++i)
    list[i] = entries[static_cast<size_t>(i)].second;
}

// Translation and sizes

void SetTranslator(TTranslateFunction translator)
{
  // The release here pairs with the acquire in Translate, so a thread that sees the pointer also
  // sees what was set up before it was installed.
  s_translator.store(translator, std::memory_order_release);
}

QString Translate(char const* text, char const* a, char const* b)
{
  TTranslateFunction const translator = s_translator.load(std::memory_order_acquire);
  if (translator)
    return translator(text, a, b);
  // a and b matter only to a translator; without one the text is returned as it stands, and null
  // gives an empty string.
  return text ? QString::fromLatin1(text) : QString();
}

// Uses steps of 1024 and two decimals: 1536 gives "1.50 KB" and 500 gives "500.00 B". Negative
// sizes fall under B. The unit is chosen before rounding, so 1048575 reads "1024.00 KB". buffer
// must hold kByteSizeTextCapacity characters, and the result is the length without the terminator.
int ByteSizeToString(long long n, char* buffer)
{
  double value = static_cast<double>(n);
  char const* unit = "KB";
  if (n >= 1073741824LL)
  {
    value /= 1073741824.0;
    unit = "GB";
  }
  else if (n >= 1048576LL)
  {
    value /= 1048576.0;
    unit = "MB";
  }
  else if (n < 1024)
    unit = "B";
  else
    value /= 1024.0;
  return std::snprintf(buffer, kByteSizeTextCapacity, "%.2f %s", value, unit);
}

TString<char16_t> ByteSizeToString(long long n)
{
  char text[kByteSizeTextCapacity];
  ByteSizeToString(n, text);
  return TString<char16_t>(text);
}

QString ByteSizeToStringQ(long long n)
{
  char text[kByteSizeTextCapacity];
  ByteSizeToString(n, text);
  return QString::fromLatin1(text);
}
