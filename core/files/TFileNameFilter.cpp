/*
 * Parses one dialog entry into internal name, description and patterns, and turns these back into
 * the texts that a dialog or a lookup needs. The constructor does the parsing; the other methods
 * read the public fields afresh at each call, so later changes to them take effect at once. Both
 * Qt names share one helper that cuts the pattern list off the description.
 */
#include "core/files/TFileNameFilter.h"

#include "core/files/CStringRoutines.h"
#include "core/text/TextSplitting.h"

namespace
{
// The description up to its first "(*", blanks trimmed.
TString<char16_t> DescriptionPart(TString<char16_t> const& description)
{
  TString<char16_t> part(description);
  int const at = part.Find(u"(*");
  // Only "(*" ends the description, so "Text (ASCII) (*.txt)" gives "Text (ASCII)".
  if (at >= 0)
    part.KeepLeft(static_cast<unsigned>(at));
  part.Trim();
  return part;
}
} // namespace

TFileNameFilter::TFileNameFilter(char16_t const* text)
{
  if (!text)
    return;
  TString<char16_t> rest(text);
  if (rest.GetFirstChar() == u'{')
  {
    int const close = rest.Find(u'}', 1);
    if (close > 1)
    {
      // For "{aiff}AIFF" the closing brace is at 5: four characters from offset 1 form the name,
      // and cutting six leaves "AIFF".
      intName = TString<char16_t>(rest, offset_t(1), length_t(close - 1)).to_astr();
      rest.CutLeft(static_cast<unsigned>(close + 1));
    }
  }
  TVector<TString<char16_t>> pieces;
  ExplodeString(pieces, rest.c_str(), u"|", true, false);
  if (pieces.GetCount() > 0)
    userName = pieces[0];
  if (pieces.GetCount() > 1)
    ExplodeString(patterns, pieces[1].c_str(), u";", true, false);
}

TString<char16_t> TFileNameFilter::GetPattern(int i) const
{
  int const n = patterns.GetCount();
  if (n == 0)
    return TString<char16_t>();
  if (i < 0)
    i = 0;
  // With two patterns, index 5 gives the second and -3 the first.
  return patterns[i < n ? i : n - 1];
}

TString<char16_t> TFileNameFilter::GetExtension(int i) const
{
  return GetPattern(i).GetExtension();
}

int TFileNameFilter::FindPattern(char16_t const* pattern) const
{
  if (!pattern)
    return -1;
  for (int i = 0; i < patterns.GetCount(); ++i)
    if (Stricmp(patterns[i].c_str(), pattern) == 0)
      return i;
  return -1;
}

int TFileNameFilter::FindExtension(char16_t const* ext) const
{
  TString<char16_t> pattern(u"*.");
  pattern.Append(ext);
  return FindPattern(pattern.c_str());
}

TString<char16_t> TFileNameFilter::GetExtensions(bool skipWildcards, bool withStarDot) const
{
  TString<char16_t> result;
  bool first = true;
  for (int i = 0; i < patterns.GetCount(); ++i)
  {
    TString<char16_t> const ext = patterns[i].GetExtension();
    if (skipWildcards && ext.ContainsAnyOf(u"*?"))
      continue;
    // A flag rather than the index decides on the separator, because the leading patterns may have
    // been skipped.
    if (!first)
      result += u'|';
    first = false;
    if (withStarDot)
      result += u"*.";
    result += ext;
  }
  return result;
}

QString TFileNameFilter::QtName() const
{
  TString<char16_t> description = DescriptionPart(userName);
  // Qt takes the parenthesised part of a filter as its patterns, so the description must not bring
  // parentheses of its own.
  description.StripAnyOf(u"()");
  description.Trim();
  QString name = description.qString();
  name += QLatin1String(" (");
  for (int i = 0; i < patterns.GetCount(); ++i)
  {
    if (i > 0)
      name += QLatin1Char(' ');
    name += patterns[i].qString();
  }
  name += QLatin1Char(')');
  return name;
}

QString TFileNameFilter::QtNameNoExt() const
{
  return DescriptionPart(userName).qString();
}
