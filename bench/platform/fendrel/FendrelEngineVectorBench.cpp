// The audio engine's eight vector operations of the DSP layer against the same work written as a
// std::transform (std::accumulate for the peak search) in the same run, on 2048 and 65536 floats.
// Pairs are named Ours/... and Std/...; the ratio is Std time over Ours time.
#include "platform/fendrel/FendrelVector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// Holds the buffers for one benchmark run. Each benchmark builds its own before the timed loop, so
// no run sees what another left in out, and filling the vectors is not measured.
struct TData
{
  // The vectors are sized here once; out starts as zeros, which the accumulating add and subtract
  // benchmarks rely on as their starting value.
  explicit TData(size_t n) : a(n), b(n), out(n)
  {
    // The fixed seed gives both halves of a pair identical input for the same n.
    std::mt19937 generator(42);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    for (size_t i = 0; i < n; ++i)
    {
      a[i] = distribution(generator);
      b[i] = distribution(generator);
    }
  }
  std::vector<float> a;
  std::vector<float> b;
  std::vector<float> out;
};

// Called once after the timed loop. Items are floats, not calls: 10 iterations over 2048 floats
// count as 20480 items, which makes the rates of the two sizes comparable.
void Finish(benchmark::State& state, TData& d)
{
  // Handing over the pointer lets the buffer's address escape, so the ClobberMemory that follows
  // counts as a possible read of its contents and the stores to it have to be kept.
  benchmark::DoNotOptimize(d.out.data());
  benchmark::ClobberMemory();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.a.size()));
}

// Narrows the size to the int passed to the vector functions; the largest size registered below,
// 65536, fits easily.
int Count(TData const& d)
{
  return static_cast<int>(d.a.size());
}

// A factor the compiler cannot fold into the std loops (it would turn -1 into a sign flip).
float RuntimeFactor(float f)
{
  volatile float hidden = f;
  return hidden;
}

// The search leaves no buffer behind, so its result itself goes to DoNotOptimize; otherwise the
// call could be dropped as unused.
void Ours_FindMaxAbs(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(VectorFindMaxAbs(d.a.data(), Count(d)));
  Finish(state, d);
}
// The start value must be the float 0.0f, because its type becomes the accumulator's type. An int
// 0 would cut each magnitude below 1 down to 0.
void Std_FindMaxAbs(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(std::accumulate(d.a.begin(), d.a.end(), 0.0f,
                                             [](float m, float x) { return std::max(m, std::fabs(x)); }));
  Finish(state, d);
}

void Ours_Mul(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  // The samples are scaled in place, iteration after iteration, so the factor needs magnitude 1.
  // With -1 a sample of 0.3 alternates between -0.3 and 0.3, whereas 0.5 would shrink it towards
  // denormals and change the timing.
  float const factor = RuntimeFactor(-1.0f);
  for (auto _ : state)
  {
    VectorMul(factor, d.a.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_Mul(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  float const factor = RuntimeFactor(-1.0f);
  for (auto _ : state)
  {
    std::transform(d.a.begin(), d.a.end(), d.a.begin(), [factor](float x) { return x * factor; });
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_MulExt(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  // A factor of 0.5 does no harm here, since the products go to out and a keeps its values for the
  // next iteration.
  float const factor = RuntimeFactor(0.5f);
  for (auto _ : state)
  {
    VectorMulExt(factor, d.a.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_MulExt(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  float const factor = RuntimeFactor(0.5f);
  for (auto _ : state)
  {
    std::transform(d.a.begin(), d.a.end(), d.out.begin(), [factor](float x) { return x * factor; });
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_AddToVector(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    VectorAddToVector(d.a.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_AddToVector(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    // The destination is also the first input, so the sums pile up over the iterations: a sample
    // of 0.25 leaves 0.25, 0.5, 0.75 and so on in out.
    std::transform(d.out.begin(), d.out.end(), d.a.begin(), d.out.begin(), std::plus<float>());
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_AddToVectorExt(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    VectorAddToVectorExt(d.a.data(), d.b.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_AddToVectorExt(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    // Unlike the accumulating version, this overwrites out from a and b, so each iteration
    // computes the same values.
    std::transform(d.a.begin(), d.a.end(), d.b.begin(), d.out.begin(), std::plus<float>());
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_SubFromVector(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    VectorSubFromVector(d.a.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_SubFromVector(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    // The order of the ranges matters: out is the left operand, giving out minus a. From zero, a
    // sample of 0.25 leads to -0.25, then -0.5.
    std::transform(d.out.begin(), d.out.end(), d.a.begin(), d.out.begin(), std::minus<float>());
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_LeftRightToMid(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    LeftRightToMid(d.a.data(), d.b.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_LeftRightToMid(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    // Halving the sum keeps the result within the range of the inputs: 0.75 and 0.25 give 0.5.
    std::transform(d.a.begin(), d.a.end(), d.b.begin(), d.out.begin(),
                   [](float l, float r) { return (l + r) * 0.5f; });
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}

void Ours_LeftRightToSide(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    LeftRightToSide(d.a.data(), d.b.data(), d.out.data(), Count(d));
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
void Std_LeftRightToSide(benchmark::State& state)
{
  TData d(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
  {
    // Half the difference, left minus right: 0.75 and 0.25 give 0.25, and swapping the channels
    // flips the sign.
    std::transform(d.a.begin(), d.a.end(), d.b.begin(), d.out.begin(),
                   [](float l, float r) { return (l - r) * 0.5f; });
    benchmark::ClobberMemory();
  }
  Finish(state, d);
}
} // namespace

// Pastes the name onto both prefixes, so an Ours_ and a Std_ function must exist for it. Each Arg
// arrives as state.range(0). The last statement has no semicolon because the line using the macro
// supplies it.
#define VARNELO_PAIR(name)                                                                                   \
  BENCHMARK(Ours_##name)->Arg(2048)->Arg(65536);                                                             \
  BENCHMARK(Std_##name)->Arg(2048)->Arg(65536)

VARNELO_PAIR(FindMaxAbs);
VARNELO_PAIR(Mul);
VARNELO_PAIR(MulExt);
VARNELO_PAIR(AddToVector);
VARNELO_PAIR(AddToVectorExt);
VARNELO_PAIR(SubFromVector);
VARNELO_PAIR(LeftRightToMid);
VARNELO_PAIR(LeftRightToSide);
