/*
 * Holds a path as one UTF-16 text with an attached 64-bit value, and cuts, joins, compares, hashes
 * and stores it. The composing constructors, Append and SetTitle pass through Join, while
 * StripRightPathElement and GetDrive carry much of the work of taking names apart. Most editing
 * methods change the object in place and return it, so calls can be chained. Assigning plain text
 * through TFileName's own operators resets the attached value, whereas the base string's
 * assignment leaves it alone, and the code picks between the two on purpose. Preset folders come
 * from Qt, or from two provider pointers shared by the whole process, which can be installed at
 * run time.
 */
#include "core/files/TFileName.h"

#include "core/files/CStringRoutines.h"
#include "core/files/FileNameRules.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/VolumeNameCoding.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TVector.h"
#include "core/text/StringConversion.h"
#include "core/text/TextSplitting.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <mutex>

using namespace FileNameRules;

TFileName const TFileName::null;

namespace
{
// Each provider is loaded once into a local before it is tested and called, so another thread
// clearing the pointer in between cannot lead to a call through null.
std::atomic<TFileName (*)()> s_userTempFolderProvider{nullptr};
std::atomic<TFileName (*)()> s_factoryFolderProvider{nullptr};

// The executable as the system knows it, also before (or without) an application object.
QString ExecutablePath()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationFilePath();
  // Qt needs an application object to report the executable's path, so without one the link that
  // Linux keeps for the running process is read instead.
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absoluteFilePath();
}

QString ExecutableFolder()
{
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  return QFileInfo(ExecutablePath()).absolutePath();
}

// The cast is unchecked: list and map code may pass in nothing but a TFileName.
TFileName const& AsFileName(TObject const& other)
{
  return static_cast<TFileName const&>(other);
}

// The result points into text and lives no longer than it does. Without c the whole text comes
// back; with c as the last character the result is an empty string, so "/a/b/" has an empty title.
char16_t const* AfterLast(char16_t const* text, char16_t c)
{
  char16_t const* last = Gwcsrchr(text, c);
  return last ? last + 1 : text;
}
} // namespace

char16_t const* GetPathSeparators()
{
  return u"/";
}

bool IsUncFileName(char16_t const* text)
{
  return HasNetworkPrefix(text);
}

bool ContainsDrive(char16_t const* text)
{
  return IsAbsolute(text);
}

// The dot is supplied here, so the extension must come without one: "take", "_2" and "wav" give
// "take_2.wav". Null parts count as empty, and an empty extension adds no dot.
TString<char> RootSuffixExt(char const* root, char const* suffix, char const* extension)
{
  TString<char> result(root ? root : "");
  if (suffix && *suffix)
    result.Append(suffix);
  if (extension && *extension)
  {
    result.Append('.', 1);
    result.Append(extension);
  }
  return result;
}

// A kind outside the enumeration gives an empty name, so callers taking a kind from elsewhere must
// be ready for that.
TFileName GetFolder(EPresetPath preset)
{
  switch (preset)
  {
  case EPresetCurrentFolder:
    return TFileName(QDir::toNativeSeparators(QDir::currentPath()));
  case EPresetApplicationFolder:
  {
    // An executable in "/opt/app/bin" gives "/opt/app": the executable's folder is taken first,
    // then its last component is removed.
    TFileName folder(QDir::toNativeSeparators(ExecutableFolder()));
    folder.StripRightPathElement();
    return folder;
  }
  case EPresetApplicationFile:
    return TFileName(QDir::toNativeSeparators(ExecutablePath()));
  case EPresetSystemTempFolder:
    return TFileName(QDir::toNativeSeparators(QDir::tempPath()));
  case EPresetUserTempFolder:
    if (TFileName(*provider)() = s_userTempFolderProvider.load())
      return provider();
    return GetFolder(EPresetSystemTempFolder);
  }
  return TFileName();
}

// Construction

TFileName::TFileName(TString<char16_t> const& text) : TStringEx<char16_t>(text) {}

// A null pointer is turned into empty text here, so the constructors and overloads that delegate
// to this one accept null for the folder.
TFileName::TFileName(char16_t const* text) : TStringEx<char16_t>(text ? text : u"") {}

