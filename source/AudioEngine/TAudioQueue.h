// TAudioQueue: one element chain (reader, processors, writer) run block by block on a thread of its
// own. Commands, re-arrangements and deletions come from other threads and are served between two
// elements: the caller raises the pause word, waits until the chain is free and works under the
// queue's mutex while the loop waits for the resume event. All of them are serialised by one
// command mutex, so that a second caller never works while the first one resumes the loop.
#pragma once

#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TRefOpcodes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TElementBuffers;
class TVstShell;

// A tag the caller uses to find an element of a queue again.
using EPluginLocation = int32_t;

// One element of a queue description.
struct TQueueEntry
{
  TQueueEntry() = default;
  TQueueEntry(TPluginRef const& r, EPluginLocation l) : ref(r), location(l) {}

  TPluginRef ref;
  TRefOpcodes const* params = nullptr;
  EPluginLocation location = -1;
  int32_t channelProcessing = 0;
};

enum EAudioQueueKind : int
{
  EQueueRealTime = 1,
  EQueueOffline = 2
};

// What a queue is built from; the creator keeps ownership of the entries' parameter blocks.
struct TQueueDescription
{
  std::vector<TQueueEntry> entries;
  int kind = EQueueOffline;
  int blockSize = 2048;
  // Receives the queue's posted events.
  QObject* owner = nullptr;
};

// Tells meta-pass elements which run of a series of queues this is.
struct TSeriesContext
{
  int64_t first = 0;
  int64_t second = 0;
  void* pointer = nullptr;
  int32_t seriesCount = 1;
};

// The output object a start context carries; the queue keeps a clone of it.
class TAudioQueueOutput
{
public:
  virtual ~TAudioQueueOutput() = default;
  virtual TAudioQueueOutput* Clone(int argument) const = 0;
};

struct TAudioQueueContext
{
  int32_t value1 = 0;
  int64_t value2 = 0;
  TAudioQueueOutput* output = nullptr;
  int32_t value3 = -1;
  // Read by the VST element: no tail after the end of the stream.
  uint8_t suppressTail = 0;
  uint8_t flag2 = 0;
};

// A record that elements write into and read from a queue (callback opcodes 17 and 18).
struct TQueueProperty
{
  QString name;
  QString text2;
  int32_t value1 = 0;
  QMap<QString, QList<QVariant>> values;
  QString text3;
  int32_t value2 = 0;
  uint8_t flags[4] = {0, 0, 0, 0};
};
using TQueuePropertyMap = QMap<QString, TQueueProperty>;

// Queue callback opcode 6.
struct TDelaySummary
{
  double ratio = 1.0;
  int32_t delay = 0;
  float firstRate = 0.0f;
  float lastRate = 0.0f;
};

// Called by the queue (code 1: element bypassed after a renegotiation, 2: element accepted it,
// 3: element notification with value and pointer, 4: the queue was started).
struct TQueueListener
{
  intptr_t (*function)(TQueueListener* record, int code, TPlugin* element, int unused, int value,
                       void* ptr) = nullptr;
  void* context = nullptr;
};

// The exception with which a build, re-arrangement or deletion is abandoned; never leaves the queue.
struct TAudioEngineError
{
  TAudioEngineError(int c, QString const& t) : code(c), text(t) {}
  int code;
  QString text;
};

// Where every queue reports its state: (queue id, code, text). Tests may watch it; by default it
// goes to the Master Section's status sink.
using FnAudioQueueStatus = int (*)(int const* queueId, int code, QString const& text);
void SetAudioQueueStatusObserver(FnAudioQueueStatus observer);

class TAudioQueue : public TThread
{
public:
  enum EStatus : int
  {
    EStatusUndefined = 0,
    EStatusIdle = 1,
    EStatusRunning = 2,
    EStatusWaiting = 5,
    EStatusError = 0x8000
  };
  enum ECommand : int
  {
    ECommandStart = 1,
    ECommandStop = 2,
    ECommandKill = 3,
    ECommandReplaceOutput = 4
  };

  // The name must outlive the queue.
  TAudioQueue(int launchFlag, char const* threadName, TQueueDescription const& description,
              TSeriesContext const* series = nullptr, int seriesIndex = 0);
  ~TAudioQueue() override;

  bool LaunchAudioQueue(QThread::Priority priority);
  int MainLoop() override;

  int IsLaunched() const { return launched.load(); }
  bool GetStatus(int* state, QString* text = nullptr);
  int GetLastError();
  static QString StatusText(int status);

  // 1 start, 2 stop, 3 kill, 4 replace the output object; the status afterwards.
  int CommandToAudioQueue(int command, TAudioQueueContext* context, int unused = 0);
  // The inserted element, the value 1 when nothing was inserted, null on failure.
  TPlugin* RearrangeQueue(TPlugin* position, TPluginRef const& ref, TPlugin* existing, TVstShell* shell,
                          EPluginLocation location, int channelProcessing);
  // 1 on success, 0 on failure or for a null element.
  int DeletePlugIn(TPlugin* element, bool keep);

