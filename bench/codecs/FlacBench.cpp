// The FLAC half of the codec speed figures: 60 s of sox-made stereo 44100 Hz 16-bit audio encoded at
// level 5 through the module (open-output, writes of 2048 frames, close-output) against `flac -5` on
// the same file, and the result decoded through the module (get-properties, open-input, reads to the
// end) against `flac -d`; interleaved, VARNELO_BENCH_ROUNDS runs each (5), median and spread. The
// tools' times include their process start and their file output; the module's its file output for
// encoding only. Goal: at most 1.05x each (the same libFLAC does the work).
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/flac/FlacModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// Encodes and decodes one minute of stereo audio through the plugin's function table and through
// the flac program, in alternating runs whose medians are compared. The struct holds the input
// shared by both benchmarks: a WAV for the tool, the same samples in memory for the module, and
// the path of the module's FLAC output. Source() fills it once, and Module() checks that the
// tools, the plugin and this input are there before anything is timed. The files live in the
// temporary folder and go when the static object is destroyed.
struct TSource
{
  QTemporaryDir folder;
  QString wave;
  QString encoded;              // the module's output, decoded by both sides
  std::vector<int32_t> samples; // interleaved, 24-bit values as the host hands them
  int frames = 0;
  bool ok = false;
};

// The wave path is set before sox runs and marks the attempt as made. A failed attempt is
// therefore not repeated: later calls return the same object with ok still false.
TSource& Source()
{
  static TSource source;
  if (source.ok || source.wave.size())
    return source;
  source.wave = source.folder.filePath("source.wav");
  source.encoded = source.folder.filePath("ours.flac");
  QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", source.wave, "synth", "60",
                            "pinknoise", "sine", "440", "gain", "-6"});
  QProcess sox;
  sox.start("sox", {source.wave, "-t", "s32", "-"});
  sox.waitForFinished(120000);
  QByteArray const words = sox.readAllStandardOutput();
  source.samples.resize(size_t(words.size()) / 4);
  std::memcpy(source.samples.data(), words.constData(), source.samples.size() * 4);
  // sox puts a 16-bit sample into the top half of the 32-bit word, and the shift brings it down to
  // the 24-bit range with its sign kept: 0x1234 arrives as 0x12340000 and becomes 0x123400.
  for (int32_t& s : source.samples)
    s >>= 8;
  source.frames = int(source.samples.size() / 2);
  // Exactly 2,646,000 frames are required, so missing tools or cut-off output leave ok false.
  source.ok = source.frames == 60 * 44100;
  return source;
}

// The time includes building the settings, opening the output and closing it. Returns seconds, or
// -1 if the output can't be opened.
double OursEncode(TFioPlugin const* module, TSource const& source)
{
  QElapsedTimer timer;
  timer.start();
  TFIO_FileProperties properties;
  properties.channels = 2;
  properties.sampleRate = 44100;
  properties.resolution = 16;
  properties.encoderSettings = TFlacEncoderSettings().ToBlock();
  properties.text2 = QStringLiteral("ours.flac");
  QByteArray const path = source.encoded.toUtf8();
  QString error;
  void* output = module->OpenOutput(const_cast<char*>(path.constData()), &properties, &error, nullptr);
  if (!output)
    return -1;
  for (int done = 0; done < source.frames; done += 2048)
  {
    // The last block is shorter: 1291 full blocks cover 2,643,968 frames and leave 2032.
    uint32_t const n = uint32_t(std::min(2048, source.frames - done));
    uint32_t taken = 0;
    // The samples are interleaved stereo, so frame number done starts at element 2 * done. The
    // last block passes null in place of the address of taken.
    module->Write(output, source.samples.data() + 2 * done, n, done + 2048 < source.frames ? &taken : nullptr,
                  nullptr, &error);
  }
  // Stays ahead of the final clock reading, so the work of finishing the file counts as encoding
  // time.
  module->CloseOutput(output, source.frames, nullptr, &error);
  return double(timer.nsecsElapsed()) * 1e-9;
}

