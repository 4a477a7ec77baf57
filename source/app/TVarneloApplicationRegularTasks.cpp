// The application's periodic main-thread work: the regular timer with the playing-position display, the
// display hook, the regular tasks that act on the flags of the audio, device and MIDI threads, the
// restart of playback, the audio-connection hints, the quit check and the alarm after long tasks.
#include "source/app/TVarneloApplication.h"

#include "core/runtime/Trace.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/FrameworkBusy.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/SetTextTasks.h"
#include "platform/ambrel/TView.h"
#include "source/app/AlarmAfterTask.h"
#include "source/app/AppLogging.h"
#include "source/app/ApplicationRemoteParameters.h"
#include "source/app/MainThreadMessageHandlers.h"
#include "source/app/OnDemandLibraries.h"
#include "source/app/TMontageAutoSaveSchedule.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/TAudioObject.h"
#include "source/montage/MontageAutoSave.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/preferences/GeneralPref.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

namespace
{
// A modal window that stays behind another one comes forward on this regular-task call.
int const kRaiseModalAfterCalls = 5;
int const kLowLatencyBlockSize = 128;

// The document last marked as showing playback.
QPointer<TAudioObject> s_playbackShownDocument;
int s_hiddenModalCount = 0;

void RaiseHiddenModalWidget()
{
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal)
  {
    s_hiddenModalCount = 0;
    return;
  }
  if (!QApplication::activeWindow())
    return;
  if (++s_hiddenModalCount >= kRaiseModalAfterCalls)
  {
    modal->raise();
    s_hiddenModalCount = 0;
  }
}

// Auto-saves must not run under a dialog: the user may be editing what would be saved.
bool HasNonModalActiveWindow()
{
  QWidget* window = QApplication::activeWindow();
  return window && !window->isModal() && !QApplication::activeModalWidget();
}

void UpdatePlayingDisplay()
{
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine || !engine->IsPlaying())
    return;
  TAudioObject* playing = engine->GetPlayingDocument();
  if (!playing)
    return;
  TAudioObject* active = GetActiveAudioObject();
  if (playing != s_playbackShownDocument)
  {
    if (s_playbackShownDocument && s_playbackShownDocument == active)
      active->NotifyPlayingState(false);
    if (playing->HasView())
    {
      s_playbackShownDocument = playing;
      playing->NotifyPlayingState(true);
    }
    else
      s_playbackShownDocument = nullptr;
  }
  frame_t secondValue = -1;
  frame_t const position = GetPlaybackPosition(&secondValue);
  if (active && position >= 0 && engine->IsPlaying(active))
    active->NotifyPlaybackPosition(position, secondValue);
}
} // namespace

void TVarneloApplication::StartRegularTimer()
{
  // Once only, and never again once quitting is announced.
  if (m_regularTimerId != 0 || IsQuitting())
    return;
  m_regularTimerId = startTimer(m_regularTimerIntervalMs, Qt::CoarseTimer);
  // The framework's periodic work runs in this timer's wakes: an idle window wakes once a tick.
  BeginBeat(m_regularTimerIntervalMs);
  connect(this, &TApplication::SignalAboutToQuit_0, this,
          [this]
          {
            if (m_regularTimerId != 0)
              killTimer(m_regularTimerId);
            m_regularTimerId = 0;
            EndBeat();
          });
}

void TVarneloApplication::RearmBeatTimer()
{
  // A new timer, since this one fires no more while its own event waits in a nested loop.
  if (m_regularTimerId == 0)
    return;
  killTimer(m_regularTimerId);
  m_regularTimerId = startTimer(m_regularTimerIntervalMs, Qt::CoarseTimer);
}

void TVarneloApplication::timerEvent(QTimerEvent* event)
{
  if (m_regularTimerId != 0 && event->timerId() == m_regularTimerId)
  {
    UpdatePlayingDisplay();
    g_remoteControlManager.ProcessPendingEvents();
    Beat();
    return;
  }
  TGuiApplication::timerEvent(event);
}

void TVarneloApplication::OnDisplayNotification(int code)
{
  if (code != kDisplayRate || IsQuitting() || GetFrameworkBusyCount() != 0)
    return;
  TAudioObject* document = GetActiveAudioObject();
  TAudioObjectWidget* view = document ? document->GetMainWidget() : nullptr;
  if (view)
  {
    view->SetActiveView(true);
    // The edit cursor of the active view blinks; a view that lost activity hides it.
    view->OnBlinkTick(true);
  }
  auto* previous = qobject_cast<TAudioObjectWidget*>(m_activeAudioView.data());
  if (previous && previous != view && IsExistingView(previous))
  {
    previous->SetActiveView(false);
    previous->OnBlinkTick(false);
  }
  m_activeAudioView = view;
}

