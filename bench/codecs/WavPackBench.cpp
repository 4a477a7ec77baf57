// WavPack through the built-in module against the library's own command-line tools on the same
// 60-second stereo 44.1 kHz 24-bit file made by sox, interleaved, 5 runs each, median and spread.
// BM_WavPackEncode: the module's output at level 1 (the library's high mode) fed from libsndfile in
// blocks of 2048 frames, against "wavpack -h" (goal: at most 1.05x). BM_WavPackDecode: the module's
// reads of that file written to a raw file, against "wvunpack" writing a Wave file (goal: at most
// 1.05x). The files go to VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "bench/support/BenchStatistics.h"
#include "source/codecs/wavpack/WavPackModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
// Measures whole jobs in wall-clock time, from opening the input to closing the output, with -1
// standing for a failed job. The source and a packed copy are made before timing starts, in a
// temporary folder that lives as long as the benchmark function. The comparison takes each side as
// a callable, runs the two in turns and gives up at the first failure, so the medians always rest
// on complete pairs.
constexpr int kRuns = 5;
constexpr int kBlock = 2048;

double Seconds(QElapsedTimer const& timer)
{
  return double(timer.nsecsElapsed()) / 1e9;
}

// The timer starts before the source is opened, so reading the Wave file counts here as it does
// for the tool.
double Encode(QString const& in, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  SF_INFO info{};
  SNDFILE* source = sf_open(QFile::encodeName(in).constData(), SFM_READ, &info);
  if (!source)
    return -1;
  TFIO_FileProperties properties;
  properties.channels = info.channels;
  properties.sampleRate = info.samplerate;
  properties.resolution = 24;
  int32_t const level = 1;
  // The settings block is just the four bytes of the level in the machine's own byte order.
  properties.encoderSettings = QByteArray(reinterpret_cast<char const*>(&level), 4);
  QByteArray const name = QFile::encodeName(out);
  // The module is given the encoded file name itself as its handle; the byte array holding it
  // outlives the close below.
  void* state = WavPackOpenOutput(const_cast<char*>(name.constData()), &properties, nullptr, nullptr);
  if (!state)
    return -1;
  std::vector<int32_t> block(size_t(kBlock) * size_t(info.channels));
  bool ok = true;
  sf_count_t n;
  // sf_readf_int counts frames, not samples, hence the multiplication by the channels below. A
  // 24-bit sample of 1 arrives as 256 and is shifted back to 1; -256 becomes -1.
  while (ok && (n = sf_readf_int(source, block.data(), kBlock)) > 0)
  {
    // libsndfile gives the 24-bit values at the top of 32 bits.
    for (size_t i = 0; i < size_t(n) * size_t(info.channels); ++i)
      block[i] >>= 8;
    uint32_t taken = 0;
    ok = WavPackWrite(state, block.data(), uint32_t(n), &taken, nullptr, nullptr) == 0;
  }
  // A write of zero frames ends the input and is skipped after a failure, while the close that
  // follows runs either way.
  ok = ok && WavPackWrite(state, nullptr, 0, nullptr, nullptr, nullptr) == 0;
  WavPackCloseOutput(state, 0, nullptr, nullptr);
  sf_close(source);
  return ok ? Seconds(timer) : -1;
}

// The properties have to be read first: opening the input takes them, and their channel count sets
// the size of a frame.
double Decode(QString const& in, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  QByteArray const name = QFile::encodeName(in);
  TFIO_FileProperties properties;
  if (WavPackGetProperties(const_cast<char*>(name.constData()), &properties, nullptr) != 0)
    return -1;
  void* state = WavPackOpenInput(const_cast<char*>(name.constData()), &properties, 0);
  if (!state)
    return -1;
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return -1;
  // Three bytes per 24-bit sample, so a stereo frame takes 6 bytes and a block of 2048 frames
  // 12288.
  int const frameBytes = properties.channels * 3;
  std::vector<char> block(size_t(kBlock) * size_t(frameBytes));
  double progress = 0;
  int32_t got;
  while ((got = WavPackRead(state, block.data(), kBlock, &progress, 0)) > 0)
    file.write(block.data(), qint64(got) * frameBytes);
  WavPackCloseInput(state);
  file.close();
  // Read after the file is closed, so flushing its buffer is included, and before the removal,
  // which is not.
  double const seconds = Seconds(timer);
  QFile::remove(out);
  return seconds;
}

