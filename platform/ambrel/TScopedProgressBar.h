// TScopedProgressBar: progress of one piece of work over a total, shown by the installed display (the
// widget side installs one; without it progress is only counted). NotifyProgress throws TException
// without a message when the user cancelled, so the work unwinds. One thread at a time.
#pragma once

#include <QString>

#include <cstdint>

class QObject;

class TScopedProgressBar
{
public:
  // The display: shown once (text, total and whether the user may cancel), asked at every position
  // (false: the user cancelled), hidden at the end of the scope.
  struct TDisplay
  {
    virtual ~TDisplay() = default;
    virtual void Show(QObject* parent, QString const& text, int64_t total, int delayMs, bool cancellable) = 0;
    virtual bool Advance(int64_t position) = 0;
    virtual void Hide() = 0;
  };
  static void InstallDisplay(TDisplay* display);

  // cancelPolicy 0: the user cannot cancel. delayMs: shown only when the work lasts longer (-1 never).
  TScopedProgressBar(QObject* parent, int64_t total, QString const& text, int cancelPolicy = 1,
                     int delayMs = 500);
  ~TScopedProgressBar();
  TScopedProgressBar(TScopedProgressBar const&) = delete;
  TScopedProgressBar& operator=(TScopedProgressBar const&) = delete;

  void NotifyProgress(int64_t position);
  int64_t GetPosition() const { return m_position; }

private:
  TDisplay* m_display;
  int m_cancelPolicy;
  int64_t m_position = 0;
};
