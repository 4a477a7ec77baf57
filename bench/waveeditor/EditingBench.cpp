// The editing engine against sox and against itself: inverting the phase of a 10-minute 24-bit stereo
// Wave through the range processor against "sox in.wav -e floating-point -b 32 out.wav vol -1" (goal:
// at most 1.5x); resampling the same audio 44100 -> 48000 Hz at quality 1 against sox's "rate -h"
// (goal: at most 1.3x); deleting a range of a one-segment document over a sparse 10-hour Wave against
// one over a 10-second Wave (goal: at most 1.2x: a segment edit never touches the audio); normalising the
// 10-minute Wave to -1 dB (sample peak, in place, analysis and gain pass) against "sox in.wav out.wav gain
// -n -1" (goal: at most 1.5x).
#include "source/AudioEngine/TOfflineResampler.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/LevelNormalizer.h"
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/SegmentEdits.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
struct TFiles
{
  TFiles()
  {
    tenMinutes = dir.filePath("ten-minutes.wav");
    QProcess::execute("sox", {"-r", "44100", "-n", "-b", "24", "-c", "2", tenMinutes, "synth", "600", "sine",
                              "440", "sine", "1000", "vol", "0.5"});
    tenSeconds = dir.filePath("ten-seconds.wav");
    QProcess::execute("sox",
                      {"-r", "44100", "-n", "-b", "24", "-c", "2", tenSeconds, "synth", "10", "sine", "440"});
    tenHours = dir.filePath("ten-hours.wav");
    WriteSparseWave(tenHours, int64_t(44100) * 36000);
  }

  // A 24-bit stereo Wave header for the frames, the data left as a hole of the file system.
  static void WriteSparseWave(QString const& path, int64_t frames)
  {
    uint32_t const data = uint32_t(frames * 6);
    QByteArray header("RIFF");
    auto put32 = [&](uint32_t v) { header.append(reinterpret_cast<char const*>(&v), 4); };
    auto put16 = [&](uint16_t v) { header.append(reinterpret_cast<char const*>(&v), 2); };
    put32(36 + data);
    header.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 6);
    put16(6);
    put16(24);
    header.append("data");
    put32(data);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
    {
      file.write(header);
      file.resize(header.size() + int64_t(data));
    }
  }

  QTemporaryDir dir;
  QString tenMinutes;
  QString tenSeconds;
  QString tenHours;
};

TFiles& Files()
{
  static int argc = 1;
  static char name[] = "waveeditor_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static TFiles files;
  return files;
}

std::unique_ptr<TWave> Open(QString const& path)
{
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
  return file ? std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()) : nullptr;
}

void BM_InvertPhase(benchmark::State& state)
{
  std::unique_ptr<TWave> document = Open(Files().tenMinutes);
  for (auto _ : state)
    InvertPhase(*document, nullptr, 3, 0, document->GetLength() - 1, 0, false);
}
BENCHMARK(BM_InvertPhase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxInvert(benchmark::State& state)
{
  QString const out = Files().dir.filePath("sox-inverted.wav");
  for (auto _ : state)
    QProcess::execute("sox", {Files().tenMinutes, "-e", "floating-point", "-b", "32", out, "vol", "-1"});
}
BENCHMARK(BM_SoxInvert)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Resample(benchmark::State& state)
{
  QByteArray bytes;
  {
    QProcess sox;
    sox.start("sox", {Files().tenMinutes, "-t", "f32", "-"});
    sox.waitForFinished(-1);
    bytes = sox.readAllStandardOutput();
  }
  int64_t const frames = bytes.size() / 8;
  std::vector<std::vector<float>> planar(2, std::vector<float>(size_t(frames)));
  float const* const interleaved = reinterpret_cast<float const*>(bytes.constData());
  for (int64_t f = 0; f < frames; ++f)
    for (int c = 0; c < 2; ++c)
      planar[size_t(c)][size_t(f)] = interleaved[f * 2 + c];
  for (auto _ : state)
  {
    TOfflineResampler resampler;
    int latency = 0;
    resampler.Init(2, frames, 44100, latency, 1, 48000);
    TSampleFifo in;
    TSampleFifo out;
    for (TSampleFifo* block : {&in, &out})
    {
      block->storage.Resize(2, 2048, true);
      block->channelCount = 2;
      block->capacity = 2048;
      block->channels = block->storage.GetChannels();
    }
    int64_t produced = 0;
    for (int64_t at = 0; at < frames; at += 2048)
    {
      in.first = int(std::min<int64_t>(2048, frames - at));
      for (int c = 0; c < 2; ++c)
        std::memcpy(in.channels[c], planar[size_t(c)].data() + at, size_t(in.first) * sizeof(float));
      int code = resampler.Process(in, out, 0);
      produced += out.first;
      while (code == 2)
      {
        code = resampler.Process(in, out, 1);
        produced += out.first;
      }
    }
    in.first = 0;
    for (int code = 2; code == 2;)
    {
      code = resampler.Process(in, out, 2);
      produced += out.first;
    }
    benchmark::DoNotOptimize(produced);
  }
}
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxResample(benchmark::State& state)
{
  QString const out = Files().dir.filePath("sox-48k.wav");
  for (auto _ : state)
    QProcess::execute("sox",
                      {Files().tenMinutes, "-e", "floating-point", "-b", "32", out, "rate", "-h", "48000"});
}
BENCHMARK(BM_SoxResample)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormalizeLevel(benchmark::State& state)
{
  std::unique_ptr<TWave> document = Open(Files().tenMinutes);
  TNormalizerConfig config;
  config.m_level = float(DbToGain(-1));
  for (auto _ : state)
  {
    NormalizeLevel(*document, nullptr, 3, 0, document->GetLength() - 1, config, 0);
    state.PauseTiming();
    // Back to the original audio, so that every run analyses and writes the whole file.
    document->UndoCurrentState();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NormalizeLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxNormalize(benchmark::State& state)
{
  QString const out = Files().dir.filePath("sox-normalized.wav");
  for (auto _ : state)
    QProcess::execute("sox", {Files().tenMinutes, out, "gain", "-n", "-1"});
}
BENCHMARK(BM_SoxNormalize)->Unit(benchmark::kMillisecond)->UseRealTime();

void DeleteAndUndo(benchmark::State& state, QString const& path)
{
  std::unique_ptr<TWave> document = Open(path);
  for (auto _ : state)
  {
    DeleteAudio(*document, 3, 44100, 88199, 0, true);
    document->UndoCurrentState();
  }
}

void BM_DeleteAudioTenHours(benchmark::State& state)
{
  DeleteAndUndo(state, Files().tenHours);
}
BENCHMARK(BM_DeleteAudioTenHours)->Unit(benchmark::kMicrosecond);

void BM_DeleteAudioTenSeconds(benchmark::State& state)
{
  DeleteAndUndo(state, Files().tenSeconds);
}
BENCHMARK(BM_DeleteAudioTenSeconds)->Unit(benchmark::kMicrosecond);
} // namespace
