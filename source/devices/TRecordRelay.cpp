/*
 * The callback side fills a ring and a few atomic counters, and the relay thread sleeps in Loop
 * until Wake, then empties them all in HandOn. Push and Log do not wake the thread themselves.
 */
#include "source/devices/TRecordRelay.h"

#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>

TRecordRelay::TRecordRelay()
{
  sem_init(&m_wake, 0, 0);
  // Registered now, so that the relay never registers while it runs.
  QEventWAVEHDR::EventType();
  m_thread = std::thread([this] { Loop(); });
}

TRecordRelay::~TRecordRelay()
{
  m_stop.store(true);
  Wake();
  m_thread.join();
  sem_destroy(&m_wake);
}

// Unsigned subtraction stays right when the counters wrap: head 5 and tail 4294967291 give 10
// entries.
bool TRecordRelay::HasRoom() const
{
  return m_head.load(std::memory_order_relaxed) - m_tail.load(std::memory_order_acquire) < kCapacity;
}

// Does not check for space, so HasRoom must have returned true first; a full ring would lose its
// oldest entry.
void TRecordRelay::Push(QObject* target, wavehdr_tag const& header)
{
  uint32_t const head = m_head.load(std::memory_order_relaxed);
  m_ring[head % kCapacity] = TEntry{target, header};
  m_head.store(head + 1, std::memory_order_release);
}

void TRecordRelay::Log(uint32_t what)
{
  m_logs.fetch_or(what, std::memory_order_acq_rel);
}

void TRecordRelay::LogBlockSizeProblem(int32_t need, int32_t got)
{
  m_blockSizeNeed.store(need, std::memory_order_relaxed);
  m_blockSizeGot.store(got, std::memory_order_relaxed);
  m_blockSizeProblems.fetch_add(1, std::memory_order_acq_rel);
}

void TRecordRelay::SetTarget(QObject* target)
{
  QMutexLocker const lock(&m_targetMutex);
  m_target = target;
}

// Must not run on the relay thread, which would wait for itself. The signed difference keeps the
// comparison right when the ticket wraps to 0.
void TRecordRelay::Drain()
{
  uint32_t const ticket = m_drainRequests.fetch_add(1) + 1;
  Wake();
  while (static_cast<int32_t>(m_drainsServed.load(std::memory_order_acquire) - ticket) < 0)
    QThread::msleep(1);
}

void TRecordRelay::HandOn()
{
  // Every drain asked for before this pass is served by it.
  uint32_t const drains = m_drainRequests.load(std::memory_order_acquire);
  uint32_t const head = m_head.load(std::memory_order_acquire);
  uint32_t tail = m_tail.load(std::memory_order_relaxed);
  for (; tail != head; ++tail)
  {
    TEntry const entry = m_ring[tail % kCapacity];
    // The entry is already copied, so its slot can go back to the callback before the post.
    m_tail.store(tail + 1, std::memory_order_release);
    // Check and post share one lock with SetTarget, so once SetTarget returns nothing more is
    // posted to the previous target.
    QMutexLocker const lock(&m_targetMutex);
    if (entry.target && entry.target == m_target)
      QCoreApplication::postEvent(entry.target, new QEventWAVEHDR(entry.header), Qt::HighEventPriority);
  }
  uint32_t const logs = m_logs.exchange(0, std::memory_order_acq_rel);
  if (logs & kLogExecuting)
    qCInfo(LogAudioStreaming()) << "StreamIoBuffers executing!";
  if (logs & kLogNoMoreProblem)
    qCInfo(LogAudioStreaming()) << "StreamIoBuffers -> no more problem!?";
  if (logs & kLogFailed)
    qCWarning(LogAudioStreaming())
        << "StreamIoBuffers failed: the device stays silent until it is prepared again";
  for (uint32_t n = m_blockSizeProblems.exchange(0); n > 0; --n)
    qCInfo(LogAudioStreaming(), ">>>> BLOCK SIZE PROBLEM PLAY !!! need %d but %d", m_blockSizeNeed.load(),
           m_blockSizeGot.load());
  m_drainsServed.store(drains, std::memory_order_release);
}

void TRecordRelay::Loop()
{
  while (!m_stop.load())
  {
    while (sem_wait(&m_wake) != 0 && errno == EINTR)
    {
    }
    HandOn();
  }
  // One last pass for what was pushed after the previous one.
  HandOn();
}