TFileName::TFileName(QString const& text) : TStringEx<char16_t>(WStr(text)) {}

TFileName::TFileName(char const* text) : TStringEx<char16_t>(TString<char16_t>(text ? text : "")) {}

TFileName::~TFileName() = default;

// New text drops the attached value, which belonged to the previous name. Only the assignment from
// another TFileName brings a value along.
TFileName& TFileName::operator=(QString const& text)
{
  TString<char16_t>::operator=(WStr(text));
  m_value = 0;
  return *this;
}

TFileName& TFileName::operator=(TString<char16_t> const& text)
{
  TString<char16_t>::operator=(text);
  m_value = 0;
  return *this;
}

TFileName& TFileName::operator=(char16_t const* text)
{
  TString<char16_t>::operator=(TString<char16_t>(text ? text : u""));
  m_value = 0;
  return *this;
}

TFileName::TFileName(char16_t const* folder, char16_t const* name) : TFileName(folder)
{
  Join(*this, name);
}

TFileName::TFileName(TFileName const& folder, char const* name) : TFileName(folder)
{
  // A null or empty name leaves the folder exactly as it was, without a separator added at its
  // end.
  if (name && *name)
    Join(*this, TString<char16_t>(name).c_str());
}

TFileName::TFileName(TFileName const& folder, char16_t const* name) : TFileName(folder)
{
  Join(*this, name);
}

TFileName::TFileName(TFileName const& folder, TString<char16_t> const& name) : TFileName(folder)
{
  Join(*this, name.c_str());
}

TFileName::TFileName(TFileName const& folder, QString const& name) : TFileName(folder)
{
  Join(*this, WStr(name).c_str());
}

TFileName::TFileName(TFileName const& folder, QString const& name1, QString const& name2) : TFileName(folder)
{
  Join(*this, WStr(name1).c_str());
  Join(*this, WStr(name2).c_str());
}

TFileName::TFileName(TFileName const& folder, QString const& name1, QString const& name2,
                     QString const& name3)
    : TFileName(folder)
{
  Join(*this, WStr(name1).c_str());
  Join(*this, WStr(name2).c_str());
  Join(*this, WStr(name3).c_str());
}

// Going through c_str() copies the text alone, so a value attached to the folder by an installed
// provider does not reach the new name.
TFileName::TFileName(EPresetPath preset) : TFileName(GetFolder(preset).c_str()) {}

TFileName::TFileName(EPresetPath preset, TString<char16_t> const& name) : TFileName(preset)
{
  Join(*this, name.c_str());
}

// Preset folders

void TFileName::DefineUserTempFolderCallback(TFileName (*provider)())
{
  s_userTempFolderProvider.store(provider);
}

void TFileName::DefineFactoryFolderCallback(TFileName (*provider)())
{
  s_factoryFolderProvider.store(provider);
}

TFileName TFileName::GetFactoryPath()
{
  if (TFileName(*provider)() = s_factoryFolderProvider.load())
    return provider();
  return TFileName(GetApplicationPath(), u"share/varnelo");
}

TFileName TFileName::GetApplicationPath()
{
  return GetFolder(EPresetApplicationFolder);
}

TFileName TFileName::GetApplicationFileName()
{
  return GetFolder(EPresetApplicationFile);
}

TFileName TFileName::GetCurrentPath()
{
  return GetFolder(EPresetCurrentFolder);
}

TFileName TFileName::GetSystemTempPath()
{
  TFileName folder = GetFolder(EPresetSystemTempFolder);
  return folder.IsEmpty() ? GetCurrentPath() : folder;
}

TString<char16_t> TFileName::GetCurrentDrive()
{
  return GetCurrentPath().GetDrive(nullptr, false);
}

TString<char16_t> TFileName::GetApplicationDrive()
{
  return GetApplicationPath().GetDrive(nullptr, false);
}

// The current folder belongs to the process, so this changes how relative names resolve in all its
// threads. False means the system refused the change.
bool TFileName::SetAsCurrentPath() const
{
  return QDir::setCurrent(qString());
}

