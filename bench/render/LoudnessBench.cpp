// Loudness and true peak of 10 minutes of 48 kHz stereo float through RunLoudnessAndTruePeak, against
// libebur128 on the same buffer in the same run, interleaved, 5 runs each, median and spread, in three
// modes (mode 0: loudness against EBUR128_MODE_I; 1: loudness against MODE_I | MODE_LRA; 2: both
// meters against MODE_I | MODE_LRA | MODE_TRUE_PEAK), each on one thread (goal: at most 1.0x) and with
// the pool (goal: at most 0.5x). BM_LoudnessThroughTheUnit feeds both meters 2048-frame blocks
// through the meta-normalizer's measurement unit, as the program does, with its task runner against
// one without a pool (goal: the pool never slower).
// BM_LoudnessAtRate: the loudness meter alone over 60 s of stereo noise at a rate, against the same
// at 48 kHz, interleaved (goals: at most 1.5x 48 kHz's time per frame, at least 100x real time).
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TruePeak.h"
#include "source/renderjobs/MetaNormalizer.h"

#include "core/runtime/TTaskPool.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <ctime>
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

// The three modes: loudness alone against EBUR128_MODE_I and against EBUR128_MODE_I | MODE_LRA (our
// meter always gathers the range), both meters against MODE_I | MODE_LRA | MODE_TRUE_PEAK.
enum EMode
{
  kIntegrated = 0,
  kIntegratedRange = 1,
  kIntegratedRangePeak = 2
};

// The whole programme in one call.
double Ours(EMode mode, bool pooled, float* integrated)
{
  TProgramme const& p = Programme();
  QElapsedTimer timer;
  timer.start();
  EThreadPool const pool = pooled ? EThreadPoolByPriority : ENoThreadPool;
  TMultiTasker tasker(pool);
  Loudness loudness(2048, false, kRate);
  loudness.Initialize();
  loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
  loudness.Reset();
  TruePeak peak(2048, pool, kRate, 4.0f);
  peak.Initialize();
  peak.Reset();
  peak.SetChannels(2, 2);
  TruePeak* const truePeak = mode == kIntegratedRangePeak ? &peak : nullptr;
  float* channels[] = {const_cast<float*>(p.left.data()), const_cast<float*>(p.right.data())};
  RunLoudnessAndTruePeak(&tasker, &loudness, truePeak, channels, 2, int(kFrames), 0);
  *integrated = loudness.integrated;
  benchmark::DoNotOptimize(peak.GetMaxPeak());
  return double(timer.nsecsElapsed()) * 1e-9;
}

