// TParallelReader: the one "Parallel Reader" thread that reads ahead, block by block, for every file
// opened with TFile::kReadAhead, and keeps recently read blocks for a while. It only speeds reading
// up: whenever a block is not ready the file reads it itself, and nothing is ever reported.
// Lock order: access semaphore, then the file's mutex, then the done list, then pending or free.
#pragma once

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TMemoryBlockCache.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TSemaphore.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"

#include <QRecursiveMutex>

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class TFile;

// One block of a file: programmed (to be read), done (holding data) or free. Its memory comes from
// the shared block pool and goes back there when the block is cleared or deleted.
class TFileReadBuffer : public TListElement
{
public:
  enum EState : int
  {
    EFree = 0,
    EProgrammed = 1,
    EDone = 2
  };
  static constexpr int kDefaultKeepMs = 2000;

  TFileReadBuffer() = default;
  ~TFileReadBuffer() override;

  // Back to the free state; the memory goes back to the pool only when asked.
  void Clear(bool freeMemory);
  bool Covers(long long pos, int n) const { return start <= pos && pos + n <= start + length; }

  TFile* file = nullptr;
  TMemoryBlock block;
  int32_t length = 0; // -1 while the read is under way
  long long start = 0;
  uint64_t expiry = 0; // host milliseconds
  int32_t keepTime = kDefaultKeepMs;
  unsigned long key = 0;
  int32_t state = EFree;
  bool endOfFile = false;
};

// An owning list of blocks with its own lock.
class TFileBufferList : public TFlexList<TFileReadBuffer>
{
public:
  TFileBufferList() : TFlexList<TFileReadBuffer>(EAutoDeleteItems) {}
  QRecursiveMutex& GetLock() { return m_lock; }

private:
  QRecursiveMutex m_lock;
};

class TParallelReader : public TThread
{
public:
  TParallelReader();
  ~TParallelReader() override;

  // The process-wide instance, held by the core library's global object: started by its first user,
  // ended by the library's quit hook "#CommonGlobal".
  static TParallelReader& Get();

  void RegisterNewUser();
  void UnregisterUser();
  int GetUserCount() const;
  void ClearMemory();
  // Null: every file.
  void FreeAllBuffersRelatedTo(TFile const* file);
  void FreeAllBuffersOfPartition(unsigned long key);

  // A block for n bytes (possibly still without memory), or null.
  TFileReadBuffer* AllocFileBuffer(int n);
  void ProgramReadTask(TFileReadBuffer& buffer, TFile& file, long long start, int n, unsigned long key,
                       int keepMs);
  void FreeBuffer(TFileReadBuffer& buffer);
  void StoreDoneBuffer(TFileReadBuffer& buffer, TFile& file, void const* data, long long start, int n,
                       int size, bool endOfFile, unsigned long key, int keepMs);
  void StoreAsDone(TFileReadBuffer& buffer, bool endOfFile, unsigned long key, int keepMs);
  // Serves n bytes at pos from a done block; the caller holds the file's mutex.
  bool ReadPrefetchedData(TFile& file, TMemoryBlock& dst, long long pos, int n, bool backwards, bool consume,
                          int overlap, unsigned long key, int keepMs);
  bool SuggestReadFromCacheState(TFile const& file, long long* pos, int* n, unsigned long key);

  int MainLoop() override;
  bool ExecuteNextTask();
  // Runs the pending tasks, then ends the thread. Gives up waiting (with a warning) when the thread
  // makes no progress for the hand-over time-out.
  void EndThread();

  int GetPendingCount();

private:
  void ClearIntoFreeList(TFileReadBuffer* buffer);
  // The oldest pending block of a file, taken out of the pending list, or null.
  TFileReadBuffer* TakePendingTaskOf(TFile const* file);
  void FreeMatching(bool (*match)(TFileReadBuffer const&, void const*), void const* what);

  QRecursiveMutex m_userLock;
  TFileBufferList m_done;
  TFileBufferList m_pending;
  TFileBufferList m_free;
  TThreadEvent m_wake{false};
  TSemaphore m_access{2};
  int32_t m_userCount = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<uint64_t> m_tasksRun{0};
};

#pragma GCC visibility pop
