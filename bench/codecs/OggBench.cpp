// Ogg Vorbis through the module against the reference tools on the same 60 s of sox-made stereo
// 44100 Hz audio: encoding at quality 0.6 against "oggenc -q 6", and decoding each result to 16-bit
// PCM against "oggdec". Interleaved, VARNELO_BENCH_ROUNDS rounds (5); CPU seconds, ours on this thread
// (the signal from memory, the file through a host handle), the tool's as a child process (its WAV
// file in, its output file out). Reports the medians, their spread and ours / tool (at most 1.05 is the
// target: the same libraries do the work).
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
// Times four steps per round, the module's encode, oggenc, the module's decode and oggdec, and
// turns the four series into counters. The sox signal is made once and read into memory before any
// timing. Both decoders work on the file the module's encode has just written, so the encode has
// to come first in each round. Each timed helper returns CPU seconds, or -1 for a failure, and the
// benchmark looks for negative values before it reports anything.
constexpr int kRate = 44100;
constexpr int kSeconds = 60;

// The clock counts only the calling thread, so time spent waiting for the disk is left out, and so
// is work done on other threads. A single reading means nothing; callers subtract two.
double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// RUSAGE_CHILDREN covers children that have ended and been waited for, summed over the life of the
// process. A caller therefore reads it before and after one child and takes the difference, user
// and system time together.
double ChildCpuSeconds()
{
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The child's CPU seconds, or -1 when it failed.
double RunChild(std::string const& command)
{
  // std::system returns after the shell has ended, so the second reading includes the tool. The
  // shell's own small CPU cost is part of the figure.
  double const before = ChildCpuSeconds();
  return std::system((command + " > /dev/null 2>&1").c_str()) == 0 ? ChildCpuSeconds() - before : -1.0;
}

// The planar float rows of a 16-bit stereo WAV file as sox writes it.
bool ReadWave(QString const& path, std::vector<std::vector<float>>* rows)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QByteArray const bytes = file.readAll();
  // Finds the first "data" in the bytes instead of walking the chunks, so those four letters must
  // not occur earlier in the header.
  int const data = bytes.indexOf("data");
  if (data < 0)
    return false;
  // Skips the 4-byte tag and the 4-byte size, then counts 4 bytes a frame. With the tag at offset
  // 36, samples start at 44, and 60 s give 10,584,000 / 4 = 2,646,000 frames. A trailing partial
  // frame is dropped.
  int const frames = (bytes.size() - data - 8) / 4;
  rows->assign(2, std::vector<float>(size_t(frames)));
  auto const* samples = reinterpret_cast<int16_t const*>(bytes.constData() + data + 8);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c)
      (*rows)[size_t(c)][size_t(i)] = float(samples[2 * i + c]) / 32768.0f;
  return frames > 0;
}

// The measured span runs from removing the old file to closing the host handle, so setup and the
// final writes count, as they do for the tool.
double EncodeWithModule(TFioPlugin const* module, std::vector<std::vector<float>> const& rows,
                        QString const& path)
{
  double const start = ThreadCpuSeconds();
  QFile::remove(path);
  void* handle = OpenFioOutputHandle(path);
  TFIO_FileProperties properties;
  properties.channels = 2;
  properties.sampleRate = kRate;
  // The settings stay at their defaults, so the match with "oggenc -q 6" depends on the default
  // quality.
  properties.encoderSettings = TOggEncoderSettings().ToBlock();
  properties.text2 = "bench.ogg";
  QString error;
  void* encoder = module->OpenOutput(handle, &properties, &error, nullptr);
  bool ok = encoder != nullptr;
  int const frames = int(rows[0].size());
  // The last block may be short: 2,646,000 frames make 1291 full blocks and one of 2032. The first
  // failed write ends the loop.
  for (int done = 0; ok && done < frames; done += 2048)
  {
    float const* pointers[2] = {rows[0].data() + done, rows[1].data() + done};
    uint32_t const n = uint32_t(std::min(2048, frames - done));
    uint32_t taken = 0;
    ok = module->Write(encoder, pointers, n, &taken, nullptr, nullptr) == 0;
  }
  float const* none[2] = {nullptr, nullptr};
  // A call with zero frames follows the last block; it is skipped once a write has failed.
  ok = ok && module->Write(encoder, none, 0, nullptr, nullptr, nullptr) == 0;
  // The encoder is closed even after a failed write, and before the handle it was opened on.
  if (encoder)
    module->CloseOutput(encoder, frames, nullptr, nullptr);
  CloseFioHandle(handle);
  return ok ? ThreadCpuSeconds() - start : -1.0;
}

