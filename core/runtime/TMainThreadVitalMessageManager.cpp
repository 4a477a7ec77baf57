#include "core/runtime/TMainThreadVitalMessageManager.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"
#include "core/runtime/TNotificationQueue.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"

#include <QBasicMutex>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <exception>

namespace
{
constexpr unsigned long kWaitSliceMs = 100;
// A procedure that has begun works on its caller's argument, so its caller waits for the end;
// this is how often that wait says so in the log.
constexpr int kRunningProcWarningSlices = 50;

// Constant-initialised: usable from any static initialiser.
QBasicMutex s_eventTypeMutex;

struct TMessageUnitInit
{
  TMessageUnitInit()
  {
    RegisterLogCategoryApi([]() -> QLoggingCategory const& { return LogCustomEvent(); });
    PendingNotificationMutex();
  }
} const s_messageUnitInit;
} // namespace

TMainThreadVitalMessageManager g_mainThreadVitalMessageManager;

TAbstractMainThreadVitalMessage::TAbstractMainThreadVitalMessage(EAutoDelete autoDelete_)
    : autoDelete(autoDelete_)
{
}

TAbstractMainThreadVitalMessage::~TAbstractMainThreadVitalMessage() = default;

void TAbstractMainThreadVitalMessage::SignalEvent()
{
  if (completionEvent)
    completionEvent->SetTrue();
}

TMessGenericMainThreadProc::TMessGenericMainThreadProc(int (*procedure_)(void*), void* argument_,
                                                       EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_), procedure(procedure_), argument(argument_)
{
}

void TMessGenericMainThreadProc::OnReception()
{
  result = procedure(argument);
}

TMainThreadVitalMessageManager::TMainThreadVitalMessageManager() : m_mutex(new QRecursiveMutex) {}

TMainThreadVitalMessageManager::~TMainThreadVitalMessageManager()
{
  delete m_mutex;
}

void TMainThreadVitalMessageManager::ExecuteOne(TAbstractMainThreadVitalMessage* message)
{
  // A message its sender owns may be gone as soon as it is signalled: read what is needed first.
  bool const deleteAfter = message->autoDelete == EAutoDeleteItems;
  // A handler that fails still counts as run: its sender must be released and the event loop,
  // which called us, must not see the exception.
  try
  {
    message->OnReception();
  }
  catch (TException const& error)
  {
    qCWarning(LogCustomEvent()) << "A main-thread message failed:" << QString::fromUtf16(error.GetMessage());
  }
  catch (std::exception const& error)
  {
    qCWarning(LogCustomEvent()) << "A main-thread message failed:" << error.what();
  }
  catch (...)
  {
    qCWarning(LogCustomEvent()) << "A main-thread message failed";
  }
  message->SignalEvent();
  if (deleteAfter)
    delete message;
}

void TMainThreadVitalMessageManager::Post(TAbstractMainThreadVitalMessage* message)
{
  QMutexLocker lock(m_mutex);
  m_queue.append(message);
  m_waiting.fetch_add(1, std::memory_order_release);
}

void TMainThreadVitalMessageManager::PostOrExecute(TAbstractMainThreadVitalMessage* message, int priority)
{
  if (IsMainThread())
  {
    ExecuteOne(message);
    return;
  }
  Post(message);
  QCoreApplication* const application = QCoreApplication::instance();
  if (!application)
  {
    qCWarning(LogCustomEvent()) << "No application object: a main-thread message waits in the queue";
    return;
  }
  QCoreApplication::postEvent(application, new EvExecuteMainThreadVitalMessages(), priority);
}

void TMainThreadVitalMessageManager::Execute(TAbstractMainThreadVitalMessage* message)
{
  ExecuteOne(message);
}

void TMainThreadVitalMessageManager::ExecuteAll()
{
  while (m_lockCount == 0)
  {
    // A message posted after this look has its own execute event still to come.
    if (m_waiting.load(std::memory_order_acquire) == 0)
      return;
    TAbstractMainThreadVitalMessage* message;
    {
      QMutexLocker batchLock(&m_batchMutex);
      if (m_batch.isEmpty())
      {
        QMutexLocker lock(m_mutex);
        m_batch.swap(m_queue);
      }
      if (m_batch.isEmpty())
        return;
      message = m_batch.takeFirst();
      m_waiting.fetch_sub(1, std::memory_order_release);
    }
    ExecuteOne(message);
  }
}