  TPlugin* FindByLocation(EPluginLocation location);
  TPlugin* NextElement(TPlugin* element);
  // The elements in chain order (a snapshot taken under the mutex).
  std::vector<TPlugin*> Elements();

  intptr_t QueueDispatcher(TPlugin* caller, int opcode, void* ptr, int value, void* extra);
  static intptr_t Callback(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra);

  void UpdateLatency();
  void UpdateDelayCompensation();
  static void ReportAudioEngineError(int const* queueId, QString const& name, int code, int a, int b);

  void SetListener(TQueueListener* record);
  int GetKind() const { return kind; }
  int GetPassCount() const { return passCount; }
  int IsRunning() const { return running.load(); }
  int IsFinished() const { return finished.load(); }
  bool IsLaunchWaiting() const { return launchWaiting.load() != 0; }
  void CancelLaunch() { launchCancelled.store(1); }

private:
  struct TElementRecord
  {
    TPlugin* plugin;
    EPluginLocation location;
    int startPass;
  };

  // The hand-over: pause the loop, wait until the chain is free, lock; Resume undoes it. Nested
  // calls on the thread that holds the command mutex only count.
  void Suspend();
  void Resume();
  // The loop's side: false when a caller waits for the chain (then it stays untouched).
  bool TakeChain();
  void ReleaseChain();

  void Append(TPlugin* plugin, EPluginLocation location);
  void InsertBefore(TPlugin* position, TPlugin* plugin, EPluginLocation location);
  bool Contains(TPlugin* plugin) const;
  bool Remove(TPlugin* plugin);
  TPlugin* FirstElement() const;
  int IndexOf(TPlugin* plugin) const;

  void Report(int code, QString const& text);
  int Id() const { return GetUniqueId(); }
  // Opcode 3 with the record; more than 8 channels left in the record fail with 1002.
  static int OpenElement(TPlugin* plugin, int* format);
  static double RateRatio(TPlugin* plugin);
  void BlockCycle();
  void EndOfPass();
  int Start(TAudioQueueContext* context, int value);
  void Stop();
  void Renegotiate();
  void FormatRecordOfFirst(int* format);
  // The queue's last error, read under the mutex: a late command may still reset it.
  int ShutDown();
  void SetupFailure(TAudioEngineError const& error);
  intptr_t PushSamples(TPushedSamples* record);
  void CallListener(int code, TPlugin* element, int value = 0, void* ptr = nullptr);
  void ReplaceOutput(TAudioQueueContext const* context);

  TQueueDescription description;
  int kind;
  int blockSize;
  QObject* owner;
  std::vector<TElementRecord> elements;
  TPluginRef readerRef;
  int readerReplaced = 0;

  std::recursive_mutex mutex;
  // Serialises commands, re-arrangements and deletions from the pause to the resume.
  std::recursive_mutex commandMutex;
  int commandDepth = 0;
  TThreadEvent runEvent{false};
  TThreadEvent resumeEvent{true};
  // The chain hand-over without a lock on the loop's side: the loop marks the chain busy, then reads
  // the pause word; a caller raises the pause word, then reads the busy mark (all sequentially
  // consistent), so one of them always sees the other. A loop that sees the pause word leaves the
  // chain alone, so that a caller that saw the chain free keeps it until it resumes the loop. The
  // caller waits on chainCondition; the loop takes chainMutex only to wake a waiting caller.
  std::mutex chainMutex;
  std::condition_variable chainCondition;
  std::atomic<bool> chainBusy{false};

  std::atomic<int32_t> pauseRequest{0};
  std::atomic<int32_t> status{EStatusUndefined};
  std::atomic<int32_t> command{0};
  int lastError = 0;
  int totalDelay = 0;
  int totalLatency = 0;
  int currentPass = 1;
  int passCount = 1;
  std::atomic<int32_t> launched{0};
  std::atomic<int32_t> running{0};
  int killed = 0;
  std::atomic<int32_t> finished{0};
  int launchFlag;
  std::atomic<uint8_t> launchWaiting{0};
  std::atomic<uint8_t> launchCancelled{0};
  std::unique_ptr<TElementBuffers> blockBuffers;
  // For pushed samples; made with the block buffers so that no push allocates.
  std::unique_ptr<TElementBuffers> pushBuffers;
  TSeriesContext seriesContext;
  int seriesIndex;
  uint8_t flushSeen = 0;
  TAudioQueueContext startContext;
  TQueuePropertyMap properties;
  TQueueListener* listener = nullptr;
};
