// How long an undo and a redo of a 100-clip move and of a 100-clip resize take in a montage of 10,000
// clips; the document mutex is held for part of each, so a whole step bounds its hold. The reference is
// the audio block period (2048 frames at 48 kHz, 42.7 ms): the goal is a p99 of at most 1/100 of it.
// A split's Execute (a new step in the same montage each time) holds the mutex for the whole step.
// Prints p50 and p99 in microseconds, the ratio p99 / (period / 100) and the machine's one-minute load.
#include "source/montage/ClipOperations.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "source/documents/base/TAbstractMedia.h"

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

std::unique_ptr<TMontage> BuildMontage(std::vector<TClip*>& clips)
{
  auto montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  for (int i = 0; i < kClips; ++i)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = i % kTracks;
    clip->m_start = frame_t(i / kTracks) * 50000;
    clip->m_end = clip->m_start + 47999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 48999;
    clip->m_gapMs = 0;
    clips.push_back(montage->AddClip(std::move(clip)));
  }
  return montage;
}

void Report(benchmark::State& state, std::vector<double> const& us)
{
  double const p99 = Percentile(us, 0.99);
  state.counters["p50_us"] = Percentile(us, 0.5);
  state.counters["p99_us"] = p99;
  state.counters["budget_us"] = kBudgetUs;
  state.counters["ratio"] = p99 / kBudgetUs;
  state.counters["load"] = Load();
}

void TimeUndoRedo(benchmark::State& state, TMontage& montage)
{
  std::vector<double> us;
  TChiefOperator& history = montage.GetHistory();
  for (auto _ : state)
  {
    QElapsedTimer timer;
    timer.start();
    history.UndoOperation(0);
    us.push_back(double(timer.nsecsElapsed()) / 1e3);
    timer.restart();
    history.RedoOperation(0);
    us.push_back(double(timer.nsecsElapsed()) / 1e3);
  }
  Report(state, us);
}

void BM_UndoRedoMoveOf100Clips(benchmark::State& state)
{
  std::vector<TClip*> clips;
  auto montage = BuildMontage(clips);
  TClipPositionList positions;
  for (int i = 0; i < kMoved; ++i)
  {
    TClip& clip = *clips[size_t(i) * 97];
    positions.push_back({clip.m_start, clip.m_track, &clip});
    clip.m_start += 10;
    clip.m_end += 10;
  }
  montage->MoveClips(positions, nullptr, -1, false);
  TimeUndoRedo(state, *montage);
}
BENCHMARK(BM_UndoRedoMoveOf100Clips)->Iterations(1000);

void BM_UndoRedoResizeOf100Clips(benchmark::State& state)
{
  std::vector<TClip*> clips;
  auto montage = BuildMontage(clips);
  std::vector<TClipResizeEntry> entries;
  for (int i = 0; i < kMoved; ++i)
    entries.emplace_back(*clips[size_t(i) * 97]);
  for (TClipResizeEntry const& entry : entries)
  {
    entry.m_clip->m_end -= 100;
    entry.m_clip->m_sourceEnd -= 100;
  }
  montage->ResizeClips(entries, nullptr, false, false, nullptr);
  TimeUndoRedo(state, *montage);
}
BENCHMARK(BM_UndoRedoResizeOf100Clips)->Iterations(1000);

class TBenchMedia : public TAbstractMedia
{
public:
  using TAbstractMedia::TAbstractMedia;
  frame_t GetMediaLength(int) const override { return 100000; }
};

void BM_SplitExecuteIn10000Clips(benchmark::State& state)
{
  TMontage owner;
  TBenchMedia media(&owner);
  std::vector<TClip*> clips;
  auto montage = BuildMontage(clips);
  for (TClip* clip : clips)
    clip->m_media = &media;
  std::vector<double> us;
  size_t next = 0;
  for (auto _ : state)
  {
    TClip& clip = *clips[(next++ * 97) % clips.size()];
    QElapsedTimer timer;
    timer.start();
    TOp_SplitClip::Create(*montage, clip, clip.m_start + 24000, 200);
    us.push_back(double(timer.nsecsElapsed()) / 1e3);
  }
  Report(state, us);
}
BENCHMARK(BM_SplitExecuteIn10000Clips)->Iterations(1000);
} // namespace
