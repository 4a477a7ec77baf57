// Looking up 10,000 cached files in the file-information cache against a plain QFileInfo stat loop
// over the same files (exists, regular file, size and modification time, as a browser without the
// cache would read them): what the two hash look-ups and the keys add to the stat the lookup needs
// anyway. The files lie in one temporary folder, the cache file in a temporary settings root.
#include "source/documents/FileInfoCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr int kFiles = 10000;

struct TFolder
{
  TFolder()
  {
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    TFileInfoRecord record;
    record.Edit().sampleRate = 44100;
    record.Edit().channels = 2;
    for (int i = 0; i < kFiles; ++i)
    {
      QString const path = audio.filePath(QStringLiteral("take%1.wav").arg(i, 5, 10, QLatin1Char('0')));
      QFile file(path);
      if (file.open(QIODevice::WriteOnly))
        file.write("RIFF....WAVE");
      file.close();
      paths << path;
      StoreFileInfo(QFileInfo(path), record);
    }
  }
  QTemporaryDir settings;
  QTemporaryDir audio;
  QStringList paths;
};

TFolder& Folder()
{
  static TFolder folder;
  return folder;
}

int64_t StatAll(QStringList const& paths)
{
  int64_t sum = 0;
  for (QString const& path : paths)
  {
    QFileInfo const file(path);
    if (file.exists() && file.isFile() && file.size() > 0)
      sum += file.lastModified().toMSecsSinceEpoch() & 1;
  }
  return sum;
}

int64_t LookUpAll(QStringList const& paths)
{
  int64_t sum = 0;
  for (QString const& path : paths)
    sum += LookUpFileInfo(QFileInfo(path))->sampleRate;
  return sum;
}

void BM_QFileInfoStat(benchmark::State& state)
{
  QStringList const& paths = Folder().paths;
  for (auto _ : state)
    benchmark::DoNotOptimize(StatAll(paths));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_QFileInfoStat)->Unit(benchmark::kMillisecond);

void BM_LookUpFileInfo(benchmark::State& state)
{
  QStringList const& paths = Folder().paths;
  if (LookUpAll(paths) != int64_t(kFiles) * 44100)
    state.SkipWithError("the files are not all cached");
  for (auto _ : state)
    benchmark::DoNotOptimize(LookUpAll(paths));
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_LookUpFileInfo)->Unit(benchmark::kMillisecond);

// Both loops in turn in every iteration: the ratio of their times (goal: at most 1.5).
void BM_LookUpAgainstStat(benchmark::State& state)
{
  QStringList const& paths = Folder().paths;
  double lookUp = 0;
  double stat = 0;
  for (auto _ : state)
  {
    auto const t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(StatAll(paths));
    auto const t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(LookUpAll(paths));
    auto const t2 = std::chrono::steady_clock::now();
    stat += std::chrono::duration<double>(t1 - t0).count();
    lookUp += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = stat > 0 ? lookUp / stat : 0;
  state.counters["lookup_ns_per_file"] = lookUp * 1e9 / (double(state.iterations()) * kFiles);
  state.counters["stat_ns_per_file"] = stat * 1e9 / (double(state.iterations()) * kFiles);
}
BENCHMARK(BM_LookUpAgainstStat)->Unit(benchmark::kMillisecond);
} // namespace
