// Path forms of TFileName: normalisation, full, relative and absolute names, common folders, and the
// checks and cleaning of names and components. None touches the disk but the current-folder query.
#include "core/files/CStringRoutines.h"
#include "core/files/FileNameRules.h"
#include "core/files/TFileName.h"
#include "core/text/CaseInsensitiveSearch.h"
#include "core/text/StringConversion.h"

#include <vector>

using namespace FileNameRules;

namespace
{
bool Is(TWString const& text, char16_t const* literal)
{
  return Gwcscmp(text.c_str(), literal) == 0;
}

// Adds a component after "/" unless the text is empty or already ends with one.
void AddComponent(TWString& text, TWString const& component)
{
  if (!text.IsEmpty() && text.GetLastChar() != u'/')
    text.Append(u'/', 1);
  text.Append(component);
}

TFileName WithoutTrailingSeparators(TFileName const& name)
{
  TFileName copy(name);
  copy.TrimInt(u"/", 4);
  return copy;
}

// Only EDefGivenFolder looks at folder, and a null one counts as empty text. Any kind not listed
// falls back to the current folder.
TFileName BaseFolder(EDefPath kind, char16_t const* folder)
{
  switch (kind)
  {
  case EDefApplicationFolder:
    return TFileName::GetApplicationPath();
  case EDefGivenFolder:
    return TFileName(folder ? folder : u"");
  default:
    return TFileName::GetCurrentPath();
  }
}
} // namespace

// Normalisation and full names

TFileName& TFileName::Actualize()
{
  // An empty name stays empty; it does not turn into the current folder.
  if (IsEmpty())
    return *this;
  TExploded exploded = FileNameRules::Explode(c_str(), true);
  // A leading "." without a drive stands for the current folder, which takes the place of the
  // drive: "./a" becomes absolute. The "." itself is dropped by the loop below.
  if (exploded.drive.IsEmpty() && !exploded.components.empty() && Is(exploded.components.front(), u"."))
    exploded.drive = GetCurrentPath();
  std::vector<TWString> kept;
  // Builds the kept components like a stack: ".." removes the last one kept, so "a", "..", "b"
  // leaves just "b".
  for (TWString const& component : exploded.components)
  {
    if (Is(component, u"."))
      continue;
    if (Is(component, u".."))
    {
      // Never above the drive.
      if (!kept.empty())
        kept.pop_back();
      continue;
    }
    kept.push_back(component);
  }
  // Built apart from this name, whose first character is still needed to tell a rooted name from a
  // relative one. A name with neither drive nor leading "/" stays relative.
  TWString result;
  if (!exploded.drive.IsEmpty())
    result = exploded.drive;
  else if (GetFirstChar() == u'/')
    result = TWString(u"/");
  for (TWString const& component : kept)
    AddComponent(result, component);
  TString<char16_t>::operator=(result);
  return *this;
}

TFileName& TFileName::ImposeFullFileName(EDefPath kind, char16_t const* folder)
{
  bool const folderGiven = folder && *folder;
  if (IsEmpty())
  {
    // For an empty name a given folder is used whatever the kind is, and the result returns
    // without passing through Actualize.
    if (folderGiven)
      TString<char16_t>::operator=(TWString(folder));
    else
      TString<char16_t>::operator=(kind == EDefApplicationFolder ? GetApplicationPath() : GetCurrentPath());
    return *this;
  }
  // Quotes go first: an opening quote in front of the "/" would make an absolute name look
  // relative.
  RemoveQuotes();
  if (!IsAbsolute(c_str()))
  {
    TWString base = BaseFolder(kind, folder);
    // Trimming and then adding one "/" gives a single separator at the seam. With the given folder
    // "/data/", the name "a/../b.txt" becomes "/data/a/../b.txt", which Actualize turns into
    // "/data/b.txt".
    base.TrimInt(u"/", 4);
    base.Append(u'/', 1);
    base.Append(*this);
    TString<char16_t>::operator=(base);
  }
  return Actualize();
}

// Relative and absolute names