// The fallback is returned without a look at the disk, so the result need not exist. A name that
// denotes a file rather than a folder also leads to the fallback.
TFileName TFileName::GetFirstExisting(TFileName const& name, TFileName const& fallback)
{
  // Folder test straight on the file system: the file layer's own queries sit above this type.
  if (!name.IsEmpty() && QFileInfo(name.qString()).isDir())
    return name;
  if (!fallback.IsEmpty())
    return fallback;
  return name;
}

TFileName TFileName::GetFirstExisting(TFileName const& name, EPresetPath fallback)
{
  return GetFirstExisting(name, GetFolder(fallback));
}

// Separators

char16_t const* TFileName::GetForbiddenCharacters(EForbiddenFilenameCharacter kind)
{
  // Zero-terminated and static, so the returned pointer stays valid like the literals in the other
  // branches; callers must not free it.
  static char16_t const controlAndSeparators[] = {1,  2,  3,  4,  5,  6,  7,  8,    9,    10, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20,   21,   22, 23, 24,
                                                  25, 26, 27, 28, 29, 30, 31, u':', u'/', 0};
  switch (kind)
  {
  case EForbiddenNothing:
  case EForbiddenNothingToo:
    return u"";
  case EForbiddenControlAndSeparators:
    return controlAndSeparators;
  default:
    return u":/";
  }
}

bool TFileName::HasEndSeparator() const
{
  return GetLastChar() == u'/';
}

// An empty name becomes "/", which is absolute. WithEndSeparator tests for an empty name first to
// avoid this.
TFileName& TFileName::EnsureEndSeparator()
{
  // The base Append is named explicitly because TFileName's own Append joins a path component
  // instead of adding raw characters.
  if (GetLastChar() != u'/')
    TString<char16_t>::Append(u'/', 1);
  return *this;
}

TFileName TFileName::WithEndSeparator(TFileName const& name)
{
  TFileName copy(name);
  if (!copy.IsEmpty())
    copy.EnsureEndSeparator();
  return copy;
}

TFileName& TFileName::ImposePathSeparator(int flags)
{
  // The end is handled first, so with both flags an empty name becomes a single "/": the start
  // test then already finds its separator.
  if (flags & ESeparatorAtEnd)
    EnsureEndSeparator();
  if ((flags & ESeparatorAtStart) && GetFirstChar() != u'/')
    Prepend(u'/', 1);
  return *this;
}

TFileName& TFileName::RemovePathSeparator(int flags)
{
  // The flags go to TrimInt unchanged, where 1 stands for the left side and 4 for the right.
  // Renumbering the enumeration would trim the wrong end.
  if (flags & (ESeparatorAtStart | ESeparatorAtEnd))
    TrimInt(u"/", flags & (ESeparatorAtStart | ESeparatorAtEnd));
  return *this;
}

TFileName& TFileName::ConvertWindowsSeparatorsAsPortable()
{
  ReplaceChar(u'\\', u'/');
  return *this;
}

TFileName& TFileName::RemovePathSeparatorDoubloons()
{
  StripDoubloons(u'/');
  return *this;
}

TFileName& TFileName::RemoveSeparatorDoublons(bool keepLeadingDouble)
{
  if (keepLeadingDouble && StartsWith(u"//"))
  {
    // The leading pair is set aside so that the replacement cannot touch it: "//a//b" gives the
    // rest "a//b", then "a/b", and finally "//a/b". When the rest holds no pair the name is not
    // rewritten at all.
    TString<char16_t> rest = GetFrom(2);
    if (rest.Replace(u"//", u"/") > 0)
      TString<char16_t>::operator=(TString<char16_t>::Concatenate(u"//", rest.c_str()));
  }
  else
  {
    Replace(u"//", u"/");
  }
  return *this;
}

// Drives