// Decodes to memory and writes no file. The frames are added up and compared with the source, so a
// run that stops early returns -1 and not a short time.
double OursDecode(TFioPlugin const* module, TSource const& source)
{
  QElapsedTimer timer;
  timer.start();
  QByteArray const path = source.encoded.toUtf8();
  TFIO_FileProperties properties;
  if (module->GetProperties(const_cast<char*>(path.constData()), &properties, nullptr) != 0)
    return -1;
  void* input = module->OpenInput(const_cast<char*>(path.constData()), &properties, 0);
  if (!input)
    return -1;
  std::vector<char> buffer(size_t(65536) * 4);
  int64_t total = 0;
  double progress = 0;
  for (;;)
  {
    int32_t const got = module->Read(input, buffer.data(), 65536, &progress, int32_t(buffer.size()));
    if (got <= 0)
      break;
    total += got;
  }
  module->CloseInput(input);
  benchmark::DoNotOptimize(total);
  return total == source.frames ? double(timer.nsecsElapsed()) * 1e-9 : -1;
}

double Tool(QStringList const& arguments)
{
  QElapsedTimer timer;
  timer.start();
  int const code = QProcess::execute("flac", arguments);
  return code == 0 ? double(timer.nsecsElapsed()) * 1e-9 : -1;
}

void Report(benchmark::State& state, std::vector<double> const& ours, std::vector<double> const& theirs)
{
  state.counters["ours_median_s"] = bench::Median(ours);
  state.counters["ours_spread_s"] = bench::Spread(ours);
  state.counters["reference_median_s"] = bench::Median(theirs);
  state.counters["reference_spread_s"] = bench::Spread(theirs);
  state.counters["ratio"] = bench::Median(ours) / bench::Median(theirs);
  state.counters["load"] = bench::Load();
}

// Returns null after marking the state as skipped, so callers just return. The plugin is
// registered only if it can't be found, which lets both benchmarks call this.
TFioPlugin const* Module(benchmark::State& state)
{
  if (QStandardPaths::findExecutable("flac").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
  {
    state.SkipWithError("skipped: package flac or sox missing");
    return nullptr;
  }
  TFioPlugin const* module = FindFioPlugin(33);
  if (!module)
    module = RegisterFioPlugin(&InitFlacPlugin);
  if (!Source().ok || !BindFlacLibrary())
  {
    state.SkipWithError("no source or no Flac wrapper");
    return nullptr;
  }
  return module;
}

void BM_FlacEncodeLevel5(benchmark::State& state)
{
  TFioPlugin const* module = Module(state);
  if (!module)
    return;
  TSource const& source = Source();
  QString const theirs = source.folder.filePath("theirs.flac");
  for (auto _ : state)
  {
    std::vector<double> ours, tool;
    for (int run = 0; run < bench::Rounds(); ++run)
    {
      ours.push_back(OursEncode(module, source));
      tool.push_back(Tool({"-5", "-s", "-f", "-o", theirs, source.wave}));
    }
    Report(state, ours, tool);
  }
}

void BM_FlacDecode(benchmark::State& state)
{
  TFioPlugin const* module = Module(state);
  if (!module)
    return;
  TSource const& source = Source();
  // Both sides decode the file that this call writes. Making it here lets the benchmark run alone,
  // for instance under a filter that leaves out the encoding one.
  if (OursEncode(module, source) < 0)
  {
    state.SkipWithError("encoding failed");
    return;
  }
  QString const decoded = source.folder.filePath("theirs.wav");
  for (auto _ : state)
  {
    std::vector<double> ours, tool;
    for (int run = 0; run < bench::Rounds(); ++run)
    {
      ours.push_back(OursDecode(module, source));
      tool.push_back(Tool({"-d", "-s", "-f", "-o", decoded, source.encoded}));
    }
    Report(state, ours, tool);
  }
}
} // namespace

// Real time is needed because the flac process does its work outside this one, where this
// process's CPU time doesn't show it. One iteration is enough, as the rounds are repeated inside
// the function.
BENCHMARK(BM_FlacEncodeLevel5)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FlacDecode)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
