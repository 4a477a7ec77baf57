/*
 * Turns progress samples into a remaining time. Calls more than half a second after the last
 * update measure the speed since then, blend it into m_speed and store a new estimate; calls in
 * between count the stored estimate down. Reset gives this state its starting values, where -1
 * stands for a value not known yet.
 */
#include "core/runtime/TDurationPredictor.h"

#include "core/runtime/NumericUtilities.h"
#include "core/text/QStringUtilities.h"
#include "core/text/StringUtilities.h"

#include <algorithm>
#include <climits>

namespace
{
// The weight trend reaches its fixed point long before this many steps; the cap keeps a long gap
// between two calls from turning into billions of iterations (or an overflowing count).
constexpr int kMaxSmoothingSteps = 1000;

// Negative input gives 0 and large input INT_MAX. The limit is tested on the double, before any
// conversion to int: 3,000,000 s would be 3e9 ms and gives 2147483647.
int MillisecondsOf(double seconds)
{
  double const ms = seconds * 1000.0;
  if (ms >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return RoundToClosestInteger32(std::max(0.0, ms));
}
} // namespace

TDurationPredictor::TDurationPredictor() : m_timer(TTimer::ESeconds, false, TTimer::EHighResolutionCounter)
{
  Reset();
}

void TDurationPredictor::Reset()
{
  m_lastUpdateTime = 0;
  m_lastEstimate = -1;
  m_lastProgress = -1;
  m_updateProgress = -1;
  m_lastResult = -1;
  m_speed = 0;
  m_oldWeight = 0.1;
  m_newWeight = 0.9;
  m_weightTrend = 0.1;
  m_trendFactor = 0.5;
  m_trendTarget = 0.5;
  m_text.clear();
  m_timer = TTimer(TTimer::ESeconds, false, TTimer::EHighResolutionCounter);
}

void TDurationPredictor::Pause(bool pause)
{
  if (pause && m_timer.IsRunning())
    m_timer.Pause();
  else if (!pause && !m_timer.IsRunning())
    m_timer.Resume();
}

double TDurationPredictor::GetElapsedSeconds() const
{
  return m_timer.GetElapsedTime();
}

double TDurationPredictor::ComputeRemainingTimeAsSeconds(double progress)
{
  m_lastProgress = progress;
  double const t = GetElapsedSeconds();
  double const d = t - m_lastUpdateTime;
  double result;
  if (d > 0.5)
  {
    result = -1;
    // The first update has no earlier progress to measure from, so it records a baseline and
    // returns -1.
    if (m_updateProgress >= 0)
    {
      double const v = (progress - m_updateProgress) / d;
      // One smoothing step per full half second: d = 2.3 gives n = 4.
      int const n = d * 2 < kMaxSmoothingSteps ? static_cast<int>(d * 2) : kMaxSmoothingSteps;
      if (d > 5)
        m_speed = v;
      else
        for (int i = 0; i < n; ++i)
          m_speed = m_speed * m_oldWeight + v * m_newWeight;
      bool estimated = true;
      // Without a measurable speed the average since the start serves: t = 30 at progress 0.25
      // leaves 30 / 0.25 - 30 = 90 s.
      if (m_speed >= 1e-12)
        result = (1 - progress) / m_speed;
      else if (progress > 1e-8)
        result = t / progress - t;
      else
        estimated = false;
      if (estimated)
      {
        m_lastEstimate = result;
        if (result > 1e-6)
        {
          // The old speed's weight climbs step by step from 0.1 to 0.545, 0.7675 and on towards
          // 0.99; it first counts at the next update.
          for (int i = 0; i < n; ++i)
            m_weightTrend = m_weightTrend * m_trendFactor + m_trendTarget * 0.99;
          m_oldWeight = m_weightTrend;
          m_newWeight = 1 - m_weightTrend;
        }
      }
    }
    m_updateProgress = progress;
    m_lastUpdateTime = t;
  }
  else
  {
    result = m_lastEstimate >= 0 ? std::max(0.0, m_lastEstimate - d) : -1;
  }
  if (result > 86400)
    result = -1;
  m_lastResult = result;
  return result;
}

QString TDurationPredictor::ComputeRemainingTimeAsString(double progress)
{
  double const seconds = ComputeRemainingTimeAsSeconds(progress);
  m_text = seconds < 0 ? g_question : StringFromMilliseconds(MillisecondsOf(seconds));
  return m_text;
}

QString TDurationPredictor::ElapsedTimeAsString() const
{
  return StringFromMilliseconds(MillisecondsOf(GetElapsedSeconds()));
}
