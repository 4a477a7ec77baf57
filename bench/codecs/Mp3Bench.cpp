// The MP3 module against the peer tools on a 60 s stereo 44.1 kHz sine made by sox: encoding
// through the module with LAME at 128 kbit/s CBR (samples in memory, blocks of 2048 frames, the
// output through a host handle) against `lame -b 128 --cbr` on the same file, and decoding the
// file lame made through the module (properties, input, reads to the end) against
// `ffmpeg -i x.mp3 -f f32le`. The same library does the work on both sides; each run is one whole
// file, wall-clock time. Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// for the median and spread of interleaved runs. Files go to VARNELO_BENCH_DIR (default /tmp).
#include "core/files/TFile.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/codecs/mp3/Mp3Module.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kSeconds = 60;

QString Folder()
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  return dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
}

bool Run(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

QString const& SourceWave()
{
  static QString const path = []
  {
    QString const name = Folder() + QStringLiteral("/varnelo-mp3-bench-source.wav");
    if (!QFileInfo::exists(name))
      Run(QStringLiteral("sox"), {"-n", "-r", QString::number(kRate), "-c", "2", "-b", "16", name, "synth",
                                  QString::number(kSeconds), "sine", "440", "sine", "660", "gain", "-6"});
    return name;
  }();
  return path;
}

QString const& LameMp3()
{
  static QString const path = []
  {
    QString const name = Folder() + QStringLiteral("/varnelo-mp3-bench-lame.mp3");
    Run(QStringLiteral("lame"), {"--quiet", "-b", "128", "--cbr", SourceWave(), name});
    return name;
  }();
  return path;
}

// The source's samples as interleaved floats, read once.
std::vector<float> const& SourceSamples()
{
  static std::vector<float> const samples = []
  {
    std::vector<float> out;
    QFile file(SourceWave());
    if (!file.open(QIODevice::ReadOnly))
      return out;
    QByteArray const bytes = file.readAll();
    int const data = bytes.indexOf("data");
    if (data < 0)
      return out;
    int const start = data + 8;
    int const count = (bytes.size() - start) / 2;
    out.resize(size_t(count));
    auto const* words = reinterpret_cast<int16_t const*>(bytes.constData() + start);
    for (int i = 0; i < count; ++i)
      out[size_t(i)] = float(words[i]) / 32768.0f;
    return out;
  }();
  return samples;
}

void Prepare()
{
  static bool const done = []
  {
    FIO_THostInfo const host = MakeFioHostInfo();
    TFioPluginDescriptor descriptor;
    InitMp3Plugin(0, &host, &descriptor);
    return BindMp3EncoderLibrary() && BindMp3DecoderLibrary();
  }();
  if (!done)
    std::abort();
}

void BM_ModuleEncodeLame(benchmark::State& state)
{
  Prepare();
  std::vector<float> const& samples = SourceSamples();
  int64_t const frames = int64_t(samples.size()) / 2;
  QString const out = Folder() + QStringLiteral("/varnelo-mp3-bench-module.mp3");
  TMp3EncoderSettings settings;
  settings.encoder = KMp3EncoderLame;
  settings.bitRate = 128000;
  settings.constantBitRate = 1;
  for (auto _ : state)
  {
    QFile::remove(out);
    void* handle = OpenFioOutputHandle(out);
    TFIO_FileProperties properties;
    properties.channels = 2;
    properties.sampleRate = kRate;
    properties.encoderSettings = settings.ToBlock();
    QString error;
    void* encoder = Mp3OpenOutput(handle, &properties, &error, nullptr);
    if (!encoder)
    {
      state.SkipWithError("no encoder");
      break;
    }
    uint32_t taken = 0;
    for (int64_t done = 0; done < frames; done += 2048)
    {
      uint32_t const n = uint32_t(std::min<int64_t>(2048, frames - done));
      Mp3Write(encoder, samples.data() + done * 2, n, &taken, nullptr, &error);
    }
    Mp3Write(encoder, nullptr, 0, nullptr, nullptr, &error);
    int64_t bytes = 0;
    Mp3CloseOutput(encoder, frames, &bytes, &error);
    CloseFioHandle(handle);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ModuleEncodeLame)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LameCommandEncode(benchmark::State& state)
{
  QString const source = SourceWave();
  QString const out = Folder() + QStringLiteral("/varnelo-mp3-bench-command.mp3");
  for (auto _ : state)
    if (!Run(QStringLiteral("lame"), {"--quiet", "-b", "128", "--cbr", source, out}))
      state.SkipWithError("lame failed");
}
BENCHMARK(BM_LameCommandEncode)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ModuleDecode(benchmark::State& state)
{
  Prepare();
  QString const mp3 = LameMp3();
  std::vector<float> block(size_t(4096) * 2);
  for (auto _ : state)
  {
    TFile file{TFileName(mp3), TFile::kReadOnly};
    TFIO_FileProperties properties;
    TFIO_SourceRange const range;
    if (Mp3GetProperties(&file, &properties, &range) != 0)
    {
      state.SkipWithError("no properties");
      break;
    }
    void* decoder = Mp3OpenInput(&file, &properties, 0);
    int64_t frames = 0;
    double progress = 0;
    for (int32_t n; (n = Mp3Read(decoder, block.data(), 4096, &progress, 16384)) > 0;)
      frames += n;
    Mp3CloseInput(decoder);
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(BM_ModuleDecode)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FfmpegDecode(benchmark::State& state)
{
  QString const mp3 = LameMp3();
  for (auto _ : state)
    if (!Run(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", mp3, "-f", "f32le", "/dev/null"}))
      state.SkipWithError("ffmpeg failed");
}
BENCHMARK(BM_FfmpegDecode)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
