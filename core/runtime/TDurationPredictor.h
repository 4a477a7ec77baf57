// TDurationPredictor: the remaining time of a job estimated from its progress (0 to 1), with a
// smoothing of the observed speed that grows heavier as the job goes on, and its texts. Times are
// seconds on the predictor's own stopwatch. Belongs to one thread.
#pragma once

#include "core/runtime/TTimer.h"

#include <QString>

#pragma GCC visibility push(default)

class TDurationPredictor
{
public:
  TDurationPredictor();
  virtual ~TDurationPredictor() = default;

  // The initial values again, with the text empty and the stopwatch stopped at zero.
  void Reset();
  // true pauses a running stopwatch, false starts a stopped one; the owner calls Pause(false) when
  // the job starts.
  void Pause(bool pause);

  // Seconds left, or -1 when there is no estimate yet (or it is above one day). Estimates are made
  // at most every half second; between them the last one counts down.
  double ComputeRemainingTimeAsSeconds(double progress);
  // "?" without an estimate, else the duration text ("1 mn 5 s").
  QString ComputeRemainingTimeAsString(double progress);
  QString ElapsedTimeAsString() const;

  QString const& GetText() const { return m_text; }

protected:
  // The stopwatch's seconds; tests drive their own clock through it.
  virtual double GetElapsedSeconds() const;

private:
  double m_lastUpdateTime;
  double m_lastEstimate;
  double m_lastProgress;
  double m_updateProgress;
  double m_lastResult;
  double m_speed;
  double m_oldWeight;
  double m_newWeight;
  double m_weightTrend;
  double m_trendFactor;
  double m_trendTarget;
  QString m_text;
  TTimer m_timer;
};

#pragma GCC visibility pop
