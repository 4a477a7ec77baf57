// A 10-minute 44.1 kHz stereo 16-bit Wave file rendered whole by RenderAudioFile through an empty
// Master Section, in the same folder and interleaved with its reference, 5 runs each, median and
// spread. BM_RenderSameRate: against a libsndfile copy of the same file through float in 2048-frame
// blocks (goal: at most 1.0x). BM_RenderTo48k: to a 48 kHz Wave file through the output's converter,
// against "sox in.wav -r 48000 out.wav rate -h" (goal: at most 1.0x). The files go to
// VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "bench/support/BenchStatistics.h"
#include "bench/support/RenderBenchEngine.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/render/RenderSettings.h"
#include "source/renderjobs/RenderPreparation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int64_t kFrames = int64_t(600) * kRate;
constexpr int kBlock = 2048;
constexpr int kRuns = 5;

bool WriteSource(QString const& path)
{
  return bench::WriteTwoSines(path, kRate, kFrames, 440, 0.4, 661, 0.3);
}

// The source as an audio file document.
struct TSource
{
  explicit TSource(QString const& path)
  {
    file = new TAudioFile();
    file->Open(TFileName(path), false);
    file->OpenDiskFile(TFileName(path), 0);
    wave = std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef());
  }
  ~TSource()
  {
    wave.reset();
    if (file->GetUserCount() == 0)
      file->DeleteSelf();
    DeleteCondemnedAudioFiles();
  }
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
};

// Seconds of one render of the whole document to folder/title.wav; negative when it failed.
double RenderOnce(TWave& wave, QString const& folder, QString const& title, int rate)
{
  TRenderSettings settings;
  settings.rangeKind = TRenderSettings::ERangeWhole;
  settings.folder = TFileName(folder);
  settings.fileTitle = title;
  settings.peakFiles = false;
  settings.openResult = false;
  settings.formats.single.m_resolution = 16;
  settings.formats.single.m_metaDataMode = 0;
  if (rate)
  {
    settings.formats.single.m_sampleRate = rate;
    settings.formats.single.m_matchSampleRate = false;
  }
  double const seconds = bench::TimeRender([&](TRenderCallContext& context)
                                           { return RenderAudioFile(context, wave, settings) == 0; },
                                           [&] { return wave.GetProcessingCount() == 0; }, 600000);
  QFile::remove(folder + QLatin1Char('/') + title + QStringLiteral(".wav"));
  return seconds;
}

double SndfileCopy(QString const& in, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  SF_INFO info{};
  SNDFILE* source = sf_open(in.toUtf8().constData(), SFM_READ, &info);
  if (!source)
    return -1;
  SF_INFO outInfo = info;
  SNDFILE* target = sf_open(out.toUtf8().constData(), SFM_WRITE, &outInfo);
  if (!target)
  {
    sf_close(source);
    return -1;
  }
  std::vector<float> block(size_t(kBlock) * size_t(info.channels));
  sf_count_t n;
  while ((n = sf_readf_float(source, block.data(), kBlock)) > 0)
    sf_writef_float(target, block.data(), n);
  sf_close(source);
  sf_close(target);
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  QFile::remove(out);
  return seconds;
}

double SoxTo48k(QString const& in, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  int const code = QProcess::execute("sox", {in, "-r", "48000", out, "rate", "-h"});
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  QFile::remove(out);
  return code == 0 ? seconds : -1;
}

void RunAgainst(benchmark::State& state, int rate,
                std::function<double(QString const&, QString const&)> reference)
{
  bench::EnsureRenderEngine("render_bench", false);
  QTemporaryDir dir(bench::Folder() + QStringLiteral("/render_bench-XXXXXX"));
  QString const in = dir.filePath("in.wav");
  if (!WriteSource(in))
  {
    state.SkipWithError("the source could not be written");
    return;
  }
  TSource source(in);
  bench::RunRendersAgainst(
      state, kRuns, [&] { return RenderOnce(*source.wave, dir.path(), QStringLiteral("ours"), rate); },
      [&] { return reference(in, dir.filePath("theirs.wav")); });
}

void BM_RenderSameRate(benchmark::State& state)
{
  RunAgainst(state, 0, &SndfileCopy);
}

void BM_RenderTo48k(benchmark::State& state)
{
  RunAgainst(state, 48000, &SoxTo48k);
}
} // namespace

BENCHMARK(BM_RenderSameRate)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RenderTo48k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
