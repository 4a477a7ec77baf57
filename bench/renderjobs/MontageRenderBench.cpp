// A 30-minute 44.1 kHz montage of two stereo 16-bit tracks (one clip each, the whole file) rendered
// whole by RenderMontage from its copy through an empty Master Section to a float WAV, interleaved
// with "sox -m" of the same two files to a float WAV, 5 runs each, median and spread (goal: at most
// 1.5x). The files go to VARNELO_BENCH_DIR (default /tmp) and are deleted.
#include "bench/support/BenchStatistics.h"
#include "bench/support/RenderBenchEngine.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/renderjobs/RenderPreparation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int64_t kFrames = int64_t(1800) * kRate;
constexpr int kRuns = 5;

bool WriteSource(QString const& path, double left, double right)
{
  return bench::WriteTwoSines(path, kRate, kFrames, left, 0.3, right, 0.3);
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
  double const seconds = bench::TimeRender(
      [&](TRenderCallContext& context)
      {
        return RenderMontage(context, 1, nullptr, montage, settings, nullptr, nullptr, true, 2, false, true,
                             0, true);
      },
      [&] { return !montage.GetActiveRenderCopy(); }, 1200000);
  QFile::remove(folder + QLatin1Char('/') + title + QStringLiteral(".wav"));
  return seconds;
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
  TDocManager* const manager = bench::EnsureRenderEngine("renderjobs_bench", true);
  QTemporaryDir dir(bench::Folder() + QStringLiteral("/renderjobs_bench-XXXXXX"));
  QString const files[2] = {dir.filePath("a.wav"), dir.filePath("b.wav")};
  if (!WriteSource(files[0], 440, 661) || !WriteSource(files[1], 300, 2000))
  {
    state.SkipWithError("the sources could not be written");
    return;
  }
  std::vector<std::unique_ptr<TWave>> waves;
  auto montage = std::make_unique<TMontage>(manager);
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
  bench::RunRendersAgainst(
      state, kRuns, [&] { return RenderOnce(*montage, dir.path(), QStringLiteral("ours")); },
      [&] { return SoxMix(files[0], files[1], dir.filePath("theirs.wav")); });
  montage.reset();
}
} // namespace

BENCHMARK(BM_RenderMontageWhole)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