TString<char16_t> TFileName::GetDrive(int* index, bool withSeparator) const
{
  if (index)
    *index = -1;
  char16_t const* text = c_str();
  if (HasNetworkPrefix(text))
  {
    // A length of 0 means that no server follows the prefix, and such a name has no drive.
    int const length = NetworkDriveLength(text);
    if (length == 0)
      return TString<char16_t>();
    TString<char16_t> drive(text, length_t(length));
    if (withSeparator)
      drive.Append(u'/', 1);
    return drive;
  }
  if (text[0] != u'/')
    return TString<char16_t>();
  if (index)
  {
    TString<char16_t> first(text, length_t(1));
    first.MakeUpper();
    *index = static_cast<int>(first.GetFirstChar()) - 65;
  }
  // The search starts at 1 to skip the leading separator. In "/Users/me" it finds 6, so the left
  // part is "/Users", returned as "Users" or, with separators, "/Users/". A name without a second
  // separator is taken whole.
  int const next = Find(u'/', 1);
  TString<char16_t> drive = next < 0 ? TString<char16_t>(*this) : GetLeft(static_cast<unsigned>(next));
  if (withSeparator)
    drive.EnsureLastCharIs(u'/');
  else
    drive.TrimInt(u"/", 5);
  return drive;
}

bool TFileName::IsOnlyDrive() const
{
  TString<char16_t> const drive = GetDrive(nullptr, false);
  if (drive.IsEmpty())
    return false;
  TString<char16_t> rest(*this);
  rest.TrimInt(u"/", 4);
  rest.TrimInt(u":", 4);
  return Stricmp(rest.c_str(), drive.c_str()) == 0;
}

TFileName& TFileName::SetDrive(TString<char16_t> const& drive)
{
  // The extra 1 covers the separator that GetDrive left out: the leading one of a local name, the
  // trailing one of a network name. With drive "Data", "/Users/me" is cut by 5 + 1 to "/me" and
  // ends as "/Data/me". A relative name is not cut, so "a/b" becomes "/Data/a/b".
  if (IsAbsolute(c_str()))
    CutLeft(static_cast<unsigned>(GetDrive(nullptr, false).GetLength() + 1));
  if (GetFirstChar() != u'/')
    Prepend(u'/', 1);
  TString<char16_t> newDrive(drive);
  newDrive.TrimInt(u"/", 5);
  Prepend(newDrive);
  Prepend(u'/', 1);
  return *this;
}

TFileName& TFileName::RemoveDrive(bool keepLeadingSeparator)
{
  // The drive is measured with its separators, so "/Users/me" loses 7 characters and leaves "me",
  // or "/me" when the leading separator is wanted. A relative name has a drive length of 0 and
  // loses nothing.
  CutLeft(static_cast<unsigned>(GetDrive(nullptr, true).GetLength()));
  if (keepLeadingSeparator)
  {
    if (GetFirstChar() != u'/')
      Prepend(u'/', 1);
  }
  else
  {
    TrimInt(u"/", 1);
  }
  return *this;
}

TFileName& TFileName::PrependVolumeName(TString<char16_t> const& volume)
{
  // Empty names, a lone "/" and network names stay as they are. No separator is put between volume
  // and name, so the name must begin with "/": "/me/a" with volume "Data" becomes "/Data/me/a".
  if (GetLength() > 1 && !HasNetworkPrefix(c_str()))
  {
    TString<char16_t> name(volume);
    name.TrimInt(u"/", 5);
    Prepend(name);
    Prepend(u'/', 1);
  }
  return *this;
}

// Pieces of the name

TString<char16_t> TFileName::GetTitle(BIncludeExtension include, TString<char16_t>* extension) const
{
  // Cleared before anything else, so the caller never sees an old extension. It is filled only
  // when the title is asked for without its extension.
  if (extension)
    extension->Clear();
  if (IsEmpty())
    return TString<char16_t>();
  TString<char16_t> title(AfterLast(c_str(), u'/'));
  if (include == BWithoutExtension)
  {
    // Only the last dot counts: "a.tar.gz" splits into "a.tar" and "gz", and ".profile" into an
    // empty title and "profile". The extension must be copied before KeepLeft cuts it off.
    int const dot = title.FindLast(u'.');
    if (dot >= 0)
    {
      if (extension)
        *extension = title.GetFrom(static_cast<unsigned>(dot + 1));
      title.KeepLeft(static_cast<unsigned>(dot));
    }
  }
  return title;
}

QString TFileName::GetTitleQ(BIncludeExtension include, TString<char16_t>* extension) const
{
  return GetTitle(include, extension).qString();
}

