#include "source/framework/filesystem/FArchiveManager.h"

#include "source/framework/files/FUrl.h"
#include "source/framework/filesystem/FFileSystemAdapter.h"
#include "source/framework/objects/CmContainer.h"

namespace Tolvarine
{
namespace
{
using namespace ArchiveSchemes;

FArchiveManager* g_archiveManager = nullptr;

// The prefixes an archive URL's folder text begins with, in the order they are tried.
char const* const kArchivePrefixes[] = {kSoundContainerPrefix, kMediaExchangePrefix, kPackagePrefix,
                                        kArchivePrefix};

String Wide(String const& text)
{
  String wide(text);
  wide.toWideString(kCP_Default);
  return wide;
}

// The folder text, or the name when the folder text is empty.
String SchemeText(FPath const& path)
{
  return Wide(path.getFolder().isEmpty() ? path.getName() : path.getFolder());
}

String Part(String const& text, int32 begin, int32 end)
{
  String part;
  if (end > begin)
    text.extract(part, uint32(begin), end - begin);
  return Wide(part);
}

bool SchemeOfText(String const& text, String& scheme)
{
  int32 const at = text.findString(0, ConstString(kSchemeSeparator));
  if (at < 1 || at > kMaxSchemeLength)
    return false;
  scheme = Part(text, 0, at);
  return true;
}

// The container part of a "vfs:" text: "vfs://" must open it; without a further "//" the rest is the
// container, else the text up to the last "//".
bool VfsContainerPart(String const& text, String& part)
{
  ConstString const doubleSlash(kDoubleSlash);
  if (text.findString(0, doubleSlash) != 4)
    return false;
  int32 b = text.findString(6, doubleSlash);
  if (b == 6)
    b = text.findString(8, doubleSlash);
  if (b < 0)
  {
    part = Part(text, 6, text.length());
    return !part.isEmpty();
  }
  int32 const d = text.findPrev(-1, doubleSlash);
  int32 const start = b == d ? 6 : 0;
  if (start >= d)
    return false;
  part = Part(text, start, d);
  return !part.isEmpty();
}

bool IsVfs(String const& scheme)
{
  return scheme.compare(ConstString(kVfs)) == 0;
}
} // namespace

ArchiveEntry* ArchiveEntry::make(FFileSystem* fileSystem, String const& scheme, String const& archivePath)
{
  if (!fileSystem || scheme.isEmpty() || archivePath.isEmpty())
    return nullptr;
  return new ArchiveEntry(fileSystem, scheme, archivePath);
}

ArchiveEntry::ArchiveEntry(FFileSystem* fileSystem, String const& scheme, String const& archivePath)
    : m_scheme(Wide(scheme)), m_archivePath(Wide(archivePath)), m_fileSystem(fileSystem)
{
  m_archivePath.toUpper();
  m_fileSystem->addRef();
}

ArchiveEntry::ArchiveEntry(ArchiveEntry const& other)
    : CmObject(other), m_scheme(other.m_scheme), m_archivePath(other.m_archivePath),
      m_fileSystem(other.m_fileSystem), m_useCount(other.m_useCount)
{
  if (m_fileSystem)
    m_fileSystem->addRef();
}

ArchiveEntry::~ArchiveEntry()
{
  if (m_fileSystem)
    m_fileSystem->release();
}

uint32 FArchiveManager::hashKey(Entries::Association const& entry, int32 bucketCount)
{
  String wide(Wide(entry.key.text));
  return ConstString::hashString16(wide.text16(), uint32(bucketCount));
}

FArchiveManager::FArchiveManager() = default;

FArchiveManager::FArchiveManager(FArchiveManager const& other) : CmObject(other)
{
  auto& entries = const_cast<Entries&>(other.m_entries);
  for (int32 i = 0; i < entries.total(); ++i)
  {
    Entries::Association const& association = entries.at(i);
    association.value->addRef();
    m_entries.add(association.key, association.value);
  }
}

FArchiveManager::~FArchiveManager()
{
  while (m_entries.total() > 0)
  {
    ArchiveEntry* entry = m_entries.at(0).value;
    m_entries.removeAt(0);
    entry->release();
  }
}

FArchiveManager* FArchiveManager::instance()
{
  if (!g_archiveManager)
    g_archiveManager = new FArchiveManager;
  return g_archiveManager;
}

void FArchiveManager::releaseInstance()
{
  if (g_archiveManager)
    g_archiveManager->release();
  g_archiveManager = nullptr;
}

FPath* FArchiveManager::toPlainPath(FPath* path)
{
  if (!path)
    return nullptr;
  if (path->isTypeOf("FUrl", true))
  {
    String text;
    path->getFullPath(text);
    FUrl::unescape(text);
    return new FPath(text, path->kind());
  }
  path->addRef();
  return path;
}

bool FArchiveManager::getScheme(FPath const& path, String& scheme)
{
  return SchemeOfText(SchemeText(path), scheme);
}

bool FArchiveManager::getArchiveKey(String const& source, String& key)
{
  String const text(Wide(source));
  if (text.startsWith(ConstString(kVfsPrefix)))
    return VfsContainerPart(text, key);

  // Scanned over the length a scheme may have and its "://".
  static char16 const pattern[] = {':', '/', '/'};
  int32 const limit = text.length() < kMaxSchemeLength + 3 ? text.length() : kMaxSchemeLength + 3;
  int32 matched = 0;
  int32 found = -1;
  bool slashSeen = false;
  for (int32 i = 0; i < limit; ++i)
  {
    char16 const c = text.getChar16(uint32(i));
    if (c == pattern[matched])
    {
      if (++matched == 3)
      {
        found = i - 2;
        break;
      }
    }
    else
    {
      if (slashSeen)
        return false;
      matched = 0;
    }
    if (c == '/')
      slashSeen = true;
  }
  if (found < 1)
    return false;
  int32 const begin = found + 3;
  int32 end = text.findNext(begin, char16('/'));
  if (end < 0)
    end = text.length();
  key = Part(text, begin, end);
  key.toUpper();
  return !key.isEmpty();
}

bool FArchiveManager::getArchivePath(FPath const& path, String& archivePath)
{
  String scheme;
  if (getScheme(path, scheme) && IsVfs(scheme))
  {
    String const text(Wide(path.getFolder()));
    ConstString const doubleSlash(kDoubleSlash);
    int32 const b = text.findString(0, doubleSlash);
    if (b <= 0)
      return false;
    int32 c = text.findString(b + 2, doubleSlash);
    if (c == b + 2)
      c = text.findString(c + 2, doubleSlash);
    int32 const d = text.findPrev(-1, doubleSlash);
    if (b >= d)
      return false;
    int32 const start = c == d ? b + 2 : 0;
    archivePath = Part(text, start, d);
    return !archivePath.isEmpty();
  }
  return getArchiveKey(SchemeText(path), archivePath);
}

bool FArchiveManager::getRootUrl(FPath const& path, String& rootUrl)
{
  String scheme;
  if (!getScheme(path, scheme))
    return false;
  rootUrl = scheme;
  rootUrl.append(ConstString(kSchemeSeparator));
  if (scheme.compare(ConstString("file")) == 0)
    return true;
  String archivePath;
  if (!getArchivePath(path, archivePath))
    return false;
  rootUrl.append(archivePath);
  return true;
}

FPath* FArchiveManager::getInnerPath(FPath const& path)
{
  String scheme;
  if (!getScheme(path, scheme))
    return nullptr;
  String full;
  path.getFullPath(full);
  full = Wide(full);
  if (IsVfs(scheme))
    return new FPath(full, path.kind());
  String root;
  if (!getRootUrl(path, root))
    return nullptr;
  if (full.length() < root.length() || full.compare(root, root.length(), ConstString::kCaseInsensitive) != 0)
    return nullptr;
  if (full.length() == root.length())
    full.append(char16('/'));
  return new FPath(Part(full, root.length(), full.length()), path.kind());
}

bool FArchiveManager::isArchiveUrl(FPath const& path)
{
  return !path.getFolder().isEmpty() && isArchiveUrl(path.getFolder());
}

bool FArchiveManager::isArchiveUrl(String const& source)
{
  String const text(Wide(source));
  if (text.isEmpty())
    return false;
  for (char const* prefix : kArchivePrefixes)
    if (text.startsWith(ConstString(prefix)))
      return true;
  return false;
}

bool FArchiveManager::isArchiveRoot(String const& source)
{
  String const text(Wide(source));
  String scheme;
  String key;
  if (!SchemeOfText(text, scheme) || !getArchiveKey(text, key))
    return false;
  for (int32 i = scheme.length() + 3 + key.length(); i < text.length(); ++i)
    if (text.getChar16(uint32(i)) != '/')
      return false;
  return true;
}

bool FArchiveManager::isOrdinaryFile(FPath const* path)
{
  if (!path)
    return true;
  String full;
  path->getFullPath(full);
  if (Wide(full).startsWith(ConstString(kVfsPrefix)))
    return true;
  String extension;
  if (!path->getExtension(extension))
    return true;
  extension = Wide(extension);
  return extension.compare(ConstString(kAaf)) != 0 && extension.compare(ConstString(kMxf)) != 0;
}

ArchiveEntry* FArchiveManager::findEntry(String const& archivePath)
{
  String probe(Wide(archivePath));
  for (int32 form = 0; form < 3; ++form)
  {
    if (form == 1)
      probe.toUpper();
    else if (form == 2)
      probe.toLower();
    if (ArchiveEntry* entry = m_entries.lookupKey(EntryKey{probe}).value)
      return entry;
  }
  return nullptr;
}

bool FArchiveManager::addEntry(FFileSystem* fileSystem, String const& scheme, String const& archivePath)
{
  ArchiveEntry* entry = ArchiveEntry::make(fileSystem, scheme, archivePath);
  if (!entry)
    return false;
  if (ArchiveEntry* existing = findEntry(archivePath))
  {
    existing->setUseCount(existing->useCount() + 1);
    entry->release();
    return true;
  }
  EntryKey const key{entry->archivePath()};
  if (m_entries.containsKey(key))
  {
    entry->release();
    return true;
  }
  m_entries.add(key, entry);
  entry->setUseCount(1);
  return true;
}

FFileSystem* FArchiveManager::getFileSystem(FPath* path)
{
  FGuard guard(m_lock);
  FPath* plain = toPlainPath(path);
  if (!plain)
    return nullptr;
  FFileSystem* result = nullptr;
  String archivePath;
  String scheme;
  if (getArchivePath(*plain, archivePath))
  {
    if (ArchiveEntry* entry = findEntry(archivePath))
      result = entry->fileSystem();
    else if (getScheme(*plain, scheme) && IsVfs(scheme))
    {
      FNPath container(archivePath);
      if (FFileSystemAdapter* mounted = FFileSystemAdapter::mount(container))
      {
        if (addEntry(mounted, scheme, archivePath))
          result = mounted;
        mounted->release();
      }
    }
  }
  plain->release();
  return result;
}

FFileIterator* FArchiveManager::newIterator(FPath* path)
{
  FGuard guard(m_lock);
  FPath* plain = toPlainPath(path);
  if (!plain)
    return nullptr;
  FFileIterator* result = nullptr;
  String archivePath;
  String scheme;
  ArchiveEntry* entry = nullptr;
  if (getArchivePath(*plain, archivePath) && (entry = findEntry(archivePath)) != nullptr &&
      getScheme(*plain, scheme))
  {
    if (FPath* inner = getInnerPath(*plain))
    {
      if (IsVfs(scheme))
        result = entry->fileSystem()->newIterator(*inner, true);
      else
        result = new FFileIteratorUrlWrapper(inner, entry);
      inner->release();
    }
  }
  plain->release();
  return result;
}

void FArchiveManager::listArchives(CmContainer* container)
{
  if (!container)
    return;
  for (int32 i = 0; i < m_entries.total(); ++i)
  {
    ArchiveEntry const* entry = m_entries.at(i).value;
    String text;
    if (!IsVfs(entry->scheme()))
    {
      text = entry->scheme();
      text.append(ConstString(kSchemeSeparator));
      text.append(entry->archivePath());
    }
    // The stored path is upper case, so the "vfs" test ignores case.
    else if (!entry->archivePath().startsWith(ConstString(kVfs), ConstString::kCaseInsensitive))
      text = entry->archivePath();
    else
      continue;
    auto* path = new FNPath(text);
    if (!container->Add(path))
      path->release();
  }
}

bool FArchiveManager::isVirtual(FPath* path)
{
  FFileSystem* fileSystem = getFileSystem(path);
  return fileSystem && path && fileSystem->isVirtual(*path);
}

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(FPath* innerPath, ArchiveEntry* entry)
    : FFileIterator(innerPath), m_innerPath(innerPath)
{
  if (m_innerPath)
    m_innerPath->addRef();
  if (entry)
  {
    m_prefix = entry->scheme();
    m_prefix.append(ConstString(kSchemeSeparator));
    m_prefix.append(entry->archivePath());
    if (m_innerPath)
      m_innerIterator = entry->fileSystem()->newIterator(*m_innerPath, true);
  }
}

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(FFileIteratorUrlWrapper const& other)
    : FFileIterator(other), m_innerPath(other.m_innerPath), m_prefix(other.m_prefix),
      m_innerIterator(other.m_innerIterator)
{
  if (m_innerPath)
    m_innerPath->addRef();
  if (m_innerIterator)
    m_innerIterator->addRef();
}

FFileIteratorUrlWrapper::~FFileIteratorUrlWrapper()
{
  if (m_innerIterator)
    m_innerIterator->release();
  if (m_innerPath)
    m_innerPath->release();
}

FPath* FFileIteratorUrlWrapper::convert(FPath* entry)
{
  if (!entry)
    return nullptr;
  String text(m_prefix);
  String full;
  entry->getFullPath(full);
  text.append(full);
  m_result.FPath::setFullPath(text, entry->kind());
  m_result.detectFileType(false);
  return &m_result;
}

FPath* FFileIteratorUrlWrapper::current()
{
  return m_innerIterator ? convert(m_innerIterator->current()) : nullptr;
}

FPath* FFileIteratorUrlWrapper::next()
{
  return m_innerIterator ? convert(m_innerIterator->next()) : nullptr;
}
} // namespace Tolvarine
