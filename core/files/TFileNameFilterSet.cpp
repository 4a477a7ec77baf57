/*
 * Builds an ordered list of dialog filters from one text and answers lookups by name, Qt name,
 * pattern or extension. The constructors that take texts end in Init, which appends the parsed
 * pairs, adds the all-types and any-type items and sorts last. Those two items go through
 * AddSmart, where the internal name decides between replacing and inserting. Lookups scan the list
 * and return an index, which a later insertion or sort can make stale. Extension searches become
 * pattern searches that prefer the filter with the fewest patterns.
 */
#include "core/files/TFileNameFilterSet.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/NumericUtilities.h"
#include "core/text/TextSplitting.h"

#include <cstring>

namespace
{
char const* const kAnyName = "_any_";
char const* const kAllName = "all";

bool SameBytes(TString<char> const& a, char const* b)
{
  // strcmp needs a valid pointer, so a null b is compared as an empty text.
  return std::strcmp(a.c_str(), b ? b : "") == 0;
}

int CompareDescriptions(TFileNameFilter const& a, TFileNameFilter const& b)
{
  return Stricmp(a.userName.c_str(), b.userName.c_str());
}

TString<char16_t> FromUtf8OrNull(char const* text, bool& isNull)
{
  // Null is reported separately because the converted string can no longer show it.
  isNull = text == nullptr;
  return TString<char16_t>(text ? text : "");
}
} // namespace

TFileNameFilterSet::TFileNameFilterSet(char16_t const* filters, char16_t const* allTypes,
                                       char16_t const* anyType, bool sortFilters)
    : sorted(sortFilters)
{
  Init(filters, allTypes, anyType);
}

TFileNameFilterSet::TFileNameFilterSet(char const* filters, char const* allTypes, char const* anyType,
                                       bool sortFilters)
    : sorted(sortFilters)
{
  bool filtersNull = false;
  bool allNull = false;
  bool anyNull = false;
  // These strings must outlive the Init call, which receives only pointers into them.
  TString<char16_t> const wideFilters = FromUtf8OrNull(filters, filtersNull);
  TString<char16_t> const wideAll = FromUtf8OrNull(allTypes, allNull);
  TString<char16_t> const wideAny = FromUtf8OrNull(anyType, anyNull);
  Init(filtersNull ? nullptr : wideFilters.c_str(), allNull ? nullptr : wideAll.c_str(),
       anyNull ? nullptr : wideAny.c_str());
}

TFileNameFilterSet::TFileNameFilterSet(QString const& filters, char16_t const* allTypes,
                                       char16_t const* anyType, bool sortFilters)
    : sorted(sortFilters)
{
  TString<char16_t> const wideFilters = WStr(filters);
  Init(wideFilters.c_str(), allTypes, anyType);
}

void TFileNameFilterSet::Init(char16_t const* filters, char16_t const* allTypes, char16_t const* anyType)
{
  TVector<TString<char16_t>> pieces;
  ExplodeString(pieces, filters, u"|", true, false);
  // Five pieces "A", "*.a", "B", "*.b", "C" give two filters: at i = 4 the test 5 < 5 fails. Each
  // pair is joined again with "|" so that the filter's own constructor can parse it, "{name}"
  // included.
  for (int i = 0; i + 1 < pieces.GetCount(); i += 2)
  {
    TString<char16_t> text(pieces[i]);
    text += u'|';
    text += pieces[i + 1];
    // Append keeps several filters without an internal name side by side, where AddSmart would let
    // each replace the one before.
    Append(TFileNameFilter(text.c_str()));
  }
  // Must come before the any-type item, whose "*.*" would otherwise be gathered into the all-types
  // patterns.
  if (allTypes && *allTypes)
    CreateItem_AllTypes(allTypes);
  if (anyType && *anyType)
    CreateItem_AnyType(anyType);
  if (sorted && GetCount() > 1)
    Sort();
}

void TFileNameFilterSet::CreateItem_AllTypes(char16_t const* description)
{
  TString<char16_t> text(description ? description : u"");
  text += u'|';
  bool first = true;
  // The patterns are gathered into a text before AddSmart changes the list, so the loops never
  // walk a list that is being altered. Filters "*.a;*.b" and "*.b" yield "*.a;*.b;*.b".
  for (TFileNameFilter const& filter : *this)
    for (TString<char16_t> const& pattern : filter.patterns)
    {
      if (!first)
        text += u';';
      first = false;
      text += pattern;
    }
  AddSmart(TFileNameFilter(text.c_str()));
}

void TFileNameFilterSet::CreateItem_AnyType(char16_t const* description)
{
  TString<char16_t> text(description ? description : u"");
  text += u"|*.*";
  AddSmart(TFileNameFilter(text.c_str()));
}

void TFileNameFilterSet::AddSmart(TFileNameFilter const& filter)
{
  // With items "wav" and "_any_", adding another "wav" overwrites index 0, while adding "mp3"
  // inserts it at index 1 and moves "_any_" to 2.
  for (TFileNameFilter& existing : *this)
    if (SameBytes(existing.intName, filter.intName.c_str()))
    {
      existing = filter;
      return;
    }
  // An "_any_" filter that gets this far has no counterpart in the set and simply goes to the end.
  if (!SameBytes(filter.intName, kAnyName))
    for (int i = 0; i < GetCount(); ++i)
      if (SameBytes((*this)[i].intName, kAnyName))
      {
        Insert(filter, i);
        return;
      }
  Append(filter);
}

void TFileNameFilterSet::AddSmart(char16_t const* text)
{
  AddSmart(TFileNameFilter(text));
}

