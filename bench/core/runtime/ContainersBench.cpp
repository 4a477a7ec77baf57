// The hash map and the list sort against their std counterparts, on one million members.
// Both sides allocate one node per member; the sorts compare through the same virtual Compare.
// The map is measured against a plain std map of integer keys and against a std set of the same
// objects hashed and compared through their virtual operations.
#include "core/runtime/TDoubleList.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Each benchmark takes its values from the one key vector that Keys() builds on first use, ahead
// of the timed loop, so the contenders handle the same keys in the same order. TBenchItem supplies
// the hash, equality and ordering that the containers call. Insert benchmarks fill a fresh
// container per iteration and empty it with the clock paused, lookup benchmarks fill one container
// and probe it repeatedly, and sort benchmarks restore the unsorted order before each round.
constexpr int kMembers = 1000000;

class TBenchItem : public THashableElement
{
public:
  explicit TBenchItem(uint32_t k = 0) : key(k) {}
  int Compare(TObject const& other, long) const override
  {
    // The cast is unchecked, so other must be a TBenchItem; the containers here hold nothing else.
    uint32_t const k = static_cast<TBenchItem const&>(other).key;
    // Two comparisons avoid a subtraction: 3000000000 and 0 differ by more than an int can hold,
    // so the difference cast to int would come out negative.
    return key < k ? -1 : (key > k ? 1 : 0);
  }
  bool IsEqual(TObject const& other, long) const override
  {
    return key == static_cast<TBenchItem const&>(other).key;
  }
  // Items that are equal under IsEqual hash alike, as a hash container requires.
  uint32_t GetHashedValue() const override { return key; }

  // The lookup benchmarks rewrite this on a probe item. Changing it on a stored member would leave
  // that member filed under its old hash.
  uint32_t key;
};

std::vector<uint32_t> const& Keys()
{
  static std::vector<uint32_t> const keys = []
  {
    std::mt19937 random(12345);
    std::vector<uint32_t> k(kMembers);
    for (uint32_t& v : k)
      v = static_cast<uint32_t>(random());
    // std::unique removes adjacent duplicates only, hence the sort. The result may hold slightly
    // fewer than kMembers keys, so throughput counts keys.size(). The shuffle then breaks up the
    // ascending order.
    std::sort(k.begin(), k.end());
    k.erase(std::unique(k.begin(), k.end()), k.end());
    std::shuffle(k.begin(), k.end(), random);
    return k;
  }();
  return keys;
}

