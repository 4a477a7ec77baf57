// The level envelope's block callback over 10 minutes of 48 kHz stereo in 2048-frame blocks, with a
// 50-point envelope fitted to the range, against a plain loop multiplying the same float blocks by a
// constant, in the same run. Both sides run in interleaved rounds (VARNELO_BENCH_ROUNDS, default 5);
// the counters are the medians, the spread (slowest over fastest round of ours) and their ratio (ours
// over the reference), with the machine's one-minute load.
#include "source/AudioEngine/TSampleFifo.h"
#include "source/montage/LevelEnvelope.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using bench::Load;
using bench::Median;
using bench::Rounds;
int const kBlock = 2048;
int64_t const kFrames = int64_t(48000) * 60 * 10;

// Two channels of one block; gains near 1 keep the samples normal over ten minutes of products.
struct TStereoBlock
{
  std::vector<float> left = std::vector<float>(size_t(kBlock), 0.5f);
  std::vector<float> right = std::vector<float>(size_t(kBlock), 0.5f);
  float* channels[2] = {left.data(), right.data()};
};

void BM_LevelEnvelopeAgainstConstantGain(benchmark::State& state)
{
  TClipEnvelope envelope;
  envelope.m_kind = kLevelEnvelopeKind;
  for (int k = 0; k < 50; ++k)
    envelope.AppendPoint({double(k) * 1000 / 49, 1.0f + 0.001f * float(std::sin(double(k))),
                          k == 0    ? 0x10043u
                          : k == 49 ? 0x10045u
                                    : 1u,
                          0, nullptr});
  envelope.StretchToLength(kFrames);
  envelope.UpdateCurve();

  TStereoBlock in, out;
  TSampleFifo input, output;
  input.channelCount = output.channelCount = 2;
  input.channels = in.channels;
  output.channels = out.channels;
  std::vector<double> oursMs, referenceMs;
  for (auto _ : state)
    for (int round = 0; round < Rounds(); ++round)
    {
      TLevelEnvelopeBlockState block(envelope.Curve());
      block.gains.reserve(size_t(kBlock));
      QElapsedTimer timer;
      timer.start();
      for (int64_t start = 0; start < kFrames; start += kBlock)
      {
        input.first = int32_t(std::min<int64_t>(kBlock, kFrames - start));
        LevelEnvelopeBlock(&block, input, output, 0);
      }
      benchmark::DoNotOptimize(out.left.data());
      oursMs.push_back(double(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      float const gain = 1.00001f;
      for (int64_t start = 0; start < kFrames; start += kBlock)
      {
        int const n = int(std::min<int64_t>(kBlock, kFrames - start));
        for (int c = 0; c < 2; ++c)
        {
          float const* from = in.channels[c];
          float* to = out.channels[c];
          for (int i = 0; i < n; ++i)
            to[i] = from[i] * gain;
        }
        benchmark::ClobberMemory();
      }
      benchmark::DoNotOptimize(out.left.data());
      referenceMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  double const a = Median(oursMs);
  double const b = Median(referenceMs);
  state.counters["ours_ms"] = a;
  state.counters["reference_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["spread"] = oursMs.empty() ? 0
                                            : *std::max_element(oursMs.begin(), oursMs.end()) /
                                                  *std::min_element(oursMs.begin(), oursMs.end());
  state.counters["load"] = Load();
}
} // namespace

BENCHMARK(BM_LevelEnvelopeAgainstConstantGain)->Iterations(1)->Unit(benchmark::kMillisecond);
