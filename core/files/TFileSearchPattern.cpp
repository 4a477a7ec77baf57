/*
 * Turns the one-line text form of a file search into its parts and writes such text back. A
 * constructor hands the text to Parse, which cuts it into tokens and takes date, recursion mark
 * and path in that fixed order before it sorts the rest into include, exclude and folder exclusion
 * lists. The multi-pattern form splits at "|" first and sends the pieces through the same parser,
 * while BuildFileSearchPatternAsString emits the parts in the order that Parse expects.
 */
#include "core/files/TFileSearchPattern.h"

#include "core/files/TFile.h"
#include "core/text/TStringPattern.h"
#include "core/text/TextSplitting.h"
#include "core/text/Wildcards.h"

#include <ctime>
#include <string>

namespace
{
// A double-quoted string (which may hold blanks) or a run of units other than blank and tab.
char16_t const kTokenPattern[] = u"(\"[^\"]*\"|[^ \t]+)";

bool IsExactly(TString<char16_t> const& text, char16_t const* literal)
{
  // Lengths are compared first, so a token that merely begins with the literal is no match and
  // compare stays within both texts.
  std::size_t const n = std::char_traits<char16_t>::length(literal);
  return static_cast<std::size_t>(text.GetLength()) == n &&
         std::char_traits<char16_t>::compare(text.c_str(), literal, n) == 0;
}

bool HasWildcard(TString<char16_t> const& text)
{
  return text.FindFirstOf(u"*?") >= 0;
}

// "<date=d/m/y>": three numbers, read as day, month and year; any other count sets no date.
TFileTime ParseDate(TString<char16_t> const& token)
{
  TVector<TString<char16_t>> numbers;
  TokenizePatterns(token.c_str(), numbers, u"-?[0-9]+", true);
  if (numbers.GetCount() != 3)
    return TFileTime();
  // The year goes first: "<date=24/12/2020>" yields 24, 12 and 2020 and becomes TTime(2020, 12,
  // 24, 0, 0, 0, -1), the start of that day.
  return TFileTime(TTime(numbers[2].to_int(), numbers[1].to_int(), numbers[0].to_int(), 0, 0, 0, -1));
}
} // namespace

TFileSearchPattern::TFileSearchPattern(char16_t const* text, char16_t const* defaultFolder)
{
  Parse(text, defaultFolder);
}

TFileSearchPattern::TFileSearchPattern(TFileSearchPattern const& other, TFileName const& folder)
    : TFileSearchPattern(other)
{
  this->folder = folder;
}

void TFileSearchPattern::MergeWith(TFileSearchPattern const& other)
{
  // Copies first: other may be this pattern.
  TVector<TString<char16_t>> include(other.includePatterns);
  TVector<TString<char16_t>> exclude(other.excludePatterns);
  TVector<TString<char16_t>> excludeFolders(other.excludeFolderPatterns);
  for (TString<char16_t> const& p : include)
    includePatterns.Append(p);
  for (TString<char16_t> const& p : exclude)
    excludePatterns.Append(p);
  for (TString<char16_t> const& p : excludeFolders)
    excludeFolderPatterns.Append(p);
}

void TFileSearchPattern::Parse(char16_t const* text, char16_t const* defaultFolder)
{
  TVector<TString<char16_t>> tokens;
  if (text)
  {
    TStringPattern<char16_t> const tokenizer(kTokenPattern, true);
    tokenizer.Tokenize(text, tokens);
  }
  for (TString<char16_t>& token : tokens)
    token.RemoveQuotes();

  int next = 0;
  int const count = tokens.GetCount();
  if (next < count && tokens[next].StartsWith(u"<date="))
    newerThan = ParseDate(tokens[next++]);
  // The date has to come before this mark: after "<!>" the next token is taken as the path,
  // whatever it looks like.
  if (next < count && IsExactly(tokens[next], u"<!>"))
  {
    recursive = true;
    ++next;
  }
  if (next >= count)
    return;

  TFileName path(tokens[next++]);
  if (defaultFolder)
    path.ImposeFullFileName(EDefGivenFolder, defaultFolder);
  else
    path.ImposeFullFileName(EDefCurrentFolder);
  TString<char16_t> const title = path.GetTitle(BWithExtension);
  if (HasWildcard(title))
  {
    includePatterns.Append(title);
    path.StripRightPathElement();
  }
  else if (TFile::Exist(path, TFile::ETypeFile))
  {
    // Tokens after a single file are not read, so its pattern lists stay empty.
    folder = path;
    singleFile = true;
    return;
  }
  // A path that is no existing file is kept as a folder without a check that it exists.
  folder = path;

  bool excluding = false;
  for (; next < count; ++next)
  {
    TString<char16_t> const& token = tokens[next];
    if (IsExactly(token, u"<->"))
    {
      excluding = true;
      continue;
    }
    if (!excluding)
    {
      includePatterns.Append(token);
      continue;
    }
    // The form ">name<" has this meaning only after "<->"; before it, such a token is an ordinary
    // include pattern.
    if (token.StartsWith(u">") && token.EndsWith(u"<"))
    {
      TString<char16_t> name(token);
      name.TrimInt(u"><", 5);
      if (name.HasStuff())
        excludeFolderPatterns.Append(name);
      continue;
    }
    excludePatterns.Append(token);
  }
  if (includePatterns.GetCount() == 0)
    includePatterns.Append(TString<char16_t>(u"*.*"));
}

TMultiFileSearchPattern::TMultiFileSearchPattern(char16_t const* text, char16_t const* defaultFolder)
{
  TVector<TString<char16_t>> pieces;
  ExplodeString(pieces, text, u"|", true, false);
  for (TString<char16_t> const& piece : pieces)
  {
    // Trimming may leave nothing of a piece of blanks.
    if (piece.HasStuff())
      Append(TFileSearchPattern(piece.c_str(), defaultFolder));
  }
}

void TMultiFileSearchPattern::ForceIncludeTagFile(bool include)
{
  for (TFileSearchPattern& pattern : *this)
    pattern.includeTagFile = include;
}

TString<char16_t> BuildFileSearchPatternAsString(TFileName const& folder, bool recursive,
                                                 char16_t const* include, char16_t const* exclude,
                                                 TTime const& newerThan)
{
  TString<char16_t> text;
  if (newerThan.m_time != 0)
  {
    tm fields{};
    if (newerThan.GetLocalTm(&fields))
    {
      TString<char16_t> date;
      // A tm counts months from 0 and years from 1900, so 24, 11 and 120 are written as
      // "<date=24/12/2020> ".
      date.Format("<date=%d/%d/%d> ", fields.tm_mday, fields.tm_mon + 1, fields.tm_year + 1900);
      text.Append(date);
    }
  }
  if (recursive)
    text.Append(u"<!> ");
  TString<char16_t> quoted(folder);
  quoted.SetQuotes();
  text.Append(quoted);
  if (include)
  {
    if (text.GetLastChar() != u' ')
      text.Append(u' ');
    // Added without quotes, so the text may hold several patterns; one with blanks must bring its
    // own quotes.
    text.Append(include);
  }
  if (exclude)
  {
    if (text.GetLastChar() != u' ')
      text.Append(u' ');
    text.Append(u"<-> ");
    text.Append(exclude);
  }
  return text;
}

bool MatchFileName(char16_t const* pattern, char16_t const* name)
{
  // The callee takes the name first and the pattern second, the reverse of this function's order.
  return IsStringMatchedByWildcardPatternNCS(name, pattern);
}
