/*
 * Keeps one clock running from library load, turns processor ticks into time with a ratio measured
 * against that clock, and implements a pausable stopwatch. The tick conversions all go through
 * TicksToSeconds, which asks the clock for its current seconds per tick, so results can shift
 * slightly until the ratio is fixed. The stopwatch does not use this ratio: it settles on a tick
 * source and a factor when constructed, sums whole ticks and multiplies only when read.
 */
#include "core/runtime/TTimer.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/TString.h"
#include "core/text/TimeFormatting.h"

#include <QThread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

int64_t GetCpuTicks()
{
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<int64_t>(__rdtsc());
#else
  return static_cast<int64_t>(GetMacNanoseconds());
#endif
}

TTimerInitializer::TTimerInitializer()
{
  elapsed.start();
  startTicks = GetCpuTicks();
}

// Elapsed milliseconds divided by 1000 times the tick difference give seconds per tick: 500 ms
// over 1,500,000,000 ticks is 500 / 1.5e12, about 3.33e-10.
double TTimerInitializer::GetTickCoeff()
{
  if (m_frozen.load(std::memory_order_acquire))
    return m_coeff.load(std::memory_order_relaxed);
  int64_t const ms = elapsed.elapsed();
  int64_t const diff = GetCpuTicks() - startTicks;
  // When the counter has not advanced, the previous pair is used again; at first that is 0 / 1.0,
  // so the division below never meets a zero.
  if (diff > 0)
  {
    m_lastMs.store(ms, std::memory_order_relaxed);
    m_lastTickDiff1000.store(static_cast<double>(diff) * 1000.0, std::memory_order_relaxed);
  }
  double const coeff = static_cast<double>(m_lastMs.load(std::memory_order_relaxed)) /
                       m_lastTickDiff1000.load(std::memory_order_relaxed);
  // Stored before the flag, whose release pairs with the acquire above, so a thread that sees the
  // flag also sees a measured coefficient.
  m_coeff.store(coeff, std::memory_order_relaxed);
  if (ms > 1000)
    m_frozen.store(true, std::memory_order_release);
  return coeff;
}

namespace
{
// Created at first use, so that other units' static initialisers may read it too.
TTimerInitializer& LibraryClock()
{
  static TTimerInitializer clock;
  return clock;
}

// Starts the clock at library load, before main.
TTimerInitializer& g_libraryClockAtLoad = LibraryClock();
} // namespace

int64_t GetMsCount64()
{
  return LibraryClock().elapsed.elapsed();
}

unsigned int GetMsCount32()
{
  // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned differences stay right across one wrap.
  return static_cast<unsigned int>(GetMsCount64());
}

double GetFloatMsCount()
{
  return static_cast<double>(GetMsCount64());
}

int64_t GetMicroSeconds64()
{
  return LibraryClock().elapsed.nsecsElapsed() / 1000;
}

double TicksToSeconds(long long ticks)
{
  return static_cast<double>(ticks) * LibraryClock().GetTickCoeff();
}

double TicksToMilliseconds(long long ticks)
{
  return TicksToSeconds(ticks) * 1000.0;
}

double TicksToMicroseconds(long long ticks)
{
  return TicksToSeconds(ticks) * 1000000.0;
}

double TicksToFrequency(long long ticks)
{
  if (ticks == 0)
    return -1;
  return 1.0 / TicksToSeconds(ticks);
}

int64_t GetCpuCyclesPerSecond()
{
  static std::atomic<int64_t> cycles{0};
  int64_t value = cycles.load(std::memory_order_relaxed);
  if (value == 0)
  {
    int64_t const before = GetCpuTicks();
    QThread::msleep(100);
    // A tenth of a second times 10: 300,000,000 ticks give 3,000,000,000. Threads that arrive
    // before the store each sleep and measure for themselves.
    value = (GetCpuTicks() - before) * 10;
    cycles.store(value, std::memory_order_relaxed);
  }
  return value;
}

namespace
{
struct TTimerCoefficients
{
  bool hasCounter;
  // Seconds, milliseconds, microseconds per counter tick.
  double perTick[3];
};

// Asked once, by the first timer constructed.
TTimerCoefficients const& CounterCoefficients()
{
  static TTimerCoefficients const coefficients = []
  {
    TTimerCoefficients c{false, {0, 0, 0}};
    _LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    {
      double const f = static_cast<double>(frequency.QuadPart);
      c = {true, {1.0 / f, 1000.0 / f, 1e6 / f}};
    }
    return c;
  }();
  return coefficients;
}

// Index into the three-element tables, ordered seconds, milliseconds, microseconds; an unknown
// value counts as seconds.
int UnitIndex(TTimer::EUnits units)
{
  return units == TTimer::EMilliseconds ? 1 : (units == TTimer::EMicroseconds ? 2 : 0);
}
} // namespace

TTimer::TTimer(EUnits units, bool start, ETimer kind, bool) : m_kind(kind), m_units(units)
{
  static double const msClock[3] = {0.001, 1.0, 1000.0};
  TTimerCoefficients const& counter = CounterCoefficients();
  if (m_kind == EHighResolutionCounter && counter.hasCounter)
  {
    m_coeff = counter.perTick[UnitIndex(units)];
  }
  else
  {
    // Also reached when the counter was requested but is absent. The kind changes along with the
    // factor because ReadTick picks its source by it.
    m_kind = EMillisecondClock;
    m_coeff = msClock[UnitIndex(units)];
  }
  if (start)
  {
    m_startTick = ReadTick();
    m_running = true;
  }
}

int64_t TTimer::ReadTick() const
{
  if (m_kind == EHighResolutionCounter)
  {
    _LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  }
  return static_cast<int64_t>(GetMacMilliseconds());
}

void TTimer::Resume()
{
  // Starting again would move m_startTick and lose the time already run in this period.
  if (m_running)
    return;
  m_startTick = ReadTick();
  m_running = true;
}

void TTimer::Pause()
{
  if (!m_running)
    return;
  m_accumulated += ReadTick() - m_startTick;
  m_running = false;
}

double TTimer::GetElapsedTime() const
{
  int64_t ticks = m_accumulated;
  if (m_running)
    ticks += ReadTick() - m_startTick;
  return static_cast<double>(ticks) * m_coeff;
}

int TTimer::GetElapsedTime32() const
{
  return RoundToClosestInteger32(GetElapsedTime());
}

double TTimer::GetCurrentAbsTime() const
{
  return static_cast<double>(ReadTick()) * m_coeff;
}

TString<char> TTimer::GetElapsedTimeAsString(char const* prefix) const
{
  static double const unitsPerSecond[3] = {1.0, 1000.0, 1000000.0};
  TTimeMetrics metrics;
  // One timer unit becomes one frame, so 1500 from a millisecond timer at a rate of 1000 reads as
  // 1.5 seconds.
  metrics.m_sampleRate = unitsPerSecond[UnitIndex(m_units)];
  int const format = m_units == EMicroseconds ? ETimeDefaultClock | ETimeMicroseconds : ETimeDefaultClock;
  TString<char> text = AStringFromTime(GetElapsedTime(), format, metrics, 0);
  if (prefix)
    text.Prepend(prefix);
  return text;
}
