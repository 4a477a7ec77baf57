// The counted test item of the container tests: a Cm object with an integer value that compares,
// tests equal and hashes by that value, and a count of the live instances, so a test sees both the
// reference rules (getRefCount) and what was destroyed.
#pragma once

#include "source/framework/objects/CmContainer.h"

#include <memory>
#include <vector>

namespace Tolvarine
{
class TCountedItem : public CmObject
{
public:
  explicit TCountedItem(int32 value = 0) : m_value(value) { ++s_live; }
  TCountedItem(TCountedItem const& other) : CmObject(other), m_value(other.m_value) { ++s_live; }
  ~TCountedItem() override { --s_live; }

  FClassID className() const override { return "TCountedItem"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "TCountedItem") || (askBaseClass && CmObject::isTypeOf(s, true));
  }

  int32 value() const { return m_value; }
  void setValue(int32 value) { m_value = value; }

  bool IsEqual(CmObject const* other) const override
  {
    auto const* item = AsItem(other);
    return item && item->m_value == m_value;
  }
  int32 Compare(CmObject const* other) const override
  {
    auto const* item = AsItem(other);
    if (!item)
      return CmObject::Compare(other);
    ++s_compares;
    return m_value < item->m_value ? -1 : m_value > item->m_value ? 1 : 0;
  }
  uint32 Hash(uint32 tableSize) const override { return tableSize ? uint32(m_value) % tableSize : 0; }
  CmObject* Clone() const override { return new TCountedItem(*this); }

  static TCountedItem const* AsItem(CmObject const* object)
  {
    return object && object->isTypeOf("TCountedItem", false) ? static_cast<TCountedItem const*>(object)
                                                             : nullptr;
  }

  // Instances alive now.
  static int32 Live() { return s_live; }
  // Compare calls between two items, for the benchmarks and the search tests.
  static long Compares() { return s_compares; }
  static void ResetCompares() { s_compares = 0; }

private:
  int32 m_value;
  inline static int32 s_live = 0;
  inline static long s_compares = 0;
};

// The values of a container's items in iteration order (-1 for an item that is no counted item).
inline std::vector<int32> ItemValues(CmContainer const& container)
{
  std::vector<int32> values;
  std::unique_ptr<CmIterator> it(container.NewIterator());
  while (!it->IsDone())
  {
    auto const* item = TCountedItem::AsItem(it->Next());
    values.push_back(item ? item->value() : -1);
  }
  return values;
}
} // namespace Tolvarine
