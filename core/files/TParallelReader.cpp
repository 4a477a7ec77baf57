/*
 * Reads file blocks ahead on a background thread, so that a reader finds its next block already in
 * memory. A buffer from AllocFileBuffer is queued as pending by ProgramReadTask, filled by
 * ExecuteNextTask and moved to the done list, where ReadPrefetchedData looks for it and may queue
 * it again for the following block. Each list has its own lock; the pending and free locks are
 * taken while the done lock is held, so taking them the other way round could deadlock. The thread
 * holds one access token per task, and clearing the lists takes two, which keeps tasks from
 * running meanwhile.
 */
#include "core/files/TParallelReader.h"

#include "core/files/TCommonGlobal.h"
#include "core/files/TFile.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <climits>
#include <cstring>
#include <new>
#include <unistd.h>

namespace
{
TSmartGlobalInit const s_smartGlobalInit;

// How long EndThread waits for a thread that runs no task at all before it gives up.
constexpr uint64_t kEndStallMs = 30000;

uint64_t Now()
{
  return GetMacMilliseconds();
}

// Holds n tokens for the length of a scope, so that early returns give them back too. The
// constructor blocks until n tokens are available.
class TTokens
{
public:
  TTokens(TSemaphore& semaphore, int n) : m_semaphore(semaphore), m_n(n) { m_semaphore.WaitForAccess(n); }
  ~TTokens() { m_semaphore.ReleaseAccess(m_n); }
  TTokens(TTokens const&) = delete;
  TTokens& operator=(TTokens const&) = delete;

private:
  TSemaphore& m_semaphore;
  int m_n;
};
} // namespace

TFileReadBuffer::~TFileReadBuffer()
{
  FreeCachedPageAlignedMemory(block);
}

void TFileReadBuffer::Clear(bool freeMemory)
{
  if (freeMemory)
    FreeCachedPageAlignedMemory(block);
  file = nullptr;
  length = 0;
  state = EFree;
  expiry = 0;
  start = 0;
  key = 0;
  keepTime = kDefaultKeepMs;
  endOfFile = false;
}

TParallelReader::TParallelReader() : TThread("Parallel Reader") {}

TParallelReader::~TParallelReader()
{
  if (isRunning())
  {
    m_stop = true;
    m_wake.SetTrue();
  }
}

TParallelReader& TParallelReader::Get()
{
  return GetCommonGlobal().GetReader();
}

void TParallelReader::RegisterNewUser()
{
  QMutexLocker lock(&m_userLock);
  if (m_userCount == 0 && !isRunning())
    SetupAndRun(QThread::HighPriority, 0);
  ++m_userCount;
}

// The last user's exit drops the cached memory but leaves the thread running, asleep;
// RegisterNewUser starts it only when it is not running.
void TParallelReader::UnregisterUser()
{
  QMutexLocker lock(&m_userLock);
  if (--m_userCount == 0)
    ClearMemory();
}

int TParallelReader::GetUserCount() const
{
  QMutexLocker lock(const_cast<QRecursiveMutex*>(&m_userLock));
  return m_userCount;
}

void TParallelReader::ClearMemory()
{
  TTokens tokens(m_access, 2);
  for (TFileBufferList* list : {&m_done, &m_pending, &m_free})
  {
    QMutexLocker lock(&list->GetLock());
    list->DeleteAll();
  }
}

// The buffer must already be off its list. Its memory is given up first, so the free list keeps
// empty buffer objects rather than blocks.
void TParallelReader::ClearIntoFreeList(TFileReadBuffer* buffer)
{
  buffer->Clear(true);
  QMutexLocker lock(&m_free.GetLock());
  m_free.Prepend(buffer);
}

