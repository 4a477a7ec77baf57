// The library clock (monotonic, started when the library loads), conversions of processor ticks to
// time calibrated against it, and the pausable stopwatch TTimer. The clock functions may be called
// from any thread; a TTimer belongs to one thread.
#pragma once

#include <QElapsedTimer>

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

template<class T> class TString;

// Since the library was loaded.
int64_t GetMsCount64();
unsigned int GetMsCount32();
double GetFloatMsCount();
int64_t GetMicroSeconds64();

// The processor's time-stamp counter (the monotonic clock in nanoseconds where there is none).
int64_t GetCpuTicks();
// Calibrated against the library clock until it has run for a second, then fixed.
double TicksToSeconds(long long ticks);
double TicksToMilliseconds(long long ticks);
double TicksToMicroseconds(long long ticks);
// -1 for 0 ticks.
double TicksToFrequency(long long ticks);
// Measured once, across a sleep of 100 ms, at the first call.
int64_t GetCpuCyclesPerSecond();

// An elapsed timer and the tick counter read at the same moment, and the seconds per tick
// measured between them.
class TTimerInitializer
{
public:
  TTimerInitializer();

  // Measured again at each call until more than 1000 ms have passed since construction; the call
  // that finds so fixes the value for good.
  double GetTickCoeff();

  QElapsedTimer elapsed;
  int64_t startTicks;

private:
  std::atomic<int64_t> m_lastMs{0};
  std::atomic<double> m_lastTickDiff1000{1.0};
  std::atomic<double> m_coeff{0.0};
  std::atomic<bool> m_frozen{false};
};

// A stopwatch that can be paused and resumed, on the high-resolution counter (nanoseconds) or on
// the millisecond host clock.
class TTimer
{
public:
  enum EUnits : int
  {
    ESeconds = 0,
    EMilliseconds = 1,
    EMicroseconds = 2
  };
  enum ETimer : int
  {
    EHighResolutionCounter = 0,
    EMillisecondClock = 1
  };

  // The last argument is not used.
  explicit TTimer(EUnits units = ESeconds, bool start = true, ETimer kind = EHighResolutionCounter,
                  bool unused = false);
  virtual ~TTimer() = default;

  void Resume();
  void Pause();
  bool IsRunning() const { return m_running; }

  // The finished running periods plus the current one, in the timer's units.
  double GetElapsedTime() const;
  double GetElapsedTime(long long ticks) const { return static_cast<double>(ticks) * m_coeff; }
  int GetElapsedTime32() const;
  double GetCurrentAbsTime() const;
  // The elapsed time as a clock text (with microseconds for a microsecond timer), after the prefix
  // when one is given.
  TString<char> GetElapsedTimeAsString(char const* prefix = nullptr) const;

private:
  int64_t ReadTick() const;

  double m_coeff;
  int64_t m_startTick = 0;
  int64_t m_accumulated = 0;
  ETimer m_kind;
  EUnits m_units;
  bool m_running = false;
};

#pragma GCC visibility pop