void TFileNameFilterSet::AddSmart(char const* text)
{
  TString<char16_t> const wide(text ? text : "");
  AddSmart(TFileNameFilter(wide.c_str()));
}

void TFileNameFilterSet::AddSmart(TFileNameFilterSet const& other)
{
  // A copy, so that adding a set to itself walks a list that does not change under it.
  TFileNameFilterSet const source(other);
  for (TFileNameFilter const& filter : source)
    AddSmart(filter);
}

void TFileNameFilterSet::Sort()
{
  // The sort takes a pointer to the last element, which for an empty set would lie before the
  // data.
  if (GetCount() > 1)
    IMP_QuickSort<TFileNameFilter>(Data(), Data() + GetCount() - 1, &CompareDescriptions, nullptr, nullptr,
                                   false);
}

void TFileNameFilterSet::SetDefault()
{
  Clear();
  CreateItem_AnyType(u"*.*");
}

int TFileNameFilterSet::FindFilterIndexFromUserName(char16_t const* userName) const
{
  if (!userName)
    return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (Gwcscmp((*this)[i].userName.c_str(), userName) == 0)
      return i;
  return -1;
}

int TFileNameFilterSet::FindFilterIndexFromIntName(char const* intName) const
{
  for (int i = 0; i < GetCount(); ++i)
    if (SameBytes((*this)[i].intName, intName))
      return i;
  return -1;
}

int TFileNameFilterSet::FindAllKnownFilterIndex() const
{
  return FindFilterIndexFromIntName(kAllName);
}

int TFileNameFilterSet::FindFilterIndexFromQtName(QString const& name) const
{
  // Each pass covers the whole set before the next form is tried, so an exact description at index
  // 3 wins over a shortened match at index 0.
  for (int i = 0; i < GetCount(); ++i)
    if ((*this)[i].userName.qString() == name)
      return i;
  for (int i = 0; i < GetCount(); ++i)
    if ((*this)[i].QtNameNoExt() == name)
      return i;
  // A dialog hands back the Qt name it was given, which differs from the description whenever
  // the description lists its patterns with ";" or lists none.
  for (int i = 0; i < GetCount(); ++i)
    if ((*this)[i].QtName() == name)
      return i;
  return -1;
}

TString<char16_t> TFileNameFilterSet::GetFilterUserName(int i) const
{
  // The check lets callers pass the -1 of a failed lookup straight in.
  return IsValidIndex(i) ? (*this)[i].userName : TString<char16_t>();
}

TString<char> TFileNameFilterSet::GetFilterIntName(int i) const
{
  return IsValidIndex(i) ? (*this)[i].intName : TString<char>();
}

QString TFileNameFilterSet::GetFilterQtName(int i) const
{
  return IsValidIndex(i) ? (*this)[i].QtName() : QString();
}

TString<char16_t> TFileNameFilterSet::AsString() const
{
  TString<char16_t> result;
  for (int i = 0; i < GetCount(); ++i)
  {
    TFileNameFilter const& filter = (*this)[i];
    if (i > 0)
      result += u'|';
    result += filter.userName;
    result += u'|';
    for (int p = 0; p < filter.patterns.GetCount(); ++p)
    {
      if (p > 0)
        result += u';';
      result += filter.patterns[p];
    }
  }
  return result;
}

QString TFileNameFilterSet::GetAllAsQtFormat(QStringList* list, QMap<QByteArray, QString>* map) const
{
  QString result;
  for (int i = 0; i < GetCount(); ++i)
  {
    TFileNameFilter const& filter = (*this)[i];
    QString const qtName = filter.QtName();
    if (i > 0)
      result += QLatin1String(";;");
    result += qtName;
    // List and map are added to without being cleared, so a caller who reuses them keeps the
    // earlier entries.
    if (list)
      list->append(qtName);
    if (map)
      map->insert(QByteArray(filter.intName.c_str(), filter.intName.GetLength()), qtName);
  }
  return result;
}

TString<char16_t> TFileNameFilterSet::GetAllPossibleExtensions(bool skipWildcards, bool withStarDot) const
{
  TString<char16_t> result;
  for (TFileNameFilter const& filter : *this)
  {
    TString<char16_t> const extensions = filter.GetExtensions(skipWildcards, withStarDot);
    // Without this, a filter that yields nothing would leave a stray separator, as in "wav||mp3".
    if (extensions.IsEmpty())
      continue;
    if (result.HasStuff())
      result += u'|';
    result += extensions;
  }
  return result;
}

int TFileNameFilterSet::FindPattern(char16_t const* pattern, int* patternIndex, EFindPolicy policy) const
{
  int found = -1;
  int foundPattern = -1;
  for (int i = 0; i < GetCount(); ++i)
  {
    int const at = (*this)[i].FindPattern(pattern);
    if (at < 0)
      continue;
    // The strict comparison keeps the earlier filter on ties: matching filters with 3, 1 and 1
    // patterns at indexes 0 to 2 select index 1.
    if (found < 0 || (*this)[i].patterns.GetCount() < (*this)[found].patterns.GetCount())
    {
      found = i;
      foundPattern = at;
    }
    if (policy == EFindFirstFilter)
      break;
  }
  if (patternIndex)
    *patternIndex = foundPattern;
  return found;
}

int TFileNameFilterSet::FindExtension(char16_t const* ext, int* patternIndex) const
{
  // The extension is expected without its dot: "wav" is searched as "*.wav", but ".wav" would
  // become "*..wav".
  TString<char16_t> pattern(u"*.");
  pattern.Append(ext);
  return FindPattern(pattern.c_str(), patternIndex, EFindSmallestFilter);
}

bool TFileNameFilterSet::ExistExtension(char16_t const* ext) const
{
  return FindExtension(ext, nullptr) >= 0;
}
