// Element types for the container tests: they count their deletions (through DeleteSelf and
// through the destructor) and record every comparison context they are handed.
#pragma once

#include "core/runtime/TObject.h"

#include <cstring>
#include <vector>

struct TItemCounters
{
  int selfDeletions = 0;
  int destructions = 0;
  std::vector<long> contexts;
  std::vector<void*> cloneContexts;

  static TItemCounters& Get()
  {
    static TItemCounters counters;
    return counters;
  }
  static void Reset() { Get() = TItemCounters(); }
};

// Orders by key; `order` tells equal keys apart (it takes no part in comparing).
class TCountedItem : public THashableElement
{
public:
  explicit TCountedItem(int key_ = 0, int order_ = 0)
      : key(key_), order(order_), hash(static_cast<uint32_t>(key_))
  {
  }
  TCountedItem(TCountedItem const& other) = default;
  ~TCountedItem() override { ++TItemCounters::Get().destructions; }

  int Compare(TObject const& other, long context) const override
  {
    TItemCounters::Get().contexts.push_back(context);
    int const k = static_cast<TCountedItem const&>(other).key;
    return key < k ? -1 : (key > k ? 1 : 0);
  }
  TObject* CreateClone(void* context) const override
  {
    TItemCounters::Get().cloneContexts.push_back(context);
    return new TCountedItem(*this);
  }
  uint32_t GetHashedValue() const override { return hash; }
  void DeleteSelf() override
  {
    ++TItemCounters::Get().selfDeletions;
    delete this;
  }

  int key;
  int order;
  uint32_t hash;
};
