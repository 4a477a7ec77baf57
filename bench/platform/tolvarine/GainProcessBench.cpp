// The built-in Gain's process on a stereo block of 512 frames against a plain loop that multiplies the
// same two channels by the same factor into a second buffer, interleaved round by round in the same
// run. Counters: the median of the per-round ratios (Gain time over plain loop time), its spread
// (90th minus 10th percentile), the allocations Gain made during the timed blocks and the machine's
// load.
#include "bench/support/BenchStatistics.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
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
using namespace Tolvarine;
using namespace Tolvarine::Vst;

constexpr int kFrames = 512;
constexpr int kBlocksPerRound = 2000;

float RuntimeFactor(float f)
{
  volatile float hidden = f;
  return hidden;
}

void PlainLoop(float const* const* in, float* const* out, float factor)
{
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kFrames; ++i)
      out[c][i] = in[c][i] * factor;
}

void GainAgainstPlainLoop(benchmark::State& state)
{
  IPluginFactory* factory = GetInternalPluginFactory();
  void* object = nullptr;
  factory->createInstance(Gain::kProcessorCid.data, IComponent::iid.data, &object);
  factory->release();
  auto* component = static_cast<IComponent*>(object);
  component->initialize(nullptr);
  auto* gain = static_cast<Gain::TGainProcessor*>(component);
  IAudioProcessor* processor = gain;

  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (int i = 0; i < kFrames; ++i)
    left[size_t(i)] = right[size_t(i)] = float(std::sin(i * 0.01));
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  AudioBusBuffers input{}, output{};
  input.numChannels = output.numChannels = 2;
  input.channelBuffers32 = in;
  output.channelBuffers32 = out;
  ProcessData data{};
  data.numSamples = kFrames;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &input;
  data.outputs = &output;
  float const factor = RuntimeFactor(gain->GetGainFactor());

  std::vector<double> ratios;
  long allocations = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      long const before = g_allocations.load();
      auto const t0 = std::chrono::steady_clock::now();
      for (int b = 0; b < kBlocksPerRound; ++b)
      {
        processor->process(data);
        benchmark::ClobberMemory();
      }
      auto const t1 = std::chrono::steady_clock::now();
      allocations += g_allocations.load() - before;
      for (int b = 0; b < kBlocksPerRound; ++b)
      {
        PlainLoop(in, out, factor);
        benchmark::ClobberMemory();
      }
      auto const t2 = std::chrono::steady_clock::now();
      ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                       std::chrono::duration<double>(t2 - t1).count());
    }
  }
  state.counters["ratio_median"] = bench::Median(ratios);
  state.counters["ratio_spread"] = bench::Percentile(ratios, 0.9) - bench::Percentile(ratios, 0.1);
  state.counters["gain_allocations"] = double(allocations);
  state.counters["load"] = bench::Load();
  component->terminate();
  component->release();
}
} // namespace

BENCHMARK(GainAgainstPlainLoop)->Iterations(3)->Unit(benchmark::kMillisecond);
