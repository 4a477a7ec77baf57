/*
 * Carries play, stop and move requests from any thread to the one engine, and brings its warnings
 * back to the main thread. A request made on the main thread becomes a command for the command
 * thread, whose OnCommand calls the engine; on other threads the same functions call the engine
 * directly. CreatePlaybackCommandThread must have made the thread and StartPlaybackEngineThreads
 * started it before a command can be sent, otherwise the request fails at once. The device engine
 * reaches this code through callbacks that are registered during static initialisation.
 */
#include "source/transport/Playback.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "core/runtime/TWarnOnDelay.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ViewList.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TPlaybackOutputStream.h"
#include "source/transport/TransportPlaySettings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>

// StartPlayback asks this before it touches the device; a true answer makes it throw.
bool (*g_existPlaybackAntagonistTask)() = nullptr;
void (*g_postAudioConnectionConfigWarning)() = nullptr;

// One command's argument, shared by the sender and the command thread: whichever lets go last frees
// it, so a command that runs after its sender timed out works on live data.
class TPlaybackCommandArgument
{
public:
  TPlaybackCommandArgument() = default;
  virtual ~TPlaybackCommandArgument() = default;
  // Relaxed order is enough here: the caller already holds a reference, so the object cannot
  // vanish meanwhile.
  void AddReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
  void Release()
  {
    // fetch_sub returns the old count, so 1 means this was the last holder. The acquire-release
    // order makes the other holder's writes visible before the delete.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }

  TPlaybackRequest request;
  frame_t position = 0;
  TPlayRegion region;
  // While false, EPlaybackCommandSetRegion hands the engine a null region instead of the default
  // one above.
  bool hasRegion = false;
  // Atomic because the command thread writes it while a sender that timed out may be reading it.
  std::atomic<bool> wasPlaying{false};

private:
  // Starts at 1 for the creator, who must call Release once even when the send failed.
  std::atomic<int> m_references{1};
};

namespace
{
TMainCommandThread* s_commandThread = nullptr;
// Set just before the thread starts, so that of several callers only one starts it.
std::atomic<bool> s_commandThreadStarted{false};
std::atomic<TPlaybackWarningHandler> s_warningHandler{nullptr};

// Longer than the 3000 ms a stop command may spend waiting for the finish, which leaves 4000 ms
// for commands queued ahead and for the answer.
constexpr unsigned int kCommandTimeoutMs = 7000;

// False also while no application object exists; requests then take the direct path to the engine.
bool OnMainThread()
{
  QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

// Asked before each send, so that a missing thread fails immediately instead of after the full
// timeout.
bool CommandThreadRuns()
{
  return s_commandThread && s_commandThread->isRunning() && s_commandThreadStarted.load();
}

// Owns a copy of the text, because the poster does not wait and its string may be gone at
// reception.
class TMessPlaybackWarning : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessPlaybackWarning(QString text)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), m_text(std::move(text))
  {
  }
  void OnReception() override { ShowPlaybackWarning(m_text); }

private:
  QString m_text;
};

// Null unless an editor pane shows the document. The callers only test the result, and nothing is
// changed through the cast pointer.
TAudioObject* ViewDocument(TAudioObject const* document)
{
  return document && GetFirstEditorPane(document) ? const_cast<TAudioObject*>(document) : nullptr;
}
} // namespace

// ---- the command thread ----

TMainCommandThread::TMainCommandThread() : TCommandThread("Playback Commands") {}

TMainCommandThread::~TMainCommandThread()
{
  // The loop must end here, while OnCommand still exists; in the base destructor the override
  // would already be gone.
  StopCommandLoop();
}

// For a delivered command the count goes from 1 to 2, back to 1 when OnCommand releases, and to 0
// when the sender does. After a timeout the last two steps may swap, and the command thread then
// frees the argument.
bool TMainCommandThread::Send(int id, TPlaybackCommandArgument* argument, unsigned int timeoutMs)
{
  // The thread's reference; the command releases it when it ran, the sender keeps its own.
  if (argument)
    argument->AddReference();
  unsigned long result = 0;
  bool delivered = false;
  bool const done = SendMessageTimeOut(kPlaybackCommandMessage, id, reinterpret_cast<long>(argument),
                                       timeoutMs, &result, &delivered);
  // A command that never reached the mailbox never runs: its reference is the sender's to drop.
  if (argument && !delivered)
    argument->Release();
  return done;
}

