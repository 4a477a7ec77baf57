// One step of an envelope point drag in the track area (offscreen): the envelope gesture's mouse move
// on a clip whose level envelope has 10,000 points (the dragged point restored to its press state and
// moved, the curve brought up to date and the envelope swapped in under the document mutex), against moving
// one element of a std::vector of 10,000 points and rebuilding its curve array, in the same run (goal:
// at most 3x, no allocation). Counters: the medians per step in microseconds, their ratio, the
// allocations per drag step after the first, the machine's load, and whether the dragged clip's curve
// equals a rebuild of its points. Release build.
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietTrackAreaWindow.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/TEnvelopeAction.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(size_t size)
{
  ++g_allocations;
  if (void* block = std::malloc(size ? size : 1))
    return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
  std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
  std::free(block);
}

namespace
{
using bench::Median;
int const kPoints = 10000;
frame_t const kSpacing = 10;
frame_t const kLength = kPoints * kSpacing + 2000;
int const kSteps = 2000;

class TBenchMedia : public TAbstractMedia
{
public:
  TBenchMedia() : TAbstractMedia(nullptr) {}
  frame_t GetMediaLength(int) const override { return kLength * 2; }
};

// A level envelope with fades of 1000 frames and the inner points between them.
TClipEnvelope BuildEnvelope()
{
  TClipEnvelope envelope;
  envelope.m_kind = 0x20002;
  envelope.AppendPoint({0, 0.0f, 0x80C2, 0, nullptr});
  envelope.AppendPoint({1000, 1.0f, 0x10027, 0, nullptr});
  for (int k = 0; k < kPoints - 4; ++k)
    envelope.AppendPoint(
        {double(1000 + (k + 1) * kSpacing), 0.5f + 0.5f * float(k % 2), 0x10001, 0, nullptr});
  envelope.AppendPoint({double(kLength - 1000), 1.0f, 0x20027, 0, nullptr});
  envelope.AppendPoint({double(kLength), 0.0f, 0x200C4, 0, nullptr});
  envelope.UpdateCurve();
  return envelope;
}

// The reference: the same points as plain records and a curve array of (position, value, slope).
struct TPlainPoint
{
  double position;
  float value;
  uint32_t flags;
};

void RebuildCurve(std::vector<TPlainPoint> const& points, std::vector<TEnvelopeCurveEntry>& curve)
{
  curve.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k)
    curve[k] = {int64_t(points[k].position), points[k].value, 0};
  for (size_t k = 0; k + 1 < curve.size(); ++k)
  {
    double const span = double(curve[k + 1].position) - double(curve[k].position);
    curve[k].slope = span > 0 ? float((double(curve[k + 1].value) - curve[k].value) / span) : 0.0f;
  }
}

double LoadAverage()
{
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  return file.readLine().split(' ').value(0).toDouble();
}

void BM_EnvelopePointDragStep(benchmark::State& state)
{
  EnsureOffscreenApplication();
  if (!g_montageStyle)
    g_montageStyle = std::make_unique<TMontageStyle>();
  MontagePreferences().infoLine = false;
  MontagePreferences().envelopeFlyingTips = false;
  TMontage montage;
  TBenchMedia media;
  TQuietTrackAreaWindow window;
  auto owned = std::make_unique<TClip>(&montage);
  owned->m_end = kLength;
  owned->m_sourceEnd = kLength;
  owned->m_channelMask = 3;
  owned->m_channelCount = 2;
  owned->m_media = &media;
  TClip* clip = montage.AddClip(std::move(owned));
  clip->m_envelopes.Append(BuildEnvelope());
  TTrackLayout layout(&montage, &window);
  TTrackArea area;
  area.resize(1920, 600);
  layout.SetTrackArea(&area);
  area.Init(&window, &layout, &montage);
  layout.SetAvailableHeight(600);
  layout.Layout(0, -1, 1, nullptr, false);
  layout.SetRowsRight(1920);
  area.SetRange({0, kLength}, true, false);
  area.UpdateClipViews();
  int const point = kPoints / 2;

  std::vector<TPlainPoint> plain;
  for (TEnvelopePoint const& p : clip->m_envelopes[0].Points())
    plain.push_back({p.position, p.value, p.flags});
  std::vector<TEnvelopeCurveEntry> curve;
  RebuildCurve(plain, curve);

  std::vector<double> oursUs, referenceUs;
  oursUs.reserve(kSteps);
  referenceUs.reserve(kSteps);
  long allocations = 0;
  bool curveMatches = false;
  TPlainPoint const plainAtPress = plain[size_t(point)];
  for (auto _ : state)
  {
    TMouseObserver* observer = TMouseObserver::Of(&area);
    auto action = std::make_unique<TEnvelopeAction>(&area, clip, 0, point, true);
    TMouseRecord record;
    record.button = Qt::LeftButton;
    record.buttons = Qt::LeftButton;
    TClipView const* view = area.FindClipView(clip);
    record.point =
        view ? EnvelopePointPixel(area, *view, *clip, clip->m_envelopes[0], point) : QPoint(100, 100);
    QPoint const press = record.point;
    observer->InitNewMouseAction(std::move(action), record);
    record.buttons = Qt::LeftButton;
    record.button = Qt::NoButton;
    // The first move starts the drag and sizes the working copy.
    record.point = press + QPoint(20, -20);
    observer->OnMouseMove(record);
    for (int step = 0; step < kSteps; ++step)
    {
      record.point = press + QPoint(step % 2 ? 15 : -15, step % 2 ? -10 : 10);
      long const before = g_allocations.load();
      QElapsedTimer timer;
      timer.start();
      observer->OnMouseMove(record);
      double const elapsed = double(timer.nsecsElapsed()) / 1e3;
      // Read before the timings are stored: their own growth is not the step's.
      allocations += g_allocations.load() - before;
      oursUs.push_back(elapsed);
      timer.restart();
      plain[size_t(point)].position += step % 2 ? 3 : -3;
      plain[size_t(point)].value = step % 2 ? 0.75f : 0.25f;
      RebuildCurve(plain, curve);
      referenceUs.push_back(double(timer.nsecsElapsed()) / 1e3);
      benchmark::DoNotOptimize(curve.data());
    }
    // The drag left the curve a rebuild of its points gives, with the point moved.
    TClipEnvelope rebuilt = clip->m_envelopes[0];
    rebuilt.UpdateCurve();
    std::vector<TEnvelopeCurveEntry> const& live = clip->m_envelopes[0].Curve();
    curveMatches = live.size() == rebuilt.Curve().size() &&
                   std::equal(live.begin(), live.end(), rebuilt.Curve().begin(),
                              [](TEnvelopeCurveEntry const& a, TEnvelopeCurveEntry const& b) {
                                return a.position == b.position && a.value == b.value && a.slope == b.slope;
                              }) &&
                   clip->m_envelopes[0].Point(point).position != plainAtPress.position;
    record.button = Qt::LeftButton;
    record.buttons = Qt::NoButton;
    observer->ReleaseButton(record);
  }
  double const a = Median(oursUs);
  double const b = Median(referenceUs);
  state.counters["ours_us"] = a;
  state.counters["reference_us"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["allocations_per_step"] = double(allocations) / kSteps;
  state.counters["load"] = LoadAverage();
  state.counters["curve_matches_rebuild"] = curveMatches ? 1 : 0;
}
} // namespace

BENCHMARK(BM_EnvelopePointDragStep)->Iterations(1)->Unit(benchmark::kMillisecond);
