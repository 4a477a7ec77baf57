// The framework's standard service objects, reachable through the class registry by interface ID: a
// list of interface references, the shared comparer and the shared memory allocator.
#pragma once

#include "source/framework/objects/CmObject.h"

#include "platform/tolvarine/SdkContainers.h"

namespace Tolvarine
{
// A list of counted interface references.
class IList : public FUnknown
{
public:
  virtual int32 getCount() = 0;
  // No reference added; null out of range.
  virtual FUnknown* at(int32 index) = 0;
  // Adds a reference; null is ignored.
  virtual void add(FUnknown* object) = 0;
  // The first entry with that pointer, released once.
  virtual void remove(FUnknown* object) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x91140000, 0x00000001);
};

class IComparer : public FUnknown
{
public:
  // 0 when both designate the same object, 1 otherwise.
  virtual tresult isEqual(FUnknown* first, FUnknown* second) = 0;
  // 2 without a result place or unless both are Cm objects; else the first's Compare with the second.
  virtual tresult compare(FUnknown* first, FUnknown* second, int32* result) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x91140000, 0x00000002);
};

// One heap for every caller, so a block may be freed by another module than the one that made it.
class IMemoryAllocator : public FUnknown
{
public:
  virtual void* allocate(uint32 size) = 0;
  virtual void* reallocate(void* block, uint32 size) = 0;
  virtual void free(void* block) = 0;

  static constexpr FUID iid = MakeFuid(0x54F0A001, 0x6B65790A, 0x91140000, 0x00000003);
};

class UHostList : public CmObject, public IList
{
public:
  UHostList() = default;
  UHostList(UHostList const& other);
  ~UHostList() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "UHostList"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "UHostList") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  UHostList* Clone() const override { return new UHostList(*this); }
  // Element by element; 1 against what is no host list; a longer other list compares equal.
  int32 Compare(CmObject const* other) const override;

  int32 getCount() override { return m_items.total(); }
  FUnknown* at(int32 index) override;
  void add(FUnknown* object) override;
  void remove(FUnknown* object) override;

  static MetaClass metaClass;

private:
  // The array's reader is not const; it changes nothing.
  FUnknown* itemAt(int32 index) const { return const_cast<TArray<FUnknown*>&>(m_items).at(index); }

  TArray<FUnknown*> m_items{0, 10};
};

class UComparer : public IComparer
{
public:
  tresult queryInterface(TUID const iid, void** object) override;
  // Shared and never freed.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  tresult isEqual(FUnknown* first, FUnknown* second) override;
  tresult compare(FUnknown* first, FUnknown* second, int32* result) override;

  static UComparer* shared();
};

class FMemoryAllocatorImp : public IMemoryAllocator
{
public:
  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void* allocate(uint32 size) override;
  void* reallocate(void* block, uint32 size) override;
  void free(void* block) override;

  static FMemoryAllocatorImp* shared();
};
} // namespace Tolvarine