double Theirs(EMode mode, double* integrated)
{
  TProgramme const& p = Programme();
  QElapsedTimer timer;
  timer.start();
  int const flags = mode == kIntegrated        ? EBUR128_MODE_I
                    : mode == kIntegratedRange ? EBUR128_MODE_I | EBUR128_MODE_LRA
                                               : EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK;
  ebur128_state* state = ebur128_init(2, kRate, flags);
  for (size_t at = 0; at < kFrames; at += 2048)
    ebur128_add_frames_float(state, p.interleaved.data() + at * 2, std::min<size_t>(2048, kFrames - at));
  double range = 0, peak = 0;
  ebur128_loudness_global(state, integrated);
  if (mode != kIntegrated)
    ebur128_loudness_range(state, &range);
  if (mode == kIntegratedRangePeak)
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

// Ours against libebur128, interleaved.
void Run(benchmark::State& state, EMode mode, bool pooled)
{
  Programme();
  for (auto _ : state)
  {
    std::vector<double> ours, theirs;
    float ourLoudness = 0;
    double theirLoudness = 0;
    for (int run = 0; run < kRuns; ++run)
    {
      ours.push_back(Ours(mode, pooled, &ourLoudness));
      theirs.push_back(Theirs(mode, &theirLoudness));
    }
    state.counters["ours_median_s"] = Median(ours);
    state.counters["ours_spread_s"] = Spread(ours);
    state.counters["reference_median_s"] = Median(theirs);
    state.counters["reference_spread_s"] = Spread(theirs);
    state.counters["ratio"] = Median(ours) / Median(theirs);
    state.counters["loudness_difference_lu"] = double(ourLoudness) - theirLoudness;
  }
}

// Each mode on one thread and with the pool.
void BM_Loudness(benchmark::State& state)
{
  Run(state, EMode(state.range(0)), state.range(1) != 0);
}

// Both meters fed 2048-frame blocks through the meta-normalizer's unit, with its task runner and
// with one that has no pool, interleaved; pooled_ratio is the pooled median over the one-thread
// median.
double ThroughTheUnit(bool pooled, float* loudness)
{
  TProgramme const& p = Programme();
  QElapsedTimer timer;
  timer.start();
  TMetaNormalizerStage stage;
  stage.Mode = 1;
  stage.Pk = 1;
  TMetaNormalizeProcessorUnit unit;
  if (!pooled)
    unit.m_tasker = std::make_unique<TMultiTasker>(ENoThreadPool);
  unit.Init(kRate, 2, stage);
  for (size_t at = 0; at < kFrames; at += 2048)
  {
    float* block[] = {const_cast<float*>(p.left.data()) + at, const_cast<float*>(p.right.data()) + at};
    unit.Measure(block, int(std::min<size_t>(2048, kFrames - at)), true);
  }
  unit.TakeResults(0);
  *loudness = unit.m_loudness;
  benchmark::DoNotOptimize(unit.m_peak);
  return double(timer.nsecsElapsed()) * 1e-9;
}

void BM_LoudnessThroughTheUnit(benchmark::State& state)
{
  Programme();
  for (auto _ : state)
  {
    std::vector<double> pooled, alone, theirs;
    float ourLoudness = 0;
    double theirLoudness = 0;
    for (int run = 0; run < kRuns; ++run)
    {
      alone.push_back(ThroughTheUnit(false, &ourLoudness));
      pooled.push_back(ThroughTheUnit(true, &ourLoudness));
      theirs.push_back(Theirs(kIntegratedRangePeak, &theirLoudness));
    }
    state.counters["one_thread_median_s"] = Median(alone);
    state.counters["one_thread_spread_s"] = Spread(alone);
    state.counters["pooled_median_s"] = Median(pooled);
    state.counters["pooled_spread_s"] = Spread(pooled);
    state.counters["reference_median_s"] = Median(theirs);
    state.counters["pooled_ratio"] = Median(pooled) / Median(alone);
    state.counters["ratio"] = Median(pooled) / Median(theirs);
  }
}

double ThreadSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The meter alone in 2048-frame blocks, as the system drives it; the thread's CPU seconds for the
// whole signal (a shared machine's load moves wall time more than the cost).
double MeterAtRate(std::vector<float> const& left, std::vector<float> const& right, double rate,
                   float* integrated)
{
  double const start = ThreadSeconds();
  Loudness loudness(2048, false, rate);
  loudness.Initialize();
  loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
  loudness.Reset();
  size_t const frames = left.size();
  for (size_t at = 0; at < frames; at += 2048)
  {
    float* block[] = {const_cast<float*>(left.data()) + at, const_cast<float*>(right.data()) + at};
    loudness.Process(block, int(std::min<size_t>(2048, frames - at)));
  }
  *integrated = loudness.integrated;
  benchmark::DoNotOptimize(loudness.maxMomentary.load() + loudness.minShortTerm.load());
  return ThreadSeconds() - start;
}

std::vector<float> Noise(size_t frames, uint32_t seed)
{
  std::vector<float> samples(frames);
  for (float& sample : samples)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = float(0.3 * (double(seed >> 8) / double(1 << 24) - 0.5));
  }
  return samples;
}

void BM_LoudnessAtRate(benchmark::State& state)
{
  double const rate = double(state.range(0));
  std::vector<float> const left = Noise(size_t(rate * 60), 1), right = Noise(size_t(rate * 60), 2);
  std::vector<float> const left48 = Noise(size_t(48000 * 60), 1), right48 = Noise(size_t(48000 * 60), 2);
  for (auto _ : state)
  {
    std::vector<double> here, reference;
    float integrated = 0;
    for (int run = 0; run < kRuns; ++run)
    {
      here.push_back(MeterAtRate(left, right, rate, &integrated));
      reference.push_back(MeterAtRate(left48, right48, 48000, &integrated));
    }
    double const perMillion = Median(here) / (rate * 60) * 1e6;
    double const perMillion48 = Median(reference) / (48000.0 * 60) * 1e6;
    state.counters["ms_per_million_frames"] = perMillion * 1e3;
    state.counters["ratio_to_48k"] = perMillion / perMillion48;
    state.counters["times_real_time"] = 60 / Median(here);
  }
}
} // namespace

BENCHMARK(BM_LoudnessAtRate)
    ->ArgName("rate")
    ->Args({8000})
    ->Args({11025})
    ->Args({11127})
    ->Args({22050})
    ->Args({32000})
    ->Args({44056})
    ->Args({44100})
    ->Args({44101})
    ->Args({48000})
    ->Args({88200})
    ->Args({96000})
    ->Args({192000})
    ->Args({384000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_Loudness)
    ->ArgNames({"mode", "pooled"})
    ->ArgsProduct({{kIntegrated, kIntegratedRange, kIntegratedRangePeak}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_LoudnessThroughTheUnit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