// Takes both tokens, so no task is between the lists while they are searched. The caller must not
// hold the mutex of a file with queued tasks: the thread could wait for that mutex with one token
// in hand, and neither side would go on.
void TParallelReader::FreeMatching(bool (*match)(TFileReadBuffer const&, void const*), void const* what)
{
  TTokens tokens(m_access, 2);
  for (TFileBufferList* list : {&m_pending, &m_done})
  {
    QMutexLocker lock(&list->GetLock());
    for (TFileReadBuffer* b = list->GetHead(); b;)
    {
      // Fetched before the match, because a detached buffer is relinked into the free list.
      TFileReadBuffer* const next = TFileBufferList::GetNext(b);
      if (match(*b, what))
      {
        list->Detach(b);
        ClearIntoFreeList(b);
      }
      b = next;
    }
  }
}

// A null file matches every buffer, pending or done.
void TParallelReader::FreeAllBuffersRelatedTo(TFile const* file)
{
  FreeMatching([](TFileReadBuffer const& b, void const* f) { return !f || b.file == f; }, file);
}

void TParallelReader::FreeAllBuffersOfPartition(unsigned long key)
{
  FreeMatching([](TFileReadBuffer const& b, void const* k)
               { return b.key == *static_cast<unsigned long const*>(k); },
               &key);
}

// The result is on no list and belongs to the caller until it is programmed, stored or freed. It
// may come without memory, in which case ExecuteNextTask or StoreDoneBuffer allocates the block.
// Null is returned only when a new buffer object cannot be made.
TFileReadBuffer* TParallelReader::AllocFileBuffer(int n)
{
  // Read-ahead never makes the pool grow: it takes what the pool already holds, or an expired block.
  TMemoryBlock memory = GetGlobalMemoryBlockCache().Alloc(n, ENoException, -1);
  if (!memory.data)
  {
    QMutexLocker lock(&m_done.GetLock());
    // New blocks are prepended, so the tail was stored first. Only this one is tested for expiry,
    // not the whole list.
    TFileReadBuffer* const oldest = m_done.GetTail();
    if (oldest && oldest->expiry < Now())
    {
      m_done.Detach(oldest);
      lock.unlock();
      if (oldest->block.size != n)
        FreeCachedPageAlignedMemory(oldest->block);
      oldest->Clear(false);
      return oldest;
    }
  }

  TFileReadBuffer* buffer = nullptr;
  {
    QMutexLocker lock(&m_free.GetLock());
    buffer = m_free.GetHead();
    if (buffer)
      m_free.Detach(buffer);
  }
  if (!buffer)
  {
    try
    {
      buffer = new TFileReadBuffer;
    }
    catch (...)
    {
      FreeCachedPageAlignedMemory(memory);
      return nullptr;
    }
  }
  if (memory.data)
  {
    FreeCachedPageAlignedMemory(buffer->block);
    buffer->block = memory;
  }
  return buffer;
}

// The buffer must be on no list: its fields are filled in before the lock is taken, and once it is
// appended the thread may take it. Tasks are appended here and taken from the head, so they run in
// the order they were programmed.
void TParallelReader::ProgramReadTask(TFileReadBuffer& buffer, TFile& file, long long start, int n,
                                      unsigned long key, int keepMs)
{
  buffer.file = &file;
  buffer.length = n;
  buffer.start = start;
  buffer.state = TFileReadBuffer::EProgrammed;
  buffer.keepTime = keepMs;
  buffer.key = key;
  buffer.endOfFile = false;
  // Set under the pending lock: the thread clears the event under the same lock when it finds no task.
  QMutexLocker lock(&m_pending.GetLock());
  m_pending.Append(&buffer);
  m_wake.SetTrue();
}

void TParallelReader::FreeBuffer(TFileReadBuffer& buffer)
{
  ClearIntoFreeList(&buffer);
}

// size is the capacity of the block and n the bytes valid in it: a 10000-byte tail of a file can
// sit in a 65536-byte block. The buffer is given away in any case; without memory, or when n
// exceeds the block, it ends up in the free list and nothing is cached.
void TParallelReader::StoreDoneBuffer(TFileReadBuffer& buffer, TFile& file, void const* data, long long start,
                                      int n, int size, bool endOfFile, unsigned long key, int keepMs)
{
  if (buffer.block.size != size)
  {
    FreeCachedPageAlignedMemory(buffer.block);
    buffer.block = GetGlobalMemoryBlockCache().Alloc(size, ENoException, 0);
  }
  if (!buffer.block.data || n > buffer.block.size)
  {
    ClearIntoFreeList(&buffer);
    return;
  }
  std::memcpy(buffer.block.data, data, static_cast<size_t>(n));
  buffer.file = &file;
  buffer.length = n;
  buffer.start = start;
  StoreAsDone(buffer, endOfFile, key, keepMs);
}

