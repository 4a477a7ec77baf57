#include "source/render/TReadWriteAudioThread.h"

#include "core/runtime/TException.h"
#include "source/render/TFileOutputTask.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace
{
// Large writes keep the disk busy; small enough that the ring frees room steadily.
constexpr int64_t kMaxRunFrames = 16384;
constexpr int kMaxChannels = 64;
// Frames wait no longer than this in the ring, so a crash of the process loses little more; at
// full speed the ring fills faster and the wait never ends by time.
constexpr unsigned long kIdleWriteMs = 50;
} // namespace

TReadWriteAudioThread::TReadWriteAudioThread(TFileOutputTask& task, int channels, int64_t capacity)
    : TThread("ReadWriteAudioThread"), m_task(task), m_channels(std::clamp(channels, 1, kMaxChannels)),
      m_capacity(std::max<int64_t>(1, capacity)),
      m_ring(size_t(m_channels), std::vector<float>(size_t(m_capacity))),
      m_wakeFill(std::max<int64_t>(1, std::min(kMaxRunFrames, m_capacity / 4)))
{
}

TReadWriteAudioThread::~TReadWriteAudioThread()
{
  Stop(false);
}

bool TReadWriteAudioThread::Enqueue(float const* const* channels, int frames, bool* timedOut)
{
  *timedOut = false;
  QDeadlineTimer const deadline(kRoomTimeoutMs);
  int done = 0;
  while (done < frames)
  {
    int64_t at = 0;
    int64_t n = 0;
    {
      QMutexLocker lock(&m_mutex);
      while (m_fill == m_capacity && !m_error.load(std::memory_order_relaxed))
        if (!m_roomReady.wait(&m_mutex, deadline))
        {
          *timedOut = m_fill == m_capacity;
          if (*timedOut)
            return false;
        }
      if (m_error.load(std::memory_order_relaxed))
        return false;
      at = (m_read + m_fill) % m_capacity;
      n = std::min({int64_t(frames - done), m_capacity - m_fill, m_capacity - at});
    }
    // The thread reads only the filled part of the ring: this part is the producer's until it is counted.
    for (int c = 0; c < m_channels; ++c)
      std::memcpy(m_ring[size_t(c)].data() + at, channels[c] + done, size_t(n) * sizeof(float));
    {
      // The thread is woken for a good run of frames, not for every block.
      QMutexLocker const lock(&m_mutex);
      m_fill += n;
      if (m_fill >= m_wakeFill)
        m_dataReady.wakeOne();
    }
    done += int(n);
  }
  return true;
}

bool TReadWriteAudioThread::HasRoomFor(int frames)
{
  QMutexLocker const lock(&m_mutex);
  return m_error.load(std::memory_order_relaxed) ||
         m_capacity - m_fill >= std::min<int64_t>(frames, m_capacity);
}

void TReadWriteAudioThread::Stop(bool drain)
{
  {
    QMutexLocker const lock(&m_mutex);
    m_stop = true;
    m_drain = drain;
    m_dataReady.wakeAll();
  }
  WaitForEnd(ULONG_MAX);
}

int TReadWriteAudioThread::MainLoop()
{
  // A write error has no one to show it to here: the task keeps it for its producer.
  TBypassExceptionMessages const quiet(true);
  float const* rows[kMaxChannels];
  bool idle = false;
  for (;;)
  {
    int64_t at = 0;
    int64_t n = 0;
    {
      QMutexLocker lock(&m_mutex);
      // Woken for a good run of frames, and at least every so often for what came meanwhile.
      while ((m_fill == 0 || (m_fill < m_wakeFill && !idle)) && !m_stop)
        idle = !m_dataReady.wait(&m_mutex, kIdleWriteMs);
      idle = false;
      if (m_fill == 0 || (m_stop && !m_drain))
        break;
      at = m_read;
      n = std::min({m_fill, m_capacity - at, kMaxRunFrames});
    }
    for (int c = 0; c < m_channels; ++c)
      rows[c] = m_ring[size_t(c)].data() + at;
    bool const ok = m_task.WriteSamplesDirect(rows, int(n));
    QMutexLocker const lock(&m_mutex);
    if (!ok)
    {
      m_error.store(true, std::memory_order_release);
      m_roomReady.wakeAll();
      break;
    }
    m_read = (at + n) % m_capacity;
    m_fill -= n;
    m_roomReady.wakeAll();
  }
  return 0;
}
