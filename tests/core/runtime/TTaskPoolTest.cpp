/*
 * Tests the choice of thread pools and the tasker that runs reusable tasks on them. A caller
 * registers one task per slot, raises tasksReady, then fetches a task with PrepareTask, fills its
 * input and starts it with RunTask; the slot's future tells when the result may be read. The
 * tasker owns its tasks across batches, which a counter of live tasks verifies. The last tests
 * cover destruction during a running task and the early start of threads.
 */
#include "core/runtime/TTaskPool.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Counts constructed minus destroyed tasks. Tests compare it with a starting value, so a leaked or
// prematurely deleted task shows up as a difference.
std::atomic<int> s_liveTasks{0};

// Squares its input on whatever thread runs it and records that thread's priority.
class TSquareTask : public QtConcurrent::RunFunctionTask<void>
{
public:
  TSquareTask() { ++s_liveTasks; }
  ~TSquareTask() override { --s_liveTasks; }

  void runFunctor() override
  {
    output = input * input;
    priority = QThread::currentThread()->priority();
    // The result fields are plain ints, so another thread may read them only after waiting for the
    // task's future.
    ++runs;
  }

  int input = 0;
  int output = 0;
  int runs = 0;
  QThread::Priority priority = QThread::InheritPriority;
};

// PrepareTask can return null, and the cast keeps it null, so callers check the result before
// using it.
TSquareTask* Square(TMultiTasker& tasker, int index)
{
  return static_cast<TSquareTask*>(tasker.PrepareTask(index));
}

// The choice by priority depends on the calling thread, so the lookup runs on a fresh thread
// started at the given priority. The local result is read only after that thread has been waited
// for.
QThreadPool* PoolSeenFromThreadAt(QThread::Priority priority)
{
  QThreadPool* seen = nullptr;
  QThread* thread = QThread::create([&seen] { seen = GetThreadPool(EThreadPoolByPriority); });
  thread->start(priority);
  EXPECT_TRUE(thread->wait(30000));
  delete thread;
  return seen;
}
} // namespace

TEST(TTaskPoolTest, PoolsByKindAndByThreadPriority)
{
  EXPECT_EQ(GetThreadPool(ENoThreadPool), nullptr);
  // A number that matches no pool gives null, as does the explicit choice of none.
  EXPECT_EQ(GetThreadPool(EThreadPool(5)), nullptr);
  EXPECT_EQ(GetThreadPool(EGuiThreadPool), QThreadPool::globalInstance());

  QThreadPool* aboveGui = GetThreadPool(EAboveGuiThreadPool);
  QThreadPool* realTime = GetThreadPool(ERealTimeThreadPool);
  ASSERT_NE(aboveGui, nullptr);
  ASSERT_NE(realTime, nullptr);
  EXPECT_NE(aboveGui, realTime);
  EXPECT_NE(aboveGui, QThreadPool::globalInstance());
  EXPECT_EQ(GetThreadPool(EAboveGuiThreadPool), aboveGui) << "kept for the process";

  EXPECT_EQ(PoolSeenFromThreadAt(QThread::HighestPriority), realTime);
  EXPECT_EQ(PoolSeenFromThreadAt(QThread::HighPriority), aboveGui);
  EXPECT_EQ(PoolSeenFromThreadAt(QThread::NormalPriority), QThreadPool::globalInstance());
}

TEST(TTaskPoolTest, NoTaskIsHandedOutWithoutPoolReadinessOrSlot)
{
  // Both slots are filled and the ready flag is up, so the absence of a pool is the sole reason
  // for the null results.
  TMultiTasker noPool(ENoThreadPool);
  noPool.SetMaxParallelTasks(2);
  noPool.RegisterTask(0, new TSquareTask);
  noPool.RegisterTask(1, new TSquareTask);
  noPool.tasksReady = true;
  EXPECT_EQ(noPool.PrepareTask(0), nullptr);
  EXPECT_EQ(noPool.PrepareTask(1), nullptr);

  TMultiTasker tasker(EGuiThreadPool);
  tasker.SetMaxParallelTasks(3);
  for (int i = 0; i < 3; ++i)
    tasker.RegisterTask(i, new TSquareTask);
  tasker.RegisterTask(1, nullptr);
  EXPECT_EQ(tasker.PrepareTask(0), nullptr) << "not ready yet";
  // The caller raises this flag itself; registering tasks does not, as the preceding null result
  // shows.
  tasker.tasksReady = true;
  EXPECT_NE(tasker.PrepareTask(0), nullptr);
  EXPECT_NE(tasker.PrepareTask(1), nullptr) << "a null registration leaves the slot's task";
  // With three slots the valid indexes are 0 to 2; one past the end and a negative one both give
  // null.
  EXPECT_EQ(tasker.PrepareTask(3), nullptr);
  EXPECT_EQ(tasker.PrepareTask(-1), nullptr);
}

