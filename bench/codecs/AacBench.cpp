// AAC decoding through the built-in module against FFmpeg's own tool on the same 60-second stereo
// 44.1 kHz m4a made by ffmpeg, interleaved, 5 runs each, median and spread. BM_AacDecode: the
// module's reads of 2048 frames through a host handle written to a raw file, against
// "ffmpeg -i x.m4a -f f32le out.raw" (goal: at most 1.1x). The files go to VARNELO_BENCH_DIR
// (default /tmp) and are deleted.
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/aac/AacModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Decodes the same m4a in turn through the Aac functions in this process and through an ffmpeg
// process, each writing raw samples to a file. BM_AacDecode makes the source in a temporary
// folder, runs Decode and Tool alternately and reports median, spread and ratio as counters. Both
// functions return seconds, or -1 on failure, and a single failed run ends the benchmark with an
// error.
constexpr int kRuns = 5;
constexpr int kBlock = 2048;

double Seconds(QElapsedTimer const& timer)
{
  return double(timer.nsecsElapsed()) / 1e9;
}

// The clock covers opening the handle, reading the properties, decoding and writing the output.
// Once the decoder is open, each way out closes it.
double Decode(QString const& in, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  TFioInputHandle const handle(in);
  TFIO_FileProperties properties;
  if (!handle.get() || AacGetProperties(handle.get(), &properties, nullptr) != 0)
    return -1;
  void* decoder = AacOpenInput(handle.get(), &properties, 0);
  if (!decoder)
    return -1;
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    AacCloseInput(decoder);
    return -1;
  }
  // Four bytes per sample: a stereo frame takes 8 bytes and a block of 2048 frames 16,384.
  int const frameBytes = properties.channels * 4;
  std::vector<char> block(size_t(kBlock) * size_t(frameBytes));
  double progress = 0;
  int32_t got;
  int64_t frames = 0;
  // The result counts frames, not bytes. Zero ends the loop as the normal end and a negative value
  // as an error; the return statement tells them apart.
  while ((got = AacRead(decoder, block.data(), kBlock, &progress, 0)) > 0)
  {
    file.write(block.data(), qint64(got) * frameBytes);
    frames += got;
  }
  AacCloseInput(decoder);
  file.close();
  // Taken after close(), so that flushing the buffered output counts, and before the file is
  // deleted, which doesn't.
  double const seconds = Seconds(timer);
  QFile::remove(out);
  // A run that stopped short would look fast.
  return got == 0 && frames >= 60 * 44100 ? seconds : -1;
}

double Tool(QString const& program, QStringList const& arguments, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  int const code = QProcess::execute(program, arguments);
  double const seconds = Seconds(timer);
  QFile::remove(out);
  return code == 0 ? seconds : -1;
}

void BM_AacDecode(benchmark::State& state)
{
  // Registers the plugin only if none is found for this file type.
  if (!FindFioPlugin(EFileTypeMpeg4))
    RegisterAacPlugin();
  // The folder and what is left in it are deleted when dir goes out of scope, on the early returns
  // too.
  QTemporaryDir const dir(bench::Folder() + QStringLiteral("/aac_bench-XXXXXX"));
  QString const source = dir.filePath(QStringLiteral("in.m4a"));
  if (QProcess::execute("ffmpeg", {"-v",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=440:duration=60",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "anoisesrc=duration=60:amplitude=0.2:seed=7",
                                   "-filter_complex",
                                   "amix=inputs=2",
                                   "-ac",
                                   "2",
                                   "-ar",
                                   "44100",
                                   "-c:a",
                                   "aac",
                                   "-b:a",
                                   "192k",
                                   source}) != 0)
  {
    state.SkipWithError("ffmpeg missing");
    return;
  }
  QString const out = dir.filePath(QStringLiteral("out.raw"));
  for (auto _ : state)
  {
    std::vector<double> ours, tool;
    for (int run = 0; run < kRuns; ++run)
    {
      ours.push_back(Decode(source, out));
      // Both sides write to the same path. That works because each deletes its output before the
      // other starts.
      tool.push_back(Tool("ffmpeg", {"-v", "error", "-y", "-i", source, "-f", "f32le", out}, out));
      if (ours.back() < 0 || tool.back() < 0)
      {
        state.SkipWithError("a run failed");
        return;
      }
    }
    state.counters["ours_median_s"] = bench::Median(ours);
    state.counters["ours_spread_s"] = bench::Spread(ours);
    state.counters["tool_median_s"] = bench::Median(tool);
    state.counters["tool_spread_s"] = bench::Spread(tool);
    // Above 1 means that the module took longer than the tool: 0.33 s against 0.30 s gives 1.1.
    state.counters["ratio"] = bench::Median(ours) / bench::Median(tool);
  }
}
} // namespace

BENCHMARK(BM_AacDecode)->Iterations(1)->Unit(benchmark::kSecond);
