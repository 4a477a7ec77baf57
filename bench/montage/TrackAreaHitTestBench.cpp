// The montage track area's hit test per mouse move over a 1920 x 1080 area of 16 tracks with 2,000
// clips and 500 markers (offscreen), against a plain scan of the same clip rectangles for the same
// points, in the same run (goal: at most 2x); and one live move step of 100 clips (the move state's
// step, the area marked dirty and the moved clips' row repainted into an image) against the 16.7 ms of a
// frame. Counters: median, p10 and p90 per move in microseconds for both sides and their ratio; p50 and p99
// of the move step in ms; the machine's load. Release build.
#include "bench/support/BenchStatistics.h"
#include "bench/support/TrackAreaBenchFixture.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"

#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
int const kWidth = TTrackAreaBenchFixture::kWidth;
int const kHeight = TTrackAreaBenchFixture::kHeight;
int const kMovesPerRound = 4000;

// Clips over media four times their length, and 500 markers: the hit test meets resize zones and the
// marker band.
struct TFixture : TTrackAreaBenchFixture
{
  TFixture() : TTrackAreaBenchFixture(kClipLength * 4, 500) {}
};

TFixture& Fixture()
{
  static TFixture fixture;
  return fixture;
}

// The points of one sweep: across the width, down the whole height (marker band, ruler and rows).
std::vector<QPoint> SweepPoints()
{
  std::vector<QPoint> points;
  for (int i = 0; i < kMovesPerRound; ++i)
    points.emplace_back((i * 7) % kWidth, (i * 13) % kHeight);
  return points;
}

void BM_TrackAreaHitTestPerMove(benchmark::State& state)
{
  TFixture& f = Fixture();
  if (!f.Ready())
  {
    state.SkipWithError("the fixture did not lay out 16 rows of 2,000 clip views");
    return;
  }
  std::vector<QPoint> const points = SweepPoints();
  std::vector<double> ours, plain;
  int sink = 0;
  for (auto _ : state)
    for (int round = 0; round < 25; ++round)
    {
      QElapsedTimer timer;
      timer.start();
      for (QPoint const& p : points)
        sink += f.area->HitTest(p, false, Qt::NoModifier).zone;
      ours.push_back(double(timer.nsecsElapsed()) / 1e3 / double(points.size()));
      timer.restart();
      for (QPoint const& p : points)
      {
        int found = -1;
        for (size_t r = 0; r < f.rects.size(); ++r)
          if (f.rects[r].contains(p))
          {
            found = int(r);
            break;
          }
        sink += found;
      }
      plain.push_back(double(timer.nsecsElapsed()) / 1e3 / double(points.size()));
    }
  benchmark::DoNotOptimize(sink);
  double const median = bench::Median(ours);
  double const plainMedian = bench::Median(plain);
  state.counters["median_us"] = median;
  state.counters["p10_us"] = bench::Percentile(ours, 0.1);
  state.counters["p90_us"] = bench::Percentile(ours, 0.9);
  state.counters["plain_median_us"] = plainMedian;
  state.counters["plain_p10_us"] = bench::Percentile(plain, 0.1);
  state.counters["plain_p90_us"] = bench::Percentile(plain, 0.9);
  state.counters["ratio"] = plainMedian > 0 ? median / plainMedian : 0;
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_TrackAreaHitTestPerMove)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LiveMoveStepOf100Clips(benchmark::State& state)
{
  TFixture& f = Fixture();
  if (!f.Ready())
  {
    state.SkipWithError("the fixture did not lay out 16 rows of 2,000 clip views");
    return;
  }
  // 100 clips of the first track selected; the first one is dragged.
  f.montage.DeselectAllClips();
  std::vector<TClip*> moved;
  for (TClip* clip : f.clips)
    if (clip->m_track == 0 && moved.size() < 100)
      moved.push_back(clip);
  for (TClip* clip : moved)
    clip->Select();
  QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  f.area->render(&target);
  QRect const row = f.layout->RowAt(0).GetRect();
  std::vector<double> steps;
  for (auto _ : state)
  {
    TClipMoveState move(f.montage, nullptr, *moved.front(), 0, false, false, false, false, false);
    for (int i = 1; i <= 120; ++i)
    {
      QElapsedTimer timer;
      timer.start();
      frame_t offset = frame_t(i % 40) * 25;
      move.ConstrainOffset(offset);
      move.MoveTo(offset);
      f.area->SetDirty(false);
      f.area->RedrawTrackRow(0);
      // What the row's repaint asks for, as the window would paint it.
      f.area->render(&target, row.topLeft(), QRegion(row), QWidget::DrawChildren);
      steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    move.MoveTo(0);
  }
  state.counters["p50_ms"] = bench::Percentile(steps, 0.5);
  state.counters["p99_ms"] = bench::Percentile(steps, 0.99);
  state.counters["max_ms"] = bench::Percentile(steps, 1.0);
  state.counters["p99_to_frame"] = bench::Percentile(steps, 0.99) / 16.7;
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_LiveMoveStepOf100Clips)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
