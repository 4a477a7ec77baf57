// TPacedTimer: a call on the main thread every period, from construction until the timer goes. While
// the application's display notifier is paced by a beat that divides the period, the call runs in the
// beat's wakes; otherwise a coarse timer of its own wakes the thread for it.
#pragma once

#include <QObject>

#include <functional>

class TDisplayNotifier;

class TPacedTimer final : public QObject
{
public:
  TPacedTimer(int periodMs, std::function<void()> call, QObject* parent = nullptr);
  ~TPacedTimer() override;

  // The beat calls it; no timer of its own runs.
  bool IsPaced() const { return m_beatMs != 0; }

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  friend class TDisplayNotifier;
  // From the notifier: each Beat stands for beatMs; 0 (or a beat that does not divide the period)
  // brings the own timer back.
  void SetBeat(int beatMs);
  void Beat();
  void NotifierGone();

  int const m_periodMs;
  std::function<void()> const m_call;
  TDisplayNotifier* m_notifier = nullptr;
  int m_timerId = 0;
  int m_beatMs = 0;
  // The notifier's beat of the next call, while paced.
  quint64 m_due = 0;
};
