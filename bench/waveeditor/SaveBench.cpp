// Saving a whole hour against sox, on one hour of 48 kHz stereo 24-bit noise (about 1 GB, made once in
// VARNELO_BENCH_DIR, default /tmp): Save As 16-bit against "sox -D in -b 16 out" (goal: at most 1.0x),
// Save As 24-bit against "sox in out" (at most 1.0x) and cp (at most 2x; also cp with an fsync of the
// copy, as our save makes its file durable before it takes its name; with the rounds' spread), and a
// -6 dB gain over the whole file, saved, against "sox in out gain -6" (at most 1.0x). The machine is
// shared, so each benchmark runs ours and the references in interleaved rounds (VARNELO_BENCH_ROUNDS,
// default 5), each round in a rotated order, and reports the medians, their ratios and the growth of
// the resident set's high-water mark during our save (VmHWM, reset before each save). The whole-file
// edits (gain, normalize, reverse, resample to 44.1 kHz) report the process's VmHWM after each edit
// against the goal of 200 MB, with the growth during the edit.
#include "../audiofile/BenchWaveFile.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/Resample.h"
#include "source/waveeditor/SampleOperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
QString const& SourceFile()
{
  static int argc = 1;
  static char name[] = "waveeditor_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
  static QString const path =
      BenchWave::NoiseFile(QStringLiteral("varnelo-peak-bench-1h.wav"), int64_t(3600) * 48000);
  return path;
}

QString OutputName(char const* what)
{
  return SourceFile() + QStringLiteral(".") + QString::fromLatin1(what) + QStringLiteral(".wav");
}

void RemoveOutput(QString const& path)
{
  QFile::remove(path);
  QFile::remove(path + QStringLiteral(".gpk"));
}

// A value of /proc/self/status in KiB ("VmHWM", "VmRSS").
int64_t StatusKiB(char const* key)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t const n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
      return std::atoll(line.c_str() + n + 1);
  return -1;
}

// Resets the high-water mark to the current resident set.
void ResetHighWaterMark()
{
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w"))
  {
    std::fputs("5", f);
    std::fclose(f);
  }
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double TimedMs(std::function<void()> const& run)
{
  QElapsedTimer timer;
  timer.start();
  run();
  return double(timer.nsecsElapsed()) / 1e6;
}

int Rounds()
{
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  return value && std::atoi(value) > 0 ? std::atoi(value) : 5;
}

std::unique_ptr<TWave> OpenSource()
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(SourceFile()), &isNew, false, true);
  return file ? std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()) : nullptr;
}

// Save As (a new name the document then carries) in a Wave file of the resolution, optionally after a
// gain over the whole document; the time of the gain and the save.
bool OurSave(int resolution, double gainDb, QString const& out, double& ms, double& gainMs,
             int64_t& growthKiB)
{
  std::unique_ptr<TWave> document = OpenSource();
  if (!document)
    return false;
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = resolution;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 0;
  format.m_matchResolution = format.m_matchSampleRate = format.m_matchChannels = false;
  TFileName target(out);
  TSaveMode mode(2);
  bool saved = false;
  ResetHighWaterMark();
  int64_t const before = StatusKiB("VmRSS");
  ms = TimedMs(
      [&]
      {
        bool gained = true;
        gainMs = TimedMs(
            [&]
            {
              gained = gainDb == 0 || ChangeGain(*document, nullptr, document->GetChannelMask(), 0,
                                                 document->GetLength() - 1, 0, float(DbToGain(gainDb)));
            });
        saved = gained && document->SaveToFile(nullptr, &format, target, mode, QString());
      });
  growthKiB = StatusKiB("VmHWM") - before;
  document.reset();
  DeleteCondemnedAudioFiles();
  return saved;
}

double ToolMs(QString const& tool, QStringList const& arguments)
{
  return TimedMs([&] { QProcess::execute(tool, arguments); });
}

