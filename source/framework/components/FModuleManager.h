// Finds the module bundles of one folder below the special folder of kind 3 (through the native
// file system and its folder iterator), keeps the accepted ones and remembers what it learnt of each
// in the module cache ("Module Cache", a plug-in defaults pool with one group per module), so that a
// later start takes an unchanged module's description from the cache instead of loading its code. A
// base: subclasses make the modules and read or write their own cache values. Meant for one thread.
#pragma once

#include "source/framework/defaults/FDefaultPool.h"
#include "source/framework/modules/FModuleBase.h"
#include "source/framework/objects/FFileType.h"
#include "source/framework/objects/FPath.h"

#include <string>
#include <vector>

namespace Tolvarine
{
class FModuleManager : public CmObject
{
public:
  static constexpr int32 kCacheVersion = 1;

  explicit FModuleManager(String const& folderName);
  FModuleManager& operator=(FModuleManager const&) = delete;
  // Releases the cache pool, then the modules.
  ~FModuleManager() override;

  FClassID className() const override { return "FModuleManager"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FModuleManager") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // The same modules, texts, current folder and cache pool (references added); not scanned.
  CmObject* Clone() const override;

  // "Module", "BNDL", extension "bundle", content type "com.apple.bundle"; made once.
  virtual FFileType const& getModuleFileType() const;
  // A native path of kind package, else one whose file type matches the module file type.
  virtual bool isModuleFile(FPath& path) const;
  // Writes the cache and releases the modules, last first.
  virtual void terminate();
  // A new module for the path (one reference for the caller); none in this class.
  virtual FModuleBase* createModule(String const& path);
  // The subclass's values of a module from its cache group; false in this class.
  virtual bool restoreFromCache(FDefaults* group, FModuleBase* module);
  // The subclass's values of a module into its cache group; true in this class.
  virtual bool storeToCache(FDefaults* group, FModuleBase* module);

  // The first call scans the manager's folder (made when missing); later calls answer 0.
  int32 scanOnce();
  // The modules added from one folder, whose entries are taken when their file type is the given
  // one, or, without one, when they are module files.
  int32 scanFolder(String const& folder, FFileType const* fileType = nullptr);
  // A module from its unchanged cache group, appended to the modules; a stale group is removed.
  bool tryFromCache(FModuleBase* module);
  // A module described anew and its group rewritten, appended to the modules.
  bool loadAndCache(FModuleBase* module);
  // The cache pool, made and loaded on first need; the global pool when none can be made.
  FDefaultPool* getCachePool();
  // Saves the cache pool when there is one, the list of modules is not empty and a group was made,
  // rewritten or removed since the pool was loaded or last saved.
  void writeCache();
  // The 8-bit folder name, the module's folder below the manager's folder (else "/"), the module's
  // name without its extension.
  void getCacheKey(String const& modulePath, String& key) const;
  // The bundle's executable is a 64-bit x86-64 ELF file.
  bool isLoadable(FModuleBase const* module) const;
  // The first line of the bundle's "Contents/BundleVersion"; false without one.
  bool getBundleVersion(FModuleBase const* module, String& version) const;

  // The scanned folder's full path: folderName inside the special folder of kind 3.
  String getManagerFolder(bool create) const;
  std::vector<FModuleBase*> const& getModules() const { return m_modules; }
  String const& getFolderName() const { return m_folderName; }
  String const& getCurrentFolder() const { return m_currentFolder; }
  bool isScanned() const { return m_scanned; }

  // The module file's modification time as the native file system gives it (the seconds of a local
  // CmTime), kept in the cache's 32-bit integer (both sides of the comparison cut the same way);
  // false when the file cannot be asked.
  static bool ModificationTime(String const& path, int32& seconds);
  // The ELF header test alone, over a file's first bytes.
  static bool IsLoadableElfHeader(unsigned char const* bytes, size_t size);

protected:
  FModuleManager(FModuleManager const& other);
  // For a subclass that writes into a group while it restores a module from it.
  void noteCacheChanged() { m_cacheChanged = true; }

private:
  // The group under the key (made when missing), or none.
  FDefaults* cacheGroup(std::string const& key);
  void removeCacheGroup(std::string const& key);
  // getCacheKey over UTF-8 texts.
  std::string cacheKeyText(std::string const& modulePath) const;

  std::vector<FModuleBase*> m_modules;
  String m_folderName;
  std::string m_cacheName = "Module Cache";
  FDefaultPool* m_cachePool = nullptr;
  int32 m_cacheVersion = kCacheVersion;
  bool m_scanned = false;
  String m_currentFolder;
  bool m_cacheChanged = false;
  // The manager's folder while a scan runs, and the folder name, as UTF-8.
  std::string m_managerFolderText;
  mutable std::string m_folderNameText;
};
} // namespace Tolvarine
