// Number and time texts against the C library and Qt on the same values: FloatToString against
// snprintf "%.2f" / "%.4g" and QString::number, IntToString against snprintf "%d" and QString::number,
// TimeToString (clock 961 and time code) against snprintf / QString::asprintf of the same fields.
// Each benchmark formats the same 1024 values per iteration; compare the items-per-second rates.
#include "core/text/NumberFormatting.h"
#include "core/text/TimeFormatting.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
// Both the number of values generated and the factor in Items; each list must hold exactly this
// many for the rates to be right.
constexpr int kValues = 1024;

// Levels, sizes and small fractions, positive and negative.
std::vector<double> const& Doubles()
{
  // The lists are filled on the first call and then shared, so a function under test and its
  // reference see the same values in the same order.
  static std::vector<double> const values = []
  {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> v;
    for (int i = 0; i < kValues; ++i)
    {
      // The exponent is spread evenly from -3 to 9, so each power of ten is equally likely between
      // 0.001 and 1,000,000,000. A draw of 0.5 gives 0.5 * 12 - 3 = 3, that is 1000. Drawing the
      // value itself evenly would give almost only large numbers.
      double const magnitude = std::pow(10.0, unit(random) * 12 - 3);
      // Indexes 0, 3, 6 and so on up to 1023 are negative: 342 of the 1024 values.
      v.push_back(i % 3 == 0 ? -magnitude : magnitude);
    }
    return v;
  }();
  return values;
}

std::vector<int> const& Ints()
{
  static std::vector<int> const values = []
  {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> any(-100000000, 100000000);
    std::vector<int> v;
    // Nearly all draws from this range have seven to nine digits, so every fourth one is cut to at
    // most three. The remainder keeps the sign: -12345678 % 1000 is -678.
    for (int i = 0; i < kValues; ++i)
      v.push_back(i % 4 == 0 ? any(random) % 1000 : any(random));
    return v;
  }();
  return values;
}

// Sample positions up to three hours at 44100 Hz.
std::vector<long long> const& Positions()
{
  static std::vector<long long> const values = []
  {
    std::mt19937 random(9);
    // Both ends are included; the upper one is 476,280,000 samples. The clock computation
    // multiplies this by 1000, which is why positions are long long.
    std::uniform_int_distribution<long long> any(0, 3LL * 3600 * 44100);
    std::vector<long long> v;
    for (int i = 0; i < kValues; ++i)
      v.push_back(any(random));
    return v;
  }();
  return values;
}

void Items(benchmark::State& state)
{
  // One iteration formats the whole list, so the rate is per value and not per pass.
  state.SetItemsProcessed(state.iterations() * kValues);
}

// Floating point, 2 decimals

