// Applying clip envelopes over 1 h of 48 kHz stereo in 2048-frame blocks, each against its reference
// in the same run: a flat curve against the DSP layer's VectorMul, and a breakpoint every 10 frames
// against a loop over a precomputed gain array. The breakpoint envelope covers one minute and is
// applied 60 times (the same work per sample as one envelope of an hour, in a fraction of the
// memory). Each benchmark runs both sides in interleaved rounds (VARNELO_BENCH_ROUNDS, default 5)
// and reports the medians and their ratio (ours over the reference).
#include "platform/fendrel/FendrelVector.h"
#include "source/montage/ClipEnvelope.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using bench::Median;
using bench::Rounds;
int64_t const kBlock = 2048;
int64_t const kMinute = 48000 * 60;
int const kMinutes = 60;

template<class TOurs, class TReference>
void SideBySide(benchmark::State& state, TOurs ours, TReference reference)
{
  std::vector<double> oursMs, referenceMs;
  for (auto _ : state)
    for (int round = 0; round < Rounds(); ++round)
    {
      QElapsedTimer timer;
      timer.start();
      ours();
      oursMs.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      reference();
      referenceMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  double const a = Median(oursMs);
  double const b = Median(referenceMs);
  state.counters["ours_ms"] = a;
  state.counters["reference_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
}

// Two channels of one block; values near 1 keep the samples normal over an hour of products.
struct TBlock
{
  std::vector<float> left = std::vector<float>(size_t(kBlock), 0.5f);
  std::vector<float> right = std::vector<float>(size_t(kBlock), 0.5f);
  float* buffers[2] = {left.data(), right.data()};
};

void BM_FlatCurveAgainstVectorMul(benchmark::State& state)
{
  TEnvelopeList list;
  TClipEnvelope flat;
  flat.ResetToNeutral(kMinute * kMinutes - 1, nullptr);
  flat.m_kind = 0x30003;
  flat.MutablePoint(0).value = 1.00001f;
  flat.MutablePoint(1).value = 1.00001f;
  flat.UpdateCurve();
  list.Append(flat);
  TBlock block;
  int64_t const frames = kMinute * kMinutes;
  SideBySide(
      state,
      [&]
      {
        for (int64_t start = 0; start < frames; start += kBlock)
          ApplyEnvelope(list, frames, 0x30003, block.buffers, 2, start, int32_t(kBlock), 1.0f, -1);
        benchmark::DoNotOptimize(block.left.data());
      },
      [&]
      {
        for (int64_t start = 0; start < frames; start += kBlock)
        {
          VectorMul(1.00001f, block.left.data(), int(kBlock));
          VectorMul(1.00001f, block.right.data(), int(kBlock));
        }
        benchmark::DoNotOptimize(block.left.data());
      });
}

void BM_BreakpointsAgainstGainArray(benchmark::State& state)
{
  TEnvelopeList list;
  TClipEnvelope dense;
  dense.m_kind = 0x30003;
  for (int64_t at = 0; at < kMinute; at += 10)
    dense.AppendPoint({double(at), 1.0f + 0.001f * float(std::sin(double(at))), 0, 0, nullptr});
  dense.UpdateCurve();
  list.Append(dense);
  // The reference's gains: the same curve, sampled once per frame beforehand.
  std::vector<float> gains(static_cast<size_t>(kMinute), 1.0f);
  float* gain[1] = {gains.data()};
  ApplyEnvelope(list, kMinute, 0x30003, gain, 1, 0, int32_t(kMinute), 1.0f, -1);
  TBlock block;
  SideBySide(
      state,
      [&]
      {
        for (int minute = 0; minute < kMinutes; ++minute)
          for (int64_t start = 0; start < kMinute; start += kBlock)
          {
            int32_t const n = int32_t(std::min(kBlock, kMinute - start));
            ApplyEnvelope(list, kMinute, 0x30003, block.buffers, 2, start, n, 1.0f, -1);
          }
        benchmark::DoNotOptimize(block.left.data());
      },
      [&]
      {
        for (int minute = 0; minute < kMinutes; ++minute)
          for (int64_t start = 0; start < kMinute; start += kBlock)
          {
            int64_t const n = std::min(kBlock, kMinute - start);
            float const* factor = gains.data() + start;
            for (int64_t k = 0; k < n; ++k)
            {
              block.left[size_t(k)] *= factor[k];
              block.right[size_t(k)] *= factor[k];
            }
          }
        benchmark::DoNotOptimize(block.left.data());
      });
}

BENCHMARK(BM_FlatCurveAgainstVectorMul)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BreakpointsAgainstGainArray)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
