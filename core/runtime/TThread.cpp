#include "core/runtime/TThread.h"

#include "core/files/TCommonGlobal.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TListOfPointers.h"

#include <QLoggingCategory>

#include <algorithm>

template<> std::atomic<int> TUniqueId<TThread, int>::s_lastId{0};

namespace
{
// How long a destructor waits between two warnings that a thread still has not ended.
constexpr unsigned long kEndWaitWarningMs = 5000;

Qt::HANDLE MainThreadId()
{
  // First asked from this unit's initialiser below, on the thread that loads the library.
  static Qt::HANDLE const id = QThread::currentThreadId();
  return id;
}

// Never destroyed: threads that end during process exit still unregister safely.
TListOfPointers<TThread>& ThreadList()
{
  static auto* const list = new TListOfPointers<TThread>(ENoAutoDelete);
  return *list;
}

// The TThread that stands for the main thread: the global object's.
TThread& MainThreadObject()
{
  return GetCommonGlobal().GetMainThread();
}

// The id of the TThread whose body runs on this thread, or that adopted it; 0 for none.
thread_local int t_currentThreadId = 0;

struct TThreadUnitInit
{
  TThreadUnitInit()
  {
    MainThreadId();
    ThreadList();
  }
} const s_threadUnitInit;

TSmartGlobalInit const s_smartGlobalInit;
} // namespace

// Constant-initialised, then set by the global object while the library loads.
QThread* g_qtMainThread = nullptr;

TThread::TThread(char const* name, QObject* parent)
    : QThread(parent), m_uniqueId(++TThreadUniqueId::s_lastId), m_flags(kWaitForEndFlag), m_name(name)
{
  if (name)
    setObjectName(QString::fromLatin1(name));
}

TThread::~TThread()
{
  if ((m_flags & kWaitForEndFlag) && QThread::currentThread() != this)
  {
    // Deleting a running QThread is fatal, so the wait cannot give up; a thread that does not end
    // is made visible instead.
    while (!wait(kEndWaitWarningMs))
      qCWarning(LogProcess()) << "Still waiting for the thread" << objectName() << "to end";
  }
  TCriticalSection& section = GetGlobalCriticalSection();
  section.Lock();
  TListOfPointers<TThread>& list = ThreadList();
  while (list.HasElement(this))
    list.Detach(this);
  section.Unlock();
}

void TThread::run()
{
  Starter(this);
}

bool TThread::SetupAndRun(QThread::Priority priority, int stackSize)
{
  m_priority = priority;
  if (stackSize != 0)
    setStackSize(static_cast<uint>(stackSize));
  m_entered.store(false, std::memory_order_relaxed);
  start(priority);
  // A failed start leaves the thread neither running nor finished. The wait is for the body's first
  // line only, before it takes any lock, so a starter that holds one cannot wait on itself.
  while (isRunning() && !m_entered.load(std::memory_order_acquire))
    QThread::yieldCurrentThread();
  if (isRunning() || isFinished())
    return true;
  qCWarning(LogProcess()) << "The thread" << objectName() << "could not be started";
  return false;
}

int TThread::Starter(void* thread)
{
  auto* self = static_cast<TThread*>(thread);
  self->m_entered.store(true, std::memory_order_release);
  t_currentThreadId = self->m_uniqueId;
  self->Register();
  // After the listing, so that a thread seen as begun is also found by its id.
  self->m_systemThreadId.store(QThread::currentThreadId(), std::memory_order_release);
  int const result = self->MainLoop();
  BeforeEndingThread();
  t_currentThreadId = 0;
  return result;
}

bool TThread::WaitStarted()
{
  for (;;)
  {
    if (GetSystemThreadId())
      return true;
    if (!isRunning())
      return GetSystemThreadId() != nullptr;
    QThread::msleep(1);
  }
}

int TThread::MainLoop()
{
  return 0;
}

void TThread::InitAsCurrentThread(char const* name)
{
  m_name = name;
  if (name)
    setObjectName(QString::fromLatin1(name));
  m_flags &= static_cast<uint8_t>(~kWaitForEndFlag);
  m_systemThreadId.store(QThread::currentThreadId(), std::memory_order_release);
  if (!IsMainThread())
    t_currentThreadId = m_uniqueId;
  Register();
}

void TThread::Register()
{
  TCriticalSection& section = GetGlobalCriticalSection();
  section.Lock();
  ThreadList().Append(this);
  section.Unlock();
}

void TThread::Unregister()
{
  TCriticalSection& section = GetGlobalCriticalSection();
  section.Lock();
  ThreadList().Detach(this);
  section.Unlock();
}

void TThread::SetPriority(QThread::Priority priority)
{
  setPriority(priority);
}

bool TThread::WaitForEnd(unsigned long ms)
{
  return wait(ms);
}

bool TThread::IsTerminated() const
{
  return isFinished();
}

TThread* TThread::ThreadFromUniqueId(TThreadUniqueId id)
{
  TThread* found = nullptr;
  TCriticalSection& section = GetGlobalCriticalSection();
  section.Lock();
  for (TThread* thread : ThreadList())
  {
    if (thread->m_uniqueId == id.GetValue())
    {
      found = thread;
      break;
    }
  }
  section.Unlock();
  return found;
}

QThread* TThread::CurrentThread()
{
  if (IsMainThread())
    return &MainThreadObject();
  return QThread::currentThread();
}

TWorkThread::TWorkThread(void (*callback)(void*, void*), void* first, void* second)
    : TThread("WorkThread", nullptr), m_callback(callback), m_first(first), m_second(second)
{
}

int TWorkThread::MainLoop()
{
  m_callback(m_first, m_second);
  return 0;
}

bool IsMainThread()
{
  return QThread::currentThreadId() == MainThreadId();
}

TThreadUniqueId CurrentThreadUniqueId()
{
  if (IsMainThread())
    return MainThreadObject().GetUniqueId();
  int const id = t_currentThreadId;
  // The object that adopted this thread may have been destroyed since: trust only a listed one.
  if (id == 0 || !TThread::ThreadFromUniqueId(id))
    return TThreadUniqueId();
  return id;
}

void BeforeEndingThread()
{
  RemoveExceptionMessageBypass(QThread::currentThreadId());
}

int GetThreadCountFromMode(EMultitaskingMode mode)
{
  return GetThreadCountFromMode(mode, QThread::idealThreadCount());
}

int GetThreadCountFromMode(EMultitaskingMode mode, int idealThreadCount)
{
  int const c = idealThreadCount;
  int const h = c / 2;
  int raw;
  switch (static_cast<int>(mode))
  {
  case -1:
    raw = 1;
    break;
  case -2:
    raw = h;
    break;
  case -3:
    raw = c - 2;
    break;
  case -4:
    raw = c - 1;
    break;
  case -5:
    raw = c;
    break;
  case -6:
    raw = h - 2;
    break;
  case -7:
    raw = h - 1;
    break;
  default:
    raw = mode > 0 ? static_cast<int>(mode) : 1;
    break;
  }
  if (raw <= 0)
    return 1;
  return std::min(raw, c);
}

int LogicalToSystemPriority(EAbstractThreadPriority priority)
{
  return priority == EAbstractThreadPriorityNormal ? static_cast<int>(QThread::NormalPriority)
                                                   : static_cast<int>(QThread::IdlePriority);
}

int StatusToCommand(EProgress status)
{
  int const bits = static_cast<int>(status);
  if (bits == 0)
    return 0;
  if (bits & 0x20)
    return 2;
  if (bits & 0x20000)
    return 1;
  return 3;
}
