#include "source/framework/objects/FPath.h"

#include "source/framework/objects/UniqueFilename.h"

#include <algorithm>

namespace Tolvarine
{
namespace
{
FUnknown* CreatePath()
{
  return static_cast<CmObject*>(new FPath);
}

constexpr char16 kSeparator = u'/';
// The path interface hands out extensions up to this length.
constexpr int32 kMaxInterfaceExtension = 31;

int16 ClampKind(int32 kind)
{
  return kind < 0 || kind > 3 ? int16(0) : int16(kind);
}

bool EndsWithSeparator(String const& text)
{
  return !text.isEmpty() && text.getChar16(uint32(text.length() - 1)) == kSeparator;
}

// The record's 8-bit text, cut to its field.
void CopyRecordText(String const& text, char8* field, int32 fieldSize)
{
  String narrow(text);
  if (narrow.length() > fieldSize - 1)
    narrow.remove(uint32(fieldSize - 1));
  narrow.toMultiByte(kCP_Default);
  char8 const* bytes = narrow.text8();
  int32 const count = std::min<int32>(narrow.length(), fieldSize - 1);
  for (int32 i = 0; i < count; ++i)
    field[i] = bytes[i];
  field[count] = 0;
}
} // namespace

MetaClass FPath::metaClass;
static bool const g_pathRegistered =
    RegisterMetaClass(&FPath::metaClass, "FPath", &CreatePath, nullptr, &CmObject::metaClass);

tresult CopyToPathBuffer(String const& text, char16* buffer)
{
  if (!buffer)
    return kInvalidArgument;
  String wide(text);
  int32 const count = std::min<int32>(wide.length(), kPathBufferLength - 1);
  char16 const* characters = wide.text16();
  for (int32 i = 0; i < count; ++i)
    buffer[i] = characters[i];
  buffer[count] = 0;
  return kResultOk;
}

FPath::FPath(String const& fullPath, int16 kind)
{
  setFullPath(fullPath, kind);
}

FPath::FPath(String const& name, String const& folder, int16 kind)
    : m_name(name), m_kind(kind), m_folder(folder)
{
}

FPath::FPath(FPath const& other)
    : CmObject(other), IPath2(), m_name(other.m_name), m_fileType(other.m_fileType), m_flags(other.m_flags),
      m_kind(other.m_kind), m_folder(other.m_folder)
{
}

FPath& FPath::operator=(FPath const& other)
{
  if (&other == this)
    return *this;
  m_name = other.m_name;
  m_fileType.assign(other.m_fileType);
  m_flags = other.m_flags;
  m_kind = other.m_kind;
  m_folder = other.m_folder;
  return *this;
}

tresult FPath::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IPath2::iid.Equals(iid) || IPath::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IPath2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

bool FPath::IsEqual(CmObject const* other) const
{
  return Compare(other) == 0;
}

int32 FPath::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FPath", true))
    return -1;
  return CompareTexts(*static_cast<FPath const*>(other), false);
}

int32 FPath::CompareTexts(FPath const& other, bool caseSensitive) const
{
  String mine, theirs;
  getFullPath(mine);
  other.getFullPath(theirs);
  mine.toWideString(kCP_Default);
  theirs.toWideString(kCP_Default);
  int32 const shorter = std::min(mine.length(), theirs.length());
  for (int32 i = 0; i < shorter; ++i)
  {
    char16 a = mine.getChar16(uint32(i));
    char16 b = theirs.getChar16(uint32(i));
    if (!caseSensitive)
    {
      a = ConstString::toLower16(a);
      b = ConstString::toLower16(b);
    }
    if (a == b)
      continue;
    if (a == kSeparator)
      return -1;
    if (b == kSeparator)
      return 1;
    return a > b ? 1 : -1;
  }
  if (mine.length() == theirs.length())
    return 0;
  return mine.length() < theirs.length() ? -1 : 1;
}

uint32 FPath::Hash(uint32 tableSize) const
{
  if (tableSize == 0)
    return 0;
  uint64 h = 0;
  for (String const* text : {&m_folder, &m_name})
  {
    String wide(*text);
    for (int32 i = 0; i < wide.length(); ++i)
      h = (h * 64 + wide.getChar16(uint32(i))) % tableSize;
  }
  return uint32(h);
}

bool FPath::Read(FArchive*)
{
  return false;
}

bool FPath::Write(FArchive*) const
{
  return false;
}

