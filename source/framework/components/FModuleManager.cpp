#include "source/framework/components/FModuleManager.h"

#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/modules/FDynLibrary.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/FNPath.h"
#include "source/framework/registry/ClassRegistry.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace Tolvarine
{
namespace
{
constexpr char8 const* kCacheRootName = "ModuleManager";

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

// The folder a link leads to, or empty when it leads to no folder.
std::string ResolvedFolder(std::string const& link)
{
  char* target = ::realpath(link.c_str(), nullptr);
  if (!target)
    return std::string();
  std::string resolved(target);
  std::free(target);
  struct stat info;
  return ::stat(resolved.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? resolved : std::string();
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

// The modification time as the file system tells it, in the seconds of a CmTime.
bool ModificationTimeOf(std::string const& native, int32& seconds)
{
  FNPath path;
  if (native.empty() || !path.setNativePath(native.c_str()))
    return false;
  CmTime modified;
  CmTime created;
  if (!FNFileSystem::instance()->getFileTimes(path, modified, created))
    return false;
  seconds = int32(uint32(uint64(modified.Seconds())));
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
  FNFileSystem* files = FNFileSystem::instance();
  if (create && !files->folderExists(folder) && !files->createFolder(folder))
    return String();
  String text;
  folder.getFullPath(text);
  text.toWideString(kCP_Utf8);
  return Wide(WithoutTrailingSlash(Utf8(text)));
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
  FNFileSystem* files = FNFileSystem::instance();
  FNPath folderPath(folder, FPath::kFolder);
  if (!files->folderExists(folderPath))
    return 0;
  FModuleBase::SetDeferredUnloading(false);
  String folderText;
  folderPath.getFullPath(folderText);
  m_currentFolder = Wide(WithoutTrailingSlash(Utf8(folderText)));
  // Every cache key of the scan starts from it.
  m_managerFolderText = Utf8(getManagerFolder(false));
  int32 count = 0;
  FFileIterator* entries = files->newIterator(folderPath, false);
  while (FPath* entry = entries ? entries->next() : nullptr)
  {
    FNPath path(*static_cast<FNPath*>(entry));
    if (path.isLink() && !files->resolveLink(path))
    {
      // The file system follows links to files; a bundle is a folder.
      String linkText;
      path.getFullPath(linkText);
      std::string const target = ResolvedFolder(Utf8(linkText));
      if (!target.empty())
        path.setFullPathText(Wide(target).text16(), FPath::kUnknownKind);
    }
    bool const taken = fileType ? path.getFileType().matches(*fileType) : isModuleFile(path);
    if (!taken)
      continue;
    String text;
    path.getFullPath(text);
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
  if (entries)
    entries->release();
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
  return ModificationTimeOf(Utf8(path), seconds);
}
} // namespace Tolvarine
