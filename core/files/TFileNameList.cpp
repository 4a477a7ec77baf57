/*
 * Converts lists of file names between the owning TFileNameList, Qt lists, URLs and single texts
 * in which "|" separates the names. Splitting at "|" goes through PipePieces, and TListRange lets
 * the joining templates walk a TFileNameList as they walk a QList. Names added to a TFileNameList
 * are allocated with new and then belong to the list, which is built with EAutoDeleteItems. The
 * decoding functions clear their output first, while StringListToFileNameList and
 * StoreRootMostDrive work on what is already there.
 */
#include "core/files/TFileNameList.h"

#include "core/runtime/TVector.h"
#include "core/text/TextSplitting.h"

#include <QFileInfo>

namespace
{
// The arguments are ignored; the signature is the one that the TFlexList constructor accepts in
// the default constructor below.
TObject* CreateEmptyFileName(long, int, char const*)
{
  return new TFileName();
}

// The "|" is written only once result holds something, so leading empty names leave no trace but
// later ones do: "", "a", "", "b" gives "a||b".
template<class List> TString<char16_t> JoinWithPipes(List const& names)
{
  TString<char16_t> result;
  for (TFileName const& name : names)
  {
    if (result.HasStuff())
      result += u'|';
    result += name;
  }
  return result;
}

template<class List> QString JoinWith(List const& names, char const* separator)
{
  QString const glue = QString::fromUtf8(separator ? separator : "");
  QString result;
  for (TFileName const& name : names)
  {
    if (!result.isEmpty())
      result += glue;
    result += name.qString();
  }
  return result;
}

// Iterates a TFileNameList by reference, as a QList is.
struct TListRange
{
  // Held by reference, so the list must outlive the range and its iterators.
  TFileNameList const& list;
  struct iterator
  {
    TFileName const* current;
    TFileName const& operator*() const { return *current; }
    iterator& operator++()
    {
      current = TFileNameList::GetNext(current);
      return *this;
    }
    bool operator!=(iterator const& other) const { return current != other.current; }
  };
  iterator begin() const { return iterator{list.GetHead()}; }
  // Stepping past the last name gives null, which ends the loop; an empty list has a null head and
  // so starts at its end.
  iterator end() const { return iterator{nullptr}; }
};

// Splits at "|", trims each piece and drops the empty ones.
TVector<TString<char16_t>> PipePieces(char16_t const* text)
{
  TVector<TString<char16_t>> pieces;
  // " a.wav | |b.wav" gives "a.wav" and "b.wav". A text of separators and blanks gives no piece at
  // all, so callers check the count before they use pieces[0].
  ExplodeString(pieces, text, u"|", true, false);
  return pieces;
}

// A piece without a folder of its own lies in the folder of the first name.
TFileName Expanded(TFileName const& folder, TString<char16_t> const& piece)
{
  TFileName const name(piece);
  // A relative folder counts as the piece's own: with folder /a, "y.wav" becomes /a/y.wav but
  // "sub/y.wav" is returned as it stands.
  if (name.GetPath().HasStuff())
    return name;
  return TFileName(folder, piece);
}

// text must not be null, since its first character is read at once; the DecodeFileNames functions
// test for null before they call this.
bool ContainsPipe(char16_t const* text)
{
  for (; *text; ++text)
    if (*text == u'|')
      return true;
  return false;
}
} // namespace

TFileNameList::TFileNameList() : TFlexList<TFileName>(EAutoDeleteItems, &CreateEmptyFileName) {}

TFileNameList::TFileNameList(TFileName const& name) : TFileNameList()
{
  if (!ContainsPipe(name.c_str()))
  {
    Append(new TFileName(name));
    return;
  }
  // Both names are rebuilt from the text alone, so a value attached to name does not reach the
  // entries. With three or more pieces second stays empty and the list gets the first name only.
  TFileName first;
  TFileName second;
  DecodeFileNames(name.c_str(), first, second);
  if (first.HasStuff())
    Append(new TFileName(first));
  if (second.HasStuff())
    Append(new TFileName(second));
}