double DecodeWithModule(TFioPlugin const* module, QString const& path, int64_t* framesOut)
{
  double const start = ThreadCpuSeconds();
  void* handle = OpenFioInputHandle(path);
  TFIO_FileProperties properties;
  void* decoder = module->OpenInput(handle, &properties, 0);
  // Room for 4096 stereo frames of 16 bits, which is 16384 bytes, the same figure as the last
  // argument of Read.
  std::vector<int16_t> block(4096 * 2);
  int64_t frames = 0;
  bool ok = decoder != nullptr;
  while (ok)
  {
    double progress = 0;
    int32_t const got = module->Read(decoder, block.data(), 4096, &progress, 4096 * 4);
    // A positive result is a frame count, zero is the end and leaves ok true, and a negative one
    // marks the whole decode as failed.
    ok = got >= 0;
    if (got <= 0)
      break;
    frames += got;
    benchmark::DoNotOptimize(block.data());
  }
  if (decoder)
    module->CloseInput(decoder);
  CloseFioHandle(handle);
  *framesOut = frames;
  return ok ? ThreadCpuSeconds() - start : -1.0;
}

// The spread is the largest value minus the smallest. A tool median of zero gives a ratio of -1
// instead of a division by zero.
void Report(benchmark::State& state, char const* name, std::vector<double> const& ours,
            std::vector<double> const& theirs)
{
  double const a = bench::Median(ours);
  double const b = bench::Median(theirs);
  state.counters[std::string(name) + "_ours_s"] = a;
  state.counters[std::string(name) + "_tool_s"] = b;
  state.counters[std::string(name) + "_ours_spread_s"] =
      bench::Percentile(ours, 1.0) - bench::Percentile(ours, 0.0);
  state.counters[std::string(name) + "_tool_spread_s"] =
      bench::Percentile(theirs, 1.0) - bench::Percentile(theirs, 0.0);
  state.counters[std::string(name) + "_ratio_ours_over_tool"] = b > 0 ? a / b : -1;
}

void BM_OggVorbisAgainstOggencAndOggdec(benchmark::State& state)
{
  // The folder and the files in it are deleted when this object goes out of scope, on the early
  // returns too.
  QTemporaryDir folder;
  QString const source = folder.filePath("source.wav");
  std::string const quoted = "\"" + source.toStdString() + "\"";
  if (RunChild("sox -n -r 44100 -c 2 -b 16 " + quoted + " synth " + std::to_string(kSeconds) +
               " pinknoise pinknoise vol 0.5") < 0)
  {
    state.SkipWithError("sox failed (package sox missing?)");
    return;
  }
  std::vector<std::vector<float>> rows;
  // Registers the plugin only when the lookup finds none, so one already registered in this
  // process is reused.
  TFioPlugin const* module = FindFioPlugin(16);
  if (!module)
    module = RegisterFioPlugin(&InitOggVorbisPlugin);
  if (!ReadWave(source, &rows) || !module || !BindOggVorbisLibraries())
  {
    state.SkipWithError("no signal or no libvorbis");
    return;
  }
  QString const ours = folder.filePath("ours.ogg");
  std::string const theirs = "\"" + folder.filePath("theirs.ogg").toStdString() + "\"";
  std::string const decoded = "\"" + folder.filePath("theirs.wav").toStdString() + "\"";
  std::vector<double> encodeOurs, encodeTool, decodeOurs, decodeTool;
  int64_t frames = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      encodeOurs.push_back(EncodeWithModule(module, rows, ours));
      encodeTool.push_back(RunChild("oggenc -Q -q 6 -o " + theirs + " " + quoted));
      decodeOurs.push_back(DecodeWithModule(module, ours, &frames));
      decodeTool.push_back(RunChild("oggdec -Q -o " + decoded + " \"" + ours.toStdString() + "\""));
    }
    // UseManualTime takes the iteration's time from here, so the time column shows only the
    // module's median encode; the other results are in the counters.
    state.SetIterationTime(bench::Median(encodeOurs));
  }
  // A -1 left in a series would pass as a very fast run and pull the median down.
  for (auto const* figures : {&encodeOurs, &encodeTool, &decodeOurs, &decodeTool})
    for (double value : *figures)
      if (value < 0)
      {
        state.SkipWithError("an encoding or decoding failed (package vorbis-tools missing?)");
        return;
      }
  Report(state, "encode", encodeOurs, encodeTool);
  Report(state, "decode", decodeOurs, decodeTool);
  // Uses the frame count of the last round's decode; 1 means that as many frames came back as went
  // in.
  state.counters["decoded_frames_per_source_frame"] = double(frames) / double(rows[0].size());
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_OggVorbisAgainstOggencAndOggdec)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
