/*
 * Implements paths on the native file system. A path is held as a folder text, normally ending in
 * a separator, plus a name; setNativePath splits incoming text into these two, and getNativePath
 * joins them as UTF-8 for the disk calls. The text constructor and setFullPath go through that
 * split, while unique naming, type detection and special folders use getNativePath to ask the
 * disk. The class and its path interfaces are registered at load, together with a factory that
 * copies a folder from the application context.
 */
#include "source/framework/objects/FNPath.h"

#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/NativeDisk.h"
#include "source/framework/objects/UniqueFilename.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolvarine
{
namespace
{
constexpr char16 kSeparator = u'/';
constexpr int32 kMaxPathCharacters = 1024;
constexpr int32 kDetectionBytes = 1024;

bool EndsWithSeparator(String const& text)
{
  return !text.isEmpty() && text.getChar16(uint32(text.length() - 1)) == kSeparator;
}

bool NativeFolderExists(FNPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  return path.getNativePath(native) && Disk::FolderExists(native);
}

bool NativeCreateFolder(FNPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  return path.getNativePath(native) && Disk::CreateFolder(native);
}

// Kept from first use to the end of the process.
FNPath const& TemporaryFolder()
{
  static FNPath const folder = []
  {
    FNPath path(FPath::kFolder);
    String text(Disk::TemporaryFolderText());
    text.toMultiByte(kCP_Utf8);
    path.setNativePath(text.text8() ? text.text8() : "");
    path.setKind(FPath::kFolder);
    return path;
  }();
  return folder;
}

FNPath const& EmptyFolder()
{
  static FNPath const folder(FPath::kFolder);
  return folder;
}

// Asks the disk about the names the algorithm proposes, in the path's folder.
class UniqueFilenameHelper : public IUniqueFilenameClient
{
public:
  // Holds a reference, so the path must outlive the helper; makeUnique meets this by keeping it on
  // the stack for the search.
  explicit UniqueFilenameHelper(FNPath const& path) : m_path(path) {}

  bool exists(String const& baseName, String const& extension) override
  {
    FNPath candidate(m_path);
    candidate.setName(Join(baseName, extension));
    char8 native[FNPath::kNativeBufferSize];
    if (!candidate.getNativePath(native))
      return false;
    return m_path.isFolder() ? Disk::FolderExists(native) : Disk::ItemExists(native);
  }

  bool isAcceptable(String const& baseName, String const& extension) override
  {
    String folder(m_path.getFolder());
    folder.toWideString(kCP_Default);
    // With a folder of 1000 characters, a joined name of 23 passes and one of 24 is refused.
    return folder.length() + Join(baseName, extension).length() < kMaxPathCharacters;
  }

  static String Join(String const& baseName, String const& extension)
  {
    String name(baseName);
    name.toWideString(kCP_Default);
    if (!extension.isEmpty())
    {
      name.append(u'.');
      name.append(extension);
    }
    return name;
  }

private:
  FNPath const& m_path;
};

FUnknown* CreateNativePath()
{
  return static_cast<CmObject*>(new FNPath);
}

FUnknown* CreateNativePathInterface()
{
  return static_cast<IPath2*>(new FNPath);
}

FUnknown* CreateContextFolderPath()
{
  return static_cast<IPath2*>(new FNPath(GetApplicationContext().folders[2]));
}

constexpr FUID kContextFolderPathID = MakeFuid(0xd4ad0e4b, 0x47794433, 0xb867cfbc, 0x43dd79c4);

MetaClass g_pathInterfaceRecord;
MetaClass g_path2InterfaceRecord;
MetaClass g_contextFolderPathRecord;
bool const g_pathInterfaceRegistered =
    RegisterMetaClass(&g_pathInterfaceRecord, nullptr, &CreateNativePathInterface, &IPath::iid, nullptr);
bool const g_path2InterfaceRegistered =
    RegisterMetaClass(&g_path2InterfaceRecord, nullptr, &CreateNativePathInterface, &IPath2::iid, nullptr);
bool const g_contextFolderPathRegistered = RegisterMetaClass(
    &g_contextFolderPathRecord, nullptr, &CreateContextFolderPath, &kContextFolderPathID, nullptr);
} // namespace

MetaClass FNPath::metaClass;
static bool const g_nativePathRegistered =
    RegisterMetaClass(&FNPath::metaClass, "FNPath", &CreateNativePath, nullptr, &FPath::metaClass);

FNPath::FNPath(String const& text, int16 kind)
{
  // Set before the split, because setNativePath turns the kind into kFolder for a root path and
  // that must win.
  m_kind = kind;
  String utf8(text);
  utf8.text16();
  utf8.toMultiByte(kCP_Utf8);
  setNativePath(utf8.text8() ? utf8.text8() : "");
}

FNPath::FNPath(String const& name, FNPath const& folder, int16 kind)
{
  m_name = name;
  m_kind = kind;
  // A folder "/a/" with the name "b" gives "/a/b/", the folder of the new path.
  m_folder = folder.getFolder();
  m_folder.append(folder.getName());
  m_folder.append(kSeparator);
}

// Through getCachedSize: a listed entry may fetch its size only when asked.
FNPath::FNPath(FNPath const& other) : FPath(other), m_cachedSize(other.getCachedSize()) {}

FNPath& FNPath::operator=(FNPath const& other)
{
  if (&other == this)
    return *this;
  FPath::operator=(other);
  m_cachedSize = other.getCachedSize();
  return *this;
}

bool FNPath::makeUnique(IUniqueFilenameAlgorithm* algorithm)
{
  if (!algorithm)
    return false;
  // An unnamed path takes this name before the search and keeps it even when the search fails.
  if (m_name.isEmpty())
    m_name.assign(u"Untitled");
  String extension;
  if (!getExtension(extension))
    extension = String();
  // The name is searched as base and extension, such as "report" and "txt"; just the base can
  // change, since the result is joined with the old extension.
  String base;
  getNameWithoutExtension(base, false);
  if (base.isEmpty())
    base.assign(u"file");
  UniqueFilenameHelper helper(*this);
  String result;
  // A failed search leaves the name as it was rather than taking the algorithm's "?".
  if (!algorithm->findUniqueName(&helper, base, extension, result))
    return false;
  m_name = UniqueFilenameHelper::Join(result, extension);
  return true;
}

void FNPath::adjustExtension(bool replace)
{
  if (extensionIndex(true) > 0 && m_fileType.isKnown())
    return;
  String const dosType(m_fileType.dosType);
  // Without an extension to give, the name would only gain a dot.
  if (dosType.isEmpty())
    return;
  m_name.toWideString(kCP_Default);
  if (replace)
  {
    // The cut starts one character before the extension, so the old dot goes too and isn't doubled
    // by the one appended below.
    int32 const index = extensionIndex(false);
    if (index > 0)
      m_name.remove(uint32(index - 1));
  }
  // Room is kept for the dot and the extension: for "txt" the name is cut to 1020 characters, and
  // 1020 + 1 + 3 is 1024.
  int32 const limit = std::max<int32>(0, kMaxPathCharacters - 1 - dosType.length());
  if (m_name.length() > limit)
    m_name.remove(uint32(limit));
  m_name.append(u'.');
  m_name.append(dosType);
}

void FNPath::detectFileType(bool readContent)
{
  m_fileType.clear();
  if (testKind() == kFolder)
    return;
  String extension;
  bool const hasExtension = getExtension(extension);
  // The extension decides first; the content is read only when no registered type matches it and
  // the caller allows reading.
  FFileType* found = hasExtension ? FindFileTypeByExtension(extension.text16()) : nullptr;
  char8 native[kNativeBufferSize];
  bool const hasNative = getNativePath(native) && native[0];
  if (!found && readContent && hasNative)
  {
    unsigned char head[kDetectionBytes] = {};
    int64 const read = Disk::ReadHead(native, head, kDetectionBytes);
    if (read > 0)
      found = DetectFileTypeFromBytes(head, int32(read));
  }
  if (found)
    setFileType(found);
  else
  {
    // This placeholder makes isKnown true even though nothing was recognised.
    if (!hasExtension)
      extension.assign(u"???");
    extension.toLower();
    m_fileType.dosType = extension;
    m_fileType.unixType = extension;
  }
  struct stat info;
  // lstat looks at a link itself, so a link to a package folder isn't marked as a package. For an
  // item that isn't there, the kind and the hidden flag stay as they were.
  if (m_name.isEmpty() || !hasNative || lstat(native, &info) != 0)
    return;
  if (S_ISDIR(info.st_mode) && Disk::IsPackage(native, m_name))
    m_kind = kPackage;
  if (m_name.getChar16(0) == u'.')
    setHidden(true);
}

bool FNPath::isAbsolute() const
{
  return !m_folder.isEmpty() && m_folder.getChar16(0) == kSeparator;
}

bool FNPath::setFullPath(String const& text, int16 kind)
{
  m_kind = kind;
  String utf8(text);
  utf8.text16();
  utf8.toMultiByte(kCP_Utf8);
  return setNativePath(utf8.text8() ? utf8.text8() : "");
}

bool FNPath::isRootText(String const& text) const
{
  return Disk::IsRootPath(text);
}

tresult FNPath::setFullPathText(char16 const* text, int32 kind)
{
  if (!text)
    return kInvalidArgument;
  if (kind >= 0)
    return FPath::setFullPathText(text, kind);
  // A negative kind leaves the decision to the disk; if that finds none, the path counts as a
  // file.
  setFullPath(String(text), kUnknownKind);
  if (!Disk::DetermineKind(*this))
    m_kind = kFile;
  return kResultOk;
}

bool FNPath::legalize(char16 replacement)
{
  // The name goes through the disk's own rules. In the folder just * and ? are replaced, so
  // separators survive; with a replacement of 0, "/a*b?/" becomes "/axbS/".
  Disk::LegalizeName(m_name, replacement, true);
  m_folder.toWideString(kCP_Default);
  for (int32 i = 0; i < m_folder.length(); ++i)
  {
    char16 const c = m_folder.getChar16(uint32(i));
    if (c == u'*')
      m_folder.setChar16(uint32(i), replacement ? replacement : u'x');
    else if (c == u'?')
      m_folder.setChar16(uint32(i), replacement ? replacement : u'S');
  }
  return true;
}

bool FNPath::getNativePath(char8* buffer) const
{
  if (!buffer)
    return false;
  // Emptied first, so a failed conversion leaves an empty string. The caller must supply
  // kNativeBufferSize bytes.
  buffer[0] = 0;
  String folder(m_folder);
  String name(m_name);
  folder.toWideString(kCP_Default);
  name.toWideString(kCP_Default);
  if (folder.length() + name.length() >= kNativeBufferSize)
    return false;
  String fullPath;
  getFullPath(fullPath);
  fullPath.text16();
  if (!fullPath.toMultiByte(kCP_Utf8))
    return false;
  char8 const* bytes = fullPath.text8();
  int32 const length = bytes ? int32(std::strlen(bytes)) : 0;
  // Checked again in bytes, because UTF-8 can take three bytes for one 16-bit character that the
  // count above took as one.
  if (length > kNativeBufferSize - 1)
    return false;
  std::memcpy(buffer, bytes ? bytes : "", size_t(length));
  buffer[length] = 0;
  return length > 0;
}

bool FNPath::setNativePath(char8 const* text)
{
  if (!text)
    return false;
  String path(text);
  path.toWideString(kCP_Utf8);
  path.normalize(String::kUnicodeNormC);
  // Separators are unified before the tests below, which look for / alone: "c:\dir\" becomes
  // "C:/dir", then folder "C:/" and name "dir".
  path.replaceChars16(u"\\", kSeparator);
  if (path.length() >= 2 && path.getChar16(1) == u':' && ConstString::isAlpha16(path.getChar16(0)))
    path.toUpper(0);
  if (path.length() >= 2 && path.getChar16(0) == u'.' && path.getChar16(1) == kSeparator)
    path.remove(0, 2);
  // A trailing separator would leave the name empty; a lone "/" is kept for the root test.
  if (path.length() > 1 && EndsWithSeparator(path))
    path.remove(uint32(path.length() - 1));
  if (Disk::IsRootPath(path))
  {
    m_folder = path;
    m_kind = kFolder;
    m_name = String();
    m_name.toWideString(kCP_Default);
    return true;
  }
  int32 const last = path.findPrev(-1, kSeparator);
  if (last < 0)
  {
    m_folder = String();
    m_folder.toWideString(kCP_Default);
    m_name = path;
    return true;
  }
  m_name.assign(ConstString(path, last + 1));
  // The name was taken first, since this shortens path. The cut keeps the separator: "/a/b.txt"
  // gives "b.txt" and "/a/".
  path.remove(uint32(last + 1));
  m_folder = path;
  return true;
}

bool FNPath::specialFolder(String const& name, int32 kind, String const& subFolder, bool create)
{
  ApplicationContextRecord& context = GetApplicationContext();
  FNPath const* base = nullptr;
  switch (kind)
  {
  case 1:
    base = &context.folders[2];
    break;
  case 2:
    base = &TemporaryFolder();
    break;
  case 3:
    base = &context.folders[1];
    break;
  case 4:
    base = &EmptyFolder();
    break;
  default:
    // An unknown kind returns before the path is changed; later failures leave the name and folder
    // already set.
    return false;
  }
  m_name = name;
  base->getFullPath(m_folder);
  m_folder.toWideString(kCP_Default);
  if (!EndsWithSeparator(m_folder))
    m_folder.append(kSeparator);
  bool ok = NativeFolderExists(*base) || (create && NativeCreateFolder(*base));
  String sub(subFolder);
  sub.toWideString(kCP_Default);
  if (ok && !sub.isEmpty())
  {
    m_folder.append(sub);
    if (!EndsWithSeparator(m_folder))
      m_folder.append(kSeparator);
    // Without create, the subfolder isn't looked up, so true then says just that the base exists.
    if (create)
    {
      FNPath folder(FPath::kFolder);
      folder.setFolder(m_folder);
      ok = NativeFolderExists(folder) || NativeCreateFolder(folder);
    }
  }
  return ok;
}
} // namespace Tolvarine