QString TFileName::GetTitleWithoutExtension(TString<char16_t> const& extension) const
{
  TString<char16_t> title = GetTitle(BWithExtension);
  if (!extension.IsEmpty())
    title.RemoveExtension(extension.c_str());
  return title.qString();
}

bool TFileName::HasExtension(char16_t const* extension) const
{
  if (!extension || !*extension)
    return FindFirst(u'.') < 0 || GetLastChar() == u'.';
  if (!Gwcschr(extension, u'|'))
  {
    int const length = static_cast<int>(Gwcslen(extension));
    // The length must be strictly greater, which keeps the index of the dot at 0 or above. For
    // "take.wav" and "wav" the dot is looked for at 8 - 3 - 1 = 4. An extension that itself holds
    // a dot, such as "tar.gz", can match here too.
    return GetLength() > length && EndsWith(extension, false) && GetChar(GetLength() - length - 1) == u'.';
  }
  TString<char16_t> const own = GetExtension();
  if (own.IsEmpty())
    return false;
  TVector<TString<char16_t>> entries;
  ExplodeString(entries, extension, u"|", true, false);
  // Empty entries, as in "wav||aif", are skipped and match nothing.
  for (TString<char16_t> const& entry : entries)
    if (!entry.IsEmpty() && Stricmp(entry.c_str(), own.c_str()) == 0)
      return true;
  return false;
}

bool TFileName::HasExtension(char const* extension) const
{
  if (!extension)
    return HasExtension(static_cast<char16_t const*>(nullptr));
  return HasExtension(WStrA1(extension, -1).c_str());
}

bool TFileName::HasTitle(char16_t const* title) const
{
  if (!title)
    title = u"";
  int const length = static_cast<int>(Gwcslen(title));
  if (!EndsWith(title, false))
    return false;
  // A match at the end is not enough: "mytake.wav" does not have the title "take.wav", because the
  // character before it is not a separator. Testing for equal lengths first keeps the index from
  // becoming -1 when the name has no folder.
  return GetLength() == length || GetChar(GetLength() - length - 1) == u'/';
}

TFileName TFileName::GetPath() const
{
  TFileName folder(*this);
  folder.StripRightPathElement();
  return folder;
}

// Trailing separators go first, so "/a/b/" loses "b" and becomes "/a". A first component directly
// below the root stays, so "/a" remains "/a", while a bare "take.wav" becomes empty. Loops that
// climb with this method must therefore stop when the name no longer changes, not only when it is
// empty.
TFileName& TFileName::StripRightPathElement()
{
  TrimInt(u"/", 4);
  int const last = FindLast(u'/');
  if (last > 0)
  {
    if (HasNetworkPrefix(c_str()))
    {
      // A network name keeps its server.
      int const driveLength = GetDrive(nullptr, false).GetLength();
      // For "smb:/srv/share" the last separator is at 8, the length of the drive "smb:/srv", so
      // the share is removed. For "smb:/srv" it is at 4, inside the drive, and nothing is cut.
      if (last >= driveLength)
        KeepLeft(static_cast<unsigned>(last));
    }
    else
    {
      KeepLeft(static_cast<unsigned>(last));
    }
  }
  else if (last < 0)
  {
    Clear();
  }
  // Cutting inside a run of separators leaves some behind: "a//b" is cut to "a/" and needs this
  // second trim.
  TrimInt(u"/", 4);
  return *this;
}

// Takes components off the front one by one: "/a/b/c" yields "a" and leaves "b/c". The last
// component empties the name, which is the natural end of a loop. The leading separator is lost,
// so the remaining name is relative.
TFileName& TFileName::StripLeftPathElement(TString<char16_t>* first)
{
  TrimInt(u"/", 1);
  int const at = FindFirst(u'/');
  if (at < 0)
  {
    if (first)
      *first = *this;
    Clear();
    return *this;
  }
  if (first)
    *first = GetLeft(static_cast<unsigned>(at));
  CutLeft(static_cast<unsigned>(at));
  // The separators between the removed component and the rest go with it.
  TrimInt(u"/", 1);
  return *this;
}

