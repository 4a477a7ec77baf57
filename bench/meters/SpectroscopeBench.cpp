// The spectroscope's analysis and display: TFftBuffer::AddSamples over 60 s of stereo at 48 kHz
// (N = 2048), channels on the producing thread as the meter runs it and as pool tasks, against FFTW's
// fftwf_execute on the same windows (plan made outside the timing) with the same window and power
// loops, in the same run; and the meter's Animate at 25 ticks a second for two channels (p50, p99,
// max). Each reports the median, the spread (fastest, slowest) and the load of the machine.
#include "platform/fendrel/FendrelFft.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/TFftBuffer.h"
#include "source/meters/TSpectroscope.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kFrames = 60 * kRate;
// 60 s are 2880000 frames, which is 2812 blocks of this size and a last one of 512 frames.
constexpr int kBlock = 1024;

double Now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The one-minute load average, or -1 if the system can't supply it.
double Load()
{
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

struct TStereo
{
  // The left channel is a 1 kHz sine, the right one noise from a fixed seed, the same in every
  // run. Read as signed and divided by 2^31, the generator's value lies between -1 and 1 before it
  // is scaled to 0.3.
  TStereo() : left(size_t(kFrames)), right(size_t(kFrames))
  {
    uint32_t seed = 11;
    for (int i = 0; i < kFrames; ++i)
    {
      seed = seed * 1664525u + 1013904223u;
      left[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / kRate));
      right[size_t(i)] = float(int32_t(seed)) / 2147483648.0f * 0.3f;
    }
  }
  std::vector<float> left, right;
};

// Built on the first call; the benchmarks call it before they start timing, so the later call in
// Run costs next to nothing.
TStereo const& Samples()
{
  static TStereo const samples;
  return samples;
}

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// FFTW on the same windows: window, transform, squared magnitudes, scale.
struct TFftwReference
{
  // FFTW's own allocation gives the alignment its vector code can use. A real transform of 2048
  // points yields 1025 bins; the power loop takes 1024 and leaves out the one at half the sample
  // rate.
  TFftwReference() : in(fftwf_alloc_real(2048)), out(fftwf_alloc_complex(1025)), window(2048), power(1024)
  {
    // Planning with FFTW_MEASURE runs trial transforms that overwrite both arrays, so it must come
    // before any samples are put into them.
    plan = fftwf_plan_dft_r2c_1d(2048, in, out, FFTW_MEASURE);
    GenerateWindowCoefficients(EFftWindowHamming, window.data(), 2048, 0.0);
  }
  ~TFftwReference()
  {
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
  }
  float Run()
  {
    TStereo const& s = Samples();
    float sum = 0;
    // A sine of amplitude a centred on a bin has the magnitude a * 2048 / 2 without a window, so 4
    // / 2048^2 turns its square into a^2, to which the gain is applied.
    float const scale = TSpectroscope::kGain * 4.0f / (2048.0f * 2048.0f);
    // Takes whole windows only: 1406 for each channel, with the last 512 frames left over.
    for (int start = 0; start + 2048 <= kFrames; start += 2048)
      for (float const* channel : {s.left.data(), s.right.data()})
      {
        for (int i = 0; i < 2048; ++i)
          in[i] = window[size_t(i)] * channel[start + i];
        fftwf_execute(plan);
        for (int k = 0; k < 1024; ++k)
          power[size_t(k)] = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) * scale;
        // Bins are 23.4375 Hz apart, so bin 43 at about 1008 Hz is the nearest to the left
        // channel's tone. Summing it gives the loops a result that is used.
        sum += power[43];
      }
    return sum;
  }
  float* in;
  fftwf_complex* out;
  fftwf_plan plan;
  std::vector<float> window;
  std::vector<float> power;
};

