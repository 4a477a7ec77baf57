// The montage's markers at scale: 10,000 markers bound to 500 clips. After a move of 100 clips, the
// update of the bound markers against a plain loop that adds the move to 10,000 positions and sorts
// them with std::sort (goal: at most 3x); the Markers table's Refresh of 10,000 rows against filling
// a QStandardItemModel with the same texts (goal: at most 1x). Both sides run in the same process,
// round by round; prints the medians, the spread (p10 .. p90) in microseconds, the ratio of the
// medians and the machine's one-minute load.
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageMarkerOperations.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QStandardItemModel>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using bench::Load;
using bench::Median;
using bench::Percentile;
constexpr int kClips = 500;
constexpr int kMarkers = 10000;
constexpr int kMoved = 100;

struct TBoundMontage
{
  TBoundMontage()
  {
    for (int i = 0; i < kClips; ++i)
    {
      auto clip = std::make_unique<TClip>();
      clip->m_track = i % 4;
      clip->m_start = frame_t(i) * 100000;
      clip->m_end = clip->m_start + 95999;
      clip->m_sourceEnd = 95999;
      clips.push_back(montage.AddClip(std::move(clip)));
    }
    TMontageMarkerSequence& markers = montage.GetMontageMarkers();
    for (int i = 0; i < kMarkers; ++i)
    {
      TClip& clip = *clips[size_t(i % kClips)];
      auto* marker =
          new TMarker(clip.m_start + frame_t(i / kClips) * 4000, QStringLiteral("Marker %1").arg(i),
                      QString(), i % 3 == 0 ? EMarkerRegionStart : EMarkerGeneric, 0, 0);
      BindMarkerToClip(*marker, clip, 1 + i % 3);
      markers.Insert(marker);
    }
    markers.UpdateRegions();
  }
  // Moves every fifth clip by the delta, as a move of 100 clips leaves them.
  void MoveClips(frame_t delta)
  {
    for (int i = 0; i < kMoved; ++i)
    {
      TClip& clip = *clips[size_t(i) * (kClips / kMoved)];
      clip.m_start += delta;
      clip.m_end += delta;
    }
  }

  TMontage montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
  std::vector<TClip*> clips;
};

void Report(benchmark::State& state, std::vector<double> const& ours, std::vector<double> const& reference,
            double goal)
{
  double const ratio = Median(ours) / std::max(Median(reference), 1e-9);
  state.counters["ours_median_us"] = Median(ours);
  state.counters["ours_p10_us"] = Percentile(ours, 0.1);
  state.counters["ours_p90_us"] = Percentile(ours, 0.9);
  state.counters["ref_median_us"] = Median(reference);
  state.counters["ref_p10_us"] = Percentile(reference, 0.1);
  state.counters["ref_p90_us"] = Percentile(reference, 0.9);
  state.counters["ratio"] = ratio;
  state.counters["goal"] = goal;
  state.counters["load"] = Load();
}

void BM_BoundMarkersAfterAMoveOf100Clips(benchmark::State& state)
{
  TBoundMontage bound;
  std::vector<frame_t> positions;
  for (TMarker const* marker : bound.montage.GetMontageMarkers())
    positions.push_back(marker->GetPosition());
  std::vector<double> ours;
  std::vector<double> reference;
  frame_t delta = 48000;
  for (auto _ : state)
  {
    delta = -delta;
    bound.MoveClips(delta);
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(bound.montage.UpdateClipBoundMarkers(false, nullptr, 0));
    ours.push_back(double(timer.nsecsElapsed()) / 1e3);

    timer.restart();
    for (frame_t& position : positions)
      position += delta;
    std::sort(positions.begin(), positions.end());
    benchmark::DoNotOptimize(positions.data());
    reference.push_back(double(timer.nsecsElapsed()) / 1e3);
  }
  Report(state, ours, reference, 3);
}
BENCHMARK(BM_BoundMarkersAfterAMoveOf100Clips)->Iterations(200);

void BM_MarkerTableRefreshOf10000Rows(benchmark::State& state)
{
  TBoundMontage bound;
  TMarkerListModel& model = *bound.montage.GetMarkerListModel();
  std::vector<QString> names;
  std::vector<QString> times;
  for (TMarker const* marker : bound.montage.GetMontageMarkers())
  {
    names.push_back(marker->GetName());
    times.push_back(bound.montage.FormatTime(marker->GetPosition()));
  }
  std::vector<double> ours;
  std::vector<double> reference;
  for (auto _ : state)
  {
    QElapsedTimer timer;
    timer.start();
    model.Refresh(3, Qt::AscendingOrder);
    benchmark::DoNotOptimize(model.rowCount());
    ours.push_back(double(timer.nsecsElapsed()) / 1e3);

    timer.restart();
    QStandardItemModel items(int(names.size()), 7);
    for (int row = 0; row < int(names.size()); ++row)
    {
      items.setItem(row, 2, new QStandardItem(names[size_t(row)]));
      items.setItem(row, 3, new QStandardItem(times[size_t(row)]));
    }
    benchmark::DoNotOptimize(items.rowCount());
    reference.push_back(double(timer.nsecsElapsed()) / 1e3);
  }
  Report(state, ours, reference, 1);
}
BENCHMARK(BM_MarkerTableRefreshOf10000Rows)->Iterations(30);
} // namespace