// The drive of a network name here includes the share, unlike in GetDrive: "smb:/srv/share/a"
// gives the drive "smb:/srv/share" and the component "a". Relative names have an empty drive and
// keep all their pieces as components.
TExploded FileNameRules::Explode(char16_t const* text, bool decorate)
{
  TExploded result;
  if (!text || !*text)
    return result;
  bool const network = HasNetworkPrefix(text);
  // Both network prefixes, "smb:/" and "afp:/", are 5 characters long; a prefix of another length
  // would need changes here and where the drive is started.
  result.components = Split(network ? text + 5 : text);
  std::vector<TWString>& pieces = result.components;
  if (network)
  {
    result.drive = TWString(text, length_t(5));
    if (!pieces.empty())
    {
      result.drive.Append(pieces.front());
      pieces.erase(pieces.begin());
      if (!pieces.empty())
      {
        result.drive.Append(u'/', 1);
        result.drive.Append(pieces.front());
        pieces.erase(pieces.begin());
      }
    }
    if (decorate)
      result.drive.EnsureLastCharIs(u'/');
  }
  else if (text[0] == u'/' && !pieces.empty())
  {
    result.drive = pieces.front();
    pieces.erase(pieces.begin());
    if (decorate)
    {
      result.drive.Prepend(u'/', 1);
      result.drive.Append(u'/', 1);
    }
    else
    {
      result.drive.TrimInt(u":", 5);
    }
  }
  return result;
}

void TFileName::Explode(TString<char16_t>* drive, TFlexList<LString<char16_t>>* components,
                        bool decorate) const
{
  TExploded exploded = FileNameRules::Explode(c_str(), decorate);
  if (drive)
    *drive = exploded.drive;
  if (components)
  {
    components->DeleteAll();
    // The list is made the owner of the strings allocated below. The flag stays set on the
    // caller's list, so whatever is appended to it later must also be a heap object that the list
    // may delete.
    components->GetList().flags |= TCollection::kAutoDeleteBit;
    for (TWString const& piece : exploded.components)
      components->Append(new LString<char16_t>(piece));
  }
}

// No drive is set apart in this form: the first component of a local name and the "smb:" of a
// network name are ordinary pieces.
void TFileName::Explode(TVector<TString<char16_t>>& components) const
{
  ExplodeString(components, c_str(), u"/", false, false);
}

TFileName& TFileName::SetTitle(char16_t const* title, bool keepExtension, char const* extensions)
{
  // The list must outlive both extension calls, as accepted points into it. Null extensions stay a
  // null pointer instead of becoming an empty list.
  TString<char16_t> const list(extensions ? extensions : "");
  char16_t const* const accepted = extensions ? list.c_str() : nullptr;
  TString<char16_t> saved;
  // The extension has to be read before the old title is stripped. With keepExtension,
  // "/a/take.wav" given the title "mix" becomes "/a/mix.wav".
  if (keepExtension)
    saved = GetExtension(accepted);
  StripRightPathElement();
  Join(*this, title);
  if (keepExtension)
    SetExtension(saved.c_str(), accepted);
  return *this;
}

TFileName& TFileName::RemoveWildCharTitle()
{
  TString<char16_t> const title = GetTitle(BWithExtension);
  if (title.FindFirstOf(u"*?") >= 0)
    StripRightPathElement();
  return *this;
}

TFileName& TFileName::SetBackupExtension(char const* extension)
{
  // Null, empty and "~" all add to the full name, so "take.wav" becomes "take.wav.bak" and the old
  // extension survives. Other values go through SetExtension instead.
  if (!extension || !*extension || std::strcmp(extension, "~") == 0)
    TString<char16_t>::Append(u".bak");
  else
    SetExtension(WStrA1(extension, -1).c_str(), u"*");
  return *this;
}

// Composition

TFileName& TFileName::Append(char16_t const* name)
{
  // Hides the base string's Append: the text is joined as a path component, not added as raw
  // characters.
  Join(*this, name);
  return *this;
}

TFileName& TFileName::AppendTitleAndMakeFullFileName(char16_t const* name)
{
  Join(*this, name);
  return *this;
}

