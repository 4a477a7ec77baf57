// A 10-minute 44.1 kHz stereo 16-bit Wave file rendered whole by RenderAudioFile through an empty
// Master Section, in the same folder and interleaved with its reference, 5 runs each, median and
// spread. BM_RenderSameRate: against a libsndfile copy of the same file through float in 2048-frame
// blocks (goal: at most 1.0x). BM_RenderTo48k: to a 48 kHz Wave file through the output's converter,
// against "sox in.wav -r 48000 out.wav rate -h" (goal: at most 1.0x). The files go to
// VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderSettings.h"
#include "source/renderjobs/RenderPreparation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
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

int s_ended = 0;
bool s_success = false;

QString BenchFolder()
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  return dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
}

void EnsureEngine()
{
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance())
    return;
  new QCoreApplication(argc, argv);
  g_audioEngine = new TAudioEngine();
  InitPlugIns();
  // An empty Master Section: its chain is only free places.
  g_masterSection = new TMasterSection();
  TMainThreadMessageHandlers handlers;
  handlers.endOfBackgroundQueue = [](TMessOnEndOfBackgroundQueue& message)
  {
    ++s_ended;
    s_success = message.success;
    delete message.job;
    message.job = nullptr;
  };
  SetMainThreadMessageHandlers(handlers);
}

bool WriteSource(QString const& path)
{
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!file)
    return false;
  std::vector<float> block(size_t(kBlock) * 2);
  for (int64_t done = 0; done < kFrames; done += kBlock)
  {
    int const n = int(std::min<int64_t>(kBlock, kFrames - done));
    for (int i = 0; i < n; ++i)
    {
      double const t = double(done + i) / kRate;
      block[size_t(i) * 2] = float(0.4 * std::sin(2 * M_PI * 440 * t));
      block[size_t(i) * 2 + 1] = float(0.3 * std::sin(2 * M_PI * 661 * t));
    }
    sf_writef_float(file, block.data(), n);
  }
  return sf_close(file) == 0;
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
  s_ended = 0;
  s_success = false;
  QElapsedTimer timer;
  timer.start();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  if (RenderAudioFile(context, wave, settings) != 0)
    return -1;
  context.controller.reset();
  QDeadlineTimer const deadline(600000);
  while (!(s_ended == 1 && wave.GetProcessingCount() == 0) && !deadline.hasExpired())
  {
    g_mainThreadVitalMessageManager.ExecuteAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  QFile::remove(folder + QLatin1Char('/') + title + QStringLiteral(".wav"));
  return s_success ? seconds : -1;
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

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Spread(std::vector<double> const& values)
{
  auto const [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

void RunAgainst(benchmark::State& state, int rate,
                std::function<double(QString const&, QString const&)> reference)
{
  EnsureEngine();
  QTemporaryDir dir(BenchFolder() + QStringLiteral("/render_bench-XXXXXX"));
  QString const in = dir.filePath("in.wav");
  if (!WriteSource(in))
  {
    state.SkipWithError("the source could not be written");
    return;
  }
  TSource source(in);
  for (auto _ : state)
  {
    std::vector<double> ours, theirs;
    for (int run = 0; run < kRuns; ++run)
    {
      double const a = RenderOnce(*source.wave, dir.path(), QStringLiteral("ours"), rate);
      double const b = reference(in, dir.filePath("theirs.wav"));
      if (a < 0 || b < 0)
      {
        state.SkipWithError("a render or its reference failed");
        return;
      }
      ours.push_back(a);
      theirs.push_back(b);
    }
    state.counters["ours_median_s"] = Median(ours);
    state.counters["ours_spread_s"] = Spread(ours);
    state.counters["reference_median_s"] = Median(theirs);
    state.counters["reference_spread_s"] = Spread(theirs);
    state.counters["ratio"] = Median(ours) / Median(theirs);
  }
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
