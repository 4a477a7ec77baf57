// Carries what the device callback may not do itself to a thread of its own: posting each filled record
// buffer as a QEventWAVEHDR to the recorder, and writing the callback's log lines. The callback pushes
// into a single-producer ring and wakes the relay through a POSIX semaphore, neither of which allocates
// or locks; the relay posts only to the record target that is current when it posts.
#pragma once

#include "source/devices/QEventWAVEHDR.h"

#include <QMutex>
#include <QObject>

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <thread>

class TRecordRelay
{
public:
  // Things the callback asks to be logged.
  enum : uint32_t
  {
    kLogExecuting = 1u << 0,
    kLogNoMoreProblem = 1u << 1,
    kLogFailed = 1u << 2
  };

  TRecordRelay();
  // Delivers what is queued, then ends the thread.
  ~TRecordRelay();
  TRecordRelay(TRecordRelay const&) = delete;
  TRecordRelay& operator=(TRecordRelay const&) = delete;

  // Device callback thread.
  bool HasRoom() const;
  void Push(QObject* target, wavehdr_tag const& header);
  void Log(uint32_t what);
  void LogBlockSizeProblem(int32_t need, int32_t got);
  void Wake() { sem_post(&m_wake); }
  // Whether anything pushed or logged waits to be handed on.
  bool HasWork() const
  {
    return m_head.load(std::memory_order_relaxed) != m_tail.load(std::memory_order_acquire) ||
           m_logs.load(std::memory_order_relaxed) != 0 ||
           m_blockSizeProblems.load(std::memory_order_relaxed) != 0;
  }

  // Any other thread: buffers are posted only to this target from now on (null: to none).
  void SetTarget(QObject* target);
  // Returns once everything pushed or logged before the call has been handed on.
  void Drain();

private:
  struct TEntry
  {
    QObject* target;
    wavehdr_tag header;
  };
  static constexpr uint32_t kCapacity = 256;

  void Loop();
  void HandOn();

  TEntry m_ring[kCapacity];
  std::atomic<uint32_t> m_head{0}; // written by the callback
  std::atomic<uint32_t> m_tail{0}; // written by the relay
  std::atomic<uint32_t> m_logs{0};
  std::atomic<uint32_t> m_blockSizeProblems{0};
  std::atomic<int32_t> m_blockSizeNeed{0};
  std::atomic<int32_t> m_blockSizeGot{0};
  std::atomic<uint32_t> m_drainRequests{0};
  std::atomic<uint32_t> m_drainsServed{0};
  QMutex m_targetMutex;
  QObject* m_target = nullptr;
  sem_t m_wake;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