// Runs on the command thread. Without an engine a command does nothing, but its reference is still
// released and it is still answered.
int TMainCommandThread::OnCommand(int message, long id, long argumentWord)
{
  auto* argument = reinterpret_cast<TPlaybackCommandArgument*>(argumentWord);
  TPlaybackEngine* engine = g_playbackEngine;
  if (message == kPlaybackCommandMessage && engine)
  {
    switch (id)
    {
    case EPlaybackCommandStart:
      if (argument)
        engine->Start(argument->request);
      break;
    case EPlaybackCommandStop:
      engine->Stop();
      // The wait blocks this thread, so the sender's answer, and any later command, comes only
      // after playback has finished or was forced to.
      engine->WaitForFinishOrForce(3000);
      break;
    case EPlaybackCommandMove:
      if (argument)
        engine->MoveTo(argument->position);
      break;
    // Stops without waiting for the finish, and reports through the shared argument whether
    // playback was running.
    case EPlaybackCommandStopNoWait:
    {
      bool was = false;
      engine->Stop(&was);
      if (argument)
        argument->wasPlaying.store(was);
      break;
    }
    case EPlaybackCommandSetRegion:
      engine->SetPlayRegion(argument && argument->hasRegion ? &argument->region : nullptr);
      break;
    case EPlaybackCommandFinalStop:
      // Set before the stop: StartPlaybackEngineThreads checks this state and will not start the
      // engine's loop again.
      engine->SetFinalStop();
      engine->Stop();
      engine->WaitForFinishOrForce(3000);
      break;
    // EPlaybackCommandNothing ends here: it has no effect on the engine but is answered like the
    // others.
    default:
      break;
    }
  }
  // Only the ids that carry a shared argument hand the thread a reference.
  if (message == kPlaybackCommandMessage && argument)
    argument->Release();
  return 1;
}

// Only creates the thread; a repeated call keeps the existing one. Its loop starts in
// StartPlaybackEngineThreads.
void CreatePlaybackCommandThread()
{
  if (!s_commandThread)
    s_commandThread = new TMainCommandThread;
}

// The device engine starts the threads through its streaming services (installed below).
static void StartPlaybackEngineThreads()
{
  // The exchange returns the old value, so a second call, even a simultaneous one, skips the
  // start.
  if (s_commandThread && !s_commandThreadStarted.exchange(true))
    s_commandThread->StartThread();
  TPlaybackEngine* engine = g_playbackEngine;
  if (engine && !engine->isRunning() && !engine->IsFinalStop())
  {
    engine->SetupAndRun(QThread::HighestPriority, 0);
    // Returns only once the loop has started, so that the caller can use the engine straight away.
    engine->WaitStarted();
  }
}

// The engine's loop ends first, while the command thread still exists. Clearing the pointer and
// the flag makes later main-thread requests fail in CommandThreadRuns instead of using the deleted
// thread.
void EndPlaybackCommandThread()
{
  TScopedLoggingInfo const log(LogQuitting(), "EndPlaybackCommandThread", false);
  // The setting "Playback" deletes the engine when the settings are saved.
  if (TPlaybackEngine* engine = g_playbackEngine)
    engine->EndLoopThread();
  delete s_commandThread;
  s_commandThread = nullptr;
  s_commandThreadStarted.store(false);
}

// ---- requests ----

static bool SendShared(int id, TPlaybackCommandArgument* argument, char const* label)
{
  // Callers must have checked CommandThreadRuns: s_commandThread is used here without a test.
  TWarnOnDelay const watch(LogAudioStreaming(), label, kCommandTimeoutMs);
  return s_commandThread->Send(id, argument, kCommandTimeoutMs);
}

// Checks for a conflicting render first, then the device, and only then looks up the engine. Both
// early failures throw; a missing engine, a missing command thread or a timeout returns false.
// After a timeout the command may still run later, because the thread holds its own reference.
bool StartPlayback(TPlaybackRequest const& request)
{
  if (g_existPlaybackAntagonistTask && g_existPlaybackAntagonistTask())
    throw TException(reinterpret_cast<char16_t const*>(
        QCoreApplication::translate("Playback", "Playback and recording cannot start while a file is being "
                                                "rendered with a plug-in using an ASIO input.")
            .utf16()));
  bool initJustDone = false;
  if (!EnsureAudioDevice(&initJustDone))
    throw TException(reinterpret_cast<char16_t const*>(GetDeviceStreamingErrorText(2).utf16()));
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  if (!OnMainThread())
  {
    // Off the main thread the result is true whatever Start does; it only says that the request
    // was handed over.
    engine->Start(request);
    return true;
  }
  if (initJustDone)
    MainThreadBreathingAfterKestroInit();
  // No command thread to carry the start: the same failure as a send that timed out.
  if (!CommandThreadRuns())
  {
    NotifyProblemMaybeDoReset(engine);
    return false;
  }
  auto* argument = new TPlaybackCommandArgument;
  argument->request = request;
  bool const done = SendShared(EPlaybackCommandStart, argument, "StartPlayback");
  argument->Release();
  if (!done)
    NotifyProblemMaybeDoReset(engine);
  return done;
}