TFileName TFileName::GetRelativeFileName(TFileName const& base, TFileName const& name, int flags,
                                         ERelative* relation)
{
  // Both sides are trimmed so that "/a/b/" and "/a/b" count as the same folder.
  TFileName const folder = WithoutTrailingSeparators(base);
  TFileName const target = WithoutTrailingSeparators(name);
  ERelative found;
  TFileName result;
  if (folder.IsEmpty())
  {
    found = ERelativeNoBase;
    result = target;
    if (!(flags & ERelativeKeepName))
    {
      result.CutLeft(static_cast<unsigned>(target.GetDrive(nullptr, true).GetLength()));
      result.TrimInt(u"/", 1);
    }
  }
  else if (target.Compare(folder, 0) == 0)
  {
    found = ERelativeInside;
    result = u".";
  }
  else
  {
    TWString const folderDrive = folder.GetDrive(nullptr, false);
    TWString const targetDrive = target.GetDrive(nullptr, false);
    if (Stricmp(folderDrive.c_str(), targetDrive.c_str()) != 0)
    {
      // No relative path leads to another drive, so the result stays empty unless the caller asked
      // to keep the name; relation tells this case from the others.
      found = ERelativeOtherDrive;
      if (flags & ERelativeKeepName)
        result = target;
    }
    else
    {
      found = ERelativeUpward;
      std::vector<TWString> basePieces = Split(folder.c_str());
      std::vector<TWString> namePieces = Split(target.c_str());
      // The first piece is the drive of an absolute name; relative names have none to skip.
      if (!folderDrive.IsEmpty())
      {
        basePieces.erase(basePieces.begin());
        namePieces.erase(namePieces.begin());
      }
      // Counts the leading pieces both share, ignoring case. Base pieces a, b, c and name pieces
      // a, b, d, e.txt give 2, hence one ".." and the result "../d/e.txt". With the name pieces a,
      // b the count stops at 1, as the last piece is left out, and the result is "../../b". That
      // limit also keeps the unsigned subtraction from wrapping.
      size_t common = 0;
      // The title of the name is never matched against the base.
      while (common < basePieces.size() && namePieces.size() - common > 1 &&
             Stricmp(basePieces[common].c_str(), namePieces[common].c_str()) == 0)
        ++common;
      TWString text;
      // Every base piece was matched, so the loop below adds no ".." and the name lies under the
      // base.
      if (common == basePieces.size())
        found = ERelativeInside;
      for (size_t i = common; i < basePieces.size(); ++i)
        AddComponent(text, TWString(u".."));
      for (size_t i = common; i < namePieces.size(); ++i)
        AddComponent(text, namePieces[i]);
      // The prefix is also put before a climbing result: "../d" becomes "./../d".
      if (flags & ERelativeDotPrefix)
        text = text.IsEmpty() ? TWString(u".") : TWString::Concatenate(u"./", text.c_str());
      result = text;
    }
  }
  if (relation)
    *relation = found;
  return result;
}

TFileName& TFileName::MakeRelativeTo(TFileName const& base)
{
  // With flags 0 a name on another drive becomes empty, and no relation is reported to tell why.
  TString<char16_t>::operator=(GetRelativeFileName(base, *this, 0, nullptr));
  return *this;
}

TFileName TFileName::GetAbsoluteFileName(TFileName const& base, TFileName const& name)
{
  // An absolute name comes back exactly as given, without normalisation.
  if (IsAbsolute(name.c_str()))
    return name;
  TExploded exploded = FileNameRules::Explode(base.c_str(), true);
  std::vector<TWString> tail;
  // Base components a, b with the name "c/../../d": c is added and undone, the second ".." removes
  // b, and d is added, giving a, b's parent, followed by d. When neither list has anything left, a
  // further ".." is ignored.
  for (TWString const& piece : Split(name.c_str()))
  {
    if (Is(piece, u".."))
    {
      // A step up undoes the name's own last piece first, then climbs in the base.
      if (!tail.empty())
        tail.pop_back();
      else if (!exploded.components.empty())
        exploded.components.pop_back();
      continue;
    }
    tail.push_back(piece);
  }
  TWString result = exploded.drive;
  if (result.IsEmpty() && base.GetFirstChar() == u'/')
    result = TWString(u"/");
  for (TWString const& component : exploded.components)
  {
    if (result.GetLastChar() != u'/')
      result.Append(u'/', 1);
    result.Append(component);
  }
  for (TWString const& piece : tail)
    Join(result, piece.c_str());
  return TFileName(result);
}

// Common folders

