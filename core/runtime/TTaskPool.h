// Short parallel jobs (FFT blocks, loudness, true peak, meters) on three process-wide Qt thread pools
// chosen by priority. A TMultiTasker owns a fixed set of reusable tasks and is used from one thread;
// each task touches only its own inputs and outputs. With no pool the caller does the work itself.
#pragma once

#include <QFuture>
#include <QVector>
#include <QtConcurrent/qtconcurrentrunbase.h>

#pragma GCC visibility push(default)

class QThreadPool;

enum EThreadPool : int
{
  ENoThreadPool = 0,
  // Chosen at first use from the Qt priority of the calling thread.
  EThreadPoolByPriority = 1,
  EGuiThreadPool = 2,
  EAboveGuiThreadPool = 3,
  ERealTimeThreadPool = 4
};

// The pool of the kind, created or taken on first request and kept for the process; null for 0 and
// unknown kinds. The first request for each pool must come from one thread (no lock).
QThreadPool* GetThreadPool(EThreadPool kind);

class TThreadPool
{
public:
  explicit TThreadPool(EThreadPool kind) : kind(kind) {}

  // Starts up to n short tasks so that the pool's threads exist before the first batch.
  void WarmUp(int n);
  // Resolves the pool on first call; kind 1 decides by the priority of the calling thread.
  QThreadPool* GetPool();

  EThreadPool kind;
  QThreadPool* pool = nullptr;
};

class TMultiTasker
{
public:
  using TTask = QtConcurrent::RunFunctionTaskBase<void>;

  explicit TMultiTasker(EThreadPool kind);
  ~TMultiTasker();
  TMultiTasker(TMultiTasker const&) = delete;
  TMultiTasker& operator=(TMultiTasker const&) = delete;

  // Deletes the registered tasks and makes n empty slots.
  void SetMaxParallelTasks(int n);
  // Takes ownership; the pool never deletes the task. A null task is ignored.
  void RegisterTask(int index, TTask* task);
  // The task reset for a new run, or null: then the caller does the work on its own thread.
  TTask* PrepareTask(int index) const;
  // Starts the prepared task on the pool and stores its future in futures[index].
  void RunTask(int index);
  void ClearTasks();

  // Callers wait on the futures of the tasks they ran before reading results.
  QVector<QFuture<void>> futures;
  // Set by the owner once every task is registered; PrepareTask hands out tasks only then.
  bool tasksReady = false;

private:
  TThreadPool m_pool;
  QVector<TTask*> m_tasks;
};

#pragma GCC visibility pop