void TVarneloApplication::DoRegularTasks()
{
  TGuiApplication::DoRegularTasks();
  RaiseHiddenModalWidget();
  if (StartupOrRestoringGeneralWindowLayout())
    return;

  if (g_audioConnectionChanged.exchange(false))
    emit SignalAudioStreamingConfig();

  if (g_diagMidi)
    if (uint32_t const word = g_lastMidiInputWord.exchange(0))
      Trace(EMsgInfo, "Midi Received: %08X", static_cast<unsigned int>(word));

  ReplayDeferredOpenRequest();

  if (g_corvaneEqRefreshPending.exchange(false))
    g_remoteControlManager.UpdateDevices(QByteArrayLiteral("CorvaneEqContext"), CorvaneEqParameterNames());

  // A request raised while the stop runs is kept for the next call.
  if (g_stopAllStreaming.exchange(false))
  {
    qCInfo(LogAudioStreaming()) << "_StopAnyIoStreaming after buffer size mismatch";
    _StopAnyIoStreaming();
    // Nothing streams any more: a restart asked meanwhile has nothing to restart.
    g_restartPlayback.store(false);
  }
  else if (g_restartPlayback.exchange(false))
  {
    qCInfo(LogAudioStreaming()) << "_StopThenPlayAgain after buffer size mismatch";
    _StopThenPlayAgain();
  }

  if (m_remoteCursorDirection != 0 && m_remoteCursorDocument)
    if (TAudioObjectWidget* view = m_remoteCursorDocument->GetMainWidget())
      view->MoveCursorContinuously(m_remoteCursorDirection, GetParameterChangeModifier(), 1.0);

  if (g_montageAutoSave && HasNonModalActiveWindow() && GetMontageAutoSaveSchedule().IsPassDue())
    AutoSaveMontages();

  if (g_deviceResetRequested.exchange(false))
  {
    StopPlayback();
    CloseRecordDialog();
    EnsureAudioDevice();
  }

  PerformSetTextTasks();
  WriteFileInfoCache(false);
}

void TVarneloApplication::_StopThenPlayAgain()
{
  if (g_playbackEngine)
  {
    if (TAudioObject* document = g_playbackEngine->GetPlayingDocument())
      document->SetRestartPosition(document->GetCurrentPosition());
    g_playbackEngine->SetRestartFlag(true);
  }
  StopPlayback();
  ProcessApplicationEvents("void TVarneloApplication::_StopThenPlayAgain()", 3,
                           QEventLoop::ExcludeUserInputEvents);
  if (TMainWorkspace* workspace = GetMainWorkspace())
    ::CallSlotAsync(workspace, "_ActGlobalPlayStart");
}

void TVarneloApplication::_DropOutDetected()
{
  if (g_kestroEngine && g_kestroEngine->GetProcessBlockSize() <= kLowLatencyBlockSize)
    InfoMessageWithOption(tr("Your audio device is set up for a very low latency. For better performance "
                             "with $APP_NAME$, it is recommanded to use a higher value."),
                          QStringLiteral("LowLatency"));
}

void TVarneloApplication::_LatencyChanged()
{
  _DropOutDetected();
}

void TVarneloApplication::PostAudioConnectionConfigWarning()
{
  if (!m_audioConnectionWarningPending.exchange(true))
    QMetaObject::invokeMethod(this, "_PostAudioConnectionConfigWarning", Qt::QueuedConnection);
}

void TVarneloApplication::_PostAudioConnectionConfigWarning()
{
  // Requests from now on ask for a new warning.
  m_audioConnectionWarningPending.store(false);
  ExclamMessage(GetPlaybackErrorText(2));
  if (activeModalWidget())
    return;
  if (TMainWorkspace* workspace = GetMainWorkspace())
    if (QAction* action =
            workspace->GetActionRegistry().GetAction(QByteArrayLiteral("ActAudioStreamingSettings")))
      action->trigger();
}

bool TVarneloApplication::CanQuitCurrentActivities(bool mayAskUser)
{
  if (g_recorderRunning.load() && !g_recorderMonitoringOnly.load())
  {
    if (mayAskUser)
    {
      ExclamMessage(tr("A recording is in progress!"));
      RaiseRecordDialog();
    }
    return false;
  }
  return TGuiApplication::CanQuitCurrentActivities(mayAskUser);
}

void TVarneloApplication::PlayAlarmAfterTask(int durationSeconds, bool blockedUser)
{
  if (!IsAlarmDueAfterTask(durationSeconds, blockedUser, IsQuitting()))
    return;
  PlaySoundOnDemand(g_alarmSoundFile.qString());
}
