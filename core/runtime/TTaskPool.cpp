#include "core/runtime/TTaskPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <utility>

namespace
{
QThreadPool* s_guiThreadPool = nullptr;
QThreadPool* s_aboveGuiThreadPool = nullptr;
QThreadPool* s_realTimeThreadPool = nullptr;

// Qt 5 pools cannot start their threads at a given priority, so every job queued on the
// above-GUI and real-time pools raises its pool thread first; the thread keeps it afterwards.
class THighPriorityRunnable : public QRunnable
{
public:
  explicit THighPriorityRunnable(std::function<void()> job) : m_job(std::move(job))
  {
    setAutoDelete(true);
    m_handedOver.store(true, std::memory_order_release);
  }

  void run() override
  {
    // The pool hands the job over under its own lock inside Qt, which ThreadSanitizer cannot see;
    // this pair carries the same order where it can.
    (void)m_handedOver.load(std::memory_order_acquire);
    QThread* thread = QThread::currentThread();
    if (thread->priority() != QThread::HighPriority)
      thread->setPriority(QThread::HighPriority);
    m_job();
  }

private:
  std::function<void()> m_job;
  std::atomic<bool> m_handedOver{false};
};

QThreadPool* CreateHighPriorityPool()
{
  // A QObject cannot get a parent that lives in another thread: a pool first asked for
  // off the application's thread stays without an owner and lives for the process.
  QCoreApplication* app = QCoreApplication::instance();
  QObject* owner = app != nullptr && app->thread() == QThread::currentThread() ? app : nullptr;
  return new QThreadPool(owner);
}

bool RaisesPriority(QThreadPool* pool)
{
  return pool != nullptr && (pool == s_aboveGuiThreadPool || pool == s_realTimeThreadPool);
}
} // namespace

QThreadPool* GetThreadPool(EThreadPool kind)
{
  switch (kind)
  {
  case EThreadPoolByPriority:
  {
    QThread::Priority priority = QThread::currentThread()->priority();
    if (priority == QThread::HighestPriority)
      return GetThreadPool(ERealTimeThreadPool);
    if (priority == QThread::HighPriority)
      return GetThreadPool(EAboveGuiThreadPool);
    return GetThreadPool(EGuiThreadPool);
  }
  case EGuiThreadPool:
    if (s_guiThreadPool == nullptr)
      s_guiThreadPool = QThreadPool::globalInstance();
    return s_guiThreadPool;
  case EAboveGuiThreadPool:
    if (s_aboveGuiThreadPool == nullptr)
      s_aboveGuiThreadPool = CreateHighPriorityPool();
    return s_aboveGuiThreadPool;
  case ERealTimeThreadPool:
    if (s_realTimeThreadPool == nullptr)
      s_realTimeThreadPool = CreateHighPriorityPool();
    return s_realTimeThreadPool;
  default:
    return nullptr;
  }
}

QThreadPool* TThreadPool::GetPool()
{
  if (pool == nullptr)
    pool = GetThreadPool(kind);
  return pool;
}

void TThreadPool::WarmUp(int n)
{
  // The pool of kind 1 is only known once the first task runs.
  if (kind == EThreadPoolByPriority)
    return;
  QThreadPool* threadPool = GetPool();
  if (threadPool == nullptr)
    return;
  n = qMin(n, threadPool->maxThreadCount());
  // Enough threads are busy already; short overlapping jobs on an idle pool make it start its
  // threads now instead of inside the first batch.
  if (threadPool->activeThreadCount() >= n)
    return;
  bool const raise = RaisesPriority(threadPool);
  for (int i = 0; i < n; ++i)
  {
    auto sleep = [] { QThread::msleep(1); };
    if (raise)
      threadPool->start(new THighPriorityRunnable(sleep));
    else
      threadPool->start(QRunnable::create(sleep));
  }
}

TMultiTasker::TMultiTasker(EThreadPool kind) : m_pool(kind) {}

TMultiTasker::~TMultiTasker()
{
  for (QFuture<void>& future : futures)
    future.waitForFinished();
  ClearTasks();
}

void TMultiTasker::SetMaxParallelTasks(int n)
{
  n = qMax(n, 0);
  m_pool.WarmUp(n);
  futures.resize(n);
  ClearTasks();
  m_tasks.resize(n);
}

void TMultiTasker::RegisterTask(int index, TTask* task)
{
  if (task == nullptr || index < 0 || index >= m_tasks.size())
    return;
  task->setAutoDelete(false);
  if (m_tasks[index] != nullptr && m_tasks[index] != task)
    delete m_tasks[index];
  m_tasks[index] = task;
}

TMultiTasker::TTask* TMultiTasker::PrepareTask(int index) const
{
  if (m_pool.kind == ENoThreadPool || !tasksReady || index < 0 || index >= m_tasks.size())
    return nullptr;
  TTask* task = m_tasks[index];
  if (task == nullptr)
    return nullptr;
  // A finished future interface ignores further start and finish reports: give the task a
  // fresh state. Futures taken from earlier runs keep the old, finished one.
  static_cast<QFutureInterfaceBase&>(*task) = QFutureInterfaceBase();
  return task;
}

void TMultiTasker::RunTask(int index)
{
  if (index < 0 || index >= m_tasks.size() || m_tasks[index] == nullptr)
    return;
  TTask* task = m_tasks[index];
  QThreadPool* threadPool = m_pool.GetPool();
  if (threadPool == nullptr)
  {
    // No pool: the work runs here, and the future still reports it finished.
    task->reportStarted();
    futures[index] = task->future();
    task->run();
    return;
  }
  if (!RaisesPriority(threadPool))
  {
    futures[index] = task->start(threadPool);
    return;
  }
  task->setThreadPool(threadPool);
  // The future points at the task itself, not at the wrapper queued for it: a waiter then
  // never takes the job over and runs it on its own thread at a raised priority.
  task->setRunnable(task);
  task->reportStarted();
  futures[index] = task->future();
  threadPool->start(new THighPriorityRunnable([task] { task->run(); }), 0);
}

void TMultiTasker::ClearTasks()
{
  for (TTask* task : qAsConst(m_tasks))
    delete task;
  m_tasks.clear();
}
