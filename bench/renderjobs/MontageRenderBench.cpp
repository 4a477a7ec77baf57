// A 30-minute 44.1 kHz montage of two stereo 16-bit tracks (one clip each, the whole file) rendered
// whole by RenderMontage from its copy through an empty Master Section to a float WAV, interleaved
// with "sox -m" of the same two files to a float WAV, 5 runs each, median and spread (goal: at most
// 1.5x). The files go to VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "bench/support/BenchStatistics.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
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
#include <memory>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int64_t kFrames = int64_t(1800) * kRate;
constexpr int kBlock = 2048;
constexpr int kRuns = 5;

int s_ended = 0;
bool s_success = false;
TDocManager* s_manager = nullptr;

void EnsureEngine()
{
  static int argc = 1;
  static char name[] = "renderjobs_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance())
    return;
  new QCoreApplication(argc, argv);
  s_manager = new TDocManager();
  SetApplicationDocManager(s_manager);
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

bool WriteSource(QString const& path, double left, double right)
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
      block[size_t(i) * 2] = float(0.3 * std::sin(2 * M_PI * left * t));
      block[size_t(i) * 2 + 1] = float(0.3 * std::sin(2 * M_PI * right * t));
    }
    sf_writef_float(file, block.data(), n);
  }
  return sf_close(file) == 0;
}

// Seconds of one render of the whole montage to folder/title.wav; negative when it failed.
double RenderOnce(TMontage& montage, QString const& folder, QString const& title)
{
  TRenderSettings settings;
  settings.rangeKind = TRenderSettings::ERangeWhole;
  settings.folder = TFileName(folder);
  settings.fileTitle = title;
  settings.peakFiles = false;
  settings.openResult = false;
  settings.formats.single.m_resolution = -32;
  settings.formats.single.m_sampleRate = kRate;
  settings.formats.single.m_matchSampleRate = false;
  settings.formats.single.m_metaDataMode = 0;
  s_ended = 0;
  s_success = false;
  QElapsedTimer timer;
  timer.start();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  if (!RenderMontage(context, 1, nullptr, montage, settings, nullptr, nullptr, true, 2, false, true, 0, true))
    return -1;
  context.controller.reset();
  QDeadlineTimer const deadline(1200000);
  while (!(s_ended == 1 && !montage.GetActiveRenderCopy()) && !deadline.hasExpired())
  {
    g_mainThreadVitalMessageManager.ExecuteAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  QFile::remove(folder + QLatin1Char('/') + title + QStringLiteral(".wav"));
  return s_success ? seconds : -1;
}

double SoxMix(QString const& a, QString const& b, QString const& out)
{
  QElapsedTimer timer;
  timer.start();
  int const code =
      QProcess::execute("sox", {"-m", "-v", "1", a, "-v", "1", b, "-b", "32", "-e", "floating-point", out});
  double const seconds = double(timer.nsecsElapsed()) / 1e9;
  QFile::remove(out);
  return code == 0 ? seconds : -1;
}

void BM_RenderMontageWhole(benchmark::State& state)
{
  EnsureEngine();
  QTemporaryDir dir(bench::Folder() + QStringLiteral("/renderjobs_bench-XXXXXX"));
  QString const files[2] = {dir.filePath("a.wav"), dir.filePath("b.wav")};
  if (!WriteSource(files[0], 440, 661) || !WriteSource(files[1], 300, 2000))
  {
    state.SkipWithError("the sources could not be written");
    return;
  }
  std::vector<std::unique_ptr<TWave>> waves;
  auto montage = std::make_unique<TMontage>(s_manager);
  montage->m_sampleRate = kRate;
  montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  for (int track = 0; track < 2; ++track)
  {
    QList<TWave*> opened;
    if (OpenWaveDocuments({TFileName(files[track])}, opened, true) != 1)
    {
      state.SkipWithError("a source could not be opened");
      return;
    }
    waves.emplace_back(opened.first());
    auto clip = std::make_unique<TClip>(montage.get());
    clip->m_track = track;
    clip->m_start = 0;
    clip->m_end = kFrames - 1;
    clip->m_sourceStart = 0;
    clip->m_sourceEnd = kFrames - 1;
    clip->m_channelMask = 3;
    clip->m_channelCount = 2;
    clip->m_media = waves.back().get();
    montage->AddClip(std::move(clip));
  }
  montage->UpdateEndPosition();
  for (auto _ : state)
  {
    std::vector<double> ours, theirs;
    for (int run = 0; run < kRuns; ++run)
    {
      double const a = RenderOnce(*montage, dir.path(), QStringLiteral("ours"));
      double const b = SoxMix(files[0], files[1], dir.filePath("theirs.wav"));
      if (a < 0 || b < 0)
      {
        state.SkipWithError("a render or its reference failed");
        return;
      }
      ours.push_back(a);
      theirs.push_back(b);
    }
    state.counters["ours_median_s"] = bench::Median(ours);
    state.counters["ours_spread_s"] = bench::Spread(ours);
    state.counters["reference_median_s"] = bench::Median(theirs);
    state.counters["reference_spread_s"] = bench::Spread(theirs);
    state.counters["ratio"] = bench::Median(ours) / bench::Median(theirs);
  }
  montage.reset();
}
} // namespace

BENCHMARK(BM_RenderMontageWhole)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