TFileName TFileName::CreateApplicationRelative(TString<char16_t> const& name)
{
  if (IsAbsolute(name.c_str()))
    return TFileName(name);
  return TFileName(GetApplicationPath(), name);
}

TFileName TFileName::CreateApplicationRelative(char16_t const* name)
{
  return CreateApplicationRelative(TString<char16_t>(name ? name : u""));
}

TFileName TFileName::CreateApplicationRelative(char const* name)
{
  return CreateApplicationRelative(TString<char16_t>(name ? name : ""));
}

TFileName TFileName::CreateApplicationRelative(char const* root, char const* suffix, char const* extension)
{
  return CreateApplicationRelative(RootSuffixExt(root, suffix, extension).c_str());
}

// Transformed forms

TFileName& TFileName::Transform(EPathMode mode, TFileName const& base, TString<char16_t> const& prefix,
                                bool keepDot)
{
  switch (mode)
  {
  case EPathTitle:
    TString<char16_t>::operator=(GetTitle(BWithExtension));
    m_value = 0;
    break;
  case EPathWithoutVolume:
  case EPathCodedVolume:
  {
    TString<char16_t> const drive = GetDrive(nullptr, false);
    // Measured with separators, so "/Users/me/a" gives 7 and the path "me/a". For "/Users" the
    // decorated drive is longer than the name itself, hence the comparison with the length before
    // GetFrom.
    int const driveLength = GetDrive(nullptr, true).GetLength();
    // A name that is only its drive has no path after it.
    TString<char16_t> path =
        driveLength < GetLength() ? GetFrom(static_cast<unsigned>(driveLength)) : TString<char16_t>();
    path.TrimLeft(u"/");
    if (mode == EPathCodedVolume)
    {
      // The separator is added even when the path is empty, so a coded name that is only a drive
      // ends in "/".
      TString<char16_t> coded = EncodeVolumeName(drive);
      coded.Append(u'/', 1);
      coded.Append(path);
      path = coded;
    }
    // The base assignment keeps the attached value here, unlike the title form and the default
    // case, which set it to 0.
    TString<char16_t>::operator=(path);
    break;
  }
  case EPathRelativeToBaseFolder:
  case EPathRelativeToBase:
  {
    TFileName folder(base);
    if (mode == EPathRelativeToBaseFolder)
      folder.StripRightPathElement();
    ERelative relation = ERelativeNoBase;
    TFileName result = GetRelativeFileName(folder, *this, 0, &relation);
    // Without a relative form (another drive) the name stays whole rather than vanish.
    if (relation == ERelativeOtherDrive)
      result = *this;
    if (!keepDot && Gwcscmp(result.c_str(), u".") == 0)
      result = TFileName();
    // An absolute result, such as a name kept whole from another drive, gets no prefix. With
    // prefix "P", "a/b" becomes "P/a/b", and a result emptied just above becomes "P/".
    if (prefix.HasStuff() && !IsAbsolute(result.c_str()))
    {
      if (result.GetFirstChar() != u'/')
        result.Prepend(u'/', 1);
      result.Prepend(prefix);
    }
    *this = result;
    break;
  }
  default:
    TString<char16_t>::operator=(TString<char16_t>());
    m_value = 0;
    break;
  }
  return *this;
}

// Comparison and hashing

int TFileName::Compare(TObject const& other, long mode) const
{
  TFileName const& name = AsFileName(other);
  int const result = Stricmp(c_str(), name.c_str());
  // The attached value only breaks ties between equal texts, and only in mode 0; any other mode
  // orders by text alone.
  if (result != 0 || mode != 0)
    return result;
  if (m_value == name.m_value)
    return 0;
  // Compared rather than subtracted, since a 64-bit difference may not fit into the int result.
  return m_value < name.m_value ? -1 : 1;
}

// Mode 0 compares text and value, mode 1 text alone. Any other mode gives false, even for an
// object compared with itself.
bool TFileName::IsEqual(TObject const& other, long mode) const
{
  if (mode != 0 && mode != 1)
    return false;
  TFileName const& name = AsFileName(other);
  if (GetLength() != name.GetLength() || Stricmp(c_str(), name.c_str()) != 0)
    return false;
  return mode == 1 || m_value == name.m_value;
}

