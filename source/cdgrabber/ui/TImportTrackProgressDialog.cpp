/*
 * Shows the progress of a track-reading task and decides when the dialog may close. The task
 * thread passes its figures to ReportProgress, which stores them under m_progressMutex and queues
 * a refresh; _UpdateProgress then copies them out on the dialog's thread and paints labels and
 * bars. Cancelling only raises a flag that the reader polls through IsCancelled. The dialog closes
 * once the task's done event is set. SetTask has to come before the queued _StartThread runs, or
 * nothing is started.
 */
#include "source/cdgrabber/ui/TImportTrackProgressDialog.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TThreadEvent.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/RichTexts.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTimeTexts.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <climits>

namespace
{
// The clock the reader stamps its reports with.
int64_t NowMs()
{
  // The steady clock does not jump when the system time is changed. Its values mean something only
  // as differences, so all times compared here must come from it.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// CD audio's byte rate: a factor of 1.0 reads at the speed of playback.
constexpr double kCdBytesPerSecond = 176400.0;

QString AmountText(int64_t sectors)
{
  // Gives no text when nothing is done or nothing is left. An unknown total counts as 0, which
  // makes the amount left negative and also ends here.
  if (sectors <= 0)
    return QString();
  return QCoreApplication::translate("CddaProgress", "%1 (%2 of audio)")
      .arg(ByteSizeToStringQ(static_cast<long long>(sectors) * kCdSectorBytes),
           SecondsToShortText(sectors / kCdSectorsPerSecond));
}

void ShowBusy(QProgressBar* bar)
{
  // An empty range turns a QProgressBar into a busy indicator. It stays so until a real range is
  // set again.
  bar->setRange(0, 0);
}
} // namespace

TImportTrackProgressDialog::TImportTrackProgressDialog(QWidget* window, TCdReadContext* readContext,
                                                       TCdTrackTable* trackTable,
                                                       bool completionOptionsAllowed, bool playingMode)
    : TDialog(window, EStandaloneDialog, ModalModelessFlags(EModal)), m_trackTable(trackTable),
      m_readContext(readContext), m_window(window), m_startMs(NowMs()),
      m_completionOptions(completionOptionsAllowed), m_playingMode(playingMode)
{
  setWindowModality(Qt::WindowModal);
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  TCdGrabbingSettings const& settings = CdGrabbingSettings();
  // Without completion options both boxes are unchecked and disabled. The disabled state also
  // keeps _PlayOnCompletion and _OpenOnCompletion from writing that forced "off" into the stored
  // settings.
  m_playAtEnd->setChecked(m_completionOptions && settings.audioOnEndImport);
  m_openImportedTracks->setChecked(m_completionOptions && settings.openImportedTracks);
  m_playAtEnd->setEnabled(m_completionOptions);
  m_openImportedTracks->setEnabled(m_completionOptions);
  if (m_playingMode)
  {
    setWindowTitle(tr("Playing CD Track"));
    m_close->setText(tr("Stop"));
  }
  m_timerId = startTimer(300, Qt::CoarseTimer);
  _UpdateProgress();
  // Queued, so the caller can still hand over the task with SetTask after construction.
  CallSlotAsync(this, "_StartThread");
  QueuedAdjustHeight(true, 0);
}

TImportTrackProgressDialog::~TImportTrackProgressDialog()
{
  if (m_timerId)
    killTimer(m_timerId);
}

// The task is not owned: the pointers to it and to its done event must stay valid until the dialog
// has closed. With a null task there is no event, TaskEnded is true and the dialog can close at
// once.
void TImportTrackProgressDialog::SetTask(TImportTrackTask* task)
{
  m_task = task;
  m_doneEvent = task ? &task->doneEvent : nullptr;
  if (task)
  {
    task->dialog = this;
    InstallInContext(task->readContext);
  }
}

void TImportTrackProgressDialog::InstallInContext(TCdReadContext& context)
{
  // The static callbacks cast this pointer back to the dialog, so it must be set together with
  // them.
  context.userData = this;
  context.reportProgress = &TImportTrackProgressDialog::ReportProgress;
  context.isCancelled = &TImportTrackProgressDialog::IsCancelled;
}

void TImportTrackProgressDialog::ReportProgress(void* userData, int entryIndex, int sectorsDoneInEntry,
                                                int sectorsDoneOverall, int64_t timeMs, int state)
{
  auto* dialog = static_cast<TImportTrackProgressDialog*>(userData);
  {
    QMutexLocker const lock(&dialog->m_progressMutex);
    // A negative figure means "unchanged" and leaves the last value standing. The time and the
    // state are taken from every report.
    if (entryIndex >= 0)
      dialog->m_entry = entryIndex;
    if (sectorsDoneInEntry >= 0)
      dialog->m_trackDone = sectorsDoneInEntry;
    if (sectorsDoneOverall >= 0)
      dialog->m_overallDone = sectorsDoneOverall;
    dialog->m_timeMs = timeMs;
    dialog->m_state = state;
  }
  // One refresh pending at a time; posted as a queued call, which is safe from the task thread.
  if (!dialog->m_refreshPending.exchange(true))
    QMetaObject::invokeMethod(
        dialog,
        [dialog]()
        {
          // Cleared before the figures are read: a report arriving during the refresh then queues
          // another one. Cleared afterwards, that report could stay unshown.
          dialog->m_refreshPending.store(false);
          dialog->_UpdateProgress();
        },
        Qt::QueuedConnection);
}

int TImportTrackProgressDialog::IsCancelled(void* userData)
{
  return static_cast<TImportTrackProgressDialog*>(userData)->IsCancelRequested() ? 1 : 0;
}

void TImportTrackProgressDialog::_StartThread()
{
  if (!m_task || m_task->SetupAndRun(QThread::NormalPriority))
    return;
  // A task that never ran marks no end of its own, and closing the dialog would wait for it for ever.
  m_task->succeeded = false;
  m_task->doneEvent.SetTrue();
  _Fail();
}

bool TImportTrackProgressDialog::TaskEnded() const
{
  return !m_doneEvent || m_doneEvent->IsSet();
}

void TImportTrackProgressDialog::done(int result)
{
  // A second close request finds the cancel flag set, skips this branch and blocks in the wait
  // below until the task has ended.
  if (!IsCancelRequested() && !TaskEnded())
  {
    // The first request only cancels: the reader stops at its next block and the task ends the dialog.
    m_cancelRequested.exchange(1);
    _UpdateProgress();
    return;
  }
  if (m_doneEvent)
    m_doneEvent->WaitForIt(ULONG_MAX);
  TDialog::done(result);
}

void TImportTrackProgressDialog::_Exit()
{
  m_cancelRequested.exchange(1);
}

// The common end of _Success and _Fail. It calls the base class's done directly, because the
// override would take the call for a user's request to cancel.
void TImportTrackProgressDialog::FinishAfterTask(int result)
{
  if (m_doneEvent)
    m_doneEvent->WaitForIt(ULONG_MAX);
  // _OpenWave is still at work further up this thread's stack, so closing is posted again for
  // later instead of pulling the dialog away under it.
  if (m_openPending != 0)
  {
    CallSlotAsync(this, result == QDialog::Accepted ? "_Success" : "_Fail", 4);
    return;
  }
  // The dialog may already have been closed through done before this queued call arrived; then
  // nothing is left to do.
  if (isVisible())
    TDialog::done(result);
}

void TImportTrackProgressDialog::_Success()
{
  FinishAfterTask(QDialog::Accepted);
}

void TImportTrackProgressDialog::_Fail()
{
  FinishAfterTask(QDialog::Rejected);
}

void TImportTrackProgressDialog::_PlayOnCompletion()
{
  if (m_playAtEnd->isEnabled())
    CdGrabbingSettings().audioOnEndImport = m_playAtEnd->isChecked();
}

void TImportTrackProgressDialog::_OpenOnCompletion()
{
  if (m_openImportedTracks->isEnabled())
    CdGrabbingSettings().openImportedTracks = m_openImportedTracks->isChecked();
}

// m_openPending counts the calls under way and holds off FinishAfterTask until it is back at zero.
// Only the outermost call opens a document.
void TImportTrackProgressDialog::_OpenWave(QString const& fileName, bool isLastTrackToSave)
{
  ++m_openPending;
  TCdGrabbingSettings const& settings = CdGrabbingSettings();
  if (m_completionOptions && settings.openImportedTracks && m_openPending == 1)
  {
    QList<TWave*> opened;
    // The count is tested first because first() needs a list that is not empty.
    if (OpenWaveDocuments({TFileName(fileName)}, opened, true) > 0 && isLastTrackToSave &&
        settings.audioOnEndImport)
      opened.first()->PlayDocument(false, 2, 0, 0, nullptr, nullptr, nullptr);
    // An opened document can cover this dialog, so it comes forward again after two seconds. With
    // this as context object, the timer does nothing once the dialog is destroyed.
    QTimer::singleShot(2000, this,
                       [this]()
                       {
                         activateWindow();
                         raise();
                       });
  }
  else if (settings.audioOnEndImport && isLastTrackToSave)
    QApplication::beep();
  --m_openPending;
}

void TImportTrackProgressDialog::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != m_timerId)
  {
    TDialog::timerEvent(event);
    return;
  }
  // Keeps the elapsed time moving while the reader is silent, for instance on a sector that is
  // hard to read. With frequent reports the 900 ms never pass and the timer adds no work.
  if (m_lastRefreshMs != 0 && NowMs() - m_lastRefreshMs >= 900)
    _UpdateProgress();
}

