// TReadWriteAudioThread: the writer thread of a TFileOutputTask. The producer copies each block into a
// ring of float frames sized before streaming and goes on; the thread "ReadWriteAudioThread" writes
// the ring through every output of the task, so the producer never waits for the disk unless the ring is
// full. The first write error ends the thread; the producer learns it at its next hand-over.
#pragma once

#include "core/runtime/TThread.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <vector>

class TFileOutputTask;

class TReadWriteAudioThread : public TThread
{
public:
  // How long a hand-over waits for room in a full ring before it gives up as a write failure.
  static constexpr unsigned long kRoomTimeoutMs = 30000;

  // The ring holds capacity frames of the channels (allocated here, never again). Not started.
  TReadWriteAudioThread(TFileOutputTask& task, int channels, int64_t capacity);
  // Ends the thread without writing what the ring still holds.
  ~TReadWriteAudioThread() override;
  TReadWriteAudioThread(TReadWriteAudioThread const&) = delete;
  TReadWriteAudioThread& operator=(TReadWriteAudioThread const&) = delete;

  // Producer: copies the frames into the ring, waiting for room when it is full. False after a write
  // error, or when no room came within kRoomTimeoutMs (then *timedOut is set). No allocation.
  bool Enqueue(float const* const* channels, int frames, bool* timedOut);
  // Producer: whether the ring has room for that many frames now (it only grows until the next
  // Enqueue), or the thread failed, so that Enqueue would not wait.
  bool HasRoomFor(int frames);
  // Ends the thread; with drain, once everything in the ring is written (or a write failed).
  void Stop(bool drain);

  int MainLoop() override;

private:
  TFileOutputTask& m_task;
  int const m_channels;
  int64_t const m_capacity;
  std::vector<std::vector<float>> m_ring;
  // The fill at which the thread is woken.
  int64_t const m_wakeFill;
  QMutex m_mutex;
  QWaitCondition m_dataReady;
  QWaitCondition m_roomReady;
  // Under the mutex: the oldest frame not yet written and how many follow it.
  int64_t m_read = 0;
  int64_t m_fill = 0;
  bool m_stop = false;
  bool m_drain = false;
  std::atomic<bool> m_error{false};
};