// Off the main thread this blocks until playback has finished or was forced to, and returns true.
// On the main thread the command thread does the same wait, and false means it does not run or did
// not answer in time.
bool StopPlayback()
{
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  if (engine->HasStandInState())
    engine->StopPlayingState();
  if (!OnMainThread())
  {
    StopPlaybackAndWait();
    return true;
  }
  if (!CommandThreadRuns())
    return false;
  return SendShared(EPlaybackCommandStop, nullptr, "StopPlayback");
}

void StopPlaybackAndWait()
{
  if (TPlaybackEngine* engine = g_playbackEngine)
  {
    engine->Stop();
    engine->WaitForFinishOrForce(3000);
  }
}

// A timeout here posts a warning, whereas a failed start goes through NotifyProblemMaybeDoReset.
bool MovePlaybackTo(frame_t frame)
{
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  if (!OnMainThread())
  {
    engine->MoveTo(frame);
    return true;
  }
  if (!CommandThreadRuns())
    return false;
  auto* argument = new TPlaybackCommandArgument;
  argument->position = frame;
  bool const done = SendShared(EPlaybackCommandMove, argument, "MovePlaybackTo");
  argument->Release();
  if (!done)
    PostPlaybackWarning(GetPlaybackNoResponseText());
  return done;
}

void GlobalStartPlayback(TAudioObject* document, QWidget*, EPlayRangeOptions options)
{
  // Handling pending events can close the document, so its existence is checked after this call,
  // not before.
  ProcessApplicationEvents("void GlobalStartPlayback(TAudioObject *, QWidget *, EPlayRangeOptions)");
  if (!document || !IsExistingAudioObject(document))
    return;
  if (options & EPlayRangeSelection)
  {
    std::pair<frame_t, frame_t> const range = TAudioObject::GetPlayRangeAroundCursor(*document, int(options));
    // Both ends are inclusive: 100 to 299 plays 299 - 100 + 1 = 200 frames. A first frame beyond
    // the last means no range, and the normal start below is used.
    if (range.first <= range.second)
    {
      document->PlayDocument(6, range.first, range.second - range.first + 1, nullptr);
      return;
    }
  }
  // A montage plays without a view; an audio file with the view that shows it.
  QObject* const current = document->IsMontageDocument() ? nullptr : GetViewObjectsOf(document).value(0);
  document->PlayDocument(0, -1, 0, current);
}

// While something plays, this stops it whichever document was passed. Otherwise only the active
// document gets its after-stop handling.
void GlobalPlayStop(TAudioObject* document)
{
  if (IsPlaybackActive())
  {
    StopPlayback();
    ProcessApplicationEvents("void GlobalPlayStop(TAudioObject *)");
    return;
  }
  if (document && IsExistingAudioObject(document) && document == GetActiveAudioObject())
    document->DoAfterStopCommand(0, -1, false, false, false, false);
}

// Ends in a start or a stop. When no request can be built, or canStart refuses, playback stops and
// the stop's result is returned.
bool RestartPlayback(TPlayRegion const& region, bool (*canStart)(void*), void* context)
{
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine)
    return false;
  TPlaybackRequest request;
  if (!engine->BuildRestartRequest(region, request))
    return StopPlayback();
  if (!canStart || canStart(context))
    return StartPlayback(request);
  return StopPlayback();
}

bool IsPlaybackActive()
{
  TPlaybackEngine* engine = g_playbackEngine;
  return engine && (engine->IsPlaybackActive() || engine->HasStandInState());
}

// Checks at least once, even with a timeout of 0. With 500 and 20 it ends at the first check at or
// after 500 ms, so it can overrun by about a step; the step is at least 1 ms, so the loop never
// spins.
bool WaitUntilPlaying(int timeoutMs, int stepMs)
{
  uint64_t const start = GetMacMilliseconds();
  for (;;)
  {
    bool const active = IsPlaybackActive();
    if (active || GetMacMilliseconds() - start >= uint64_t(std::max(0, timeoutMs)))
      return active;
    QThread::msleep(unsigned(std::max(1, stepMs)));
  }
}

