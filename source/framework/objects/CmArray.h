// The framework's arrays of Cm objects: CmArray in insertion order, CmOrderedArray sorted by Compare
// and searched by halving. Both keep their items in one slot allocation whose size is the container's
// size word; a full array grows by its growth rule (0 fixed, -1 doubling from 10, n > 0 n more slots).
#pragma once

#include "source/framework/objects/CmContainer.h"

namespace Tolvarine
{
// The slots and the operations both arrays share; not a class of its own to the registry.
class CmSlotArray : public CmContainer
{
public:
  int32 GetCount() const override { return m_count; }
  bool IsEmpty() const override { return m_count == 0; }
  bool RemoveCurrent(CmIterator* iterator) override;
  bool RemoveAt(int32 index) override;
  void RemoveAll() override;
  CmObject* At(int32 index) const override;
  bool ContainsInstance(CmObject const* object) const override;
  // Items e with e.IsEqual(key).
  uint32 CountEqual(CmObject const* key) const override;

protected:
  CmSlotArray(int32 initialSize, int32 growth);
  // The source's growth and as many slots, still empty.
  CmSlotArray(CmSlotArray const& other);
  ~CmSlotArray() override;
  CmSlotArray& operator=(CmSlotArray const&) = delete;

  // Room for one more item; false when the growth rule allows none.
  bool MakeRoom();
  int32 SlotOf(CmObject const* object) const;

  int32 m_growth;
  int32 m_count = 0;
  CmObject** m_slots = nullptr;

  friend class CmArrayIterator;
};

class CmArray : public CmSlotArray
{
public:
  CmArray() : CmSlotArray(0, 10) {}
  CmArray(int32 initialSize, int32 growth) : CmSlotArray(initialSize, growth) {}
  // An owning source gives an owning copy of clones.
  CmArray(CmArray const& other) : CmSlotArray(other) { CopyFrom(other); }

  FClassID className() const override { return "CmArray"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmArray") || (askBaseClass && CmContainer::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmArray* Clone() const override { return new CmArray(*this); }

  bool Add(CmObject* object) override;
  // By identity.
  bool Remove(CmObject* object) override;
  // The first item e with e.IsEqual(key).
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  CmIterator* NewIterator() const override;

  // The slot of the first item e with e.IsEqual(key); -1 when none.
  int32 IndexOfEqual(CmObject const* key) const;

  // Defined with the object archives: the growth before the container form.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;
};

// Items in ascending Compare order, equal ones in the order they came; the items' Compare must agree
// in both directions. Up to two items are found by IsEqual, more by Compare.
class CmOrderedArray : public CmSlotArray
{
public:
  CmOrderedArray() : CmSlotArray(0, 10) {}
  CmOrderedArray(int32 initialSize, int32 growth) : CmSlotArray(initialSize, growth) {}
  CmOrderedArray(CmOrderedArray const& other) : CmSlotArray(other) { CopyFrom(other); }

  FClassID className() const override { return "CmOrderedArray"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmOrderedArray") || (askBaseClass && CmContainer::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  CmOrderedArray* Clone() const override { return new CmOrderedArray(*this); }

  bool Add(CmObject* object) override;
  // From the first item comparing equal onward, the first e with e.IsEqual(object).
  bool Remove(CmObject* object) override;
  // The first of the items comparing equal (with up to two items: the first e.IsEqual(key)).
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  CmIterator* NewIterator() const override;

  // Where Add puts the object: behind every item comparing equal; -1 for null or a full array.
  int32 FindInsertIndex(CmObject const* object) const;
  // The index Find answers with; -1 when none.
  int32 FindIndex(CmObject const* key) const;

  static MetaClass metaClass;

private:
  // The first index of the run comparing equal to the key; -1 when none.
  int32 SearchEqual(CmObject const* key) const;
  int32 FirstEqualSlot(CmObject const* key, int32 from) const;
};

// A slot index over an array; done outside 0 to count - 1. Skips jump straight to the new index.
class CmArrayIterator : public CmIterator
{
public:
  explicit CmArrayIterator(CmSlotArray const& array) : m_array(array) {}

  bool IsDone() const override { return m_index < 0 || m_index >= m_array.m_count; }
  CmObject* Next() override;
  CmObject* Previous() override;
  CmObject* Current() const override;
  void First() override { m_index = 0; }
  void Last() override { m_index = m_array.m_count - 1; }
  CmObject* SkipForward(int32 count) override;
  CmObject* SkipBack(int32 count) override;

protected:
  CmSlotArray const& m_array;
  int32 m_index = 0;
};

// Steps one by one in its skips, as the protocol's base does.
class CmOrderedArrayIterator : public CmArrayIterator
{
public:
  explicit CmOrderedArrayIterator(CmOrderedArray const& array) : CmArrayIterator(array) {}

  CmObject* SkipForward(int32 count) override { return CmIterator::SkipForward(count); }
  CmObject* SkipBack(int32 count) override { return CmIterator::SkipBack(count); }
};
} // namespace Tolvarine
