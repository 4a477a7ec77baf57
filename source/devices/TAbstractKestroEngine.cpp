#include "source/devices/TAbstractKestroEngine.h"

#include "core/runtime/LogCategories.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <optional>

TAbstractKestroEngine* g_kestroEngine = nullptr;

namespace
{
// Runs the slot on the target's thread: directly there, otherwise blocking until it has run.
template<typename... TArgs> void Call(QObject* target, bool direct, char const* slot, TArgs... arguments)
{
  QMetaObject::invokeMethod(target, slot, direct ? Qt::DirectConnection : Qt::BlockingQueuedConnection,
                            arguments...);
}
} // namespace

TAbstractKestroEngine::TAbstractKestroEngine() : engineMutex(new QMutex(QMutex::Recursive)) {}

TAbstractKestroEngine::~TAbstractKestroEngine()
{
  delete engineMutex;
}

bool TAbstractKestroEngine::OnEngineThread() const
{
  return QThread::currentThread() == target->thread();
}

void TAbstractKestroEngine::timerEvent(QTimerEvent*)
{
  KestroIdleChance();
}

bool TAbstractKestroEngine::Load()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::Load");
  bool ok = false;
  if (target)
    Call(target, OnEngineThread(), "_InitBasis", Q_ARG(bool*, &ok));
  return ok;
}

void TAbstractKestroEngine::StartLoading()
{
  if (!target)
    return;
  QObject* const engine = target;
  QMetaObject::invokeMethod(
      engine,
      [engine]
      {
        TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::Load");
        bool ok = false;
        QMetaObject::invokeMethod(engine, "_InitBasis", Qt::DirectConnection, Q_ARG(bool*, &ok));
      },
      Qt::QueuedConnection);
}

void TAbstractKestroEngine::Kill()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::Kill");
  if (target)
    Call(target, OnEngineThread(), "_Kill");
}

bool TAbstractKestroEngine::StartEngine()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::StartEngine");
  bool ok = false;
  if (target)
    Call(target, OnEngineThread(), "_StartEngine", Q_ARG(bool*, &ok));
  return ok;
}

bool TAbstractKestroEngine::StopEngine()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::StopEngine");
  bool ok = true;
  if (target)
    Call(target, OnEngineThread(), "_StopEngine", Q_ARG(bool*, &ok));
  return ok;
}

bool TAbstractKestroEngine::IsStarted()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::IsStarted");
  bool started = false;
  if (target)
    Call(target, OnEngineThread(), "_IsStarted", Q_ARG(bool*, &started));
  return started;
}

bool TAbstractKestroEngine::HasReadyDevice()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::HasReadyDevice");
  bool ready = false;
  if (target)
    Call(target, OnEngineThread(), "_HasReadyDevice", Q_ARG(bool*, &ready));
  return ready;
}

bool TAbstractKestroEngine::CanSampleRate(int rate)
{
  TScopedLoggingInfo const log(LogAudioStreaming(),
                               QStringLiteral("TAbstractKestroEngine::CanSampleRate: %1").arg(rate));
  bool can = false;
  if (target)
    Call(target, OnEngineThread(), "_CanSampleRate", Q_ARG(int, rate), Q_ARG(bool*, &can));
  return can;
}

bool TAbstractKestroEngine::SetSampleRate2(int rate)
{
  TScopedLoggingInfo const log(LogAudioStreaming(),
                               QStringLiteral("TAbstractKestroEngine::SetSampleRate2: %1").arg(rate));
  bool ok = false;
  if (target)
    Call(target, OnEngineThread(), "_SetSampleRate2", Q_ARG(int, rate), Q_ARG(bool*, &ok));
  return ok;
}

int TAbstractKestroEngine::GetSampleRate2()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::GetSampleRate2");
  int rate = 44100;
  if (target)
    Call(target, OnEngineThread(), "_GetSampleRate2", Q_ARG(int*, &rate));
  qCInfo(LogAudioStreaming(), "TAbstractKestroEngine::GetSampleRate2: %d", rate);
  return rate;
}

int TAbstractKestroEngine::GetProcessBlockSize() const
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::GetProcessBlockSize");
  int frames = 512;
  if (target)
    Call(target, OnEngineThread(), "_GetProcessBlockSize", Q_ARG(int*, &frames));
  qCInfo(LogAudioStreaming(), "TAbstractKestroEngine::GetProcessBlockSize: %d", frames);
  return frames;
}

void TAbstractKestroEngine::OpenControlPanel(int loadedDevice)
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::OpenControlPanel");
  RunOpenControlPanel(loadedDevice);
}

void TAbstractKestroEngine::SetAudioStreamingConfig(TAudioStreamingConfig const* config)
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::SetAudioStreamingConfig");
  bool applied = false;
  if (target)
    Call(target, OnEngineThread(), "_SetAudioStreamingConfig", Q_RETURN_ARG(bool, applied),
         Q_ARG(TAudioStreamingConfig const*, config));
}

void TAbstractKestroEngine::ReleaseAudioDevice()
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::ReleaseAudioDevice");
  if (target)
    Call(target, OnEngineThread(), "_ReleaseAudioDevice");
}

void TAbstractKestroEngine::GetKestroDevices(TVector<TKestroDevice>* devices, QByteArray* defaultId)
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::GetKestroDevices");
  if (target)
    Call(target, OnEngineThread(), "_GetKestroDevices", Q_ARG(TVector<TKestroDevice>*, devices),
         Q_ARG(QByteArray*, defaultId));
}

bool TAbstractKestroEngine::EnsureAudioDevice(bool* initJustDone)
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::EnsureAudioDevice");
  bool ok = false;
  bool justDone = false;
  if (target)
    Call(target, OnEngineThread(), "_EnsureAudioDevice", Q_ARG(bool*, &ok), Q_ARG(bool*, &justDone));
  if (initJustDone)
    *initJustDone = justDone;
  return ok;
}

bool TAbstractKestroEngine::Suspend(bool state)
{
  TScopedLoggingInfo const log(LogAudioStreaming(), "TAbstractKestroEngine::Suspend");
  bool ok = false;
  if (target)
    Call(target, OnEngineThread(), "_Suspend", Q_RETURN_ARG(bool, ok), Q_ARG(bool, state));
  return ok;
}

void TAbstractKestroEngine::KestroIdleChance()
{
  // Ten times a second on an idle engine: the log's text is taken only while it is shown, and on
  // the engine's own thread the work runs without a look-up of the slot by name.
  std::optional<TScopedLoggingInfo> log;
  if (g_diagExtreme)
    log.emplace(LogAudioStreaming(), "TAbstractKestroEngine::Idle");
  if (!target)
    return;
  if (OnEngineThread())
    RunIdleChance();
  else
    Call(target, false, "_KestroIdleChance");
}

void TAbstractKestroEngine::RunIdleChance()
{
  Call(target, true, "_KestroIdleChance");
}
