// A loadable module bundle on disk ("Name.bundle/Contents/x86_64-linux/Name.so") and the count of
// its uses; objects made by the module's code keep it in use while they live. Loading calls the
// bundle's "bundleEntry", unloading its "bundleExit". A module whose last use ends is unloaded later
// through the unload queue when one is installed and deferred unloading is on, else at once. The
// module's lock (recursive) guards loading, unloading, the count and the factory.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class FModuleBase;

// Where a module leaves its "Unload": the global messenger posts it (unique per module) and delivers
// it to FModuleBase::HandleUnload later. None is installed until the messenger is.
class IModuleUnloadQueue
{
public:
  virtual ~IModuleUnloadQueue() = default;
  virtual void PostUnload(FModuleBase* module) = 0;
  // Withdraws every message queued for the module (only "Unload" ones when unloadOnly).
  virtual void CancelMessages(FModuleBase* module, bool unloadOnly) = 0;
};

class FModuleBase : public CmObject
{
public:
  enum ModuleFlags : uint8_t
  {
    kNeverUnload = 1
  };

  FModuleBase() = default;
  // The module keeps its own copy of the bundle's path.
  explicit FModuleBase(String const& path);
  FModuleBase(FModuleBase const&) = delete;
  FModuleBase& operator=(FModuleBase const&) = delete;
  // Withdraws the module's queued messages; does not unload.
  ~FModuleBase() override;

  FClassID className() const override { return "FModuleBase"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FModuleBase") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // Equal paths make equal modules.
  bool IsEqual(CmObject const* other) const override;
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // The same path and a handle of its own on the same loaded code.
  CmObject* Clone() const override;

  // The new count; withdraws a pending "Unload".
  virtual int32 addUse();
  // The new count; the last use (or one too many) leaves 0 and unloads, now or later.
  virtual int32 releaseUse();
  // The bundle's file name without its extension; empty without a path.
  virtual void getName(String& name) const;
  // True when the code is loaded, its entry said yes and the factory is there.
  virtual bool load();
  virtual void unload();
  virtual bool initFactory() { return true; }
  virtual void releaseFactory() {}

  // What a delivered "Unload" does: unloads unless the module is in use again.
  void HandleUnload();

  int32 getUseCount() const;
  bool isLoaded() const;
  uint8_t getModuleFlags() const;
  String const& getPath() const { return m_path; }
  // The loader's handle while loaded.
  void* getBundle() const;

  // On at start; the module manager turns it off while it scans.
  static void SetDeferredUnloading(bool on);
  static bool IsDeferredUnloading();
  // Not owned; null removes it.
  static void SetUnloadQueue(IModuleUnloadQueue* queue);

  static MetaClass metaClass;

protected:
  // A function of the loaded code, or null.
  void* lookUp(char const* name) const;
  void copyStateTo(FModuleBase& copy) const;

  mutable FLock m_lock{"FLock"};
  uint8_t m_moduleFlags = 0;

private:
  String m_path;
  void* m_bundle = nullptr;
  int32 m_useCount = 0;
};
} // namespace Tolvarine
