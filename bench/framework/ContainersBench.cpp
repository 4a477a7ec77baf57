// The framework's containers and memory stream against the standard library doing the same work,
// run interleaved round by round; the ratio (ours / the standard's) of each round, its median and
// spread over 9 rounds are the figures, with the machine's load beside them.
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBTree.h"
#include "source/framework/objects/CmHashTable.h"

#include "bench/support/BenchStatistics.h"
#include "tests/source/framework/CountedItem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <unordered_set>
#include <vector>

namespace
{
constexpr int kRounds = 9;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

void Report(benchmark::State& state, std::vector<double> const& ours, std::vector<double> const& reference)
{
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i)
    ratios.push_back(ours[i] / reference[i]);
  state.counters["ours_ms"] = bench::Median(ours) * 1000;
  state.counters["reference_ms"] = bench::Median(reference) * 1000;
  state.counters["ratio_median"] = bench::Median(ratios);
  state.counters["ratio_spread"] = bench::Spread(ratios);
  state.counters["load"] = bench::Load();
}

// 64 MiB in writes of 4 KiB into a memory stream, against appending them to a std::vector<char>.
void MemoryStreamAgainstVectorInsert(benchmark::State& state)
{
  constexpr int64_t kTotal = 64 * 1024 * 1024;
  constexpr int64_t kWrite = 4096;
  std::vector<char> chunk(kWrite);
  for (size_t i = 0; i < chunk.size(); ++i)
    chunk[i] = char(i * 31);
  std::vector<double> ours, reference;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto const t0 = std::chrono::steady_clock::now();
      {
        auto* stream = new Tolvarine::FMemoryStream;
        for (int64_t written = 0; written < kTotal; written += kWrite)
          stream->writeRaw(chunk.data(), kWrite);
        benchmark::DoNotOptimize(stream->data());
        stream->release();
      }
      auto const t1 = std::chrono::steady_clock::now();
      {
        std::vector<char> bytes;
        for (int64_t written = 0; written < kTotal; written += kWrite)
          bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        benchmark::DoNotOptimize(bytes.data());
      }
      auto const t2 = std::chrono::steady_clock::now();
      ours.push_back(Seconds(t0, t1));
      reference.push_back(Seconds(t1, t2));
    }
  }
  Report(state, ours, reference);
}
BENCHMARK(MemoryStreamAgainstVectorInsert)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kItems = 100000;

// Counted items with values drawn once from a fixed seed (duplicates among them), and keys equal to
// them in another order for the lookups and removals.
struct TItemSet
{
  TItemSet()
  {
    std::mt19937 random(20261230u);
    std::uniform_int_distribution<Tolvarine::int32> value(0, 4 * kItems);
    for (int i = 0; i < kItems; ++i)
      items.emplace_back(new Tolvarine::TCountedItem(value(random)));
    for (int i = 0; i < kItems; ++i)
      keys.emplace_back(new Tolvarine::TCountedItem(items[size_t((i * 7919) % kItems)]->value()));
  }
  ~TItemSet()
  {
    for (auto* item : items)
      item->release();
    for (auto* key : keys)
      key->release();
  }
  std::vector<Tolvarine::TCountedItem*> items;
  std::vector<Tolvarine::TCountedItem*> keys;
};

struct TCompareOrder
{
  bool operator()(Tolvarine::CmObject const* a, Tolvarine::CmObject const* b) const
  {
    return a->Compare(b) < 0;
  }
};

// 100,000 insertions, lookups and removals in a B-tree of the given order, against a std::multiset
// ordered by the same Compare.
void BTreeAgainstMultiset(benchmark::State& state)
{
  Tolvarine::int32 const order = Tolvarine::int32(state.range(0));
  TItemSet const set;
  std::vector<double> ours, reference;
  long sink = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto const t0 = std::chrono::steady_clock::now();
      {
        Tolvarine::CmBTree tree(order);
        for (auto* item : set.items)
          tree.Add(item);
        for (auto* key : set.keys)
          sink += tree.Find(key) != nullptr;
        for (auto* key : set.keys)
          sink += tree.Remove(key);
      }
      auto const t1 = std::chrono::steady_clock::now();
      {
        std::multiset<Tolvarine::CmObject*, TCompareOrder> tree;
        for (auto* item : set.items)
          tree.insert(item);
        for (auto* key : set.keys)
          sink += tree.find(key) != tree.end();
        for (auto* key : set.keys)
        {
          auto const found = tree.find(key);
          if (found != tree.end())
          {
            tree.erase(found);
            ++sink;
          }
        }
      }
      auto const t2 = std::chrono::steady_clock::now();
      ours.push_back(Seconds(t0, t1));
      reference.push_back(Seconds(t1, t2));
    }
  }
  benchmark::DoNotOptimize(sink);
  Report(state, ours, reference);
}
BENCHMARK(BTreeAgainstMultiset)->Arg(3)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr Tolvarine::uint32 kBuckets = 1024;

struct THashOf
{
  size_t operator()(Tolvarine::CmObject const* object) const { return object->Hash(kBuckets); }
};

struct TEqualTo
{
  bool operator()(Tolvarine::CmObject const* a, Tolvarine::CmObject const* b) const { return a->IsEqual(b); }
};

// 100,000 additions and lookups in a hash table of 1024 buckets, against a std::unordered_multiset
// with the same Hash and IsEqual.
void HashTableAgainstUnorderedMultiset(benchmark::State& state)
{
  TItemSet const set;
  std::vector<double> ours, reference;
  long sink = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      auto const t0 = std::chrono::steady_clock::now();
      {
        Tolvarine::CmHashTable table{Tolvarine::int32(kBuckets)};
        for (auto* item : set.items)
          table.Add(item);
        for (auto* key : set.keys)
          sink += table.Find(key) != nullptr;
      }
      auto const t1 = std::chrono::steady_clock::now();
      {
        std::unordered_multiset<Tolvarine::CmObject*, THashOf, TEqualTo> table;
        for (auto* item : set.items)
          table.insert(item);
        for (auto* key : set.keys)
          sink += table.find(key) != table.end();
      }
      auto const t2 = std::chrono::steady_clock::now();
      ours.push_back(Seconds(t0, t1));
      reference.push_back(Seconds(t1, t2));
    }
  }
  benchmark::DoNotOptimize(sink);
  Report(state, ours, reference);
}
BENCHMARK(HashTableAgainstUnorderedMultiset)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
