// The SDK base's object model: FObject (counted, class names, interface queries), the dependents an
// object tells about its changes through the process-wide UpdateHandler, the registry of single
// instances released at exit, and the counted string object.
#pragma once

#include "platform/tolvarine/IHostServices.h"
#include "platform/tolvarine/SdkContainers.h"
#include "platform/tolvarine/SdkString.h"
#include "platform/tolvarine/SdkThreads.h"

namespace Tolvarine
{
class IDependent : public FUnknown
{
public:
  enum ChangeMessage : int32
  {
    kWillChange = 0,
    kChanged = 1,
    kDestroyed = 2,
    kWillDestroy = 3
  };
  virtual void update(FUnknown* changedUnknown, int32 message) = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kIDependent);
};

class IUpdateHandler : public FUnknown
{
public:
  virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
  virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
  virtual tresult triggerUpdates(FUnknown* object, int32 message) = 0;
  virtual tresult deferUpdates(FUnknown* object, int32 message) = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kIUpdateHandler);
};

class IUpdateManager : public FUnknown
{
public:
  virtual tresult cancelUpdates(FUnknown* object) = 0;
  virtual tresult triggerDeferedUpdates(FUnknown* object = nullptr) = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kIUpdateManager);
};

// A class identifier: the class's name; two are equal when their texts are, a null one equals nothing.
using FClassID = char const*;
inline bool ClassIdsEqual(FClassID a, FClassID b)
{
  return a && b && std::strcmp(a, b) == 0;
}

class FObject : public IDependent
{
public:
  FObject() = default;
  FObject(FObject const&) : IDependent() {}
  FObject& operator=(FObject const&) { return *this; }
  virtual ~FObject() {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override;
  // At 0 the count becomes -1000 while the object is deleted, so a pair of addRef and release made
  // during destruction cannot delete it again.
  uint32 release() override;
  void update(FUnknown*, int32) override {}

  virtual FClassID className() const { return "FObject"; }
  virtual bool isA(FClassID s) const { return isTypeOf(s, false); }
  virtual bool isTypeOf(FClassID s, bool /*askBaseClass*/ = true) const
  {
    return ClassIdsEqual(s, "FObject");
  }
  virtual void addDependent(IDependent* dependent);
  virtual void removeDependent(IDependent* dependent);
  virtual void changed(int32 message = kChanged);
  virtual void deferUpdate(int32 message = kChanged);
  virtual void updateDone(int32 /*message*/) {}
  virtual bool isEqualInstance(FUnknown* other) { return other == static_cast<FUnknown*>(this); }

  int32 getRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

  // Made from a system UUID at load: it matches only objects of this process.
  static FUID const iid;

  static IUpdateHandler* getUpdateHandler();
  static void setUpdateHandler(IUpdateHandler* handler);

private:
  int32 m_refCount = 1;
};

// The FObject behind an interface pointer of this process, or null (no reference kept).
FObject* AsFObject(FUnknown* unknown);

namespace Update
{
struct Dependency
{
  FUnknown* obj = nullptr;
  IDependent* dep = nullptr;
  bool operator==(Dependency const& other) const { return obj == other.obj; }
  bool operator<(Dependency const& other) const { return std::less<FUnknown*>()(obj, other.obj); }
};

struct DeferedChange
{
  FUnknown* obj = nullptr;
  int32 msg = 0;
  bool operator==(DeferedChange const& other) const { return obj == other.obj; }
};

struct UpdateData
{
  FUnknown* obj = nullptr;
  IDependent** dependents = nullptr;
  uint32 count = 0;
  bool operator==(UpdateData const& other) const
  {
    return obj == other.obj && dependents == other.dependents;
  }
};

constexpr int32 kHashSize = 256;
constexpr uint32 kStackDependents = 1024;
constexpr uint32 kMaxDependents = 10240;
} // namespace Update

class UpdateHandler : public FObject, public IUpdateHandler, public IUpdateManager
{
public:
  UpdateHandler();
  ~UpdateHandler() override;
  UpdateHandler(UpdateHandler const&) = delete;
  UpdateHandler& operator=(UpdateHandler const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "UpdateHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "UpdateHandler") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  tresult addDependent(FUnknown* object, IDependent* dependent) override;
  tresult removeDependent(FUnknown* object, IDependent* dependent) override;
  tresult triggerUpdates(FUnknown* object, int32 message) override;
  tresult deferUpdates(FUnknown* object, int32 message) override;
  tresult cancelUpdates(FUnknown* object) override;
  tresult triggerDeferedUpdates(FUnknown* object = nullptr) override;

  // The single handler, made on first use; null after the single instances were released at exit.
  static UpdateHandler* instance(bool create = true);

  // Queued deferred changes (for the owner that delivers them, and for tests).
  int32 countDeferedChanges();

  using FObject::addDependent;
  using FObject::removeDependent;

private:
  void cancelLocked(FUnknown* identity);
  bool inFlightLocked(FUnknown* identity);

  FLock m_lock;
  TOrderedArray<Update::Dependency>* m_table;
  TLinkedList<Update::DeferedChange> m_defered;
  // Room for nested deliveries made up front, so a delivery allocates nothing.
  TArray<Update::UpdateData> m_inFlight{16, 10};
};

// The variables holding single instances; each is released once at process exit.
class SingleInstanceRegistry
{
public:
  static bool isTerminated();
  static void lock();
  static void unlock();
  static void registerInstance(FObject** address);
  static void releaseAll();
};

class StringObject : public FObject, public String, public IStringResult, public IString
{
public:
  StringObject() = default;
  StringObject(ConstString const& text) : String(text) {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FClassID className() const override { return "StringObject"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "StringObject") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  void setText(char8 const* text) override;
  void setText8(char8 const* text) override;
  void setText16(char16 const* text) override;
  char8 const* getText8() override { return text8(); }
  char16 const* getText16() override { return text16(); }
  void take(void* s, bool isWide) override { String::take(s, isWide); }
  bool isWideString() const override { return isWide(); }
  using String::take;
};
} // namespace Tolvarine
