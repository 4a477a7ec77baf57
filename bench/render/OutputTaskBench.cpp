// Writing one hour of 48 kHz 24-bit stereo through the output task: a Wave file, which gets its peak
// file from the samples as they are stored, against a headerless file of the same samples, which gets
// none. Both convert the same float blocks and end with the file synced to disk, so the difference is
// what the peak file costs. The same hour of Wave written over an existing file of that hour against
// the same hour to a new name, interleaved over 9 rounds: the ratio of the medians is what keeping
// the old file's owner, group, mode and link costs (a stat, a chown and a chmod, never a copy), and
// the freeing of the replaced hour, which the rename does inside the timed part. The files go to
// VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "core/files/TFile.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/render/TFileOutputTask.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int64_t kFrames = int64_t(3600) * 48000;
constexpr int kBlock = 2048;

TFileName BenchName(char const* file)
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  QString const folder = dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
  return TFileName(folder + QLatin1Char('/') + QLatin1String(file));
}

// A few distinct blocks of noise, so that neither the conversion nor the peaks see a constant.
std::vector<std::vector<float>> NoiseRows()
{
  std::vector<std::vector<float>> rows(2, std::vector<float>(size_t(kBlock) * 8));
  uint32_t seed = 12345;
  for (auto& row : rows)
    for (float& v : row)
    {
      seed = seed * 1664525u + 1013904223u;
      v = float(int32_t(seed)) / 2147483648.0f * 0.9f;
    }
  return rows;
}

// One hour written to name through the output task; false when the task failed.
bool WriteOneHour(TFileName const& name, int32_t fileType, std::vector<std::vector<float>> const& rows)
{
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = fileType;
  config.m_resolution = 24;
  config.m_metaDataMode = 0;
  TSamplePattern const input(EFormatFloat32, 2, false, 48000);
  TFileOutputTask task(config, nullptr, nullptr, input, kFrames, &name, nullptr, nullptr, {});
  for (int64_t done = 0, round = 0; done < kFrames; done += kBlock, ++round)
  {
    size_t const at = size_t(round % 8) * kBlock;
    float const* pointers[2] = {rows[0].data() + at, rows[1].data() + at};
    task.WriteSamples(pointers, int(std::min<int64_t>(kBlock, kFrames - done)));
  }
  return task.Close(true);
}

void WriteHour(benchmark::State& state, int32_t fileType, char const* file)
{
  std::vector<std::vector<float>> const rows = NoiseRows();
  TFileName const name = BenchName(file);
  for (auto _ : state)
    if (!WriteOneHour(name, fileType, rows))
      state.SkipWithError("the task failed");
  TFile::Delete(name, ENoException, TFile::EDeleteReadOnlyToo);
  TFile::Delete(GetPeakFileName(-1, name), ENoException, TFile::EDeleteReadOnlyToo);
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// 9 rounds, each an hour to a new name and an hour over the file the round before left, in turn.
void BM_WaveOverAnExistingFileAgainstANewName(benchmark::State& state)
{
  std::vector<std::vector<float>> const rows = NoiseRows();
  TFileName const name = BenchName("varnelo-output-bench-over.wav");
  auto drop = [&name]
  {
    TFile::Delete(name, ENoException, TFile::EDeleteReadOnlyToo);
    TFile::Delete(GetPeakFileName(-1, name), ENoException, TFile::EDeleteReadOnlyToo);
  };
  std::vector<double> fresh, over;
  for (auto _ : state)
  {
    for (int round = 0; round < 9; ++round)
    {
      drop();
      auto const start = std::chrono::steady_clock::now();
      bool ok = WriteOneHour(name, EFileTypeWave, rows);
      auto const middle = std::chrono::steady_clock::now();
      ok = ok && WriteOneHour(name, EFileTypeWave, rows);
      auto const end = std::chrono::steady_clock::now();
      if (!ok)
      {
        state.SkipWithError("the task failed");
        break;
      }
      fresh.push_back(std::chrono::duration<double>(middle - start).count());
      over.push_back(std::chrono::duration<double>(end - middle).count());
    }
  }
  drop();
  if (!fresh.empty())
  {
    state.counters["new_s"] = Median(fresh);
    state.counters["over_s"] = Median(over);
    state.counters["ratio"] = Median(over) / Median(fresh);
  }
}

void BM_WaveWithPeakFile(benchmark::State& state)
{
  WriteHour(state, EFileTypeWave, "varnelo-output-bench.wav");
}

void BM_HeaderlessWithoutPeakFile(benchmark::State& state)
{
  WriteHour(state, EFileTypeRawLittle, "varnelo-output-bench.pcm");
}
} // namespace

BENCHMARK(BM_HeaderlessWithoutPeakFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WaveWithPeakFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WaveOverAnExistingFileAgainstANewName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
