#include "source/framework/components/FModuleManager.h"

#include "source/framework/modules/FDynLibrary.h"
#include "source/framework/objects/CmDate.h"
#include "source/framework/objects/FNPath.h"
#include "source/framework/registry/ClassRegistry.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace Tolvarine
{
namespace
{
constexpr char8 const* kCacheRootName = "ModuleManager";
// The seconds from the start of 1901 to the Unix epoch.
constexpr int64 kUnixEpochSeconds = int64(2440588 - CmDate::kBaseDayNumber) * 86400;

std::string Utf8(String const& text)
{
  String copy(text);
  if (!copy.toMultiByte(kCP_Utf8) || !copy.text8())
    return std::string();
  return copy.text8();
}

String Wide(std::string const& text)
{
  String wide(text.c_str());
  wide.toWideString(kCP_Utf8);
  return wide;
}

std::string WithoutTrailingSlash(std::string text)
{
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

struct FolderEntry
{
  std::string name;
  // A link (or an entry the listing does not type), which is resolved.
  bool mayBeLink;
};

// The entries of a folder, sorted so that every scan meets them in the same order.
std::vector<FolderEntry> FolderEntries(std::string const& folder)
{
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return entries;
  while (dirent* entry = ::readdir(dir))
  {
    std::string const name = entry->d_name;
    if (name != "." && name != "..")
      entries.push_back({name, entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](FolderEntry const& a, FolderEntry const& b) { return a.name < b.name; });
  return entries;
}

bool FolderExists(std::string const& folder)
{
  struct stat info;
  return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The target of a link, or the path itself when it is none or cannot be resolved.
std::string Resolved(std::string const& path)
{
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
    return path;
  char* target = ::realpath(path.c_str(), nullptr);
  if (!target)
    return path;
  std::string resolved(target);
  std::free(target);
  return resolved;
}
bool ExecutableIsLoadable(std::string const& bundle)
{
  if (bundle.empty())
    return false;
  std::string const executable = FDynLibrary::BundleExecutablePath(bundle);
  // Opened without waiting, so a planted pipe never blocks the scan; a folder fails to read.
  int const file = ::open(executable.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0)
    return false;
  unsigned char header[sizeof(Elf64_Ehdr)] = {};
  ssize_t const read = ::read(file, header, sizeof header);
  ::close(file);
  return read > 0 && FModuleManager::IsLoadableElfHeader(header, size_t(read));
}

bool BundleVersionOf(std::string const& bundlePath, String& version)
{
  std::string const bundle = WithoutTrailingSlash(bundlePath);
  if (bundle.empty())
    return false;
  std::string const file = bundle + "/Contents/BundleVersion";
  int const handle = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (handle < 0)
    return false;
  struct stat info;
  if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
  {
    ::close(handle);
    return false;
  }
  // A version is a short line; more is never read.
  char text[256] = {};
  ssize_t const read = ::read(handle, text, sizeof text - 1);
  ::close(handle);
  if (read < 0)
    return false;
  std::string line(text, size_t(read));
  line = line.substr(0, line.find_first_of("\r\n"));
  version = Wide(line);
  return true;
}

// The zone (tzset) is read once per scan, not once per module.
bool ModificationTimeOf(std::string const& native, int32& seconds)
{
  struct stat info;
  if (native.empty() || ::stat(native.c_str(), &info) != 0)
    return false;
  int64 const local = int64(info.st_mtime) + kUnixEpochSeconds - int64(timezone);
  seconds = int32(uint32(uint64(local)));
  return true;
}
} // namespace

FModuleManager::FModuleManager(String const& folderName) : m_folderName(folderName)
{
  m_folderName.toWideString(kCP_Utf8);
}

FModuleManager::FModuleManager(FModuleManager const& other)
    : CmObject(other), m_folderName(other.m_folderName), m_cacheName(other.m_cacheName),
      m_cachePool(other.m_cachePool), m_cacheVersion(other.m_cacheVersion),
      m_currentFolder(other.m_currentFolder), m_cacheChanged(other.m_cacheChanged)
{
  for (FModuleBase* module : other.m_modules)
  {
    module->addRef();
    m_modules.push_back(module);
  }
  if (m_cachePool)
    m_cachePool->addRef();
}

FModuleManager::~FModuleManager()
{
  if (m_cachePool)
    m_cachePool->release();
  m_cachePool = nullptr;
  for (FModuleBase* module : m_modules)
    module->release();
}

CmObject* FModuleManager::Clone() const
{
  return new FModuleManager(*this);
}

FFileType const& FModuleManager::getModuleFileType() const
{
  static FFileType const type(u"Module", u"BNDL", u"bundle", u"bundle", nullptr, u"com.apple.bundle");
  return type;
}

bool FModuleManager::isModuleFile(FPath& path) const
{
  if (path.isTypeOf("FNPath") && path.isPackage())
    return true;
  return path.getFileType().matches(getModuleFileType());
}

void FModuleManager::terminate()
{
  writeCache();
  while (!m_modules.empty())
  {
    m_modules.back()->release();
    m_modules.pop_back();
  }
}

FModuleBase* FModuleManager::createModule(String const&)
{
  return nullptr;
}

bool FModuleManager::restoreFromCache(FDefaults*, FModuleBase*)
{
  return false;
}

bool FModuleManager::storeToCache(FDefaults*, FModuleBase*)
{
  return true;
}

String FModuleManager::getManagerFolder(bool create) const
{
  FNPath folder(FPath::kFolder);
  if (!folder.specialFolder(m_folderName, 3, String(), create))
    return String();
  String text;
  folder.getFullPath(text);
  text.toWideString(kCP_Utf8);
  std::string const native = WithoutTrailingSlash(Utf8(text));
  if (create && !FolderExists(native))
  {
    ::mkdir(native.c_str(), 0777);
    if (!FolderExists(native))
      return String();
  }
  return Wide(native);
}

int32 FModuleManager::scanOnce()
{
  if (m_scanned)
    return 0;
  m_scanned = true;
  String const folder = getManagerFolder(true);
  return folder.isEmpty() ? 0 : scanFolder(folder);
}

int32 FModuleManager::scanFolder(String const& folder, FFileType const* fileType)
{
  std::string const native = WithoutTrailingSlash(Utf8(folder));
  if (!FolderExists(native))
    return 0;
  FModuleBase::SetDeferredUnloading(false);
  ::tzset();
  m_currentFolder = Wide(native);
  // Every cache key of the scan starts from it; texts are costly to convert.
  m_managerFolderText = Utf8(getManagerFolder(false));
  int32 count = 0;
  for (FolderEntry const& listed : FolderEntries(native))
  {
    std::string entry = native + "/" + listed.name;
    if (listed.mayBeLink)
      entry = Resolved(entry);
    String const text = Wide(entry);
    FNPath path;
    path.setFullPathText(text.text16(), FPath::kUnknownKind);
    bool const taken = fileType ? path.getFileType().matches(*fileType) : isModuleFile(path);
    if (!taken)
      continue;
    FModuleBase* module = createModule(text);
    if (!module)
      continue;
    bool const known = std::any_of(m_modules.begin(), m_modules.end(),
                                   [module](FModuleBase const* other) { return other->IsEqual(module); });
    if (!known && (tryFromCache(module) || loadAndCache(module)))
      ++count;
    else
      module->release();
  }
  m_currentFolder = String();
  m_managerFolderText.clear();
  writeCache();
  FModuleBase::SetDeferredUnloading(true);
  return count;
}

FDefaults* FModuleManager::cacheGroup(std::string const& key)
{
  FDefaultPool* pool = getCachePool();
  if (!pool || key.empty())
    return nullptr;
  if (FDefaults* group = pool->GetDefaults(key.c_str(), m_cacheVersion, false))
    return group;
  noteCacheChanged();
  return pool->GetDefaults(key.c_str(), m_cacheVersion, true);
}

void FModuleManager::removeCacheGroup(std::string const& key)
{
  if (FDefaultPool* pool = getCachePool(); pool && !key.empty())
  {
    pool->ResetGroup(key.c_str());
    noteCacheChanged();
  }
}

bool FModuleManager::tryFromCache(FModuleBase* module)
{
  std::string const path = module ? Utf8(module->getPath()) : std::string();
  if (!ExecutableIsLoadable(path))
    return false;
  std::string const key = cacheKeyText(path);
  FDefaults* group = cacheGroup(key);
  if (!group)
    return false;
  int32 stored = group->GetIntValue("LastModified");
  String version;
  if (BundleVersionOf(path, version))
  {
    char16 const* storedVersion = group->GetString16("BundleVersion");
    if (!storedVersion || version.compare(String(storedVersion)) != 0)
      stored = 0;
  }
  int32 modified = 0;
  if (ModificationTimeOf(path, modified) && stored == modified && restoreFromCache(group, module))
  {
    m_modules.push_back(module);
    return true;
  }
  removeCacheGroup(key);
  return false;
}

bool FModuleManager::loadAndCache(FModuleBase* module)
{
  std::string const path = module ? Utf8(module->getPath()) : std::string();
  if (!ExecutableIsLoadable(path))
    return false;
  std::string const key = cacheKeyText(path);
  FDefaults* group = cacheGroup(key);
  if (!group)
    return false;
  int32 modified = 0;
  if (ModificationTimeOf(path, modified) && storeToCache(group, module))
  {
    noteCacheChanged();
    group->SetInt("LastModified", modified);
    String version;
    if (BundleVersionOf(path, version))
      group->SetString16("BundleVersion", version.text16());
    m_modules.push_back(module);
    return true;
  }
  removeCacheGroup(key);
  return false;
}

FDefaultPool* FModuleManager::getCachePool()
{
  if (!m_cachePool)
  {
    ClassFactory* factory = ClassFactory::Instance();
    FUnknown* made = factory ? factory->createInstance(IPlugDefaults::iid) : nullptr;
    FObject* object = made ? AsFObject(made) : nullptr;
    if (object && object->isTypeOf("FDefaultPool"))
    {
      m_cachePool = static_cast<FDefaultPool*>(static_cast<CmObject*>(object));
      m_cachePool->addRef();
      if (auto* defaults = QueryInterface<IPlugDefaults>(made))
      {
        defaults->LoadFromFile(Wide(m_cacheName).text16(), kCacheRootName);
        defaults->release();
      }
    }
    if (made)
      made->release();
  }
  return m_cachePool ? m_cachePool : gDefaultPool;
}

void FModuleManager::writeCache()
{
  // A cache read and used as it is would be written back unchanged: the file is left alone.
  if (!m_cachePool || m_modules.empty() || !m_cacheChanged)
    return;
  if (auto* defaults = QueryInterface<IPlugDefaults>(static_cast<IDefaultPool3*>(m_cachePool)))
  {
    if (defaults->SaveToFile(Wide(m_cacheName).text16(), kCacheRootName))
      m_cacheChanged = false;
    defaults->release();
  }
}

void FModuleManager::getCacheKey(String const& modulePath, String& key) const
{
  key = Wide(cacheKeyText(Utf8(modulePath)));
}

std::string FModuleManager::cacheKeyText(std::string const& modulePath) const
{
  std::string const path = WithoutTrailingSlash(modulePath);
  std::string::size_type const slash = path.rfind('/');
  std::string const folderText = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string::size_type const dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name.erase(dot);
  std::string const managerFolder =
      m_managerFolderText.empty() ? Utf8(getManagerFolder(false)) : m_managerFolderText;
  std::string middle = "/";
  if (!managerFolder.empty() && folderText.compare(0, managerFolder.size(), managerFolder) == 0)
    middle = folderText.substr(managerFolder.size());
  if (m_folderNameText.empty())
    m_folderNameText = Utf8(m_folderName);
  return m_folderNameText + middle + name;
}

bool FModuleManager::IsLoadableElfHeader(unsigned char const* bytes, size_t size)
{
  if (size < sizeof(Elf64_Ehdr) || bytes[EI_MAG0] != ELFMAG0 || bytes[EI_MAG1] != ELFMAG1 ||
      bytes[EI_MAG2] != ELFMAG2 || bytes[EI_MAG3] != ELFMAG3 || bytes[EI_CLASS] != ELFCLASS64)
    return false;
  // e_machine follows e_type at byte 18, in the file's byte order.
  unsigned const low = bytes[18];
  unsigned const high = bytes[19];
  unsigned machine = 0;
  if (bytes[EI_DATA] == ELFDATA2LSB)
    machine = low | (high << 8);
  else if (bytes[EI_DATA] == ELFDATA2MSB)
    machine = (low << 8) | high;
  return machine == EM_X86_64;
}

bool FModuleManager::isLoadable(FModuleBase const* module) const
{
  return module && ExecutableIsLoadable(Utf8(module->getPath()));
}

bool FModuleManager::getBundleVersion(FModuleBase const* module, String& version) const
{
  return module && BundleVersionOf(Utf8(module->getPath()), version);
}

bool FModuleManager::ModificationTime(String const& path, int32& seconds)
{
  ::tzset();
  return ModificationTimeOf(Utf8(path), seconds);
}
} // namespace Tolvarine