TFileNameList::TFileNameList(TFileNameList const& other) : TFlexList<TFileName>(other) {}

TFileNameList& TFileNameList::operator=(TFileNameList const& other)
{
  if (this != &other)
    TFlexList<TFileName>::operator=(other);
  return *this;
}

TFileNameList::TFileNameList(QList<QUrl> const& urls) : TFileNameList()
{
  for (QUrl const& url : urls)
    Append(new TFileName(url));
}

TFileNameList::~TFileNameList() = default;

QList<TFileName> TFileNameList::ToQFileNameList() const
{
  QList<TFileName> result;
  result.reserve(GetCount());
  for (TFileName const& name : TListRange{*this})
    result.append(name);
  return result;
}

QStringList TFileNameList::ToQStringList() const
{
  QStringList result;
  result.reserve(GetCount());
  for (TFileName const& name : TListRange{*this})
    result.append(name.qString());
  return result;
}

TString<char16_t> TFileNameList::AsOneString(bool fullNames, EFormat format) const
{
  TString<char16_t> result;
  // Without this return an empty list in the EQuoted style would give a pair of quotes instead of
  // an empty text.
  if (IsEmpty())
    return result;
  char16_t const* separator = u"";
  switch (format)
  {
  case EQuoted:
    // Closes the quote of one name and opens that of the next; the outermost two quotes are added
    // before and after the loop.
    separator = u"\" \"";
    break;
  case ELineFeed:
    separator = u"\n";
    break;
  case ETab:
    separator = u"\t";
    break;
  case EPipe:
    separator = u"|";
    break;
  default:
    break;
  }
  if (format == EQuoted)
    result += u'"';
  // A flag, not a test of result: in the EQuoted style result already holds a quote before the
  // first name, and an empty first name must still be followed by its separator.
  bool first = true;
  for (TFileName const& name : TListRange{*this})
  {
    if (!first)
      result += separator;
    first = false;
    if (fullNames)
      result += name;
    else
      result += name.GetTitle(BWithExtension);
  }
  if (format == EQuoted)
    result += u'"';
  return result;
}

QList<TFileName> QFileNameListFromTFileNameList(TFileNameList const& list)
{
  return list.ToQFileNameList();
}

void QFileNameListToTFileNameList(QList<TFileName> const& in, TFileNameList* out)
{
  if (!out)
    return;
  out->Clear();
  for (TFileName const& name : in)
    out->Append(new TFileName(name));
}

QStringList StringListFromFileNameList(TFileNameList const& list)
{
  return list.ToQStringList();
}

QStringList QStringListFromQFileNameList(QList<TFileName> const& list)
{
  QStringList result;
  result.reserve(list.size());
  for (TFileName const& name : list)
    result.append(name.qString());
  return result;
}

QList<TFileName> QFileNameListFromQStringList(QStringList const& list)
{
  QList<TFileName> result;
  result.reserve(list.size());
  for (QString const& text : list)
    result.append(TFileName(text));
  return result;
}

void StringListToFileNameList(QStringList const& in, TFileNameList& out, bool onlyExistingFiles)
{
  for (QString const& text : in)
  {
    // Regular files only; the file layer's own existence test is not at hand here.
    if (onlyExistingFiles && !QFileInfo(text).isFile())
      continue;
    out.Append(new TFileName(text));
  }
}

QList<QUrl> UrlListFrom(TFileNameList const& list)
{
  QList<QUrl> result;
  result.reserve(list.GetCount());
  for (TFileName const& name : TListRange{list})
    result.append(QUrl::fromLocalFile(name.qString()));
  return result;
}

TString<char16_t> MultiFileNameFromList(TFileNameList const& list)
{
  return JoinWithPipes(TListRange{list});
}

TString<char16_t> MultiFileNameFromList(QList<TFileName> const& list)
{
  return JoinWithPipes(list);
}

// The pieces are taken literally: "/a/x.wav|y.wav" gives a second name "y.wav" without a folder,
// where DecodeFileNames would give /a/y.wav.
void MultiFileNameToList(TString<char16_t> const& text, TFileNameList& list)
{
  list.Clear();
  for (TString<char16_t> const& piece : PipePieces(text.c_str()))
    list.Append(new TFileName(piece));
}