// The time includes starting the process. QProcess::execute waits for the end and returns a
// negative code when the program can't start or crashes, so any code but 0 counts as a failure.
double Tool(QString const& program, QStringList const& arguments, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  int const code = QProcess::execute(program, arguments);
  double const seconds = Seconds(timer);
  QFile::remove(out);
  return code == 0 ? seconds : -1;
}

// The members are initialised in the order they are declared, and that order matters: the paths
// need the folder, and ok runs the tools on the paths.
struct TFiles
{
  QTemporaryDir dir{bench::Folder() + QStringLiteral("/wavpack_bench-XXXXXX")};
  QString source = dir.filePath(QStringLiteral("in.wav"));
  QString packed = dir.filePath(QStringLiteral("in.wv"));
  // The -R option makes sox's random numbers repeatable, so the noise is the same in each run.
  // wavpack is started only if sox succeeded.
  bool ok = QProcess::execute("sox", {"-R", "-n", "-r", "44100", "-c", "2", "-b", "24", source, "synth", "60",
                                      "sine", "440", "pinknoise", "gain", "-6"}) == 0 &&
            QProcess::execute("wavpack", {"-q", "-y", "-h", source, "-o", packed}) == 0;
};

// Alternating the sides lets a slow drift of the machine's load affect both series alike. Both
// callables run before this returns, so they may capture the caller's locals by reference.
void Compare(benchmark::State& state, std::function<double()> ours, std::function<double()> theirs)
{
  for (auto _ : state)
  {
    std::vector<double> a, b;
    for (int run = 0; run < kRuns; ++run)
    {
      a.push_back(ours());
      b.push_back(theirs());
      if (a.back() < 0 || b.back() < 0)
      {
        state.SkipWithError("a run failed");
        return;
      }
    }
    state.counters["ours_median_s"] = bench::Median(a);
    state.counters["ours_spread_s"] = bench::Spread(a);
    state.counters["tool_median_s"] = bench::Median(b);
    state.counters["tool_spread_s"] = bench::Spread(b);
    state.counters["ratio"] = bench::Median(a) / bench::Median(b);
  }
}

void BM_WavPackEncode(benchmark::State& state)
{
  TFiles files;
  if (!files.ok)
  {
    state.SkipWithError("sox or wavpack missing");
    return;
  }
  // Both sides write to this path. The tool's run deletes it afterwards, so each module encode
  // starts without an existing file.
  QString const out = files.dir.filePath(QStringLiteral("out.wv"));
  Compare(
      state, [&] { return Encode(files.source, out); },
      [&] {
        return Tool("wavpack", {"-q", "-y", "-h", files.source, "-o", out}, out);
      });
}

void BM_WavPackDecode(benchmark::State& state)
{
  TFiles files;
  if (!files.ok)
  {
    state.SkipWithError("sox or wavpack missing");
    return;
  }
  // The module's side writes bare samples and wvunpack a Wave file, so each gets its own path;
  // each run deletes its output once its time is taken.
  QString const out = files.dir.filePath(QStringLiteral("out.raw"));
  QString const wav = files.dir.filePath(QStringLiteral("out.wav"));
  Compare(
      state, [&] { return Decode(files.packed, out); },
      [&] {
        return Tool("wvunpack", {"-q", "-y", files.packed, "-o", wav}, wav);
      });
}
} // namespace

// The single iteration holds all the paired runs, so the result to read is in the counters, not in
// the time column.
BENCHMARK(BM_WavPackEncode)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WavPackDecode)->Iterations(1)->Unit(benchmark::kSecond);
