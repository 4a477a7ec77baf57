// Loudness and true peak of 10 minutes of 48 kHz stereo float through RunLoudnessAndTruePeak, against
// libebur128 (EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK) on the same buffer in the
// same run, interleaved, 5 runs each, median and spread. BM_LoudnessPooled: the loudness on a pool
// thread beside the true peak, whose channels spread over the pool (goal: at most 0.5x).
// BM_LoudnessOneThread: everything on the calling thread (goal: at most 1.0x).
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TruePeak.h"

#include "core/runtime/TTaskPool.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr size_t kFrames = size_t(600) * kRate;
constexpr int kRuns = 5;

struct TProgramme
{
  TProgramme() : interleaved(kFrames * 2), left(kFrames), right(kFrames)
  {
    // A tone whose level walks slowly, with a little noise of a fixed generator.
    uint32_t noise = 12345;
    for (size_t i = 0; i < kFrames; ++i)
    {
      noise = noise * 1664525u + 1013904223u;
      double const level = 0.05 + 0.04 * std::sin(double(i) / (kRate * 7.0));
      double const n = (double(noise >> 8) / double(1 << 24) - 0.5) * 0.01;
      left[i] = float(level * std::sin(0.0654 * double(i)) + n);
      right[i] = float(level * std::sin(0.0411 * double(i)) - n);
      interleaved[2 * i] = left[i];
      interleaved[2 * i + 1] = right[i];
    }
  }
  std::vector<float> interleaved, left, right;
};

TProgramme const& Programme()
{
  static TProgramme const programme;
  return programme;
}

double Ours(bool pooled, float* integrated)
{
  TProgramme const& p = Programme();
  QElapsedTimer timer;
  timer.start();
  TMultiTasker tasker(pooled ? EThreadPoolByPriority : ENoThreadPool);
  Loudness loudness(2048, false, kRate);
  loudness.Initialize();
  loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
  loudness.Reset();
  TruePeak peak(2048, pooled ? EThreadPoolByPriority : ENoThreadPool, kRate, 4.0f);
  peak.Initialize();
  peak.Reset();
  peak.SetChannels(2, 2);
  float* channels[] = {const_cast<float*>(p.left.data()), const_cast<float*>(p.right.data())};
  RunLoudnessAndTruePeak(&tasker, &loudness, &peak, channels, 2, int(kFrames), 0);
  *integrated = loudness.integrated;
  benchmark::DoNotOptimize(peak.GetMaxPeak());
  return double(timer.nsecsElapsed()) * 1e-9;
}

double Theirs(double* integrated)
{
  TProgramme const& p = Programme();
  QElapsedTimer timer;
  timer.start();
  ebur128_state* state = ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
  for (size_t at = 0; at < kFrames; at += 2048)
    ebur128_add_frames_float(state, p.interleaved.data() + at * 2, std::min<size_t>(2048, kFrames - at));
  double range = 0, peak = 0;
  ebur128_loudness_global(state, integrated);
  ebur128_loudness_range(state, &range);
  ebur128_true_peak(state, 0, &peak);
  benchmark::DoNotOptimize(range + peak);
  ebur128_destroy(&state);
  return double(timer.nsecsElapsed()) * 1e-9;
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

void Run(benchmark::State& state, bool pooled)
{
  Programme();
  for (auto _ : state)
  {
    std::vector<double> ours, theirs;
    float ourLoudness = 0;
    double theirLoudness = 0;
    for (int run = 0; run < kRuns; ++run)
    {
      ours.push_back(Ours(pooled, &ourLoudness));
      theirs.push_back(Theirs(&theirLoudness));
    }
    state.counters["ours_median_s"] = Median(ours);
    state.counters["ours_spread_s"] = Spread(ours);
    state.counters["reference_median_s"] = Median(theirs);
    state.counters["reference_spread_s"] = Spread(theirs);
    state.counters["ratio"] = Median(ours) / Median(theirs);
    state.counters["loudness_difference_lu"] = double(ourLoudness) - theirLoudness;
  }
}

void BM_LoudnessPooled(benchmark::State& state)
{
  Run(state, true);
}

void BM_LoudnessOneThread(benchmark::State& state)
{
  Run(state, false);
}
} // namespace

BENCHMARK(BM_LoudnessPooled)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LoudnessOneThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
