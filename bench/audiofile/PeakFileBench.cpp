// The peak file of one hour of 48 kHz 24-bit stereo (about 1 GB) against one sequential read of the
// same file in the same process (goal: at most 1.3 times the read), and the reopening of the file
// with its valid peak file until the waveform data is ready (goal: under 50 ms). The file is made
// once (VARNELO_BENCH_DIR, default /tmp) and is read from the page cache by both sides after the
// first pass, so the figures compare the work, not the disk. BM_BuildPeakFileAgainstRead runs both in
// interleaved rounds and prints the ratio.
#include "BenchWaveFile.h"
#include "core/files/TFile.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
QString const& BenchFile()
{
  static QString const path =
      BenchWave::NoiseFile(QStringLiteral("varnelo-peak-bench-1h.wav"), int64_t(3600) * 48000);
  return path;
}

// The reference: every byte of the file once, in 1 MiB reads.
void BM_SequentialRead(benchmark::State& state)
{
  std::vector<char> block(1 << 20);
  uint64_t sum = 0;
  for (auto _ : state)
  {
    QFile file(BenchFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    {
      state.SkipWithError("cannot open the file");
      return;
    }
    while (qint64 got = file.read(block.data(), qint64(block.size())))
    {
      if (got < 0)
        break;
      sum += uint8_t(block[0]);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(BenchFile()).size());
}

void BM_BuildPeakFile(benchmark::State& state)
{
  TFileName const name(BenchFile());
  for (auto _ : state)
  {
    QFile::remove(GetPeakFileName(-1, name).qString());
    TAudioFile file(name, true);
    file.OpenDiskFile(name, TFile::kReadOnly);
    file.AddUse();
    if (file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr) != 1)
      state.SkipWithError("no peak data");
    file.ReleaseUse(false);
    file.Close();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(BenchFile()).size());
}

// Opening the audio file and getting its waveform data ready from the valid peak file.
void BM_ReopenWithPeakFile(benchmark::State& state)
{
  TFileName const name(BenchFile());
  {
    TAudioFile file(name, true);
    file.OpenDiskFile(name, TFile::kReadOnly);
    file.AddUse();
    file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr);
    file.ReleaseUse(false);
  }
  int64_t entries = 0;
  for (auto _ : state)
  {
    TAudioFile file(name, true);
    file.OpenDiskFile(name, TFile::kReadOnly);
    file.AddUse();
    if (file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr) != 1 ||
        !file.GetPeakData(-1).mapping)
      state.SkipWithError("the peak file was not reused");
    entries += file.GetPeakData(-1).levels.value(0).count;
    file.ReleaseUse(false);
  }
  benchmark::DoNotOptimize(entries);
}

// The two side by side in interleaved rounds (VARNELO_BENCH_ROUNDS, default 5), the medians and their
// ratio: the machine is shared, so a figure of one side alone says little.
void BM_BuildPeakFileAgainstRead(benchmark::State& state)
{
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  int const rounds = value && std::atoi(value) > 0 ? std::atoi(value) : 5;
  TFileName const name(BenchFile());
  std::vector<char> block(1 << 20);
  std::vector<double> reads, builds;
  uint64_t sum = 0;
  for (auto _ : state)
    for (int round = 0; round < rounds; ++round)
    {
      QElapsedTimer timer;
      timer.start();
      QFile input(BenchFile());
      if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
      {
        state.SkipWithError("cannot open the file");
        return;
      }
      while (qint64 got = input.read(block.data(), qint64(block.size())))
      {
        if (got < 0)
          break;
        sum += uint8_t(block[0]);
      }
      input.close();
      reads.push_back(double(timer.nsecsElapsed()) / 1e6);
      QFile::remove(GetPeakFileName(-1, name).qString());
      timer.restart();
      TAudioFile file(name, true);
      file.OpenDiskFile(name, TFile::kReadOnly);
      file.AddUse();
      if (file.LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr) != 1)
        state.SkipWithError("no peak data");
      file.ReleaseUse(false);
      file.Close();
      builds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  benchmark::DoNotOptimize(sum);
  std::sort(reads.begin(), reads.end());
  std::sort(builds.begin(), builds.end());
  double const read = reads.empty() ? 0 : reads[reads.size() / 2];
  double const build = builds.empty() ? 0 : builds[builds.size() / 2];
  state.counters["read_ms"] = read;
  state.counters["build_ms"] = build;
  state.counters["ratio"] = read > 0 ? build / read : 0;
}

BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BuildPeakFileAgainstRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BuildPeakFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReopenWithPeakFile)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
