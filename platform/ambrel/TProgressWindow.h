// The progress window of long work on the main thread (the display TScopedProgressBar shows): the
// work's caption, a bar and Cancel, shown once the work has lasted its delay. While shown it is
// modal and runs the pending events at every few advances, so that the windows repaint and Cancel
// is heard. Nested scopes share the window: it shows the innermost one. Work on other threads is
// only counted. Main thread.
#pragma once

#include "platform/ambrel/TScopedProgressBar.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressWindow : public QDialog
{
  Q_OBJECT
public:
  explicit TProgressWindow(QWidget* parent);

  void SetCaption(QString const& caption);
  // The bar's position out of the total (any size: the bar shows the fraction).
  void SetProgress(int64_t position, int64_t total);
  // Without a cancel the window offers no Cancel, and Escape does nothing.
  void SetCancellable(bool cancellable);
  bool HasCancelled() const { return m_cancelled; }

  QProgressBar* Bar() const { return m_bar; }

  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QLabel* m_caption;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
  bool m_cancellable = true;
  bool m_cancelled = false;
};

// The display that the program installs at start-up (TScopedProgressBar::InstallDisplay).
class TProgressWindowDisplay : public TScopedProgressBar::TDisplay
{
public:
  TProgressWindowDisplay();
  ~TProgressWindowDisplay() override;

  void Show(QObject* parent, QString const& text, int64_t total, int delayMs, bool cancellable) override;
  bool Advance(int64_t position) override;
  void Hide() override;

  // Replaces every work's delay before its window shows (-1: each work's own); returns the one before.
  // Road tests use 0, so that whether the window shows does not hang on the machine's speed.
  static int OverrideDelay(int delayMs);

private:
  struct TScope
  {
    QObject* parent;
    QString text;
    int64_t total;
    int delayMs;
    bool cancellable;
    int64_t position;
    QElapsedTimer started;
  };
  void ShowWindowFor(TScope const& scope);
  void CloseWindow();

  std::vector<TScope> m_scopes;
  // Owned here; its owner window may take it down first.
  QPointer<TProgressWindow> m_window;
  QElapsedTimer m_sinceEvents;
};