void BM_FlexHashMapInsert(benchmark::State& state)
{
  auto const& keys = Keys();
  for (auto _ : state)
  {
    TFlexHashMap<TBenchItem> map(0, EAutoDeleteItems);
    for (uint32_t k : keys)
      map.Add(new TBenchItem(k));
    benchmark::DoNotOptimize(map.GetHead());
    // The map is destroyed after the clock restarts, so emptying it here keeps the freeing of the
    // members out of the insert time.
    state.PauseTiming();
    map.DeleteAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void BM_StdUnorderedMapInsert(benchmark::State& state)
{
  auto const& keys = Keys();
  for (auto _ : state)
  {
    // The item lives by value in the map's node beside a copy of its key, and hashing and
    // comparing use the plain integer, with no virtual call.
    std::unordered_map<uint32_t, TBenchItem> map;
    for (uint32_t k : keys)
      map.emplace(k, TBenchItem(k));
    benchmark::DoNotOptimize(map.begin());
    state.PauseTiming();
    map.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void BM_FlexHashMapLookup(benchmark::State& state)
{
  auto const& keys = Keys();
  TFlexHashMap<TBenchItem> map(0, EAutoDeleteItems);
  for (uint32_t k : keys)
    map.Add(new TBenchItem(k));
  // A second shuffle with a fixed seed probes in another order than that of insertion, so lookups
  // don't simply follow allocation order. Each probe is a member; misses aren't measured.
  std::vector<uint32_t> probes(keys);
  std::shuffle(probes.begin(), probes.end(), std::mt19937(99));
  for (auto _ : state)
  {
    // One stack item serves for all probes, so the loop creates no item per lookup.
    TBenchItem key;
    int64_t found = 0;
    for (uint32_t k : probes)
    {
      key.key = k;
      found += map.FindEqual(key) != nullptr;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void BM_StdUnorderedMapLookup(benchmark::State& state)
{
  auto const& keys = Keys();
  std::unordered_map<uint32_t, TBenchItem> map;
  for (uint32_t k : keys)
    map.emplace(k, TBenchItem(k));
  std::vector<uint32_t> probes(keys);
  std::shuffle(probes.begin(), probes.end(), std::mt19937(99));
  for (auto _ : state)
  {
    int64_t found = 0;
    for (uint32_t k : probes)
      found += map.find(k) != map.end();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

// The std map of the same objects: hashed and compared through the same virtual operations,
// with the member's own IsEqual deciding, as in the map.
struct TVirtualHash
{
  // Hashes the object, not the pointer: the default would hash addresses, and a probe on the stack
  // would not find its equal.
  size_t operator()(TBenchItem const* e) const { return e->GetHashedValue(); }
};
struct TVirtualEqual
{
  bool operator()(TBenchItem const* key, TBenchItem const* member) const { return member->IsEqual(*key, 0); }
};
using TStdObjectSet = std::unordered_set<TBenchItem*, TVirtualHash, TVirtualEqual>;

void BM_StdUnorderedSetOfObjectsInsert(benchmark::State& state)
{
  auto const& keys = Keys();
  for (auto _ : state)
  {
    TStdObjectSet set;
    // Each member costs two allocations, the item and the set's node. This relies on distinct
    // keys: insert would refuse an equal item, leaving it without an owner.
    for (uint32_t k : keys)
      set.insert(new TBenchItem(k));
    benchmark::DoNotOptimize(set.begin());
    state.PauseTiming();
    // clear() frees the nodes but not what the stored pointers refer to, so the items are deleted
    // while the set still lists them.
    for (TBenchItem* e : set)
      delete e;
    set.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

void BM_StdUnorderedSetOfObjectsLookup(benchmark::State& state)
{
  auto const& keys = Keys();
  TStdObjectSet set;
  for (uint32_t k : keys)
    set.insert(new TBenchItem(k));
  std::vector<uint32_t> probes(keys);
  std::shuffle(probes.begin(), probes.end(), std::mt19937(99));
  for (auto _ : state)
  {
    TBenchItem key;
    int64_t found = 0;
    for (uint32_t k : probes)
    {
      key.key = k;
      found += set.find(&key) != set.end();
    }
    benchmark::DoNotOptimize(found);
  }
  for (TBenchItem* e : set)
    delete e;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}

// Members allocated in key order as an application would, then linked in a random order.
std::vector<TBenchItem*> MakeItems()
{
  auto const& keys = Keys();
  // The caller owns the items; both sort benchmarks delete them at their end.
  std::vector<TBenchItem*> items;
  items.reserve(keys.size());
  // Keys 7 and 50007 both become 7; a million keys give about 20 items per value.
  for (uint32_t k : keys)
    items.push_back(new TBenchItem(k % 50000)); // many equal keys: stability matters
  return items;
}

void BM_DoubleListSort(benchmark::State& state)
{
  std::vector<TBenchItem*> const items = MakeItems();
  TFlexList<TBenchItem> list(ENoAutoDelete);
  for (auto _ : state)
  {
    state.PauseTiming();
    // Relinking in the order of items gives each round the same unsorted input; otherwise later
    // rounds would sort a sorted list.
    list.DetachAll();
    for (TBenchItem* e : items)
      list.Append(e);
    state.ResumeTiming();
    list.Sort();
    benchmark::DoNotOptimize(list.GetHead());
  }
  // The list outlives the items, so it must let go of them before they are deleted.
  list.DetachAll();
  for (TBenchItem* e : items)
    delete e;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}

void BM_StdStableSortOfPointers(benchmark::State& state)
{
  std::vector<TBenchItem*> const items = MakeItems();
  std::vector<TBenchItem*> work;
  for (auto _ : state)
  {
    state.PauseTiming();
    // Sorting moves only pointers in work, so items keeps the starting order for the next round.
    work = items;
    state.ResumeTiming();
    // The test must be strictly below 0: with <= 0, equal items would each precede the other,
    // which is no valid ordering.
    std::stable_sort(work.begin(), work.end(),
                     [](TBenchItem const* a, TBenchItem const* b) { return a->Compare(*b, 0) < 0; });
    benchmark::DoNotOptimize(work.data());
  }
  for (TBenchItem* e : items)
    delete e;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}
} // namespace

BENCHMARK(BM_FlexHashMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedSetOfObjectsInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlexHashMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdUnorderedSetOfObjectsLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleListSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortOfPointers)->Unit(benchmark::kMillisecond);
