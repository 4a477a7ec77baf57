/*
 * Hands filled file buffers from producers to one writer thread through a bounded queue. Post
 * waits for room, counts the buffer as pending on its file and queues it; MainLoop takes the head,
 * writes it with no lock held and counts it off; WaitForFile blocks until the file has nothing
 * queued or in flight. The queue lock covers the queue, the in-flight pointer and the switching of
 * m_space. A pending count of -1 marks a failed file, and nothing here takes that mark back.
 */
#include "core/files/TParallelWriter.h"

#include "core/files/TCommonGlobal.h"
#include "core/files/TFile.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"

#include <QLoggingCategory>

#include <cerrno>
#include <memory>
#include <vector>

namespace
{
TSmartGlobalInit const s_smartGlobalInit;

// Waits are cut into slices of this length, so that a thread that has ended or stalled is noticed
// between them.
constexpr unsigned long kSliceMs = 100;
std::atomic<unsigned long> g_handOverTimeoutMs{TParallelWriter::kDefaultHandOverTimeoutMs};

uint64_t Now()
{
  return GetMacMilliseconds();
}

// Tells whether the writer finished a write since the last call; false once it has finished none
// for the hand-over time-out.
class TProgressWatch
{
public:
  explicit TProgressWatch(std::atomic<uint64_t> const& counter)
      : m_counter(counter), m_last(counter.load()), m_since(Now())
  {
  }
  bool IsStalled()
  {
    uint64_t const count = m_counter.load();
    // Progress restarts the clock, so the time-out measures silence and not the whole wait: at
    // 60000 ms, a writer finishing one buffer every 50 s is not stalled. The counter is shared, so
    // a write for another file counts too.
    if (count != m_last)
    {
      m_last = count;
      m_since = Now();
      return false;
    }
    return Now() - m_since > g_handOverTimeoutMs.load();
  }

private:
  std::atomic<uint64_t> const& m_counter;
  uint64_t m_last;
  uint64_t m_since;
};
} // namespace

TFileWriteBuffer::TFileWriteBuffer(TFile& owner)
    : file(&owner), block(GetGlobalMemoryBlockCache().Alloc(TFile::kWriteBufferSize, ECanThrow, 0))
{
}

TFileWriteBuffer::~TFileWriteBuffer()
{
  FreeCachedPageAlignedMemory(block);
}

TParallelWriter::TParallelWriter() : TThread("Parallel Writer") {}

TParallelWriter::~TParallelWriter()
{
  if (isRunning())
  {
    m_stop = true;
    m_work.SetTrue();
  }
}

TParallelWriter& TParallelWriter::Get()
{
  return GetCommonGlobal().GetWriter();
}

void TParallelWriter::SetHandOverTimeout(unsigned long ms)
{
  g_handOverTimeoutMs = ms;
}

void TParallelWriter::RegisterNewUser()
{
  TScopedCriticalSection lock(GetCriticalSection());
  // Tested under the lock, so two first users cannot both start the thread. Once the stop flag is
  // set the thread is not started again, and Post writes on the caller's thread.
  if (!isRunning() && !m_stop.load())
    SetupAndRun(QThread::NormalPriority, 0);
}

int TParallelWriter::GetQueueCount() const
{
  TScopedCriticalSection lock(GetCriticalSection());
  return m_queue.GetCount();
}

// The lock has to be recursive: WriteBuffer and Post call this while holding it.
void TParallelWriter::FailFile(TFile& file, int error)
{
  TScopedCriticalSection lock(GetCriticalSection());
  for (TFileWriteBuffer* b = m_queue.GetHead(); b;)
  {
    TFileWriteBuffer* const next = TFlexList<TFileWriteBuffer>::GetNext(b);
    if (b->file == &file)
      m_queue.Delete(b);
    b = next;
  }
  // Only the first error is kept, since a later failure finds the count at -1. The error is stored
  // before the count drops, so whoever sees the mark can read the reason.
  if (file.m_pendingCount.load() >= 0)
    file.m_writeBehindError = error;
  file.m_pendingCount.exchange(-1);
  // The count will no longer reach 0 by finished writes, so a waiter has to be woken here.
  if (file.m_writeEvent)
    file.m_writeEvent->SetTrue();
  if (m_queue.GetCount() < m_limit)
    m_space.SetTrue();
}

void TParallelWriter::WriteBuffer(TFileWriteBuffer* buffer)
{
  std::unique_ptr<TFileWriteBuffer> owned(buffer);
  TFile& file = *buffer->file;
  int error = 0;
  // Nothing more of a failed file is written: it would land at the wrong place.
  bool const written =
      file.m_pendingCount.load() >= 0 && file.RawWrite(buffer->block.data, buffer->fill, &error);
  // Taken only after the disk write, so producers can go on queueing meanwhile. The file is not
  // touched once the lock is released: WaitForFile may then return and its caller destroy the
  // file.
  TScopedCriticalSection lock(GetCriticalSection());
  if (m_inFlight == buffer)
    m_inFlight = nullptr;
  if (written)
  {
    // Only the write that takes the count from 1 to 0 sets the event; going from 3 to 2 leaves
    // waiters asleep.
    if (file.m_pendingCount.load() > 0 && file.m_pendingCount.fetch_sub(1) == 1)
      file.m_writeEvent->SetTrue();
  }
  else
    FailFile(file, error ? error : ENOSPC);
  // Failed and skipped buffers count as well: the watch asks whether the thread moves, not whether
  // the data arrived.
  m_writesDone.fetch_add(1);
}

