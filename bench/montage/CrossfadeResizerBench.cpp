// How long one live step of a crossfade resize holds the document mutex, in a montage of 10,000
// clips: TCrossfadeResizer::Resize of two clips with level envelopes and fades, timed from its call to
// the first thing it asks of the window (the row's repaint, right after the mutex is let go), which
// bounds the lock time from above. The whole step, with what the montage's own subscribers do on its
// event 23, is printed beside it. The reference is the audio block period (2048
// frames at 48 kHz, 42.7 ms): the goal is a lock p99 of at most 1/100 of it. Prints p50 and p99 in
// microseconds, the ratio p99 / (period / 100) and the machine's one-minute load.
#include "source/montage/TClip.h"
#include "source/montage/TCrossfadeResizer.h"
#include "source/montage/TMontage.h"

#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/IMontageWindow.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace
{
using bench::Load;
using bench::Percentile;
constexpr int kClips = 10000;
constexpr int kTracks = 16;
constexpr frame_t kOverlap = 4800;
constexpr double kBudgetUs = 2048.0 / 48000 * 1e6 / 100;

// A file of a minute, so that both clips can grow.
class TMinuteMedia : public TAbstractMedia
{
public:
  explicit TMinuteMedia(TAudioObject* document) : TAbstractMedia(document) {}
  frame_t GetMediaLength(int sampleRate) const override { return frame_t(sampleRate) * 60; }
};

// The time of the first repaint asked for after the timer started.
class TReleaseProbe : public IMontageWindow
{
public:
  void Redraw(bool) override {}
  void RedrawTrackRow(int) override
  {
    if (timer && ns < 0)
      ns = timer->nsecsElapsed();
  }
  void SetDirty(bool) override {}
  void ShowFocusedClip(TClip const*) override {}
  void OnGrownRange() override {}
  void SetVisibleRange(frame_t, frame_t, int, bool) override {}
  bool RefuseLockedTrack(int) override { return false; }
  void GetScrollState(int32_t& first, int32_t& second) const override { first = second = 0; }
  void SetScrollState(int32_t, int32_t) override {}

  QElapsedTimer const* timer = nullptr;
  qint64 ns = -1;
};

void BM_CrossfadeResizeStep(benchmark::State& state)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  TMinuteMedia media(&montage);
  std::vector<TClip*> clips;
  for (int i = 0; i < kClips; ++i)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = i % kTracks;
    // Each clip overlaps the next one of its track by kOverlap frames.
    clip->m_start = frame_t(i / kTracks) * (48000 - kOverlap);
    clip->m_end = clip->m_start + 47999;
    clip->m_sourceStart = 48000;
    clip->m_sourceEnd = 95999;
    clip->m_media = &media;
    clips.push_back(montage.AddClip(std::move(clip)));
    clips.back()->EnsureLevelEnvelope(true, false);
  }
  TClip& a = *clips[size_t(kTracks) * 300];
  TClip& b = *clips[size_t(kTracks) * 301];
  TReleaseProbe probe;
  TCrossfadeResizer resizer(montage, &probe, a, b, nullptr);
  std::vector<double> lockUs;
  std::vector<double> stepUs;
  int step = 0;
  for (auto _ : state)
  {
    // Lengths of 10 frames to twice the overlap, each one differing from the one before.
    frame_t const length = 10 + (frame_t(++step) * 997) % (2 * kOverlap);
    QElapsedTimer timer;
    probe.timer = &timer;
    probe.ns = -1;
    timer.start();
    resizer.Resize(length, false);
    stepUs.push_back(double(timer.nsecsElapsed()) / 1e3);
    if (probe.ns >= 0)
      lockUs.push_back(double(probe.ns) / 1e3);
  }
  resizer.Finish(false, false, 0);
  double const p99 = Percentile(lockUs, 0.99);
  state.counters["steps_changed"] = double(lockUs.size());
  state.counters["lock_p50_us"] = Percentile(lockUs, 0.5);
  state.counters["lock_p99_us"] = p99;
  state.counters["step_p50_us"] = Percentile(stepUs, 0.5);
  state.counters["budget_us"] = kBudgetUs;
  state.counters["ratio"] = p99 / kBudgetUs;
  state.counters["load"] = Load();
}
BENCHMARK(BM_CrossfadeResizeStep)->Iterations(200);
} // namespace