bool GetTransportLoop(TAudioObject const* document, int* loopCount)
{
  // Cleared first, so that the caller gets 0 and not an old value when the document has no view or
  // no config.
  if (loopCount)
    *loopCount = 0;
  TTransportConfig const* config = ViewDocument(document) ? GetTransportConfigFor(document) : nullptr;
  if (!config)
    return false;
  if (loopCount)
    *loopCount = config->loopCount;
  return config->loop;
}

bool ShouldReturnToStartAfterStop(TAudioObject const* document)
{
  TTransportConfig const* config = ViewDocument(document) ? GetTransportConfigFor(document) : nullptr;
  if (!config)
    return false;
  TPlaybackEngine* engine = g_playbackEngine;
  // Without an engine the region does not count as the transport's, and returnAfterPlay decides.
  bool const fromTransport = engine && engine->IsRegionFromTransport();
  return fromTransport ? config->returnAfterRange : config->returnAfterPlay;
}

void NotifyProblemMaybeDoReset(TPlaybackEngine* engine)
{
  qCInfo(LogAudioStreaming()) << "NotifyProblemMaybeDoReset";
  // Stored before the signal, so that a directly connected slot already sees the new time. With a
  // null engine only the time is kept.
  g_playbackProblemTimeStamp.store(GetMacMilliseconds());
  if (engine)
    emit engine->SignalProblemMaybeDoReset();
}

frame_t GetPlaybackPosition(frame_t* rangeEnd)
{
  if (rangeEnd)
    *rangeEnd = -1;
  TPlaybackEngine* engine = g_playbackEngine;
  if (!engine || !engine->IsPlaying())
    return -1;
  return engine->GetPlaybackPosition(rangeEnd);
}

// ---- keys ----

QString MakePlayRangeKey(TAudioObject const* document, TFrameRange const& range, int mode)
{
  QString const name = document ? document->GetFileName(0).qString() : QString();
  // The address keeps two open documents with the same name apart; a null document gives an empty
  // name and 0.
  quintptr const id = quintptr(document);
  return QStringLiteral("%1-%2-%3-%4-%5").arg(name).arg(id).arg(range.first).arg(range.last).arg(mode);
}

QString MakePlayPositionKey(TAudioObject const* document, frame_t position, int mode)
{
  // Position 500 with mode 0 ends the key in "-500--1-0".
  return MakePlayRangeKey(document, {position, -1}, mode);
}

QString GetPlaybackKey(TAudioObject const* document, int64_t first, int64_t second)
{
  QString const name = document ? document->GetFileName(0).qString() : QString();
  return QStringLiteral("%1-%2-%3-%4").arg(name).arg(quintptr(document)).arg(first).arg(second);
}

QString GetPlaybackKey(QString const& fileName, int64_t number)
{
  return QStringLiteral("%1-%2").arg(fileName).arg(number);
}

// ---- warnings ----

void SetPlaybackWarningHandler(TPlaybackWarningHandler handler)
{
  s_warningHandler.store(handler);
}

void ShowPlaybackWarning(QString const& text)
{
  // Loaded once, so the handler tested is the handler called, even if another thread replaces it
  // in between.
  if (TPlaybackWarningHandler handler = s_warningHandler.load())
    handler(text);
  else
    qCWarning(LogAudioStreaming()).noquote() << text;
}

void PostPlaybackWarning(QString const& text)
{
  // Never shown on the calling thread, never awaited: the engine mutex may be held.
  if (OnMainThread())
  {
    QString const copy = text;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [copy] { ShowPlaybackWarning(copy); }, Qt::QueuedConnection);
    return;
  }
  g_mainThreadVitalMessageManager.PostOrExecute(new TMessPlaybackWarning(text), 0);
}

QString GetPlaybackNoResponseText()
{
  return QCoreApplication::translate("Playback", "The playback engine did not respond in time.");
}

namespace
{
// What the device engine asks of playback: installed before main, so that every device engine finds it.
bool InstallStreamingServices()
{
  // In order: start the threads, report a buffer size mismatch, ask whether playback is active,
  // stop it.
  SetStreamingServices(
      {&StartPlaybackEngineThreads, &ReportBufferSizeMismatch, &IsPlaybackActive, &StopPlayback});
  return true;
}

// The constant exists for its initialiser, which performs the installation.
bool const s_streamingServicesInstalled = InstallStreamingServices();
} // namespace