int32 FPath::extensionIndex(bool strict) const
{
  String name(m_name);
  name.toWideString(kCP_Default);
  int32 const dot = name.findPrev(-1, u'.');
  if (dot < 0)
    return -1;
  int32 const candidate = dot + 1;
  if (!strict || !m_fileType.isKnown())
    return name.findNext(candidate, u' ') >= 0 ? -1 : candidate;
  ConstString const extension(name, candidate);
  if ((!m_fileType.dosType.isEmpty() &&
       extension.compare(m_fileType.dosType, ConstString::kCaseInsensitive) == 0) ||
      (!m_fileType.unixType.isEmpty() &&
       extension.compare(m_fileType.unixType, ConstString::kCaseInsensitive) == 0))
    return candidate;
  return -1;
}

bool FPath::getExtension(String& extension) const
{
  int32 const index = extensionIndex(true);
  if (index < 0)
    return false;
  String name(m_name);
  name.toWideString(kCP_Default);
  extension.assign(ConstString(name, index));
  return true;
}

bool FPath::getNameWithoutExtension(String& name, bool strict) const
{
  name = m_name;
  int32 const index = extensionIndex(strict);
  if (index > 0)
  {
    name.toWideString(kCP_Default);
    name.remove(uint32(index - 1));
  }
  return true;
}

bool FPath::makeUnique(IUniqueFilenameAlgorithm*)
{
  return false;
}

void FPath::setFileType(FFileType const* fileType)
{
  if (fileType)
    m_fileType.assign(*fileType);
  else
    m_fileType.clear();
}

void FPath::adjustExtension(bool) {}

void FPath::detectFileType(bool)
{
  String extension;
  if (!getExtension(extension))
    extension.assign(u"???");
  extension.toLower();
  m_fileType.dosType = extension;
  m_fileType.unixType = extension;
}

void FPath::descend(String const& name, int16 kind)
{
  if (!EndsWithSeparator(m_folder))
    m_folder.append(kSeparator);
  if (!m_name.isEmpty())
  {
    m_folder.append(m_name);
    m_folder.append(kSeparator);
  }
  m_name = name;
  m_kind = kind;
}

bool FPath::ascend()
{
  m_kind = kFolder;
  if (isRootText(m_folder))
  {
    if (m_name.isEmpty())
      return false;
    m_name = String();
    m_folder.toWideString(kCP_Default);
    if (m_folder.getChar16(0) != kSeparator && EndsWithSeparator(m_folder))
      m_folder.remove(uint32(m_folder.length() - 1));
    return true;
  }
  if (m_folder.isEmpty())
    return false;
  m_folder.toWideString(kCP_Default);
  while (EndsWithSeparator(m_folder))
    m_folder.remove(uint32(m_folder.length() - 1));
  int32 const last = m_folder.findPrev(-1, kSeparator);
  if (last < 0)
    return false;
  m_name.assign(ConstString(m_folder, last + 1));
  m_folder.remove(uint32(last + 1));
  return true;
}

bool FPath::isRoot() const
{
  String fullPath;
  getFullPath(fullPath);
  return isRootText(fullPath);
}

bool FPath::isAbsolute() const
{
  return m_folder.isEmpty() || m_folder.getChar16(0) == kSeparator;
}

bool FPath::isInside(FPath const& other) const
{
  String mine, theirs;
  getFullPath(mine);
  other.getFullPath(theirs);
  mine.toWideString(kCP_Default);
  theirs.toWideString(kCP_Default);
  int32 const length = theirs.length();
  if (length == 0 || length >= mine.length())
    return false;
  for (int32 i = 0; i < length; ++i)
  {
    char16 const a = mine.getChar16(uint32(i));
    char16 const b = theirs.getChar16(uint32(i));
    if (a == b)
      continue;
    if (a == kSeparator || b == kSeparator || ConstString::toLower16(a) != ConstString::toLower16(b))
      return false;
  }
  return theirs.getChar16(uint32(length - 1)) == kSeparator || mine.getChar16(uint32(length)) == kSeparator;
}

void FPath::setFolder(String const& folder)
{
  m_folder = folder;
  if (!m_folder.isEmpty() && !EndsWithSeparator(m_folder))
    m_folder.append(kSeparator);
}

void FPath::getFullPath(String& fullPath) const
{
  fullPath = m_folder;
  if (!m_folder.isEmpty() && !EndsWithSeparator(m_folder) && !m_name.isEmpty())
    fullPath.append(kSeparator);
  fullPath.append(m_name);
}

