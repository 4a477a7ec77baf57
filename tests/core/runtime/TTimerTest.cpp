/*
 * Checks TTimer and the clock functions around it against real sleeps. A sleep may last longer
 * than asked but hardly shorter, so lower bounds are tight and upper bounds leave up to two
 * seconds for a busy machine. Unit conversion is tested apart from this, by handing fixed tick
 * counts to a timer that never runs. The last two tests compare CPU ticks with the library clock.
 */
#include "core/runtime/TTimer.h"

#include "core/runtime/PlatformServices.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

TEST(TTimer, PausedTimeIsNotCounted)
{
  for (TTimer::ETimer kind : {TTimer::EMillisecondClock, TTimer::EHighResolutionCounter})
  {
    SCOPED_TRACE(kind);
    QElapsedTimer wall;
    // The wall clock starts before the timer and is read after it, so it spans at least what the
    // timer measured.
    wall.start();
    TTimer timer(TTimer::EMilliseconds, true, kind);
    EXPECT_TRUE(timer.IsRunning());
    QThread::msleep(50);
    timer.Pause();
    timer.Pause(); // no effect while paused
    EXPECT_FALSE(timer.IsRunning());
    double const atPause = timer.GetElapsedTime();
    QThread::msleep(100);
    // Exact comparison of doubles is right here, since a paused timer must return the very same
    // value again.
    EXPECT_EQ(timer.GetElapsedTime(), atPause);
    timer.Resume();
    QThread::msleep(50);
    double const elapsed = timer.GetElapsedTime();
    // At least the two running periods; at most the wall time less the paused 100 ms (plus the
    // millisecond clock's reading granularity).
    EXPECT_GE(elapsed, 99.0);
    EXPECT_LE(elapsed, static_cast<double>(wall.elapsed()) - 100.0 + 3.0);
    EXPECT_LT(elapsed, 100.0 + 2000.0);
  }
}

TEST(TTimer, NotStartedTimerStaysAtZeroUntilResumed)
{
  TTimer timer(TTimer::EMicroseconds, false, TTimer::EHighResolutionCounter);
  EXPECT_FALSE(timer.IsRunning());
  QThread::msleep(5);
  EXPECT_EQ(timer.GetElapsedTime(), 0.0);
  EXPECT_EQ(timer.GetElapsedTime32(), 0);
  timer.Resume();
  QThread::msleep(5);
  EXPECT_GE(timer.GetElapsedTime(), 4000.0);
}

TEST(TTimer, UnitsPerTick)
{
  struct Case
  {
    TTimer::EUnits units;
    TTimer::ETimer kind;
    long long ticks;
    double expected;
  } const cases[] = {
      {TTimer::ESeconds, TTimer::EHighResolutionCounter, 1000000000, 1.0},
      {TTimer::EMilliseconds, TTimer::EHighResolutionCounter, 2500000, 2.5},
      {TTimer::EMicroseconds, TTimer::EHighResolutionCounter, 1000, 1.0},
      {TTimer::ESeconds, TTimer::EMillisecondClock, 1500, 1.5},
      {TTimer::EMilliseconds, TTimer::EMillisecondClock, 7, 7.0},
      {TTimer::EMicroseconds, TTimer::EMillisecondClock, 3, 3000.0},
      // Any other unit value counts in seconds.
      {static_cast<TTimer::EUnits>(9), TTimer::EMillisecondClock, 2000, 2.0},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.units << " " << t.kind);
    TTimer const timer(t.units, false, t.kind);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(t.ticks), t.expected);
  }
  TTimer const ms(TTimer::EMilliseconds, false, TTimer::EMillisecondClock);
  // The timer is read between two readings of the clock it uses, which bounds it without any
  // tolerance.
  double const before = static_cast<double>(GetMacMilliseconds());
  double const now = ms.GetCurrentAbsTime();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<double>(GetMacMilliseconds()));
}

TEST(TTimer, LibraryClockRunsInMilliseconds)
{
  // The order matters: microseconds are read after milliseconds, so they cannot lie behind them.
  int64_t const ms0 = GetMsCount64();
  int64_t const us0 = GetMicroSeconds64();
  unsigned int const low0 = GetMsCount32();
  EXPECT_GE(us0 / 1000, ms0);
  EXPECT_GE(GetFloatMsCount(), static_cast<double>(ms0));
  QThread::msleep(200);
  int64_t const ms1 = GetMsCount64();
  EXPECT_GE(ms1 - ms0, 199);
  EXPECT_LT(ms1 - ms0, 200 + 2000);
  EXPECT_GE(GetMicroSeconds64() - us0, 199000);
  // The unsigned difference stays right even if the 32-bit counter wraps during the sleep.
  EXPECT_GE(GetMsCount32() - low0, 199u);
}

TEST(TTimer, TicksAreCalibratedAgainstTheLibraryClock)
{
  EXPECT_EQ(TicksToFrequency(0), -1.0);
  int64_t const t0 = GetCpuTicks();
  QThread::msleep(200);
  int64_t const ticks = GetCpuTicks() - t0;
  // The conversions below need a positive count; zero ticks give a frequency of -1.
  ASSERT_GT(ticks, 0);
  double const ms = TicksToMilliseconds(ticks);
  EXPECT_GE(ms, 190.0);
  EXPECT_LT(ms, 200.0 + 2000.0);
  // The calibration may still move between calls during the first second after load.
  EXPECT_NEAR(TicksToSeconds(ticks) * 1000.0, ms, ms * 0.02);
  EXPECT_NEAR(TicksToMicroseconds(ticks), ms * 1000.0, ms * 20.0);
  // The frequency is one over the duration, about 5 Hz for 200 ms. All three tolerances are 2
  // percent.
  EXPECT_NEAR(TicksToFrequency(ticks), 1000.0 / ms, 1000.0 / ms * 0.02);

  int64_t const cycles = GetCpuCyclesPerSecond();
  EXPECT_GT(cycles, 0);
  EXPECT_EQ(GetCpuCyclesPerSecond(), cycles); // measured once
}

TEST(TTimer, InitializerMeasuresSecondsPerTick)
{
  TTimerInitializer initializer;
  QThread::msleep(50);
  // The coefficient is read only after the sleep, so there is a measurable stretch since
  // startTicks to derive it from.
  double const coeff = initializer.GetTickCoeff();
  EXPECT_GT(coeff, 0.0);
  double const seconds = static_cast<double>(GetCpuTicks() - initializer.startTicks) * coeff;
  EXPECT_GE(seconds, 0.045);
  EXPECT_LT(seconds, 0.05 + 2.0);
}