bool TParallelWriter::Post(TFileWriteBuffer* buffer)
{
  std::unique_ptr<TFileWriteBuffer> owned(buffer);
  TFile& file = *buffer->file;
  TProgressWatch watch(m_writesDone);
  while (!m_space.WaitForIt(kSliceMs))
  {
    // Nobody is left to make room, so the buffer is written below instead of queued.
    if (!isRunning())
      break;
    if (watch.IsStalled())
    {
      FailFile(file, ETIMEDOUT);
      return false;
    }
  }

  std::vector<TFileWriteBuffer*> ownWrites;
  {
    TScopedCriticalSection lock(GetCriticalSection());
    // The file may have failed during the wait for room; the buffer is then deleted with its
    // owner.
    if (file.m_pendingCount.load() < 0)
      return false;
    // Event and count change under one lock, so a write finishing at this moment cannot signal
    // completion while the new buffer is pending.
    file.m_writeEvent->SetFalse();
    file.m_pendingCount.fetch_add(1);
    if (isRunning() && !m_stop.load())
    {
      m_queue.Append(owned.release());
      if (m_queue.GetCount() >= m_limit)
        m_space.SetFalse();
      m_work.SetTrue();
      return true;
    }
    // A write of this file that never returned: writing beside it would interleave the bytes.
    if (m_inFlight && m_inFlight->file == &file)
    {
      FailFile(file, ETIMEDOUT);
      return false;
    }
    // No thread to hand over to: the file's buffers still queued go first, then this one.
    for (TFileWriteBuffer* b = m_queue.GetHead(); b;)
    {
      TFileWriteBuffer* const next = TFlexList<TFileWriteBuffer>::GetNext(b);
      if (b->file == &file)
        ownWrites.push_back(m_queue.Detach(b));
      b = next;
    }
  }
  // Written in posting order, the new buffer last. The older ones were detached first, so a
  // FailFile during this loop cannot delete what it still holds; after a failure WriteBuffer drops
  // the rest unwritten.
  ownWrites.push_back(owned.release());
  for (TFileWriteBuffer* b : ownWrites)
    WriteBuffer(b);
  return file.m_pendingCount.load() >= 0;
}

bool TParallelWriter::IsFileBusy(TFile const& file) const
{
  TScopedCriticalSection lock(GetCriticalSection());
  if (m_inFlight && m_inFlight->file == &file)
    return true;
  for (TFileWriteBuffer* b = m_queue.GetHead(); b; b = TFlexList<TFileWriteBuffer>::GetNext(b))
    if (b->file == &file)
      return true;
  return false;
}

void TParallelWriter::WaitForFile(TFile& file)
{
  // Post needs the event, so a file without one has had nothing queued.
  if (!file.m_writeEvent)
    return;
  TProgressWatch watch(m_writesDone);
  bool failed = false;
  for (;;)
  {
    // A write under way cannot be cut short: the file must outlive it.
    if (file.m_writeEvent->WaitForIt(kSliceMs) && !IsFileBusy(file))
      return;
    if (!isRunning())
    {
      std::vector<TFileWriteBuffer*> left;
      {
        TScopedCriticalSection lock(GetCriticalSection());
        for (TFileWriteBuffer* b = m_queue.GetHead(); b;)
        {
          TFileWriteBuffer* const next = TFlexList<TFileWriteBuffer>::GetNext(b);
          if (b->file == &file)
            left.push_back(m_queue.Detach(b));
          b = next;
        }
      }
      for (TFileWriteBuffer* b : left)
        WriteBuffer(b);
      // Nothing queued and nothing in flight is enough to leave, whatever the event says.
      // Otherwise the next turn looks again.
      if (left.empty() && !IsFileBusy(file))
        return;
      continue;
    }
    // The file is marked failed once; after that the loop goes on until the write under way
    // returns.
    if (!failed && watch.IsStalled())
    {
      FailFile(file, ETIMEDOUT);
      failed = true;
    }
  }
}

void TParallelWriter::WaitEndOfWriting(TFile& file)
{
  file.WaitEndOfCacheWriting();
}

int TParallelWriter::MainLoop()
{
  while (!m_stop.load())
  {
    // The time-out only makes the stop flag be seen even if a wake-up were lost.
    m_work.WaitForIt(500);
    if (m_stop.load())
      break;
    for (;;)
    {
      TFileWriteBuffer* buffer = nullptr;
      {
        TScopedCriticalSection lock(GetCriticalSection());
        // Taking the head and naming it in flight happen under one lock, so IsFileBusy cannot miss
        // a buffer between the two. The work event is cleared under the same lock that Post holds
        // to append and set it, so no wake-up falls in between.
        buffer = m_queue.GetHead();
        if (buffer)
        {
          m_queue.Detach(buffer);
          m_inFlight = buffer;
        }
        else
          m_work.SetFalse();
        if (m_queue.GetCount() < m_limit)
          m_space.SetTrue();
      }
      if (!buffer)
        break;
      WriteBuffer(buffer);
    }
  }
  return 0;
}

void TParallelWriter::EndThread()
{
  TProgressWatch watch(m_writesDone);
  while (isRunning() && GetQueueCount() > 0)
  {
    QThread::msleep(20);
    if (watch.IsStalled())
    {
      qCWarning(LogProcess()) << "The write-behind thread finishes no write; ending it with buffers left";
      break;
    }
  }
  // An empty queue can still have its last buffer in flight. MainLoop looks at the flag only after
  // draining, so that write is finished first.
  m_stop = true;
  m_work.SetTrue();
  if (isRunning() && !WaitForEnd(g_handOverTimeoutMs.load()))
    qCWarning(LogProcess()) << "The write-behind thread did not end";
}
