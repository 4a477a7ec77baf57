// How long one step of a live move of 100 clips takes in a montage of 10,000 clips, automatic
// crossfades on (the anchor crossfades); the step holds the document mutex for almost all of it. The
// reference is the audio block period (2048 frames at 48 kHz, 42.7 ms): the goal is a p99 of at most
// 1/100 of it. Prints p50 and p99 in microseconds, the ratio p99 / (period / 100) and the machine's
// one-minute load.
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TMontage.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using bench::Load;
using bench::Percentile;
constexpr int kClips = 10000;
constexpr int kTracks = 16;
constexpr int kMoved = 100;
constexpr double kBudgetUs = 2048.0 / 48000 * 1e6 / 100;

void BM_MoveStateStepOf100Clips(benchmark::State& state)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  montage.GetOptions().m_autoCrossfadeMode = 3;
  std::vector<TClip*> clips;
  for (int i = 0; i < kClips; ++i)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = i % kTracks;
    clip->m_start = frame_t(i / kTracks) * 50000;
    clip->m_end = clip->m_start + 47999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 48999;
    clip->m_gapMs = 0;
    clips.push_back(montage.AddClip(std::move(clip)));
  }
  for (int i = 0; i < kMoved; ++i)
    clips[size_t(i) * 97]->Select();
  TClipMoveState move(montage, nullptr, *clips[0], 0, false, false, false, false, false);
  std::vector<double> us;
  frame_t offset = 0;
  for (auto _ : state)
  {
    offset = (offset + 4801) % 96000;
    QElapsedTimer timer;
    timer.start();
    move.MoveTo(offset);
    us.push_back(double(timer.nsecsElapsed()) / 1e3);
  }
  double const p99 = Percentile(us, 0.99);
  state.counters["p50_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = p99;
  state.counters["budget_us"] = kBudgetUs;
  state.counters["ratio"] = p99 / kBudgetUs;
  state.counters["load"] = Load();
}
BENCHMARK(BM_MoveStateStepOf100Clips)->Iterations(500);
} // namespace
