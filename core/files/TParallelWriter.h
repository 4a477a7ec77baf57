// TParallelWriter: the one "Parallel Writer" thread that writes the 4 MiB buffers of every file
// opened with TFile::kWriteBehind, in the order they were posted, at each file's current position.
// The queue holds about 4 buffers: a faster producer waits. Every wait of a producer is bounded:
// when the thread is not running the producer writes itself, and when the thread finishes no write
// for the hand-over time-out the producer's buffers fail instead of waiting on.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TMemoryBlockCache.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class TFile;

// One buffer of a file: 4 MiB from the shared block pool, of which the fill count is used.
class TFileWriteBuffer : public TListElement
{
public:
  // Throws when the pool has no memory.
  explicit TFileWriteBuffer(TFile& file);
  ~TFileWriteBuffer() override;

  TFile* file;
  TMemoryBlock block;
  int32_t fill = 0;
};

class TParallelWriter : public TThread, public TMultithreadedObjectIndirect
{
public:
  static constexpr int kQueueLimit = 4;
  static constexpr unsigned long kDefaultHandOverTimeoutMs = 60000;

  TParallelWriter();
  ~TParallelWriter() override;

  // The process-wide instance, held by the core library's global object: started by its first user,
  // ended by the library's quit hook "#CommonGlobal".
  static TParallelWriter& Get();

  void RegisterNewUser();
  // Takes the buffer whatever the result; false when the file failed (its buffer is dropped).
  bool Post(TFileWriteBuffer* buffer);
  // Posts the file's partial buffer, waits for its queued buffers, throws when a write failed.
  void WaitEndOfWriting(TFile& file);
  // Waits until none of the file's buffers is queued or being written; the file's pending count
  // then tells whether they all reached the disk.
  void WaitForFile(TFile& file);
  int MainLoop() override;
  // Writes what is queued, then ends the thread.
  void EndThread();

  // How long a producer waits while the thread finishes no write at all (kDefaultHandOverTimeoutMs
  // unless a test shortens it).
  static void SetHandOverTimeout(unsigned long ms);

  int GetQueueCount() const;

private:
  // Under the queue lock: drops the file's queued buffers and marks the file failed with error.
  void FailFile(TFile& file, int error);
  // Writes one buffer and records the result for its file.
  void WriteBuffer(TFileWriteBuffer* buffer);
  bool IsFileBusy(TFile const& file) const;

  TFlexList<TFileWriteBuffer> m_queue{EAutoDeleteItems};
  TThreadEvent m_work{false};
  TThreadEvent m_space{true};
  int32_t m_limit = kQueueLimit;
  std::atomic<bool> m_stop{false};
  // The buffer the thread is writing (under the queue lock).
  TFileWriteBuffer* m_inFlight = nullptr;
  std::atomic<uint64_t> m_writesDone{0};
};

#pragma GCC visibility pop
