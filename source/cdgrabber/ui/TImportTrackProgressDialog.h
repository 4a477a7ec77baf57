// The modal dialog under which every CD import task runs (saving tracks or playing one): starts the
// task's thread, shows what the reader reports (times, amounts, reading speed, Ultra-Safe attempts),
// cancels on request and closes once the task has ended. The task thread only calls ReportProgress
// and IsCancelled; everything else runs on the main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/cdgrabber/ui/Ui_CddaProgress.h"

#include <QMutex>

#include <atomic>
#include <cstdint>

class TImportTrackTask;
class TThreadEvent;
struct TCdReadContext;
struct TCdTrackTable;

class TImportTrackProgressDialog : public TDialog, public Ui::CddaProgress
{
  Q_OBJECT

public:
  // window is the CD import window and the dialog's parent; the table and the context belong to the
  // task and outlive the dialog.
  TImportTrackProgressDialog(QWidget* window, TCdReadContext* readContext, TCdTrackTable* trackTable,
                             bool completionOptionsAllowed, bool playingMode);
  ~TImportTrackProgressDialog() override;

  // The task whose thread "_StartThread" starts and whose done event closing waits for; set by the
  // task's creator before exec. The task hears of the dialog and its context gets the callbacks.
  void SetTask(TImportTrackTask* task);
  // Puts the dialog's progress and cancel callbacks into the reading context (userData = the dialog).
  void InstallInContext(TCdReadContext& context);

  // The reading context's callbacks; userData is the dialog. Any thread.
  static void ReportProgress(void* userData, int entryIndex, int sectorsDoneInEntry, int sectorsDoneOverall,
                             int64_t timeMs, int state);
  static int IsCancelled(void* userData);

  // No preset: the controls show the task's progress only.
  void UpdateControls() override {}

  bool IsCancelRequested() const { return m_cancelRequested.load(std::memory_order_acquire) != 0; }

public slots:
  void _PlayOnCompletion();
  void _OpenOnCompletion();
  void _Success();
  void _Fail();
  void _OpenWave(QString const& fileName, bool isLastTrackToSave);
  void _UpdateProgress();
  void _Exit();
  void _StartThread();

protected:
  void timerEvent(QTimerEvent* event) override;
  void done(int result) override;

private:
  bool TaskEnded() const;
  void FinishAfterTask(int result);
  QString TrackTitle(int entry) const;

  QMutex m_progressMutex{QMutex::Recursive};
  int m_trackDone = 0;
  int m_entry = 0;
  int m_overallDone = 0;
  int64_t m_timeMs = 0;
  int m_state = 0;
  int m_lastShownEntry = -1;
  TCdTrackTable* m_trackTable = nullptr;
  TCdReadContext* m_readContext = nullptr;
  std::atomic<int32_t> m_cancelRequested{0};
  QWidget* m_window = nullptr;
  int64_t m_startMs = 0;
  TImportTrackTask* m_task = nullptr;
  TThreadEvent* m_doneEvent = nullptr;
  int m_timerId = 0;
  double m_smoothedRate = 0;
  double m_displayedRate = 0;
  int m_sampleDone = 0;
  int64_t m_sampleTime = 0;
  int64_t m_firstSampleTime = 0;
  bool m_haveSample = false;
  int64_t m_lastRateShownMs = 0;
  int64_t m_lastRefreshMs = 0;
  bool m_completionOptions = false;
  bool m_playingMode = false;
  int m_shownStableRuns = -1;
  int m_shownAttempt = -1;
  int32_t m_openPending = 0;
  std::atomic<bool> m_refreshPending{false};
};