// The copy carries the attached value, and the caller owns it.
TObject* TFileName::CreateClone(void*) const
{
  return new TFileName(*this);
}

// IsEqual ignores case, so the hash must as well, or equal names would land in different buckets
// of a hash map.
uint32_t TFileName::GetHashedValue() const
{
  return GetHashValue(false, 0);
}

int TFileName::CompareTitles(TFileName const& other) const
{
  return Stricmp(AfterLast(c_str(), u'/'), AfterLast(other.c_str(), u'/'));
}

int TFileName::CompareExtensions(TFileName const& other) const
{
  char16_t const* const own = Gwcsrchr(c_str(), u'.');
  char16_t const* const others = Gwcsrchr(other.c_str(), u'.');
  // Names without a dot sort before names with one. "take." has an empty extension rather than
  // none, so it comes after "take".
  if (!own && !others)
    return 0;
  if (!others)
    return 1;
  if (!own)
    return -1;
  return Stricmp(own + 1, others + 1);
}

// Conversions and keys

QString TFileName::qString() const
{
  // The base method must be named here; an unqualified call would recurse without end.
  return QDir::toNativeSeparators(TString<char16_t>::qString());
}

QByteArray TFileName::ToUtf8() const
{
  return qString().toUtf8();
}

QString TFileName::FormatForMessage() const
{
  // An empty name is shown as a quoted blank, so the message still has something visible between
  // the quotes.
  TString<char16_t> text = IsEmpty() ? TString<char16_t>(u" ") : TString<char16_t>(*this);
  text.SetQuotes();
  return text.qString();
}

QString TFileName::GetUniqueHexKey(QByteArray const& extra) const
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  // The text is hashed as written, so names that IsEqual treats as equal but differ in case get
  // different keys. The attached value plays no part.
  hash.addData(ToUtf8());
  if (!extra.isEmpty())
    hash.addData(extra);
  return QString::fromLatin1(hash.result().toHex());
}

QString TFileName::GetAppUniqueHexKey(bool with64, char const* extra)
{
  // Kept for the life of the process; later calls ignore their extra bytes.
  static std::mutex mutex;
  static QString keys[2];
  static bool made[2] = {false, false};
  // Held until the return value has been copied, so no thread reads a key while another is still
  // filling its slot.
  std::lock_guard<std::mutex> lock(mutex);
  int const slot = with64 ? 1 : 0;
  if (!made[slot])
  {
    TFileName name = GetApplicationFileName();
    // This joins a component, giving a name like "/opt/app/bin/tool/64". It is used only as input
    // for the hash, not as a path on disk.
    if (with64)
      name.Append(u"64");
    keys[slot] = name.GetUniqueHexKey(extra ? QByteArray(extra) : QByteArray());
    made[slot] = true;
  }
  return keys[slot];
}

// Persistence

void TFileName::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteNameValues(stream);
}

bool TFileName::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  // Without the group the object keeps its text and value, so a caller may set defaults
  // beforehand.
  if (!group.Exists())
    return false;
  RestoreNameValues(stream);
  return true;
}

void TFileName::WriteNameValues(TTaggedOutputStream& stream) const
{
  // The stored text comes straight from the string and not through qString(), so no separator
  // conversion enters the data.
  stream.SetValue(ConvertToUtf8(c_str()).c_str(), "str", 0);
  stream.SetValue(static_cast<long long>(m_value), "v64", 0);
}

void TFileName::RestoreNameValues(TTaggedInputStream& stream)
{
  // A missing "str" entry yields the default "", so the name is restored as empty rather than left
  // at its old text.
  TString<char16_t> text = ConvertFromUtf8(stream.GetValueA("", "str", 0).c_str());
  long long value;
  // "v64" wins when both entries are present; with neither, the default 0 is used.
  if (stream.ExistKey("v64", 0, 0))
    value = stream.GetValue(0LL, "v64", 0);
  else
    value = stream.GetValue(0, "val", 0);
  // The base assignment leaves the value alone, so the next line sets it once from the data.
  TString<char16_t>::operator=(text);
  m_value = value;
}
