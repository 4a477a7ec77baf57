// A module of plug-in classes: the bundle's factory ("GetPluginFactory"), fetched when the module
// loads and released when it unloads, and the factory's information record. A record whose flags
// ask for it keeps the module loaded for good.
#pragma once

#include "platform/tolvarine/IPluginFactory.h"
#include "source/framework/modules/FModuleBase.h"

namespace Tolvarine
{
class FModule : public FModuleBase
{
public:
  enum : int32
  {
    // The factory's classes may not be unloaded.
    kFactoryKeepsModule = 1 << 3
  };

  FModule();
  explicit FModule(String const& path);
  FModule(FModule const&) = delete;
  FModule& operator=(FModule const&) = delete;
  // Unloads first.
  ~FModule() override;

  FClassID className() const override { return "FModule"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FModule") || (askBaseClass && FModuleBase::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmObject* Clone() const override;

  bool initFactory() override;
  void releaseFactory() override;

  // The factory (no reference added), loading the module first when asked; null when there is none.
  IPluginFactory* getFactory(bool load);
  void setFactoryInfo(PFactoryInfo const& info);
  PFactoryInfo getFactoryInfo() const;

  static MetaClass metaClass;

private:
  PFactoryInfo m_factoryInfo;
  IPluginFactory* m_factory = nullptr;
};
} // namespace Tolvarine