// Every slot runs on the pool in two successive batches; the pool deletes none of the tasks,
// and the tasker deletes them all, also when the slots are set up again.
TEST(TTaskPoolTest, BatchesRunOnThePoolAndTasksAreReused)
{
  struct Case
  {
    EThreadPool kind;
    QThread::Priority expectedPriority;
  };
  // InheritPriority marks the case whose thread priority is not checked. The other two pools are
  // distinct, yet both run their threads at HighPriority.
  Case const cases[] = {{EGuiThreadPool, QThread::InheritPriority},
                        {EAboveGuiThreadPool, QThread::HighPriority},
                        {ERealTimeThreadPool, QThread::HighPriority}};
  for (Case const& c : cases)
  {
    SCOPED_TRACE(int(c.kind));
    int const before = s_liveTasks;
    {
      int const n = 4;
      TMultiTasker tasker(c.kind);
      tasker.SetMaxParallelTasks(n);
      for (int i = 0; i < n; ++i)
        tasker.RegisterTask(i, new TSquareTask);
      tasker.tasksReady = true;

      for (int batch = 1; batch <= 2; ++batch)
      {
        // All slots are started before any is waited for, so the tasks of a batch can overlap on
        // the pool.
        for (int i = 0; i < n; ++i)
        {
          TSquareTask* task = Square(tasker, i);
          ASSERT_NE(task, nullptr);
          // The input depends on the batch, so a stale result is noticed: slot 3 gets 13 and must
          // yield 169, then gets 23 and must yield 529.
          task->input = i + 10 * batch;
          tasker.RunTask(i);
        }
        for (int i = 0; i < n; ++i)
        {
          QFuture<void>& future = tasker.futures[i];
          // This wait has to come before the task is fetched and its fields are read, as the pool
          // thread may still be writing them.
          future.waitForFinished();
          EXPECT_TRUE(future.isFinished());
          TSquareTask* task = Square(tasker, i);
          int const input = i + 10 * batch;
          EXPECT_EQ(task->output, input * input);
          // The counter reaches 2 in the second batch only if the same object was run again.
          EXPECT_EQ(task->runs, batch);
          if (c.expectedPriority != QThread::InheritPriority)
          {
            EXPECT_EQ(task->priority, c.expectedPriority);
          }
        }
      }
      EXPECT_EQ(s_liveTasks, before + n);

      // Setting the slot count again deletes all four tasks, including those in slots 0 and 1,
      // which still exist afterwards but are empty.
      tasker.SetMaxParallelTasks(2);
      EXPECT_EQ(s_liveTasks, before);
      tasker.RegisterTask(0, new TSquareTask);
      EXPECT_EQ(s_liveTasks, before + 1);
    }
    EXPECT_EQ(s_liveTasks, before);
  }
}

TEST(TTaskPoolTest, DestructorWaitsForRunningTasks)
{
  class TSlowTask : public QtConcurrent::RunFunctionTask<void>
  {
  public:
    explicit TSlowTask(std::atomic<bool>& done) : m_done(done) {}
    void runFunctor() override
    {
      QThread::msleep(50);
      m_done = true;
    }

  private:
    std::atomic<bool>& m_done;
  };

  // Declared outside the block because the task holds a reference to it and it is read after the
  // tasker is gone.
  std::atomic<bool> done{false};
  {
    TMultiTasker tasker(EGuiThreadPool);
    tasker.SetMaxParallelTasks(1);
    tasker.RegisterTask(0, new TSlowTask(done));
    tasker.tasksReady = true;
    ASSERT_NE(tasker.PrepareTask(0), nullptr);
    // The block ends right after the start, while the task still has its 50 ms sleep ahead. Only a
    // destructor that waits makes the flag true by the time it is checked.
    tasker.RunTask(0);
  }
  EXPECT_TRUE(done);
}

TEST(TTaskPoolTest, WarmUpStartsThreadsOnAnIdlePool)
{
  TThreadPool pool(EAboveGuiThreadPool);
  pool.WarmUp(2);
  // Warming up picks the same shared pool that a direct lookup returns; it does not create a
  // private one.
  ASSERT_EQ(pool.pool, GetThreadPool(EAboveGuiThreadPool));
  EXPECT_TRUE(pool.pool->waitForDone(30000));

  TThreadPool none(ENoThreadPool);
  none.WarmUp(4);
  EXPECT_EQ(none.pool, nullptr);
  // Warming up cannot settle this kind, because the pool depends on the thread that later runs the
  // first task.
  TThreadPool byPriority(EThreadPoolByPriority);
  byPriority.WarmUp(4);
  EXPECT_EQ(byPriority.pool, nullptr) << "chosen only when the first task runs";
}