// One benchmark: ours and the references in interleaved rounds. Each round starts one run later in
// the order, so no side always follows another's gigabyte of fresh page cache.
void RunRounds(benchmark::State& state, int resolution, double gainDb, QStringList const& soxArguments,
               bool withCp)
{
  QString const ours = OutputName("ours");
  QString const sox = OutputName("sox");
  QString const cp = OutputName("cp");
  std::vector<double> ourTimes, gainTimes, soxTimes, cpTimes, syncedTimes;
  int64_t growth = 0;
  bool failed = false;
  std::vector<std::function<void()>> runs;
  runs.push_back(
      [&]
      {
        double ms = 0, gainMs = 0;
        int64_t grown = 0;
        RemoveOutput(ours);
        failed = failed || !OurSave(resolution, gainDb, ours, ms, gainMs, grown);
        ourTimes.push_back(ms);
        gainTimes.push_back(gainMs);
        growth = std::max(growth, grown);
        RemoveOutput(ours);
      });
  runs.push_back(
      [&]
      {
        RemoveOutput(sox);
        QStringList arguments = soxArguments;
        arguments.replaceInStrings(QStringLiteral("IN"), SourceFile());
        arguments.replaceInStrings(QStringLiteral("OUT"), sox);
        soxTimes.push_back(ToolMs(QStringLiteral("sox"), arguments));
        RemoveOutput(sox);
      });
  if (withCp)
  {
    runs.push_back(
        [&]
        {
          RemoveOutput(cp);
          cpTimes.push_back(ToolMs(QStringLiteral("cp"), {SourceFile(), cp}));
          RemoveOutput(cp);
        });
    // Our save makes the file durable before it takes its name: cp followed by an fsync of the copy.
    runs.push_back(
        [&]
        {
          RemoveOutput(cp);
          syncedTimes.push_back(
              ToolMs(QStringLiteral("sh"), {"-c", "cp \"$0\" \"$1\" && sync \"$1\"", SourceFile(), cp}));
          RemoveOutput(cp);
        });
  }
  for (auto _ : state)
    for (int round = 0; round < Rounds() && !failed; ++round)
      for (size_t i = 0; i < runs.size(); ++i)
        runs[(size_t(round) + i) % runs.size()]();
  if (failed)
  {
    state.SkipWithError("the save failed");
    return;
  }
  double const our = Median(ourTimes);
  double const ref = Median(soxTimes);
  state.counters["ours_ms"] = our;
  state.counters["sox_ms"] = ref;
  state.counters["ratio_sox"] = ref > 0 ? our / ref : 0;
  if (withCp)
  {
    double const copy = Median(cpTimes);
    state.counters["cp_ms"] = copy;
    state.counters["ratio_cp"] = copy > 0 ? our / copy : 0;
    double const synced = Median(syncedTimes);
    state.counters["cp_sync_ms"] = synced;
    state.counters["ratio_cp_sync"] = synced > 0 ? our / synced : 0;
    // The spread of the rounds: on a shared machine cp against itself swings by more than our ratio.
    state.counters["cp_min_ms"] = *std::min_element(cpTimes.begin(), cpTimes.end());
    state.counters["cp_max_ms"] = *std::max_element(cpTimes.begin(), cpTimes.end());
    state.counters["ours_min_ms"] = *std::min_element(ourTimes.begin(), ourTimes.end());
    state.counters["ours_max_ms"] = *std::max_element(ourTimes.begin(), ourTimes.end());
  }
  if (gainDb != 0)
    state.counters["of_it_gain_ms"] = Median(gainTimes);
  state.counters["VmHWM_growth_MiB"] = double(growth) / 1024.0;
}

void BM_SaveAs16BitAgainstSox(benchmark::State& state)
{
  RunRounds(state, 16, 0, {"-D", "IN", "-b", "16", "OUT"}, false);
}
BENCHMARK(BM_SaveAs16BitAgainstSox)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SaveAs24BitAgainstSoxAndCp(benchmark::State& state)
{
  RunRounds(state, 24, 0, {"IN", "OUT"}, true);
}
BENCHMARK(BM_SaveAs24BitAgainstSoxAndCp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_GainMinus6dBSavedAgainstSox(benchmark::State& state)
{
  RunRounds(state, 24, -6.0, {"IN", "OUT", "gain", "-6"}, false);
}
BENCHMARK(BM_GainMinus6dBSavedAgainstSox)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
// The process's high-water mark after one whole-file edit of a freshly opened document.
void RunEdit(benchmark::State& state, std::function<bool(TWave&)> const& edit)
{
  std::vector<double> times;
  int64_t peak = 0;
  int64_t growth = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < Rounds(); ++round)
    {
      std::unique_ptr<TWave> document = OpenSource();
      if (!document)
      {
        state.SkipWithError("the source does not open");
        return;
      }
      ResetHighWaterMark();
      int64_t const before = StatusKiB("VmRSS");
      bool done = false;
      times.push_back(TimedMs([&] { done = edit(*document); }));
      peak = std::max(peak, StatusKiB("VmHWM"));
      growth = std::max(growth, StatusKiB("VmHWM") - before);
      document.reset();
      DeleteCondemnedAudioFiles();
      if (!done)
      {
        state.SkipWithError("the edit failed");
        return;
      }
    }
  }
  state.counters["edit_ms"] = Median(times);
  state.counters["VmHWM_MiB"] = double(peak) / 1024.0;
  state.counters["VmHWM_growth_MiB"] = double(growth) / 1024.0;
  state.counters["goal_MiB"] = 200.0 * 1000 * 1000 / 1024 / 1024;
}

void BM_EditMemoryGain(benchmark::State& state)
{
  RunEdit(state,
          [](TWave& document)
          {
            return ChangeGain(document, nullptr, document.GetChannelMask(), 0, document.GetLength() - 1, 0,
                              float(DbToGain(-6.0)));
          });
}
BENCHMARK(BM_EditMemoryGain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditMemoryNormalize(benchmark::State& state)
{
  RunEdit(state,
          [](TWave& document)
          {
            TNormalizerConfig config;
            config.m_level = float(DbToGain(-1));
            return NormalizeLevel(document, nullptr, document.GetChannelMask(), 0, document.GetLength() - 1,
                                  config, 0);
          });
}
BENCHMARK(BM_EditMemoryNormalize)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditMemoryReverse(benchmark::State& state)
{
  RunEdit(state,
          [](TWave& document)
          {
            frame_t const length = document.GetLength();
            ReverseAudio(document, nullptr, document.GetChannelMask(), 0, length - 1, true);
            return document.GetLength() == length;
          });
}
BENCHMARK(BM_EditMemoryReverse)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditMemoryResample(benchmark::State& state)
{
  RunEdit(state, [](TWave& document) { return ResampleAudioFileTo(document, 44100, nullptr); });
}
BENCHMARK(BM_EditMemoryResample)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
