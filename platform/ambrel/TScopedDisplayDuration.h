// Times an operation and, at the end of the scope, hands its label and duration to the reporter the
// application installs (its status line); without one nothing is shown. Main thread.
#pragma once

#include <QElapsedTimer>
#include <QString>

class TScopedDisplayDuration
{
public:
  using TReporter = void (*)(QString const& label, qint64 milliseconds);

  explicit TScopedDisplayDuration(QString const& label);
  ~TScopedDisplayDuration();
  TScopedDisplayDuration(TScopedDisplayDuration const&) = delete;
  TScopedDisplayDuration& operator=(TScopedDisplayDuration const&) = delete;

  // Returns the previous reporter.
  static TReporter SetReporter(TReporter reporter);

private:
  QString m_label;
  QElapsedTimer m_timer;
};

// True when the last progress window was closed by the user's cancel (and not by a failure).
bool UserHasCancelled();
void SetUserHasCancelled(bool cancelled);
