// Display forms of TFileName (elided text, "title (folder)", titles of multi-file names), the suffix,
// URL and debug-stream conversions, the natural order of titles, and the library names.
#include "core/files/FileNameDisplay.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/TVector.h"
#include "core/text/StringConversion.h"
#include "core/text/TextSplitting.h"

#include <QDebug>
#include <QDir>
#include <QUrl>

namespace
{
// Numbers in sort keys are padded to this many digits.
int const kKeyDigits = 15;
// The folder shown in parentheses is shortened to this many characters.
int const kDisplayFolderLength = 60;

bool IsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

void AppendPadded(TString<char16_t>& key, char16_t const* digits, int count)
{
  if (count < kKeyDigits)
    key.Append(u'0', static_cast<unsigned>(kKeyDigits - count));
  key.Append(digits, static_cast<unsigned>(count));
}

// Leading number, middle text, trailing number, the numbers zero-padded: "Take 2" orders before
// "Take 10" by plain text comparison of the keys.
TString<char16_t> SortKey(char16_t const* title)
{
  int const length = static_cast<int>(Gwcslen(title));
  int lead = 0;
  while (lead < length && IsDigit(title[lead]))
    ++lead;
  TString<char16_t> key;
  AppendPadded(key, title, lead);
  if (lead < length)
  {
    int trail = length;
    while (trail > lead && IsDigit(title[trail - 1]))
      --trail;
    key.Append(title + lead, static_cast<unsigned>(trail - lead));
    AppendPadded(key, title + trail, length - trail);
  }
  return key;
}

QString FolderSuffix(TFileName const& folder, bool tabSeparator, bool marker)
{
  QString text(tabSeparator ? QLatin1Char('\t') : QLatin1Char(' '));
  if (marker)
    text += QLatin1String("* ");
  text += QLatin1Char('(');
  text += folder.ElidedText(kDisplayFolderLength).qString();
  text += QLatin1Char(')');
  return text;
}
} // namespace

TFileName TFileName::ElidedText(int maxLength) const
{
  TFileName copy(*this);
  if (GetLength() > maxLength)
  {
    unsigned const half = maxLength > 0 ? static_cast<unsigned>(maxLength / 2) : 0u;
    TString<char16_t> text = GetLeft(half);
    text.Append(u"...");
    text.Append(GetRight(half));
    copy.TString<char16_t>::operator=(text);
  }
  return copy;
}

QString TFileName::GetAsTitleExThenPath(QString* folderOut, BIncludeExtension include, bool tabSeparator,
                                        bool marker) const
{
  if (FindFirst(u'|') < 0)
  {
    TFileName const folder = GetPath();
    TString<char16_t> const title = GetTitle(include);
    if (folder.IsEmpty() || title.IsEmpty())
      return qString();
    QString text = title.qString();
    if (folderOut)
      *folderOut = folder.qString();
    else
      text += FolderSuffix(folder, tabSeparator, marker);
    return text;
  }
  TVector<TString<char16_t>> pieces;
  ExplodeString(pieces, c_str(), u"|", true, false);
  if (pieces.GetCount() <= 1)
    return qString();
  QString text;
  for (TString<char16_t> const& piece : pieces)
  {
    if (!text.isEmpty())
      text += QLatin1String(" | ");
    text += TFileName(piece).GetTitle(include).qString();
  }
  TFileName const folder = TFileName(pieces[0]).GetPath();
  if (folderOut)
    *folderOut = folder.qString();
  else
    text += FolderSuffix(folder, tabSeparator, marker);
  return text;
}

QString TFileName::GetTitleExQ() const
{
  if (FindFirst(u'|') < 0)
    return GetTitle(BWithExtension).qString();
  QString folder;
  return GetAsTitleExThenPath(&folder, BWithExtension, false, false);
}

QDebug operator<<(QDebug stream, TFileName const& name)
{
  QString const text = !name.IsEmpty() && name.HasEndSeparator()
                           ? name.qString()
                           : name.GetAsTitleExThenPath(nullptr, BWithExtension, false, false);
  bool const spaces = stream.autoInsertSpaces();
  stream.setAutoInsertSpaces(false);
  // A plain char text is written unquoted and uninterpreted.
  stream << text.toUtf8().constData();
  stream.setAutoInsertSpaces(spaces);
  return stream;
}

TFileName& TFileName::SetSuffix(TString<char16_t> const& suffix, bool beforeExtension)
{
  TString<char16_t> extension;
  if (beforeExtension)
  {
    extension = GetExtension();
    if (!extension.IsEmpty())
      CutRight(static_cast<unsigned>(extension.GetLength() + 1));
  }
  if (!EndsWith(suffix.c_str(), false))
    TString<char16_t>::Append(suffix);
  if (!extension.IsEmpty())
  {
    TString<char16_t>::Append(u'.', 1);
    TString<char16_t>::Append(extension);
  }
  return *this;
}

TFileName& TFileName::SetSuffix(QString const& suffix, bool beforeExtension)
{
  return SetSuffix(WStr(suffix), beforeExtension);
}

TFileName::TFileName(QUrl const& url) : TFileName(url.toLocalFile()) {}

QUrl TFileName::ToUrl() const
{
  return QUrl::fromLocalFile(qString());
}

QString TFileName::qStringPort() const
{
  return QDir::fromNativeSeparators(TString<char16_t>::qString());
}

int TFileName::SmartCompareFileTitles(TFileName const& a, TFileName const& b, ESmartCompareMode)
{
  TString<char16_t> const titleA = a.GetTitle(BWithoutExtension);
  TString<char16_t> const titleB = b.GetTitle(BWithoutExtension);
  int const result = Stricmp(SortKey(titleA.c_str()).c_str(), SortKey(titleB.c_str()).c_str());
  return result != 0 ? result : Stricmp(titleA.c_str(), titleB.c_str());
}

int TFileName::SmartCompareFileTitles(QString const& a, QString const& b, ESmartCompareMode)
{
  TString<char16_t> const textA = WStr(a);
  TString<char16_t> const textB = WStr(b);
  int const result = Stricmp(SortKey(textA.c_str()).c_str(), SortKey(textB.c_str()).c_str());
  return result != 0 ? result : QString::compare(a, b, Qt::CaseInsensitive);
}

// Library names

TString<char> SystemLibraryRelPath(char const* name)
{
  TString<char> path("System/");
  path.Append(name ? name : "");
  return path;
}

TFileName OsLibraryFileName(char const* name, BDebugVersion debug, BPrependLibFolder prependLibFolder)
{
  TString<char> file(name ? name : "");
  file.RemoveExtension("dll|dylib|so");
  if (debug == BDebugVersionYes)
    file.Append("_d");
  file.SetExtensionA(OsLibraryExtA(false).c_str());
  TFileName result(WStrA1(file.c_str(), -1));
  if (prependLibFolder == BWithLibFolder)
    result = TFileName(TFileName(u"lib64"), result);
  return result;
}

TString<char> OsLibraryExtA(bool asPattern)
{
  return TString<char>(asPattern ? "*.so" : "so");
}

TString<char16_t> OsLibraryExt(bool asPattern)
{
  return TString<char16_t>(asPattern ? u"*.so" : u"so");
}

TFileName GetProgramFilesPath(bool)
{
  return TFileName(u"/Applications");
}
