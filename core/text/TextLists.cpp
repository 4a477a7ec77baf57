/*
 * Converts between a QString and a list of its lines, and filters the lines of a file by tag. The
 * conversions rest on ExplodeString and QStringList::join. FilterByTags reads all lines first,
 * collects the kept ones in a second vector and writes the target last, so an exception on the way
 * leaves the target alone.
 */
#include "core/text/TextLists.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TVector.h"
#include "core/text/TStringPattern.h"
#include "core/text/TextSplitting.h"

void TextToStringVector(QString const& text, QStringList& list, bool trim, bool keepEmpty)
{
  TVector<TString<char16_t>> pieces;
  ExplodeString(pieces, WStr(text).c_str(), u"\r\n", trim, keepEmpty);
  list.clear();
  for (TString<char16_t> const& piece : pieces)
    list.append(piece.qString());
}

QString StringFromStringVector(QStringList const& list, char const* separator, bool trailing)
{
  QString const glue = separator ? QString::fromLatin1(separator) : QStringLiteral("\r\n");
  QString result = list.join(glue);
  // A list holding just one empty text joins to nothing and so gets no trailing separator.
  if (trailing && !result.isEmpty())
    result += glue;
  return result;
}

void FilterByTags(TFileName const& source, TFileName const& target, char16_t const* tag, bool trim)
{
  // Read as no lines, a missing source would replace the target with a bare line end: opening it
  // fails with the file layer's message instead.
  TFile(source, TFile::kReadOnly).Close();
  TVector<TString<char16_t>> lines;
  TFile::ReadLines(source, lines, false, false, false);

  // "$(", one or more characters other than ")", and ")".
  TStringPattern<char16_t> const markup(u"/$/([^)]+/)", true);
  // A null tag counts as the empty name: it keeps the untagged lines and those whose tag has an
  // empty name, such as "$(pro|)".
  TString<char16_t> const wanted(tag ? tag : u"");
  bool const every = wanted.GetLength() == 1 && wanted[0] == u'*';
  TVector<TString<char16_t>> kept;
  for (TString<char16_t> const& line : lines)
  {
    int at = 0;
    int const length = markup.FindM(&at, line.c_str(), 0, TStringPattern<char16_t>::eMatchForward,
                                    eAnyPosition, nullptr, nullptr);
    if (length <= 0)
    {
      kept.Append(line);
      continue;
    }
    bool keep = every;
    if (!keep)
    {
      TVector<TString<char16_t>> names;
      // Drops the "$(" in front and the ")" behind. For "$(pro|lite) text" the match is 11 units
      // long, which leaves the 8 units "pro|lite".
      TString<char16_t> const inside(line.c_str() + at + 2, length_t(length - 3));
      ExplodeString(names, inside.c_str(), u"|", true, true);
      for (TString<char16_t> const& name : names)
        if (name.GetLength() == wanted.GetLength() &&
            std::char_traits<char16_t>::compare(name.c_str(), wanted.c_str(),
                                                static_cast<size_t>(name.GetLength())) == 0)
          keep = true;
    }
    if (!keep)
      continue;
    TString<char16_t> stripped(line);
    // Only the first tag is cut out; any later one stays in the line as text.
    stripped.CutRange(static_cast<unsigned>(at), length_t(length));
    if (trim)
      stripped.TrimInt(u" ", 5);
    kept.Append(stripped);
  }
  TFile::WriteLines(target, kept, false, false);
}
