// The component registry's module manager: its modules are FModule bundles, whose factories'
// classes it describes into the registry and keeps in the module cache. The process registry's
// manager ("Components") is made and installed at load; nothing of the program scans.
#pragma once

#include "source/framework/components/FModuleManager.h"
#include "source/framework/modules/FComponentRegistry.h"

namespace Tolvarine
{
class FComponentModuleManager : public FModuleManager, public ComponentRegistry::IModuleScan
{
public:
  // Installs itself as the registry's module scan until it is destroyed; the registry is not owned.
  FComponentModuleManager(FComponentRegistry* registry, String const& folderName);
  FComponentModuleManager& operator=(FComponentModuleManager const&) = delete;
  ~FComponentModuleManager() override;

  // The process registry's manager.
  static FComponentModuleManager* Instance();

  FClassID className() const override { return "FComponentModuleManager"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FComponentModuleManager") || (askBaseClass && FModuleManager::isTypeOf(s, true));
  }
  // A copy for the same registry that is not installed.
  CmObject* Clone() const override;

  FModuleBase* createModule(String const& path) override;
  bool restoreFromCache(FDefaults* group, FModuleBase* module) override;
  bool storeToCache(FDefaults* group, FModuleBase* module) override;

  // The registry's module scan.
  int32 scanOnce() override { return FModuleManager::scanOnce(); }
  String currentFolder() const override { return getCurrentFolder(); }
  std::vector<FModuleBase*> modules() const override { return getModules(); }
  void terminateModules() override { FModuleManager::terminate(); }
  // Empties the registry (whose descriptions name the modules), then writes the cache and releases
  // the modules.
  void terminate() override;

  FComponentRegistry* getRegistry() const { return m_registry; }

  // The modules that added no class in this process; every later description skips them.
  static bool IsFailedModule(String const& path);

private:
  FComponentModuleManager(FComponentModuleManager const& other);

  // The factory's classes all lie in accepted categories, or it offers Unicode texts.
  bool categoriesAccepted(IPluginFactory* factory, int32 flags) const;

  FComponentRegistry* m_registry = nullptr;
  bool m_installed = false;
};
} // namespace Tolvarine