TFileName TFileName::FindCommonPathWith(TFileName const& other) const
{
  TExploded const own = FileNameRules::Explode(c_str(), true);
  TExploded const others = FileNameRules::Explode(other.c_str(), true);
  if (Stricmp(own.drive.c_str(), others.drive.c_str()) != 0)
    return TFileName();
  TWString result = own.drive;
  // Compares whole components, so "ab" and "abc" have nothing in common. The spelling of the
  // result is that of this name, although case is ignored.
  for (size_t i = 0; i < own.components.size() && i < others.components.size(); ++i)
  {
    if (Stricmp(own.components[i].c_str(), others.components[i].c_str()) != 0)
      break;
    AddComponent(result, own.components[i]);
  }
  return TFileName(result);
}

bool TFileName::IsEqualOrInSubFolderOf(TFileName const& folder) const
{
  TFileName const name = WithoutTrailingSeparators(*this);
  TFileName const parent = WithoutTrailingSeparators(folder);
  if (name.Compare(parent, 0) == 0)
    return true;
  int const length = parent.GetLength();
  // The character after the folder's length must be a separator: "/data2" is not inside "/data",
  // since its character 5 is "2". The length test comes first so that the index lies within the
  // name.
  if (length >= name.GetLength() || name.GetChar(length) != u'/')
    return false;
  TFileName head(name);
  head.KeepLeft(static_cast<unsigned>(length));
  return head.Compare(parent, 0) == 0;
}

bool TFileName::ExistCommonPathWith(TFileName const& other, TFileName* common) const
{
  // The trimmed upper-case copies serve the search alone; common receives one of the names in its
  // own spelling, or an empty name when the result is false.
  TWString own = WithoutTrailingSeparators(*this);
  TWString others = WithoutTrailingSeparators(other);
  own.MakeUpper();
  others.MakeUpper();
  TFileName found;
  bool result = true;
  if (Gwcsstr(own.c_str(), others.c_str()))
    found = other;
  else if (Gwcsstr(others.c_str(), own.c_str()))
    found = *this;
  else
    result = false;
  if (common)
    *common = found;
  return result;
}

// Format checks and cleaning

bool TFileName::HasGoodElementFormat(TString<char16_t> const& component)
{
  if (component.IsEmpty() || component.FindFirstOf(u":/") >= 0)
    return false;
  // Refusing a final dot also refuses "." and "..", so a good component is never a step within the
  // path.
  char16_t const last = component.GetLastChar();
  return last != u' ' && last != u'.';
}

bool TFileName::HasGoodFormat(bool rootIsGood) const
{
  if (IsEmpty())
    return false;
  bool const network = HasNetworkPrefix(c_str());
  // Skips the five characters of "smb:/", the form ImposeGoodDriveFormat writes; its colon would
  // fail the component check.
  char16_t const* const tested = network ? c_str() + 5 : c_str();
  std::vector<TWString> pieces = Split(tested, true);
  // One separator at the end and one at the start are accepted. Any other empty piece stays in the
  // list and fails HasGoodElementFormat.
  if (!pieces.empty() && pieces.back().IsEmpty())
    pieces.pop_back();
  if (tested[0] == u'/' && !pieces.empty() && pieces.front().IsEmpty())
    pieces.erase(pieces.begin());
  if (pieces.empty())
    return rootIsGood && tested[0] == u'/';
  // A network name needs at least a server and a share.
  if (network && pieces.size() < 2)
    return false;
  for (TWString const& piece : pieces)
    if (!HasGoodElementFormat(piece))
      return false;
  return true;
}

bool TFileName::ImposeGoodElementFormat(TString<char16_t>& component, bool trim, bool nonEmpty,
                                        char replacement)
{
  if (trim)
    component.TrimInt(nullptr, 5);
  if (component.FindFirstOf(u":/") >= 0)
  {
    // A zero replacement removes the characters instead. The step through unsigned char keeps a
    // byte such as 0xE9 at 0x00E9; a signed char would widen it to 0xFFE9.
    if (replacement)
      component.ReplaceAnyOf(u":/", static_cast<char16_t>(static_cast<unsigned char>(replacement)));
    else
      component.StripAnyOf(u":/");
  }
  component.TrimInt(u" .", 4);
  if (!component.IsEmpty() && (component.FindFirstOf(u":/") >= 0 || component.GetLastChar() == u' ' ||
                               component.GetLastChar() == u'.'))
  {
    component.Prepend(u'-', 1);
    component.TrimInt(u" .\t", 4);
  }
  // Text made only of dots and spaces is empty by now: ".." becomes "X" when nonEmpty is set, and
  // otherwise the result is false.
  if (nonEmpty && component.IsEmpty())
    component = TWString(u"X");
  return !component.IsEmpty();
}

