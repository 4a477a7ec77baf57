// Work for the main thread found on other threads travels as a TAbstractMainThreadVitalMessage
// through the one global queue g_mainThreadVitalMessageManager. Any thread may post; the host
// application executes the queue in order on the main thread when it handles the execute event
// (EvExecuteMainThreadVitalMessages -> ExecuteAll) and the unlock event
// (EvDecreaseMainThreadVitalMessageLock -> DecrementExecutionLock); the library only posts them.
// A message that is not auto-deleted belongs to its sender, who may release it once its completion
// event is set, or once Withdraw has taken it back out of the queue.
#pragma once

#include "core/runtime/CoreTypes.h"

#include <QEvent>
#include <QList>
#include <QMutex>

#include <atomic>
#include <climits>

#pragma GCC visibility push(default)

class QLoggingCategory;
class QRecursiveMutex;
class TThreadEvent;

class TAbstractMainThreadVitalMessage
{
public:
  explicit TAbstractMainThreadVitalMessage(EAutoDelete autoDelete);
  virtual ~TAbstractMainThreadVitalMessage();
  TAbstractMainThreadVitalMessage(TAbstractMainThreadVitalMessage const&) = delete;
  TAbstractMainThreadVitalMessage& operator=(TAbstractMainThreadVitalMessage const&) = delete;

  // The work, on the main thread.
  virtual void OnReception() = 0;

  // Sets the completion event, when there is one.
  void SignalEvent();

  // Set by a sender that waits; owned by the sender.
  TThreadEvent* completionEvent = nullptr;
  EAutoDelete autoDelete;
};

// Runs a plain procedure on the main thread and keeps its result.
class TMessGenericMainThreadProc : public TAbstractMainThreadVitalMessage
{
public:
  TMessGenericMainThreadProc(int (*procedure)(void*), void* argument, EAutoDelete autoDelete);
  void OnReception() override;

  int (*procedure)(void*);
  void* argument;
  int result = 0;
};

class TMainThreadVitalMessageManager
{
public:
  TMainThreadVitalMessageManager();
  // Messages still queued are not deleted.
  ~TMainThreadVitalMessageManager();
  TMainThreadVitalMessageManager(TMainThreadVitalMessageManager const&) = delete;
  TMainThreadVitalMessageManager& operator=(TMainThreadVitalMessageManager const&) = delete;

  // Queues the message without notifying anyone.
  void Post(TAbstractMainThreadVitalMessage* message);
  // On the main thread, executes at once (whatever the execution lock); elsewhere queues the
  // message and posts one execute event with the given event priority to the application object.
  void PostOrExecute(TAbstractMainThreadVitalMessage* message, int priority = 0);
  // Executes on the calling thread.
  void Execute(TAbstractMainThreadVitalMessage* message);
  // Main thread: executes queued messages in order while the execution lock is free.
  void ExecuteAll();
  // Takes a message that has not begun executing back out of the queue: true when it was taken
  // out (it will never run), false when it is executing or has already run. A sender that gives
  // up waiting must do this before it releases a message it owns.
  bool Withdraw(TAbstractMainThreadVitalMessage* message);

  // The execution lock belongs to the main thread.
  void IncrementExecutionLock();
  // Going from 1 to 0 executes the queue at once.
  void DecrementExecutionLock();
  void PostDecrementExecutionLock();

  // Waits in slices of 100 ms: true once the event is set, false when the slices have covered ms
  // (at least one slice). ULONG_MAX waits without limit.
  static bool WaitForExecution(TThreadEvent& event, unsigned long ms);

  // Holds the execution lock for a scope; the decrement arrives later, through the host's handling
  // of the posted unlock event.
  class TScopedLock
  {
  public:
    explicit TScopedLock(TMainThreadVitalMessageManager& manager);
    ~TScopedLock();
    TScopedLock(TScopedLock const&) = delete;
    TScopedLock& operator=(TScopedLock const&) = delete;

  private:
    TMainThreadVitalMessageManager& m_manager;
  };

private:
  static void ExecuteOne(TAbstractMainThreadVitalMessage* message);

  // Guards the queue that posting threads append to.
  QRecursiveMutex* m_mutex;
  QList<TAbstractMainThreadVitalMessage*> m_queue;
  // Messages in the queue and the batch, readable without a mutex: an execute event that finds
  // nothing to do, the usual case after the first of a burst, takes no lock.
  std::atomic<int> m_waiting{0};
  // Messages the main thread has taken over from the queue in one go and not begun yet; they run
  // before the queue. Guarded by its own mutex (taken before the queue's), so that executing them
  // one by one does not contend with posting threads, while Withdraw still finds them.
  QMutex m_batchMutex;
  QList<TAbstractMainThreadVitalMessage*> m_batch;
  int m_lockCount = 0;
};

extern TMainThreadVitalMessageManager g_mainThreadVitalMessageManager;

// Posted to the application object for every queued message.
class EvExecuteMainThreadVitalMessages : public QEvent
{
public:
  EvExecuteMainThreadVitalMessages();
  static int Type();
};

// Posted to the application object when a TScopedLock ends.
class EvDecreaseMainThreadVitalMessageLock : public QEvent
{
public:
  EvDecreaseMainThreadVitalMessageLock();
  static int Type();
};

// Runs procedure(argument) on the main thread and returns its result: at once on the main thread,
// otherwise through the queue, waiting up to timeoutMs. *executed (when given) is set to true once
// the procedure has run and never set to false. When the wait times out before the main thread has
// begun the procedure, it is withdrawn and never runs (the result is then 0); once it has begun,
// the caller waits for it to finish, because it works on the caller's argument.
int ExecuteMainThreadProc(int (*procedure)(void*), void* argument, unsigned long timeoutMs, bool* executed);

// Allocates a Qt event type into *slot once (a negative slot is unassigned) and returns it. The
// name only documents the call. Safe from any thread.
int RegisterNewCustomEventType(int* slot, char const* name);

// "Log.CustomEvent": warnings and above by default.
QLoggingCategory& LogCustomEvent();

#pragma GCC visibility pop