void DecodeFileNames(char16_t const* text, TFileNameList& list)
{
  list.Clear();
  if (!text || !*text)
    return;
  // A single name is passed on without the trimming that PipePieces applies to joined ones.
  if (!ContainsPipe(text))
  {
    list.Append(new TFileName(text));
    return;
  }
  TVector<TString<char16_t>> const pieces = PipePieces(text);
  if (pieces.GetCount() == 0)
    return;
  TFileName const first(pieces[0]);
  // Later pieces are completed from the first name, not from the one before them:
  // "/a/x.wav|/b/y.wav|z.wav" ends with /a/z.wav.
  TFileName const folder = first.GetPath();
  list.Append(new TFileName(first));
  for (int i = 1; i < pieces.GetCount(); ++i)
    list.Append(new TFileName(Expanded(folder, pieces[i])));
}

// text must not point into first or second, because both are cleared before it is read.
void DecodeFileNames(char16_t const* text, TFileName& first, TFileName& second)
{
  // Only the texts change: the names keep their attached values.
  first.TString<char16_t>::Clear();
  second.TString<char16_t>::Clear();
  if (!text || !*text)
    return;
  if (!ContainsPipe(text))
  {
    first.TString<char16_t>::operator=(TString<char16_t>(text));
    return;
  }
  TVector<TString<char16_t>> const pieces = PipePieces(text);
  if (pieces.GetCount() == 0)
    return;
  first.TString<char16_t>::operator=(pieces[0]);
  if (pieces.GetCount() == 2)
    second.TString<char16_t>::operator=(Expanded(first.GetPath(), pieces[1]));
}

void ExplodeStringOfFileNames(TString<char16_t> const& text, TFileNameList& list)
{
  list.DeleteAll();
  if (text.FindFirstOf(u"|\t") < 0)
  {
    list.Append(new TFileName(text));
    return;
  }
  TVector<TString<char16_t>> pieces;
  // Pieces without a folder stay without one here, as Expanded is not applied.
  ExplodeString(pieces, text.c_str(), u"|\t", true, false);
  for (TString<char16_t> const& piece : pieces)
    list.Append(new TFileName(piece));
}

QString GetFileNamesAsOneString(TFileNameList const& list, char const* separator)
{
  return JoinWith(TListRange{list}, separator);
}

QString GetFileNamesAsOneString(QList<TFileName> const& list, char const* separator)
{
  return JoinWith(list, separator);
}

// Writes the names given, then, when base is given, the same names again relative to base. With a,
// b and base the text has four pieces in the order a, b, relative a, relative b; with b null it
// has two.
TString<char16_t> TFileName::GetCompactFileName(TFileName const* a, TFileName const* b, TFileName const* base)
{
  TString<char16_t> result;
  auto add = [&result](TString<char16_t> const& piece, bool first)
  {
    if (!first)
      result += u'|';
    result += piece;
  };
  // Dereferences base, so it may be called only under the base test below.
  auto relative = [base](TFileName const* name)
  { return static_cast<TString<char16_t>>(TFileName::GetRelativeFileName(*base, *name, 0, nullptr)); };

  bool first = true;
  for (TFileName const* name : {a, b})
    if (name)
    {
      add(*name, first);
      first = false;
    }
  // The separator is unconditional here: a name that reaches this loop was already written in full
  // by the loop above.
  if (base)
    for (TFileName const* name : {a, b})
      if (name)
        add(relative(name), false);
  return result;
}

void StoreRootMostDrive(TFileName const& name, TFileNameList& roots)
{
  for (TFileName* root : roots)
  {
    TFileName const common = root->FindCommonPathWith(name);
    if (common.IsEmpty())
      continue;
    if (root->Compare(common, 0) != 0)
      *root = common;
    return;
  }
  // The name itself is stored, not its folder; the entry shrinks to a common folder when a later
  // name shares one with it.
  roots.Append(new TFileName(name));
}