void BM_Float2_FloatToString(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (double v : Doubles())
    {
      // Takes the same format value as BM_Float2_QStringFromFloat, so those two benchmarks can be
      // set against each other.
      FloatToString(v, text, 2 | 0x1000);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Float2_FloatToString);

void BM_Float2_Snprintf(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (double v : Doubles())
    {
      // The longest text here is about 14 characters (a minus sign, up to ten digits, the point
      // and two decimals), well within the buffer.
      std::snprintf(text, sizeof text, "%.2f", v);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Float2_Snprintf);

void BM_Float2_QStringFromFloat(benchmark::State& state)
{
  for (auto _ : state)
    for (double v : Doubles())
    {
      // Creating and destroying the QString is part of the measured time, as it is for
      // QString::number below.
      QString const s = QStringFromFloat(v, 2 | 0x1000);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Float2_QStringFromFloat);

void BM_Float2_QStringNumber(benchmark::State& state)
{
  for (auto _ : state)
    for (double v : Doubles())
    {
      QString const s = QString::number(v, 'f', 2);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Float2_QStringNumber);

// Floating point, 4 significant digits

void BM_Float4Sig_FloatToString(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (double v : Doubles())
    {
      FloatToString(v, text, 0x40);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Float4Sig_FloatToString);

void BM_Float4Sig_Snprintf(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (double v : Doubles())
    {
      // %g changes to the exponent form from 10000 upwards, so 1234567 becomes "1.235e+06". With
      // exponents spread evenly from -3 to 9, about five values in twelve take that path.
      std::snprintf(text, sizeof text, "%.4g", v);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Float4Sig_Snprintf);

// Integers

void BM_Int_IntToString(benchmark::State& state)
{
  char text[32];
  for (auto _ : state)
    for (int v : Ints())
    {
      IntToString(v, text, 0, 0);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Int_IntToString);

void BM_Int_Snprintf(benchmark::State& state)
{
  char text[32];
  for (auto _ : state)
    for (int v : Ints())
    {
      std::snprintf(text, sizeof text, "%d", v);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Int_Snprintf);

void BM_Int_QStringFromInt(benchmark::State& state)
{
  for (auto _ : state)
    for (int v : Ints())
    {
      QString const s = QStringFromInt(v);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Int_QStringFromInt);

void BM_Int_QStringNumber(benchmark::State& state)
{
  for (auto _ : state)
    for (int v : Ints())
    {
      QString const s = QString::number(v);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Int_QStringNumber);

// Times: the clock form with hours, minutes, seconds and milliseconds, and the 25 fps time code.
// The references print the same fields, computed with integer arithmetic.

struct TFields
{
  // The last field depends on who fills it: ClockFields stores milliseconds (0 to 999) in ms,
  // TimeCodeFields the frame within the second (0 to 24).
  int h, m, s, ms;
};

TFields ClockFields(long long frames)
{
  // Adding half of 44100 before the division rounds to the nearest millisecond: 22 samples give
  // 44050 / 44100 = 0, 23 samples give 45050 / 44100 = 1. This holds for positions from zero up,
  // the only ones Positions makes.
  long long const ms = (frames * 1000 + 22050) / 44100;
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
          static_cast<int>(ms % 1000)};
}

TFields TimeCodeFields(long long frames)
{
  // Rounds to the nearest of 25 frames per second; 90000 and 1500 are the frames in an hour and in
  // a minute. Position 2712150 (61.5 s) gives f = 1538, hence 0 h, 1 min, 1 s and frame 13,
  // printed as 00:01:01.13.
  long long const f = (frames * 25 + 22050) / 44100;
  return {static_cast<int>(f / 90000), static_cast<int>(f / 1500 % 60), static_cast<int>(f / 25 % 60),
          static_cast<int>(f % 25)};
}

// Shared by the time benchmarks and never changed. The reference functions do not read it: their
// 44100 and 25 are written out, so they would not follow a change of these metrics.
TTimeMetrics const g_metrics;

void BM_Clock_TimeToString(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (long long v : Positions())
    {
      TimeToString(v, text, 961, g_metrics, 0);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Clock_TimeToString);

void BM_Clock_Snprintf(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (long long v : Positions())
    {
      // The fields are worked out inside the timed loop on purpose: TimeToString also starts from
      // the bare position, so the reference has to pay for its divisions too.
      TFields const t = ClockFields(v);
      std::snprintf(text, sizeof text, "%d h %d mn %d s %d ms", t.h, t.m, t.s, t.ms);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_Clock_Snprintf);

void BM_TimeCode_TimeToString(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (long long v : Positions())
    {
      TimeToString(v, text, 0x2, g_metrics, 0);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_TimeCode_TimeToString);

void BM_TimeCode_Snprintf(benchmark::State& state)
{
  char text[64];
  for (auto _ : state)
    for (long long v : Positions())
    {
      TFields const t = TimeCodeFields(v);
      // Prints t.ms with two digits because it holds a frame number here, never more than 24.
      std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.h, t.m, t.s, t.ms);
      benchmark::DoNotOptimize(text);
    }
  Items(state);
}
BENCHMARK(BM_TimeCode_Snprintf);

void BM_Clock_QStringFromTime(benchmark::State& state)
{
  for (auto _ : state)
    for (long long v : Positions())
    {
      // Same format value and metrics as BM_Clock_TimeToString; the two differ in the kind of text
      // they produce.
      QString const s = QStringFromTime(v, 961, g_metrics, 0);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Clock_QStringFromTime);

void BM_Clock_QStringAsprintf(benchmark::State& state)
{
  for (auto _ : state)
    for (long long v : Positions())
    {
      TFields const t = ClockFields(v);
      // Same fields and format as BM_Clock_Snprintf, so the difference between the two is what
      // building a QString costs.
      QString const s = QString::asprintf("%d h %d mn %d s %d ms", t.h, t.m, t.s, t.ms);
      benchmark::DoNotOptimize(s.constData());
    }
  Items(state);
}
BENCHMARK(BM_Clock_QStringAsprintf);
} // namespace
