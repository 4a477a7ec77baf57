// The format's default meta-data as 8 render threads ask for it at once (GetDefaultMetaDataForFormat
// over its filled cache, a Wave default preset of its own) against the same 8 threads copying a
// QByteArray of the same size under a plain std::mutex. The two run in interleaved rounds
// (bench::Rounds, VARNELO_BENCH_ROUNDS); reported are the medians per call and their ratio (goal: at
// most 2) with the machine's load.
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TPseudoConfig.h"

#include "bench/support/BenchStatistics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kThreads = 8;
constexpr int kCallsPerThread = 20000;

// Nanoseconds per call of the 8 threads, started together, each running the call kCallsPerThread times.
template<typename TCall> double TimeThreads(TCall const& call)
{
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::atomic<int64_t> sink{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back(
        [&]
        {
          ready.fetch_add(1);
          while (!go.load())
            std::this_thread::yield();
          int64_t local = 0;
          for (int i = 0; i < kCallsPerThread; ++i)
            local += call().size();
          sink.fetch_add(local);
        });
  while (ready.load() < kThreads)
    std::this_thread::yield();
  QElapsedTimer timer;
  timer.start();
  go.store(true);
  for (std::thread& thread : threads)
    thread.join();
  double const elapsed = double(timer.nsecsElapsed());
  benchmark::DoNotOptimize(sink.load());
  return elapsed / double(kThreads * kCallsPerThread);
}

void BM_DefaultMetaDataFrom8ThreadsAgainstMutexCopy(benchmark::State& state)
{
  // A settings root of its own: the user's presets stay untouched.
  QTemporaryDir home(bench::Folder() + QStringLiteral("/varnelo-defaults-XXXXXX"));
  QByteArray const oldHome = qgetenv("XDG_CONFIG_HOME");
  bool const hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  ClearDefaultMetaDataCache();

  TAudioFileFormatConfig config;
  config.m_fileType = EFileTypeWave;
  QByteArray const block =
      MakeMetaDataChunk(MakeMetaDataChunk(QByteArray("Default title of the studio") + '\0', "INAM") +
                            MakeMetaDataChunk(QByteArray("Default engineer") + '\0', "IENG"),
                        "LIST", "INFO");
  {
    TPseudoConfig preset(&config, TPseudoConfig::EMetaData);
    preset.UpdatePresetLocation();
    preset.SetBlock(block);
    if (!preset.SaveExplicitDefault(nullptr))
    {
      state.SkipWithError("the default preset could not be written");
      return;
    }
  }
  if (GetDefaultMetaDataForFormat(config) != block)
  {
    state.SkipWithError("the default preset did not come back");
    return;
  }

  std::mutex mutex;
  QByteArray const shared = block;
  auto const defaults = [&config] { return GetDefaultMetaDataForFormat(config); };
  auto const plain = [&mutex, &shared]
  {
    std::lock_guard<std::mutex> const lock(mutex);
    return QByteArray(shared);
  };
  std::vector<double> cached, baseline;
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      cached.push_back(TimeThreads(defaults));
      baseline.push_back(TimeThreads(plain));
    }
  double const cachedNs = bench::Median(cached), baselineNs = bench::Median(baseline);
  state.counters["default_ns_per_call"] = cachedNs;
  state.counters["mutex_copy_ns_per_call"] = baselineNs;
  state.counters["default_spread_ns"] = bench::Spread(cached);
  state.counters["mutex_spread_ns"] = bench::Spread(baseline);
  state.counters["ratio"] = cachedNs / baselineNs;
  state.counters["load"] = bench::Load();

  ClearDefaultMetaDataCache();
  if (hadHome)
    qputenv("XDG_CONFIG_HOME", oldHome);
  else
    qunsetenv("XDG_CONFIG_HOME");
}
} // namespace

BENCHMARK(BM_DefaultMetaDataFrom8ThreadsAgainstMutexCopy)->Iterations(1)->Unit(benchmark::kMillisecond);