QString TImportTrackProgressDialog::TrackTitle(int entry) const
{
  QString const word = g_cdTrackWord.isEmpty() ? QCoreApplication::translate("Cd", "Track") : g_cdTrackWord;
  // The entry counts the tracks being read, while trackIndex is the zero-based track number: entry
  // 0 with trackIndex 4 is titled as track 5.
  int const trackIndex = m_trackTable ? m_trackTable->tracks[entry].trackIndex : entry;
  return tr("%1 %2 reading progress").arg(word).arg(trackIndex + 1);
}

void TImportTrackProgressDialog::_UpdateProgress()
{
  int64_t const now = NowMs();
  int trackDone, entry, overallDone, state;
  int64_t timeMs;
  {
    // All figures are copied in one go so that they belong to the same report. The slow widget
    // work happens outside the lock and does not hold up the reader.
    QMutexLocker const lock(&m_progressMutex);
    trackDone = m_trackDone;
    entry = m_entry;
    overallDone = m_overallDone;
    timeMs = m_timeMs;
    state = m_state;
  }
  // The entry indexes the track table below, so a value out of range falls back to the first one.
  if (entry < 0 || entry >= kCdMaxTracks)
    entry = 0;
  int64_t const totalSectors = m_trackTable ? m_trackTable->totalSectors : 0;

  m_labelElapsedTime->setText(SecondsToShortText((now - m_startMs) / 1000));
  m_labelSavedData->setText(AmountText(overallDone));
  m_labelLeftToSaveData->setText(AmountText(totalSectors - overallDone));
  int64_t const remainingBytes = (totalSectors - overallDone) * kCdSectorBytes;

  bool newSample = false;
  double sampleValue = 0;
  if (overallDone > m_sampleDone)
  {
    // The first advance only sets the time base, as a rate needs two times. Later ones must lie
    // more than 10 ms apart; until then m_sampleDone stays put and the sectors count towards the
    // next sample.
    if (!m_haveSample)
    {
      m_haveSample = true;
      m_firstSampleTime = timeMs;
      m_sampleTime = timeMs;
    }
    if (timeMs > m_sampleTime + 10)
    {
      double const rate = static_cast<double>(overallDone - m_sampleDone) * kCdSectorBytes /
                          (static_cast<double>(timeMs - m_sampleTime) / 1000.0);
      // The first rate is taken whole, later ones weigh a tenth: 1,000,000 bytes per second
      // followed by a measured 2,000,000 gives 1,100,000.
      m_smoothedRate = m_smoothedRate == 0 ? rate : 0.9 * m_smoothedRate + 0.1 * rate;
      m_sampleDone = overallDone;
      m_sampleTime = timeMs;
      newSample = true;
      sampleValue = 0.9 * static_cast<double>(static_cast<int64_t>(m_smoothedRate));
    }
  }

  bool const cancelling = IsCancelRequested();
  bool const ultraSafe = m_readContext && m_readContext->ultraSafe;
  // Until an ultra-safe read is secured, its last block does not end the job, so the percentage
  // branch goes on showing it.
  bool const securing = ultraSafe && !m_readContext->secured;
  QString status;
  if (state == 0 || state == ECdProgressOpened)
  {
    status = state == 0 ? tr("Starting...") : tr("Initializing CD reading");
    m_cdTrackProgress->reset();
    m_cdTrackProgress->setEnabled(false);
    ShowBusy(m_wholeProgress);
  }
  else if (state == ECdProgressLastBlock && !securing)
  {
    m_cdTrackProgress->setRange(0, 100);
    m_cdTrackProgress->setValue(100);
    status = m_playingMode ? QString() : tr("Saving end of file");
    m_cdTrackProgress->setEnabled(false);
    ShowBusy(m_wholeProgress);
    if (cancelling)
      ShowBusy(m_cdTrackProgress);
  }
  else if (state == ECdProgressBlock || state == ECdProgressLastBlock)
  {
    // An earlier pass may have left the bars in the busy state; the range brings percentages back.
    m_cdTrackProgress->setRange(0, 100);
    m_wholeProgress->setRange(0, 100);
    m_cdTrackProgress->setEnabled(true);
    int const entrySectors = m_trackTable ? m_trackTable->tracks[entry].sectorCount : 0;
    m_cdTrackProgress->setValue(entrySectors > 0 ? static_cast<int>(int64_t(trackDone) * 100 / entrySectors)
                                                 : 0);
    m_wholeProgress->setValue(totalSectors > 0 ? static_cast<int>(int64_t(overallDone) * 100 / totalSectors)
                                               : 0);
    QString const title = TrackTitle(entry);
    int const stableRuns = m_readContext ? m_readContext->stableRuns.load() : 0;
    int const attempt = m_readContext ? m_readContext->attempt.load() : 0;
    // The label is rebuilt only when the entry or, in ultra-safe mode, a pass counter changes, not
    // on every refresh.
    if (entry != m_lastShownEntry ||
        (ultraSafe && (stableRuns != m_shownStableRuns || attempt != m_shownAttempt)))
    {
      QString text = title;
      if (m_trackTable && m_trackTable->currentOutputName[0] != 0 && !securing)
        text += QStringLiteral(" (") +
                QFileInfo(QString::fromUtf8(m_trackTable->currentOutputName)).fileName() +
                QStringLiteral(")");
      m_labelStrTrackProgress->setText(text);
      m_lastShownEntry = entry;
      m_shownStableRuns = stableRuns;
      m_shownAttempt = attempt;
    }
    if (securing)
      status = tr("Ultra-Safe mode prolog #%1").arg(attempt + 1);
    else if (ultraSafe)
      status = tr("Saving attempt #%1").arg(stableRuns + 1);
    else
      status = title;
    if (newSample)
    {
      // Together with the factor 0.9 in sampleValue this settles at the smoothed rate: for a
      // steady 1,000,000 it shows 900,000, then 990,000, then 999,000.
      m_displayedRate = sampleValue + 0.1 * m_displayedRate;
      // At most two updates a second keep the numbers readable, and the rate must be positive
      // because it divides the remaining bytes.
      if (now > m_lastRateShownMs + 500 && m_displayedRate > 0)
      {
        // Adding 0.9 before truncating rounds nearly every fraction up: 10.2 seconds become 11.
        m_labelRemainingTime->setText(SecondsToShortText(
            static_cast<int64_t>(static_cast<double>(remainingBytes) / m_displayedRate + 0.9)));
        // Rounded up to a multiple of 1024: 176,400 becomes 177,152.
        int64_t const perSecond = (static_cast<int64_t>(m_displayedRate) + 1023) / 1024 * 1024;
        m_labelEffectiveSpeed->setText(
            tr("%1 x (%2/sec)")
                .arg(RoundToClosestInteger(m_displayedRate / kCdBytesPerSecond * 10) / 10, 0, 'f', 1)
                .arg(ByteSizeToStringQ(static_cast<long long>(perSecond))));
        m_lastRateShownMs = now;
      }
    }
    if (cancelling)
    {
      ShowBusy(m_cdTrackProgress);
      ShowBusy(m_wholeProgress);
    }
  }
  // Placed after the branches so that the cancel message replaces whatever status they chose.
  if (cancelling)
    status = tr("Cancelling operation, please wait...");
  m_labelWriteStatus->setText(status.isEmpty() ? QString() : BoldText(status, true));
  m_lastRefreshMs = now;
}