bool FPath::setFullPath(String const& text, int16 kind)
{
  m_kind = kind;
  m_folder = text;
  m_folder.toWideString(kCP_Default);
  if (isRootText(m_folder))
  {
    m_kind = kFolder;
    return true;
  }
  if (m_folder.isEmpty())
    return true;
  if (EndsWithSeparator(m_folder))
    m_folder.remove(uint32(m_folder.length() - 1));
  int32 const last = m_folder.findPrev(-1, kSeparator);
  if (last < 0)
    return true;
  String name(ConstString(m_folder, last + 1));
  m_folder.remove(uint32(last + 1));
  int32 leading = 0;
  while (leading < name.length() && name.getChar16(uint32(leading)) == kSeparator)
    ++leading;
  name.remove(0, leading);
  m_name = name;
  return true;
}

bool FPath::isRootText(String const& text) const
{
  String wide(text);
  wide.toWideString(kCP_Default);
  return wide.length() == 1 && wide.getChar16(0) == kSeparator;
}

FFileType const& FPath::getFileType()
{
  if (isFolder())
  {
    if (m_fileType.displayName.isEmpty())
      m_fileType.displayName.assign(u"Directory");
  }
  else if (!m_fileType.isKnown())
    detectFileType(true);
  return m_fileType;
}

void FPath::closeFolder()
{
  if (!m_folder.isEmpty() && !EndsWithSeparator(m_folder) && !m_name.isEmpty())
    m_folder.append(kSeparator);
}

tresult FPath::getFullPathText(char16* buffer)
{
  String fullPath;
  getFullPath(fullPath);
  return CopyToPathBuffer(fullPath, buffer);
}

tresult FPath::setFullPathText(char16 const* text, int32 kind)
{
  if (!text)
    return kInvalidArgument;
  return setFullPath(String(text), ClampKind(kind)) ? kResultOk : kResultFalse;
}

tresult FPath::setNameText(char16 const* name)
{
  if (!name)
    return kInvalidArgument;
  setName(String(name));
  return kResultOk;
}

tresult FPath::getNameText(char16* buffer)
{
  return CopyToPathBuffer(getName(), buffer);
}

tresult FPath::getFolderText(char16* buffer)
{
  return CopyToPathBuffer(getFolder(), buffer);
}

tresult FPath::getKind(int32& kind)
{
  kind = isFile() ? 0 : isFolder() ? 1 : isLink() ? 2 : isPackage() ? 3 : 0;
  return kResultOk;
}

tresult FPath::descendText(char16 const* name, int32 kind)
{
  if (!name)
    return kInvalidArgument;
  descend(String(name), ClampKind(kind));
  return kResultOk;
}

tresult FPath::ascendPath()
{
  return ascend() ? kResultOk : kResultFalse;
}

tresult FPath::getFileTypeRecord(FileTypeRecord* record)
{
  if (!record)
    return kInvalidArgument;
  *record = FileTypeRecord();
  record->macType = int32(m_fileType.macType);
  CopyRecordText(m_fileType.dosType, record->dosType, int32(sizeof(record->dosType)));
  CopyRecordText(m_fileType.displayName, record->displayName, int32(sizeof(record->displayName)));
  return kResultOk;
}

tresult FPath::setFileTypeRecord(FileTypeRecord const* record)
{
  if (!record)
    return kInvalidArgument;
  FFileType fileType;
  fileType.fromRecord(*record);
  setFileType(&fileType);
  return kResultOk;
}

tresult FPath::makeUniqueName()
{
  UniqueFilenameAlgorithm algorithm(true);
  return makeUnique(&algorithm) ? kResultOk : kResultFalse;
}

tresult FPath::clonePath(IPath2** result)
{
  if (!result)
    return kInvalidArgument;
  *result = static_cast<IPath2*>(Clone());
  return kResultOk;
}

tresult FPath::adjustPathExtension(TBool replace)
{
  adjustExtension(replace != 0);
  return kResultOk;
}

tresult FPath::getExtensionText(char16* buffer)
{
  if (!buffer)
    return kInvalidArgument;
  String extension;
  if (!getExtension(extension) || extension.length() > kMaxInterfaceExtension)
  {
    buffer[0] = 0;
    return kResultFalse;
  }
  return CopyToPathBuffer(extension, buffer);
}

tresult FPath::getNameWithoutExtensionText(char16* buffer)
{
  if (!buffer)
    return kInvalidArgument;
  String name;
  if (!getNameWithoutExtension(name, false))
  {
    buffer[0] = 0;
    return kResultFalse;
  }
  return CopyToPathBuffer(name, buffer);
}
} // namespace Tolvarine
