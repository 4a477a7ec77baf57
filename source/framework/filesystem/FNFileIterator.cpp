#include "source/framework/filesystem/FNFileIterator.h"

#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/objects/NativeDisk.h"
#include "source/framework/registry/ClassRegistry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace Tolvarine
{
namespace
{
// The folder as the system spells it, ending in "/"; empty when it has no native text.
std::string FolderText(FPath* folder)
{
  if (!folder)
    return std::string();
  char8 native[FNPath::kNativeBufferSize];
  bool got;
  if (auto* nativeFolder = dynamic_cast<FNPath*>(folder))
    got = nativeFolder->getNativePath(native);
  else
  {
    String full;
    folder->getFullPath(full);
    got = FNPath(full, FPath::kFolder).getNativePath(native);
  }
  if (!got)
    return std::string();
  std::string text(native);
  if (text.back() != '/')
    text += '/';
  return text;
}

// The text after the last "." of a name (empty when there is none), lower-cased.
String LowerExtension(String const& name, int32 dot)
{
  String extension;
  if (dot < 0)
    return extension;
  extension.assign(ConstString(name, dot + 1));
  extension.toWideString(kCP_Default);
  bool ascii = true;
  for (int32 i = 0; ascii && i < extension.length(); ++i)
  {
    char16 const c = extension.getChar16(uint32(i));
    ascii = c < 0x80;
    if (c >= u'A' && c <= u'Z')
      extension.setChar16(uint32(i), char16(c + 32));
  }
  // Case mapping beyond ASCII needs the full tables.
  if (!ascii)
    extension.toLower();
  return extension;
}

// A link or an entry the listing gave no type for: what it is, followed to its target, and its size.
// False for what is neither a file, a folder nor a link.
bool ClassifyByStat(int descriptor, char const* name, bool listedAsLink, int16& kind, int32& size)
{
  struct stat info;
  bool isLink = listedAsLink;
  if (fstatat(descriptor, name, &info, 0) == 0)
  {
    if (S_ISREG(info.st_mode))
      kind = FPath::kFile;
    else if (S_ISDIR(info.st_mode))
      kind = FPath::kFolder;
    else
      return false;
    // The listed type is the entry's own; only an unknown one needs asking again.
    struct stat linkInfo;
    if (!listedAsLink)
      isLink = fstatat(descriptor, name, &linkInfo, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(linkInfo.st_mode);
    size = int32(uint32(uint64(info.st_size)));
  }
  else
  {
    // A link whose target is gone is still an entry of the folder.
    struct stat linkInfo;
    if (fstatat(descriptor, name, &linkInfo, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(linkInfo.st_mode))
      return false;
    isLink = true;
    size = 0;
  }
  if (isLink)
    kind = FPath::kLink;
  return true;
}

FUnknown* CreateIteratorInterface()
{
  return static_cast<IFileIterator*>(new IFileIteratorImpl);
}

MetaClass g_iteratorInterfaceRecord;
bool const g_iteratorInterfaceRegistered = RegisterMetaClass(
    &g_iteratorInterfaceRecord, nullptr, &CreateIteratorInterface, &IFileIterator::iid, nullptr);
} // namespace

FNFileIterator::FNFileIterator(FPath* folder, bool resolveAliases, bool skipTypeDetection)
    : FFileIterator(folder), m_resolveAliases(resolveAliases), m_skipTypeDetection(skipTypeDetection),
      m_folderText(FolderText(folder))
{
  if (m_folderText.empty())
    return;
  // Entries are asked about relative to the open folder, which spares the walk along the full path.
  m_descriptor = open(m_folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_descriptor < 0)
    return;
  struct dirent** list = nullptr;
  int const count = scandirat(m_descriptor, ".", &list, nullptr, nullptr);
  if (count > 0)
  {
    m_entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
      unsigned char const type = list[i]->d_type;
      if (type == DT_UNKNOWN || type == DT_DIR || type == DT_REG || type == DT_LNK)
        m_entries.push_back(Entry{list[i]->d_name, type});
      std::free(list[i]);
    }
  }
  std::free(list);
  String text(m_folderText.c_str());
  text.toWideString(kCP_Utf8);
  m_current.setFullPath(text, FPath::kFolder);
  m_current.descend(String(u"undefined"), FPath::kFile);
}

FNFileIterator::FNFileIterator(FNFileIterator const& other)
    : FFileIterator(other), m_current(other.m_current), m_target(other.m_target),
      m_resolveAliases(other.m_resolveAliases), m_skipTypeDetection(other.m_skipTypeDetection),
      m_index(other.m_index), m_entries(other.m_entries), m_folderText(other.m_folderText),
      m_descriptor(other.m_descriptor < 0 ? -1 : fcntl(other.m_descriptor, F_DUPFD_CLOEXEC, 0))
{
}

FNFileIterator::~FNFileIterator()
{
  if (m_descriptor >= 0)
    close(m_descriptor);
}

int32 FNFileIterator::ListedEntry::getCachedSize() const
{
  if (!m_sizeOnAsk)
    return FNPath::getCachedSize();
  if (m_pendingName)
  {
    struct stat info;
    m_size = fstatat(m_descriptor, m_pendingName->c_str(), &info, 0) == 0
                 ? int32(uint32(uint64(info.st_size)))
                 : 0;
    m_pendingName = nullptr;
  }
  return m_size;
}

void FNFileIterator::ListedEntry::sizeOnAsk(int descriptor, std::string const* name)
{
  m_sizeOnAsk = true;
  m_descriptor = descriptor;
  m_pendingName = name;
  m_size = 0;
}

void FNFileIterator::ListedEntry::sizeKnown(int32 size)
{
  m_sizeOnAsk = false;
  m_pendingName = nullptr;
  setCachedSize(size);
}

FPath* FNFileIterator::current()
{
  for (; m_index >= 1 && m_index <= int32(m_entries.size()); ++m_index)
  {
    Entry const& entry = m_entries[size_t(m_index - 1)];
    if (entry.name == "." || entry.name == "..")
      continue;
    if (m_folderText.size() + entry.name.size() >= size_t(FNPath::kNativeBufferSize))
      continue;
    int16 kind;
    if (entry.type == DT_REG || entry.type == DT_DIR)
    {
      // The listed type is the entry's own and no link: nothing to ask the disk until the size is wanted.
      kind = entry.type == DT_REG ? int16(FPath::kFile) : int16(FPath::kFolder);
      m_current.sizeOnAsk(m_descriptor, &entry.name);
    }
    else
    {
      int32 size;
      if (!ClassifyByStat(m_descriptor, entry.name.c_str(), entry.type == DT_LNK, kind, size))
        continue;
      m_current.sizeKnown(size);
    }

    String name(entry.name.c_str());
    name.toWideString(kCP_Utf8);
    // Plain ASCII is composed already.
    if (!std::all_of(entry.name.begin(), entry.name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      name.normalize(String::kUnicodeNormC);
    m_current.setName(name);
    m_current.setKind(kind);
    m_current.setHidden(name.getChar16(0) == u'.');
    m_current.setFileType(nullptr);
    int32 const dot = name.findPrev(-1, u'.');
    // The extension the entry gets, and the one the path's own detection would look up: with the type
    // cleared, that one refuses a blank.
    bool const hasExtension = dot >= 0 && dot + 1 < name.length();
    bool const detectable = dot >= 0 && name.findNext(dot + 1, u' ') < 0;
    String const extension = LowerExtension(name, dot);
    if (kind == FPath::kFolder && hasExtension && Disk::IsPackage((m_folderText + entry.name).c_str(), name))
      m_current.setKind(kind = FPath::kPackage);
    FFileType type;
    if (!m_skipTypeDetection && (kind == FPath::kFile || kind == FPath::kLink))
    {
      // What the path's own detection without content decides, less its questions to the disk, which
      // were answered above.
      FFileType* const found = detectable ? FindFileTypeByExtension(extension.text16()) : nullptr;
      if (found)
        type.assign(*found);
      else
      {
        type.dosType = detectable ? extension : String(u"???");
        type.unixType = type.dosType;
      }
    }
    if (kind != FPath::kFolder && hasExtension)
    {
      type.dosType = extension;
      type.unixType = extension;
    }
    if (type.isKnown())
      m_current.setFileType(&type);
    // Only symbolic links are links here: there are no alias files to resolve.
    return &m_current;
  }
  return nullptr;
}

FPath* FNFileIterator::next()
{
  FPath* const entry = current();
  if (entry)
    ++m_index;
  return entry;
}

IFileIteratorImpl::~IFileIteratorImpl()
{
  if (m_iterator)
    m_iterator->release();
}

tresult IFileIteratorImpl::queryInterface(TUID const iid, void** object)
{
  if (object && IFileIterator::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IFileIterator*>(this);
    return kResultOk;
  }
  return FObject::queryInterface(iid, object);
}

tresult IFileIteratorImpl::setFolder(IPath* folder, TBool resolveAliases)
{
  FObject* const object = AsFObject(folder);
  auto* const path = object && object->isTypeOf("FPath") ? dynamic_cast<FPath*>(object) : nullptr;
  if (!path)
    return kInvalidArgument;
  if (m_iterator)
    m_iterator->release();
  m_iterator = FNFileSystem::instance()->newIterator(*path, resolveAliases != 0);
  return m_iterator ? kResultOk : kNoIterator;
}

IPath2* IFileIteratorImpl::nextEntry()
{
  FPath* const entry = m_iterator ? m_iterator->next() : nullptr;
  return entry ? static_cast<IPath2*>(entry) : nullptr;
}

tresult IFileIteratorImpl::resetIterator()
{
  if (!m_iterator)
    return kNoFolder;
  m_iterator->reset();
  return kResultOk;
}
} // namespace Tolvarine