void BM_FftBufferAgainstFftw(benchmark::State& state)
{
  EThreadPool const pool = state.range(0) ? EThreadPoolByPriority : ENoThreadPool;
  TStereo const& s = Samples();
  TfftAlgo parameters;
  TFftBuffer buffer(&parameters, pool);
  buffer.SetAnalysisRate(TSpectroscope::kAnalysisRate);
  buffer.SetGain(TSpectroscope::kGain);
  buffer.Prepare(kRate, 2, true, false);
  float sink = 0;
  // Holds the buffer and the sum by reference, so both must outlive the calls to AddSamples. Calls
  // without inputs add nothing.
  TFftBuffer::TCallback const callback = [&](float* const* inputs, int64_t)
  {
    if (inputs)
      sink += buffer.GetSpectrum(0)[43];
  };
  TFftwReference reference;
  std::vector<double> ours, theirs;
  for (auto _ : state)
  {
    // Prepared again ahead of the first time stamp, so this call isn't counted.
    buffer.Prepare(kRate, 2, true, false);
    double const start = Now();
    for (int offset = 0; offset < kFrames; offset += kBlock)
    {
      float const* rows[2] = {s.left.data() + offset, s.right.data() + offset};
      // The minimum shortens the last block to 512 frames, which keeps the read inside the
      // samples.
      buffer.AddSamples(rows, 0, std::min(kBlock, kFrames - offset), offset, 1, callback);
    }
    double const middle = Now();
    sink += reference.Run();
    double const end = Now();
    ours.push_back(middle - start);
    theirs.push_back(end - middle);
    // With manual time the library reports what is set here, so its figure covers our side alone;
    // the reference shows up just in the counters.
    state.SetIterationTime(middle - start);
  }
  benchmark::DoNotOptimize(sink);
  double const o = Median(ours), t = Median(theirs);
  state.counters["ours_ms"] = o * 1000;
  state.counters["fftw_ms"] = t * 1000;
  state.counters["ratio_ours_over_fftw"] = o / t;
  state.counters["ours_fastest_ms"] = *std::min_element(ours.begin(), ours.end()) * 1000;
  state.counters["ours_slowest_ms"] = *std::max_element(ours.begin(), ours.end()) * 1000;
  state.counters["load"] = Load();
}
BENCHMARK(BM_FftBufferAgainstFftw)
    ->ArgName("pool")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// Stands in for a widget: it ignores repaint requests and reports its layout as computed, so no
// painting enters the measurement.
class TQuietView : public IMeterView
{
public:
  void RequestRepaint() override {}
  void ThreadSafeUpdate() override {}
  bool IsLayoutComputed() const override { return true; }
  void MarkLayoutDirty() override {}
};

// One tick every 40 ms, each with a fresh result for both channels.
void BM_SpectroscopeAnimate(benchmark::State& state)
{
  TAudioMeterManager manager(1);
  TQuietView view;
  TSpectroscope meter(manager, &view);
  manager.AddRawMeter(&meter);
  TSamplePattern const stereo(EFormatFloat32, 2, true, kRate);
  manager.SetMeteredStream(TAudioMeterManager::EStreamRecording, true);
  manager.StartFeeding(&stereo, TAudioMeterManager::EStreamRecording, true, 0);
  TStereo const& s = Samples();
  std::vector<double> times;
  int offset = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    float const* rows[2] = {s.left.data() + offset, s.right.data() + offset};
    meter.AnalyseBlock(rows, 2048, offset);
    // The wrap keeps offset + 2048 within the samples. From 2877440 the next step would be
    // 2879488, which wraps to 1536.
    offset = (offset + 2048) % (kFrames - 2048);
    state.ResumeTiming();
    // The library's own timer gives one mean, so each call is also timed separately for the
    // percentiles.
    double const start = Now();
    benchmark::DoNotOptimize(meter.Animate(40));
    times.push_back(Now() - start);
  }
  manager.RemoveRawMeter(&meter);
  std::sort(times.begin(), times.end());
  state.counters["p50_ms"] = times[times.size() / 2] * 1000;
  // With 1500 samples this is index 1485, so 14 ticks were at least as slow.
  state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1000;
  state.counters["max_ms"] = times.back() * 1000;
  state.counters["load"] = Load();
}
BENCHMARK(BM_SpectroscopeAnimate)->Iterations(1500)->Unit(benchmark::kMicrosecond);
} // namespace
