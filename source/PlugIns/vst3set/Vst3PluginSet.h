// The built-in VST3 plug-in set ("Vst3InternalPlugin/PluginSet-1002"): its factory with the Gain
// processor and controller. In the program the entry is GetInternalPluginFactory; a bundle of the same
// sources exports it under the published entry name.
#pragma once

#include "platform/tolvarine/IPluginFactory.h"

namespace Tolvarine
{
class CPluginFactory : public IPluginFactory3
{
public:
  using Creator = FUnknown* (*)(void* context);

  explicit CPluginFactory(PFactoryInfo const& info);
  virtual ~CPluginFactory();
  CPluginFactory(CPluginFactory const&) = delete;
  CPluginFactory& operator=(CPluginFactory const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override;
  // At 0 the factory deletes itself.
  uint32 release() override;
  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override { return m_count; }
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(TUID const cid, TUID const iid, void** object) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown*) override { return kNotImplemented; }

  bool appendClass(PClassInfo2 const* info, Creator creator, void* context);

private:
  struct TEntry
  {
    PClassInfo2 info2;
    PClassInfoW infoW;
    Creator creator;
    void* context;
  };

  int32 m_refCount = 1;
  PFactoryInfo m_info;
  TEntry* m_entries = nullptr;
  int32 m_capacity = 0;
  int32 m_count = 0;
};

// The one live factory of the set, with a reference for the caller.
IPluginFactory* GetInternalPluginFactory();
} // namespace Tolvarine
