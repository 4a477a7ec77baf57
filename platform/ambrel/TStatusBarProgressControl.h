// TStatusBarProgressControl: the progress display of a view in its status bar: hidden while the view
// can be edited, a busy bar with the task's text while an operation holds the view. A view owns one
// and binds it to its status bar with Init. Main thread only.
#pragma once

#include "core/runtime/TThread.h"

#include <QPointer>
#include <QProgressBar>

class QStatusBar;
class TDurationPredictor;

class TStatusBarProgressControl
{
public:
  TStatusBarProgressControl() = default;
  TStatusBarProgressControl(TStatusBarProgressControl const&) = delete;
  TStatusBarProgressControl& operator=(TStatusBarProgressControl const&) = delete;

  // Puts the (hidden) bar into the status bar; again on another status bar moves nothing.
  void Init(QStatusBar* statusBar);
  // busy: an operation holds the view (the bar shows, without a text yet); else the bar goes.
  void Reset(bool busy, int editingType);
  // The task's text on the bar while busy.
  void OnProgress(TDurationPredictor const& predictor, EProgress status);

  QProgressBar* GetBar() const { return m_bar; }
  bool IsBusy() const { return m_busy; }

private:
  QPointer<QProgressBar> m_bar;
  bool m_busy = false;
};
