// The framework's containers and memory stream against the standard library doing the same work,
// run interleaved round by round; the ratio (ours / the standard's) of each round, its median and
// spread over 9 rounds are the figures, with the machine's load beside them.
#include "source/framework/files/FMemoryStream.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
} // namespace
