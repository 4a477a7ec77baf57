// The meta-normalizer's clip stage on a montage of ten 3-minute stereo 44.1 kHz pink-noise clips
// (made by sox in a temporary folder): one analysis pass of the streamer with the clips' finders
// (integrated loudness and true peak) and the stage's computation, against libebur128
// (EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK) over the ten source files read with libsndfile, in the
// same run, interleaved, 5 runs each, median and spread. Goal: at most 2x (the streamer also mixes).
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/renderjobs/MetaNormalizerJob.h"

#include "core/runtime/TCriticalSection.h"
#include "platform/ambrel/TDocManager.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>
#include <sndfile.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Sox writes the noise files, and the benchmark opens them as waves and lays them end to end as
// clips of one montage. Ours streams that montage and computes the clip stage, while Theirs reads
// the same files straight from disk. Each returns its wall time in seconds, and only the medians
// and spreads of those times reach the counters. The clips point at waves owned by a separate
// vector, so the waves must outlive the montage.
constexpr int kRate = 44100;
constexpr int kClips = 10;
constexpr int kRuns = 5;

// The time covers the whole job: creating it, streaming, computing the clip stage and deleting the
// finders, which the next run on the same montage would otherwise still find there.
double Ours(TMontage& montage)
{
  QElapsedTimer timer;
  timer.start();
  TMontageMetaNormalizerConfig settings;
  settings.m_clipStage.Pk = 1;
  settings.m_montageStage.Active = false;
  auto job = CreateMontageMetaNormalizerJob(montage, settings);
  // The streamer makes each clip's finder through the factory the job installs at start-up.
  InstallMontageMetaNormalizerOutput();
  TSampleReadOptions options;
  options.flags = kMontageRenderReadFlags;
  // Used as the frame after the last one: the range takes end - 1 as its inclusive last frame,
  // SetRange takes end itself.
  frame_t const end = montage.GetEndOfLastClip(true);
  {
    // The inner block destroys the streamer before the clip stage is computed.
    TMontageStreamer streamer(&montage, options, TFrameRange{0, end - 1}, false, nullptr, -1, false);
    streamer.SetRange(0, end, false, false, 0);
    streamer.Prepare(job.data());
    std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    // The mixed samples are thrown away; reading to the end is what drives the analysis. Blocks of
    // 2048 frames match those of the reference.
    while (streamer.ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr) > 0)
    {
    }
  }
  {
    // Held only for the computation and released before the finders are deleted.
    TScopedCriticalSection const lock(montage.GetCriticalSection());
    ComputeClipStage(montage, job->m_settings, nullptr);
  }
  montage.DeleteLoudnessFinders();
  return double(timer.nsecsElapsed()) * 1e-9;
}

double Theirs(QStringList const& files)
{
  QElapsedTimer timer;
  timer.start();
  std::vector<float> block(2048 * 2);
  for (QString const& path : files)
  {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
    if (!file)
      continue;
    ebur128_state* state = ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    // libsndfile counts frames here, not samples, so 2048 stereo frames fill the 4096 floats; the
    // last block may be shorter and passes its own n.
    for (sf_count_t n; (n = sf_readf_float(file, block.data(), 2048)) > 0;)
      ebur128_add_frames_float(state, block.data(), size_t(n));
    double loudness = 0, peak = 0;
    ebur128_loudness_global(state, &loudness);
    ebur128_true_peak(state, 0, &peak);
    // Keeps the compiler from dropping results that nothing else reads.
    benchmark::DoNotOptimize(loudness + peak);
    ebur128_destroy(&state);
    sf_close(file);
  }
  return double(timer.nsecsElapsed()) * 1e-9;
}

void BM_MetaNormalizerClipStage(benchmark::State& state)
{
  QTemporaryDir folder;
  QStringList files;
  for (int i = 0; i < kClips; ++i)
  {
    QString const path = folder.filePath(QString("clip%1.wav").arg(i));
    // With -R sox repeats the same noise on every run. The volume rises from 0.05 for the first
    // clip to 0.23 for the tenth.
    if (QProcess::execute("sox", {"-R", "-r", QString::number(kRate), "-n", "-b", "24", "-c", "2", path,
                                  "synth", "180", "pinknoise", "vol", QString::number(0.05 + 0.02 * i)}) != 0)
    {
      state.SkipWithError("sox could not make the clips");
      return;
    }
    files << path;
  }
  TDocManager manager;
  std::vector<std::unique_ptr<TWave>> waves;
  auto montage = std::make_unique<TMontage>(&manager);
  montage->m_sampleRate = kRate;
  montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  frame_t start = 0;
  for (QString const& path : files)
  {
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    if (!file)
    {
      state.SkipWithError("a clip could not be opened");
      return;
    }
    waves.push_back(std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()));
    auto clip = std::make_unique<TClip>(montage.get());
    clip->m_start = start;
    // Ends are inclusive: 180 s give 7,938,000 frames, so the first clip covers 0 to 7,937,999 and
    // the second starts at 7,938,000.
    clip->m_sourceEnd = waves.back()->GetLength() - 1;
    clip->m_end = start + clip->m_sourceEnd;
    clip->m_channelMask = 3;
    clip->m_channelCount = 2;
    clip->m_flags = 0;
    // A plain pointer into the vector's unique_ptr; the wave stays in place when the vector grows.
    clip->m_media = waves.back().get();
    start = clip->m_end + 1;
    montage->AddClip(std::move(clip));
  }
  for (auto _ : state)
  {
    std::vector<double> ours, theirs;
    for (int run = 0; run < kRuns; ++run)
    {
      ours.push_back(Ours(*montage));
      theirs.push_back(Theirs(files));
    }
    state.counters["ours_median_s"] = bench::Median(ours);
    state.counters["ours_spread_s"] = bench::Spread(ours);
    state.counters["reference_median_s"] = bench::Median(theirs);
    state.counters["reference_spread_s"] = bench::Spread(theirs);
    state.counters["ratio"] = bench::Median(ours) / bench::Median(theirs);
  }
  // Montage first, since its clips still point at the waves.
  montage.reset();
  waves.clear();
}
} // namespace

// One iteration already holds all the runs of both sides, so the reported time is their sum; the
// counters carry the comparison.
BENCHMARK(BM_MetaNormalizerClipStage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
