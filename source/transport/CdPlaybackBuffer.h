// The buffer through which a CD track that is being read reaches playback: the import task's thread
// writes 16-bit stereo frames, the playback loop pulls them as float. Ten seconds of CD audio; every
// ring and event change happens under the buffer's mutex, waits happen outside it. The reading side
// waits at most one block (never more than 200 ms) and then plays silence, so a writer that vanished
// never freezes playback or its stop.
#pragma once

#include "core/runtime/TThreadSynchronizer.h"
#include "source/AudioEngine/TInt16Ring.h"
#include "source/transport/TPlaybackEngine.h"

#include <QMutex>

class TCdPlaybackBuffer : public TPlaybackSourceReader
{
public:
  explicit TCdPlaybackBuffer(int32_t channels = 2, int32_t framesPerSecond = 44100);
  ~TCdPlaybackBuffer() override;
  TCdPlaybackBuffer(TCdPlaybackBuffer const&) = delete;
  TCdPlaybackBuffer& operator=(TCdPlaybackBuffer const&) = delete;

  // The playback engine's pull (ReadCdPlaybackBuffer on two channels).
  int Read(float* const* channels, int frames) override;
  TSamplePattern GetSamplePattern() const override;

  // Sets the three events from the fill; the caller holds the mutex.
  void UpdateEvents();

  QMutex mutex{QMutex::Recursive};
  TInt16Ring ring;
  TReadWriteSynchronizer synchronizer{false, true};
  int32_t framesPerSecond = 44100;
  // Whether a writer that finds no room may keep waiting; the transport's IsPlaybackActive unless a
  // caller (a test without an engine) puts its own.
  bool (*isPlaybackActive)() = nullptr;
};

// Frames into the float channels (sample / 32768): the frames delivered, silence for the whole
// request when nothing came in time, 0 at the natural end, -1 once cancelled. Playback thread.
int ReadCdPlaybackBuffer(TCdPlaybackBuffer& buffer, float* const* channels, int frames);
// Interleaved 16-bit frames into the ring, waiting for room in 200 ms steps; false when the ring
// stays full while no playback runs. Task thread.
bool WriteCdPlaybackBuffer(TCdPlaybackBuffer& buffer, int16_t const* frames, int count);

// Installs the buffer (null removes it) as the source the playback engine pulls for a CD track,
// under the engine's source mutex. Nothing without an engine.
void SetCdPlaybackSource(TCdPlaybackBuffer* buffer);
