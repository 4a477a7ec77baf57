#include "core/runtime/TDurationPredictor.h"

#include "core/text/TString.h"

#include <QThread>

#include <gtest/gtest.h>

#include <string>

namespace
{
// A predictor on a clock the test moves.
class TSteppedPredictor : public TDurationPredictor
{
public:
  double now = 0;

protected:
  double GetElapsedSeconds() const override { return now; }
};
} // namespace

TEST(TDurationPredictor, FirstUpdateRecordsThenEstimatesSettle)
{
  TSteppedPredictor p;
  p.now = 1;
  EXPECT_EQ(p.ComputeRemainingTimeAsSeconds(0.1), -1);
  // Progress rising by 0.1 per second: the estimate approaches (1 - progress) x 10 s.
  double estimate = -1;
  for (int second = 2; second <= 8; ++second)
  {
    p.now = second;
    estimate = p.ComputeRemainingTimeAsSeconds(0.1 * second);
  }
  EXPECT_NEAR(estimate, 2.0, 0.05);
}

TEST(TDurationPredictor, CountsDownBetweenUpdates)
{
  TSteppedPredictor p;
  p.now = 1;
  p.ComputeRemainingTimeAsSeconds(0.1);
  p.now = 2;
  double const estimate = p.ComputeRemainingTimeAsSeconds(0.2);
  ASSERT_GT(estimate, 0);
  // Within half a second of the last update nothing is measured: the estimate only counts down.
  p.now = 2.4;
  EXPECT_NEAR(p.ComputeRemainingTimeAsSeconds(0.9), estimate - 0.4, 1e-9);
  p.now = 2.5;
  EXPECT_NEAR(p.ComputeRemainingTimeAsSeconds(0.2), estimate - 0.5, 1e-9);
}

TEST(TDurationPredictor, EstimatesAboveADayAreRefused)
{
  TSteppedPredictor p;
  p.now = 1;
  p.ComputeRemainingTimeAsSeconds(0);
  // 1e-6 per second: about 11 days left.
  p.now = 2;
  EXPECT_EQ(p.ComputeRemainingTimeAsSeconds(1e-6), -1);
  EXPECT_EQ(p.ComputeRemainingTimeAsString(1e-6), QString("?"));
}

TEST(TDurationPredictor, NoSpeedFallsBackOnTheAverage)
{
  TSteppedPredictor p;
  p.now = 10;
  p.ComputeRemainingTimeAsSeconds(0.5);
  // No progress over 10 s (a gap above 5 s takes the new speed as it is): the average so far counts.
  p.now = 20;
  EXPECT_NEAR(p.ComputeRemainingTimeAsSeconds(0.5), 20.0, 1e-9);
}

// A gap of months between two calls must neither hang nor overflow the smoothing count.
TEST(TDurationPredictor, LongGapsStayBounded)
{
  TSteppedPredictor p;
  p.now = 1;
  p.ComputeRemainingTimeAsSeconds(0.1);
  p.now = 1e10;
  EXPECT_EQ(p.ComputeRemainingTimeAsSeconds(0.2), -1);
  EXPECT_FALSE(p.ElapsedTimeAsString().isEmpty());
}

TEST(TDurationPredictor, Texts)
{
  TSteppedPredictor p;
  EXPECT_EQ(p.ComputeRemainingTimeAsString(0), QString("?"));
  p.now = 1;
  p.ComputeRemainingTimeAsString(0.1);
  p.now = 2;
  // 0.5 per second with half of the job left after the first smoothing steps.
  QString const text = p.ComputeRemainingTimeAsString(0.5);
  EXPECT_TRUE(text.endsWith(" s")) << text.toStdString();
  EXPECT_EQ(p.GetText(), text);
  p.now = 61;
  EXPECT_EQ(p.ElapsedTimeAsString(), QString("1 mn 1 s"));

  p.Reset();
  EXPECT_TRUE(p.GetText().isEmpty());
  EXPECT_EQ(p.ComputeRemainingTimeAsSeconds(0.9), -1);
}

// The real stopwatch: stopped at construction, started by Pause(false).
TEST(TDurationPredictor, PauseStartsAndStopsTheStopwatch)
{
  TDurationPredictor p;
  EXPECT_EQ(p.ElapsedTimeAsString(), QString("0 ms"));
  p.Pause(true);
  EXPECT_EQ(p.ElapsedTimeAsString(), QString("0 ms"));
  p.Pause(false);
  p.Pause(false);
  p.Pause(true);
  QString const paused = p.ElapsedTimeAsString();
  EXPECT_EQ(p.ElapsedTimeAsString(), paused);
  p.Reset();
  EXPECT_EQ(p.ElapsedTimeAsString(), QString("0 ms"));
}

TEST(TTimerText, ElapsedTimeAsString)
{
  TTimer seconds(TTimer::ESeconds, false);
  EXPECT_EQ(std::string(seconds.GetElapsedTimeAsString().c_str()), "0 s");
  EXPECT_EQ(std::string(seconds.GetElapsedTimeAsString("took ").c_str()), "took 0 s");

  // Paused timers hold their value, so the texts can be checked against it.
  TTimer milliseconds(TTimer::EMilliseconds, true);
  TTimer micro(TTimer::EMicroseconds, true);
  QThread::msleep(30);
  micro.Pause();
  milliseconds.Pause();
  std::string const ms(milliseconds.GetElapsedTimeAsString().c_str());
  std::string const us(micro.GetElapsedTimeAsString().c_str());
  EXPECT_NE(ms.find(" ms"), std::string::npos) << ms;
  EXPECT_EQ(ms.find(" us"), std::string::npos) << ms;
  long long const micros = static_cast<long long>(micro.GetElapsedTime() + 0.5);
  if (micros % 1000 != 0)
  {
    EXPECT_EQ(us.substr(us.size() - 3), " us") << us;
  }
  EXPECT_EQ(std::string(micro.GetElapsedTimeAsString("t=").c_str()), "t=" + us);
}