void TParallelReader::StoreAsDone(TFileReadBuffer& buffer, bool endOfFile, unsigned long key, int keepMs)
{
  QMutexLocker lock(&m_done.GetLock());
  buffer.state = TFileReadBuffer::EDone;
  buffer.keepTime = keepMs;
  // A negative keep time counts as 0, which lets the block be recycled as soon as the clock has
  // moved on.
  buffer.expiry = Now() + static_cast<uint64_t>(keepMs < 0 ? 0 : keepMs);
  buffer.key = key;
  buffer.endOfFile = endOfFile;
  m_done.Prepend(&buffer);
}

bool TParallelReader::ReadPrefetchedData(TFile& file, TMemoryBlock& dst, long long pos, int n, bool backwards,
                                         bool consume, int overlap, unsigned long key, int keepMs)
{
  uint64_t const keep = static_cast<uint64_t>(keepMs < 0 ? 0 : keepMs);
  {
    QMutexLocker lock(&m_done.GetLock());
    TFileReadBuffer* b = m_done.GetTail();
    while (b && !(b->file == &file && b->key == key && b->Covers(pos, n)))
      b = TFileBufferList::GetPrevious(b);
    if (b)
    {
      if (consume)
      {
        if (n == b->length && pos == b->start && dst.size == b->block.size)
          std::swap(dst.data, b->block.data);
        else
          std::memcpy(dst.data, b->block.data + (pos - b->start), static_cast<size_t>(n));
        if (b->endOfFile)
          b->expiry = Now() + keep;
        else
        {
          m_done.Detach(b);
          // The next block shares overlap bytes with this one. With n 65536 and overlap 4096, a
          // forward read at 0 programs 61440, and a backward read at 131072 programs 69632.
          long long const next = backwards ? pos - n + overlap : pos + n - overlap;
          // Reading ahead goes on only from a block's own start, in whole pages and not before the
          // file's beginning; otherwise the buffer is released.
          if (pos == b->start && n % TFile::kPageSize == 0 && next >= 0)
            ProgramReadTask(*b, file, next, n, key, keepMs);
          else
            ClearIntoFreeList(b);
        }
      }
      else
      {
        std::memcpy(dst.data, b->block.data + (pos - b->start), static_cast<size_t>(n));
        b->expiry = Now() + keep;
      }
      return true;
    }
  }

  // Not there yet: the caller reads the block itself, so a task for it would only read it twice.
  QMutexLocker lock(&m_pending.GetLock());
  for (TFileReadBuffer* b = m_pending.GetTail(); b; b = TFileBufferList::GetPrevious(b))
  {
    if (b->file == &file && b->start == pos)
    {
      m_pending.Detach(b);
      ClearIntoFreeList(b);
      break;
    }
  }
  return false;
}

// Widens a request to the whole cached block around it: with a block of 65536 bytes at 65536, a
// request for 4096 bytes at 69632 becomes 65536 bytes at 65536. Both values stay unchanged when
// false is returned.
bool TParallelReader::SuggestReadFromCacheState(TFile const& file, long long* pos, int* n, unsigned long key)
{
  QMutexLocker lock(&m_done.GetLock());
  for (TFileReadBuffer* b = m_done.GetTail(); b; b = TFileBufferList::GetPrevious(b))
  {
    if (b->file == &file && b->key == key && b->Covers(*pos, *n))
    {
      *pos = b->start;
      *n = b->length;
      // One more second, to make it less likely that AllocFileBuffer recycles the block before the
      // caller comes back for it.
      b->expiry += 1000;
      return true;
    }
  }
  return false;
}

