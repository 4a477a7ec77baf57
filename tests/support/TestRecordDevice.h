// A record device for the recorder's tests: it keeps the free list the recorder hands back and posts
// each filled block to the recorder as the streaming engine's callback does.
#pragma once

#include "source/devices/QEventWAVEHDR.h"
#include "source/transport/TRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <cstdint>
#include <deque>

class TTestRecordDevice : public IRecordDevice
{
public:
  static constexpr int kBlockFrames = 512;

  bool EnsureDevice() override { return true; }
  bool WasEverSetUp() const override { return true; }
  int PrepareRecording(int sampleRate, uint64_t, int channels, int32_t* blockBytes, uint32_t* format) override
  {
    m_rate = sampleRate;
    m_channels = channels;
    *blockBytes = channels * kBlockFrames * 4;
    *format = 0x40111;
    return refusal;
  }
  int OpenRecordDevice() override { return 0; }
  void CloseRecordDevice() override
  {
    QMutexLocker const lock(&m_mutex);
    m_free.clear();
    m_target = nullptr;
  }
  void ResetRecordDevice() override {}
  int AddRecordBuffer(wavehdr_tag* header) override
  {
    QMutexLocker const lock(&m_mutex);
    m_free.push_back(header);
    m_returned.wakeAll();
    return 0;
  }
  void StartRecordDevice(QObject* target, bool, bool) override
  {
    QMutexLocker const lock(&m_mutex);
    m_target = target;
  }

  // Delivers the next frames in device blocks, sample k of channel c being sample(k, c, rate), waiting
  // (bounded) for a free block when none is.
  template<typename TSample> bool ProduceFrames(int64_t frames, TSample sample)
  {
    while (frames > 0)
    {
      QMutexLocker lock(&m_mutex);
      QDeadlineTimer const deadline(20000);
      while (m_free.empty() && m_target)
        if (!m_returned.wait(&m_mutex, deadline))
          return false;
      if (!m_target)
        return false;
      wavehdr_tag* header = m_free.front();
      m_free.pop_front();
      int const n = int(std::min<int64_t>(frames, kBlockFrames));
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < m_channels; ++c)
          header->data[i * m_channels + c] = sample(m_next + i, c, m_rate);
      header->bytesRecorded = uint32_t(n * m_channels * 4);
      m_next += n;
      frames -= n;
      QCoreApplication::postEvent(m_target, new QEventWAVEHDR(*header), Qt::HighEventPriority);
    }
    return true;
  }
  // Frames delivered so far.
  int64_t Delivered() const { return m_next; }
  // Blocks the recorder has handed back and the device holds.
  int FreeBlocks()
  {
    QMutexLocker const lock(&m_mutex);
    return int(m_free.size());
  }

  // What PrepareRecording answers.
  int refusal = 0;

protected:
  // Takes a free block and the recorder it goes to, waiting up to waitMs for one (0: not at all);
  // false when there is none.
  bool TakeFreeBlock(wavehdr_tag** header, QObject** target, int waitMs = 0)
  {
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer const deadline(waitMs);
    while (waitMs > 0 && m_free.empty() && m_target)
      if (!m_returned.wait(&m_mutex, deadline))
        break;
    if (m_free.empty() || !m_target)
      return false;
    *header = m_free.front();
    m_free.pop_front();
    *target = m_target;
    return true;
  }
  int Channels() const { return m_channels; }

private:
  QMutex m_mutex;
  QWaitCondition m_returned;
  std::deque<wavehdr_tag*> m_free;
  QObject* m_target = nullptr;
  int m_rate = 48000;
  int m_channels = 2;
  int64_t m_next = 0;
};