bool TFileName::ImposeGoodElementFormat(QString& component, bool trim, bool nonEmpty, char replacement)
{
  TWString text = WStr(component);
  bool const result = ImposeGoodElementFormat(text, trim, nonEmpty, replacement);
  component = text.qString();
  return result;
}

bool TFileName::ImposeGoodElementFormat(TString<char>& component, bool trim, bool nonEmpty, char replacement)
{
  TWString text = ConvertFromUtf8(component.c_str());
  bool const result = ImposeGoodElementFormat(text, trim, nonEmpty, replacement);
  component = ConvertToUtf8(text.c_str());
  return result;
}

QString TFileName::MakeGoodElementFormat(TString<char16_t> const& component, bool trim, bool nonEmpty,
                                         char replacement)
{
  TWString copy(component);
  ImposeGoodElementFormat(copy, trim, nonEmpty, replacement);
  return copy.qString();
}

bool TFileName::ImposeGoodDriveFormat(TString<char16_t>& drive)
{
  std::vector<TWString> pieces;
  for (TWString piece : Split(drive.c_str()))
  {
    piece.TrimInt(nullptr, 5);
    if (piece.IsEmpty())
      continue;
    // The colon must go before the cleaning, which would turn "C:" into "C-". A single piece gets
    // its colon back below.
    piece.TrimInt(u":", 5);
    ImposeGoodElementFormat(piece, true, true, '-');
    pieces.push_back(piece);
  }
  if (pieces.size() == 1)
  {
    drive = pieces[0];
    drive.Append(u':', 1);
    return true;
  }
  if (pieces.size() == 2)
  {
    // Server and share, as a network name writes them.
    drive = TWString(u"smb:/");
    drive.Append(pieces[0]);
    drive.Append(u'/', 1);
    drive.Append(pieces[1]);
    return true;
  }
  // No usable piece, or more than two, describes neither a drive nor a share.
  drive.Clear();
  return false;
}

TFileName& TFileName::ImposeGoodFormat(bool)
{
  TExploded const exploded = FileNameRules::Explode(c_str(), true);
  TWString result = exploded.drive;
  // The root alone stays the root.
  if (result.IsEmpty() && exploded.components.empty() && GetFirstChar() == u'/')
    result = TWString(u"/");
  for (TWString component : exploded.components)
  {
    // Since nonEmpty is set, no component vanishes and the depth stays the same. Steps are not
    // resolved here: "a/../b" becomes "a/X/b", so a name whose ".." should count needs Actualize
    // first.
    ImposeGoodElementFormat(component, false, true, '-');
    AddComponent(result, component);
  }
  TString<char16_t>::operator=(result);
  return *this;
}

QString TFileName::EnforceGoodRelativeFormat(QString const& text)
{
  TFileName name(text);
  // Trimmed before the cleaning, because ImposeGoodFormat would keep a lone "/" as the root.
  name.TrimInt(u"/", 5);
  name.ImposeGoodFormat(true);
  return name.qString();
}

bool TFileName::IsLongFileName() const
{
  // The first and last dot differ exactly when there are at least two, as in "a.tar.gz".
  if (FindFirst(u'.') >= 0 && FindFirst(u'.') != FindLast(u'.'))
    return true;
  for (TWString const& component : Split(c_str()))
  {
    if (component.FindFirst(u' ') >= 0)
      return true;
    // Splits at the last dot and applies the 8.3 limits: "readme.txt" has 6 and 3 and is short,
    // "readme.text" has 6 and 4 and is long.
    int const dot = component.FindLast(u'.');
    int const titleLength = dot < 0 ? component.GetLength() : dot;
    int const extensionLength = dot < 0 ? 0 : component.GetLength() - dot - 1;
    if (titleLength > 8 || extensionLength > 3)
      return true;
  }
  return false;
}