int TParallelReader::MainLoop()
{
  while (!m_stop.load())
  {
    // No wake-up is lost: a task sets the event under the pending lock, the stop after its flag. An
    // idle reader sleeps until there is work.
    m_wake.WaitForIt(ULONG_MAX);
    if (m_stop.load())
      break;
    ExecuteNextTask();
  }
  return 0;
}

TFileReadBuffer* TParallelReader::TakePendingTaskOf(TFile const* file)
{
  QMutexLocker lock(&m_pending.GetLock());
  TFileReadBuffer* const b = m_pending.GetHead();
  // The list was unlocked while the thread waited for the file's mutex, so the head may have been
  // cancelled or replaced. A task of another file must stay, since its mutex is not the one held.
  if (!b || b->file != file)
    return nullptr;
  m_pending.Detach(b);
  return b;
}

// Runs at most one task. False means that the pending list was empty and the event was cleared;
// true may also mean that the task was gone by the time the mutex was held, and the event stays
// set for another round.
bool TParallelReader::ExecuteNextTask()
{
  TTokens token(m_access, 1);
  TFile* file = nullptr;
  {
    QMutexLocker lock(&m_pending.GetLock());
    TFileReadBuffer* const head = m_pending.GetHead();
    if (!head)
    {
      m_wake.SetFalse();
      return false;
    }
    file = head->file;
  }

  // The file stays alive: Close frees its tasks under both tokens, and this thread holds one. The
  // file's mutex is taken before the task leaves the pending list, so that a reader asking for the
  // block meanwhile either cancels it or waits for it, and never reads it twice.
  QRecursiveMutex* const mutex = file->m_mutex;
  if (mutex)
    mutex->lock();
  TFileReadBuffer* const b = TakePendingTaskOf(file);
  if (b)
  {
    int const asked = b->length;
    if (asked > 0 && (!b->block.data || b->block.size < asked))
    {
      FreeCachedPageAlignedMemory(b->block);
      b->block = GetGlobalMemoryBlockCache().Alloc(asked, ENoException, 0);
    }
    int const fd = file->m_file.handle();
    // Seeking and reading use the descriptor's shared position, which is why the file's mutex is
    // held across both and m_position is updated along with them.
    off_t const at = (asked > 0 && b->block.data && fd >= 0) ? ::lseek(fd, b->start, SEEK_SET) : -1;
    if (at < 0)
      ClearIntoFreeList(b); // a block read elsewhere must not pass for the one at its start
    else
    {
      file->m_position = at;
      b->length = -1;
      long long const c = TFile::ReadFully(fd, b->block.data, asked);
      if (c > 0)
      {
        file->m_position += c;
        b->length = static_cast<int32_t>(c);
        // A short read marks the end of the file: 10000 bytes for 65536 asked gives length 10000
        // and endOfFile true, and no following block is programmed from it.
        StoreAsDone(*b, c < asked, b->key, b->keepTime);
      }
      else
        ClearIntoFreeList(b);
    }
  }
  if (mutex)
    mutex->unlock();
  m_tasksRun.fetch_add(1);
  return true;
}

// Lets the queued tasks finish first. The limit runs from the last completed task, not from the
// call, so a queue that needs minutes is still worked off as long as tasks keep completing.
void TParallelReader::EndThread()
{
  uint64_t lastCount = m_tasksRun.load();
  uint64_t lastProgress = Now();
  while (isRunning() && GetPendingCount() > 0)
  {
    QThread::msleep(20);
    uint64_t const count = m_tasksRun.load();
    if (count != lastCount)
    {
      lastCount = count;
      lastProgress = Now();
    }
    else if (Now() - lastProgress > kEndStallMs)
    {
      qCWarning(LogProcess()) << "The read-ahead thread runs no task; ending it with tasks left";
      break;
    }
  }
  // The flag comes before the event: a thread woken first could see no stop, find no task and go
  // back to sleep.
  m_stop = true;
  m_wake.SetTrue();
  if (isRunning() && !WaitForEnd(kEndStallMs))
    qCWarning(LogProcess()) << "The read-ahead thread did not end";
}

int TParallelReader::GetPendingCount()
{
  QMutexLocker lock(&m_pending.GetLock());
  return m_pending.GetCount();
}
