// Named threads of the core library: TThread is a QThread with a process-wide unique id that is
// entered in the global thread list while it runs and runs the virtual MainLoop; TWorkThread runs
// one callback. Also: which thread is the main thread (the one that loaded the library), thread
// counts from a multitasking mode and the priority and status mappings of the audio queues.
// The global thread list is guarded by the global critical section; a TThread object itself is
// owned and destroyed by one thread, and its destructor waits for the thread to end.
#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class TThread;

// A process-wide unique id handed out from an atomic counter; 0 is "none". Ids are never reused.
template<class TOwner, class TValue> class TUniqueId
{
public:
  TUniqueId() = default;
  TUniqueId(TValue id) : m_id(id) {}
  operator TValue() const { return m_id; }
  TValue GetValue() const { return m_id; }

  static std::atomic<TValue> s_lastId;

private:
  TValue m_id = 0;
};

template<> std::atomic<int> TUniqueId<TThread, int>::s_lastId;
using TThreadUniqueId = TUniqueId<TThread, int>;

class TThread : public QThread
{
public:
  // The name is not copied: it must outlive the thread. The thread is not started.
  explicit TThread(char const* name, QObject* parent = nullptr);
  ~TThread() override;
  TThread(TThread const&) = delete;
  TThread& operator=(TThread const&) = delete;

  // Starts the thread and returns once it runs its body, past Qt's own start-up (which names the
  // thread through the locale's codec: a process ending meanwhile would destroy it under the new
  // thread); false, with a warning in the log, when the system could not create it.
  bool SetupAndRun(QThread::Priority priority = QThread::NormalPriority, int stackSize = 0);
  // The body of every thread: enters the global list, records the system id, runs MainLoop.
  static int Starter(void* thread);
  // Returns once the thread's body has begun and the thread is listed (true), or at once with
  // false when the thread is not running and never began (not started, or its start failed).
  virtual bool WaitStarted();
  virtual int MainLoop();

  // Adopts the calling, already running thread: listed at once, and not waited for at destruction.
  void InitAsCurrentThread(char const* name);
  // Register appends without looking for an earlier entry; Unregister removes one entry, if any.
  void Register();
  void Unregister();

  // Changes the running thread's priority; the priority given at start stays recorded.
  void SetPriority(QThread::Priority priority);
  // ULONG_MAX waits without limit.
  bool WaitForEnd(unsigned long ms);
  bool IsTerminated() const;

  static TThread* ThreadFromUniqueId(TThreadUniqueId id);
  // The calling thread's QThread; on the main thread, the main thread's TThread.
  static QThread* CurrentThread();

  TThreadUniqueId GetUniqueId() const { return m_uniqueId; }
  char const* GetName() const { return m_name; }
  // Null until the thread has begun.
  Qt::HANDLE GetSystemThreadId() const { return m_systemThreadId.load(std::memory_order_acquire); }

  // Owners ask a loop to end by exchanging in a non-zero value; loops poll it.
  int ExchangeStopRequest(int value) { return m_stopRequest.exchange(value); }
  int GetStopRequest() const { return m_stopRequest.load(); }

protected:
  void run() override;

  QThread::Priority m_priority = QThread::NormalPriority;

private:
  enum : uint8_t
  {
    kWaitForEndFlag = 1u << 0
  };

  int32_t const m_uniqueId;
  uint8_t m_flags;
  std::atomic<int32_t> m_stopRequest{0};
  char const* m_name;
  std::atomic<Qt::HANDLE> m_systemThreadId{nullptr};
  std::atomic<bool> m_entered{false};
};

// A thread that runs callback(first, second) once.
class TWorkThread : public TThread
{
public:
  TWorkThread(void (*callback)(void*, void*), void* first, void* second);
  int MainLoop() override;

private:
  void (*m_callback)(void*, void*);
  void* m_first;
  void* m_second;
};

// The main thread's QThread, recorded when the library is loaded.
extern QThread* g_qtMainThread;

// Whether the caller runs on the thread that loaded the core library.
bool IsMainThread();
// The id of the calling thread's TThread (the main thread's on the main thread); 0 when the calling
// thread is no TThread.
TThreadUniqueId CurrentThreadUniqueId();
// Drops the calling thread's exception-message bypass; every TThread does it when its loop ends.
void BeforeEndingThread();

// How many worker threads a job uses: a positive mode is the count itself; the negative modes
// follow the machine's ideal thread count c (h = c / 2). Never below 1, never above c.
enum EMultitaskingMode : int
{
  EMultitaskingOneThread = -1,
  EMultitaskingHalfCores = -2,
  EMultitaskingAllCoresButTwo = -3,
  EMultitaskingAllCoresButOne = -4,
  EMultitaskingAllCores = -5,
  EMultitaskingHalfCoresButTwo = -6,
  EMultitaskingHalfCoresButOne = -7
};
int GetThreadCountFromMode(EMultitaskingMode mode);
// The same for a given ideal thread count.
int GetThreadCountFromMode(EMultitaskingMode mode, int idealThreadCount);

// Logical thread priority of the application's background work; 2 is the normal priority.
enum EAbstractThreadPriority : int
{
  EAbstractThreadPriorityNormal = 2
};
// 3 (QThread::NormalPriority) for the normal logical priority, 0 (QThread::IdlePriority) otherwise.
int LogicalToSystemPriority(EAbstractThreadPriority priority);

// Progress status bits of a long task.
enum EProgress : int
{
};
// 0 for no status; 2 when bit 0x20 is set, else 1 when bit 0x20000 is set, else 3.
int StatusToCommand(EProgress status);

#pragma GCC visibility pop