bool TMainThreadVitalMessageManager::Withdraw(TAbstractMainThreadVitalMessage* message)
{
  QMutexLocker batchLock(&m_batchMutex);
  bool removed = m_batch.removeOne(message);
  if (!removed)
  {
    QMutexLocker lock(m_mutex);
    removed = m_queue.removeOne(message);
  }
  if (removed)
    m_waiting.fetch_sub(1, std::memory_order_release);
  return removed;
}

void TMainThreadVitalMessageManager::IncrementExecutionLock()
{
  ++m_lockCount;
}

void TMainThreadVitalMessageManager::DecrementExecutionLock()
{
  --m_lockCount;
  if (m_lockCount == 0)
    ExecuteAll();
}

void TMainThreadVitalMessageManager::PostDecrementExecutionLock()
{
  QCoreApplication* const application = QCoreApplication::instance();
  if (!application)
  {
    qCWarning(LogCustomEvent()) << "No application object: the main-thread message lock stays held";
    return;
  }
  QCoreApplication::postEvent(application, new EvDecreaseMainThreadVitalMessageLock(), INT_MAX);
}

bool TMainThreadVitalMessageManager::WaitForExecution(TThreadEvent& event, unsigned long ms)
{
  if (ms == ULONG_MAX)
  {
    while (!event.WaitForIt(kWaitSliceMs))
    {
    }
    return true;
  }
  for (unsigned long waited = kWaitSliceMs;; waited += kWaitSliceMs)
  {
    if (event.WaitForIt(kWaitSliceMs))
      return true;
    if (waited >= ms)
      return false;
  }
}

TMainThreadVitalMessageManager::TScopedLock::TScopedLock(TMainThreadVitalMessageManager& manager)
    : m_manager(manager)
{
  m_manager.IncrementExecutionLock();
}

TMainThreadVitalMessageManager::TScopedLock::~TScopedLock()
{
  m_manager.PostDecrementExecutionLock();
}

EvExecuteMainThreadVitalMessages::EvExecuteMainThreadVitalMessages()
    : QEvent(static_cast<QEvent::Type>(Type()))
{
}

int EvExecuteMainThreadVitalMessages::Type()
{
  static int slot = -1;
  static int const type = RegisterNewCustomEventType(&slot, "EvExecuteMainThreadVitalMessages");
  return type;
}

EvDecreaseMainThreadVitalMessageLock::EvDecreaseMainThreadVitalMessageLock()
    : QEvent(static_cast<QEvent::Type>(Type()))
{
}

int EvDecreaseMainThreadVitalMessageLock::Type()
{
  static int slot = -1;
  static int const type = RegisterNewCustomEventType(&slot, "EvDecreaseMainThreadVitalMessageLock");
  return type;
}

int ExecuteMainThreadProc(int (*procedure)(void*), void* argument, unsigned long timeoutMs, bool* executed)
{
  if (IsMainThread())
  {
    int const result = procedure(argument);
    if (executed)
      *executed = true;
    return result;
  }

  TThreadEvent done(false);
  TMessGenericMainThreadProc message(procedure, argument, ENoAutoDelete);
  message.completionEvent = &done;
  g_mainThreadVitalMessageManager.PostOrExecute(&message, INT_MAX);
  if (!TMainThreadVitalMessageManager::WaitForExecution(done, timeoutMs))
  {
    // The message lives on this stack: it must be out of the queue before this frame ends.
    if (g_mainThreadVitalMessageManager.Withdraw(&message))
      return 0;
    // The main thread has taken it and runs it now, or has just finished.
    for (int slices = 1; !done.WaitForIt(kWaitSliceMs); ++slices)
    {
      if (slices % kRunningProcWarningSlices == 0)
        qCWarning(LogCustomEvent()) << "Still waiting for a main-thread procedure that has begun";
    }
  }
  if (executed)
    *executed = true;
  return message.result;
}

int RegisterNewCustomEventType(int* slot, char const* name)
{
  Q_UNUSED(name);
  QMutexLocker lock(&s_eventTypeMutex);
  if (*slot < 0)
    *slot = QEvent::registerEventType(-1);
  return *slot;
}

QLoggingCategory& LogCustomEvent()
{
  static QLoggingCategory category("Log.CustomEvent", QtWarningMsg);
  return category;
}
