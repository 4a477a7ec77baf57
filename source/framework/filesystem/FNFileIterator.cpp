#include "source/framework/filesystem/FNFileIterator.h"

#include "source/framework/objects/NativeDisk.h"
#include "source/framework/registry/ClassRegistry.h"

#include <dirent.h>
#include <sys/stat.h>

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

// The text after the last "." of a name, lower-cased; false when the name has none.
bool LowerExtension(String const& name, String& extension)
{
  int32 const dot = name.findPrev(-1, u'.');
  if (dot < 0 || dot + 1 >= name.length())
    return false;
  extension.assign(ConstString(name, dot + 1));
  extension.toLower();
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
  struct dirent** list = nullptr;
  int const count = scandir(m_folderText.c_str(), &list, nullptr, nullptr);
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
      m_index(other.m_index), m_entries(other.m_entries), m_folderText(other.m_folderText)
{
}

FPath* FNFileIterator::current()
{
  for (; m_index >= 1 && m_index <= int32(m_entries.size()); ++m_index)
  {
    Entry const& entry = m_entries[size_t(m_index - 1)];
    if (entry.name == "." || entry.name == "..")
      continue;
    std::string const native = m_folderText + entry.name;
    if (native.size() >= size_t(FNPath::kNativeBufferSize))
      continue;
    struct stat info;
    bool isLink = entry.type == DT_LNK;
    int16 kind;
    if (stat(native.c_str(), &info) == 0)
    {
      if (S_ISREG(info.st_mode))
        kind = FPath::kFile;
      else if (S_ISDIR(info.st_mode))
        kind = FPath::kFolder;
      else
        continue;
      // The listed type is the entry's own; only an unknown one needs asking again.
      struct stat linkInfo;
      if (entry.type == DT_UNKNOWN)
        isLink = lstat(native.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    }
    else
    {
      // A link whose target is gone is still an entry of the folder.
      struct stat linkInfo;
      if (lstat(native.c_str(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode))
        continue;
      isLink = true;
      info = linkInfo;
      info.st_size = 0;
    }
    if (isLink)
      kind = FPath::kLink;

    String name(entry.name.c_str());
    name.toWideString(kCP_Utf8);
    name.normalize(String::kUnicodeNormC);
    m_current.setName(name);
    m_current.setKind(kind);
    m_current.setHidden(false);
    m_current.setFileType(nullptr);
    m_current.setCachedSize(int32(uint32(uint64(info.st_size))));
    if (!m_skipTypeDetection)
      m_current.detectFileType(false);
    m_current.setKind(kind);
    if (name.getChar16(0) == u'.')
      m_current.setHidden(true);
    String extension;
    bool const hasExtension = LowerExtension(name, extension);
    if (kind == FPath::kFolder && hasExtension && Disk::IsPackage(native.c_str(), name))
      m_current.setKind(kind = FPath::kPackage);
    if (kind != FPath::kFolder && hasExtension)
    {
      // Detection leaves a known type behind, so asking for it reads no content; folders have none.
      bool const detected = !m_skipTypeDetection && kind != FPath::kPackage;
      FFileType type;
      if (detected)
        type.assign(m_current.getFileType());
      type.dosType = extension;
      type.unixType = extension;
      m_current.setFileType(&type);
    }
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
  m_iterator = new FNFileIterator(path, resolveAliases != 0, false);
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
