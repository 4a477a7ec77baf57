// A loadable module of plug-in code and the count of its uses; objects made by the module's code keep
// it in use while they live. Loading and unloading are not built yet: the count is all there is.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class FModuleBase : public CmObject
{
public:
  FModuleBase() = default;
  FModuleBase(FModuleBase const&) = delete;
  FModuleBase& operator=(FModuleBase const&) = delete;
  ~FModuleBase() override {}

  FClassID className() const override { return "FModuleBase"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FModuleBase") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // No module is copied.
  CmObject* Clone() const override { return nullptr; }

  // The new count.
  virtual int32 addUse();
  // The new count; the last use (or one too many) leaves 0.
  virtual int32 releaseUse();

  int32 getUseCount() const;

  static MetaClass metaClass;

private:
  mutable FLock m_lock{"FLock"};
  int32 m_useCount = 0;
};
} // namespace Tolvarine
