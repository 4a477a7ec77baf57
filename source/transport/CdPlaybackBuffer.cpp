/*
 * Carries 16-bit frames from a writing thread to the playback pull through a ring, steered by
 * events that follow its fill. The writer waits for room, copies what fits and repeats; the reader
 * waits briefly, converts what is there and frees the space. Both refresh the events before they
 * release the mutex, so a woken thread finds a matching fill. An end reason in the synchronizer
 * takes precedence over frames still in the ring.
 */
#include "source/transport/CdPlaybackBuffer.h"

#include "source/audiofile/SampleConversion.h"
#include "source/transport/Playback.h"

#include <algorithm>

namespace
{
constexpr int32_t kInt16LittleEndian = 0x8105;
constexpr unsigned long kWriterWaitMs = 200;
constexpr unsigned long kReaderMaxWaitMs = 200;
} // namespace

TCdPlaybackBuffer::TCdPlaybackBuffer(int32_t channels, int32_t framesPerSecond_)
    : framesPerSecond(framesPerSecond_ > 0 ? framesPerSecond_ : 44100)
{
  ring.Setup(channels, 10 * framesPerSecond);
}

TCdPlaybackBuffer::~TCdPlaybackBuffer()
{
  ring.Release();
}

TSamplePattern TCdPlaybackBuffer::GetSamplePattern() const
{
  return TSamplePattern(kInt16LittleEndian, ring.GetChannels() > 0 ? ring.GetChannels() : 2, true,
                        framesPerSecond);
}

int TCdPlaybackBuffer::Read(float* const* channels, int frames)
{
  return ReadCdPlaybackBuffer(*this, channels, frames);
}

void TCdPlaybackBuffer::UpdateEvents()
{
  int32_t const fill = ring.GetFill();
  synchronizer.CanWriteEvent().Set_cached(fill != ring.GetCapacity());
  synchronizer.CanReadEvent().Set_cached(fill != 0);
  synchronizer.EmptyEvent().Set_cached(fill == 0);
}

int ReadCdPlaybackBuffer(TCdPlaybackBuffer& buffer, float* const* channels, int frames)
{
  if (frames <= 0)
    return 0;
  // A writer that ended without closing must not hold playback: wait one block at most.
  unsigned long const blockMs = std::min<unsigned long>(
      kReaderMaxWaitMs, std::max<unsigned long>(
                            1, static_cast<unsigned long>(int64_t(frames) * 1000 / buffer.framesPerSecond)));
  // A request of 512 frames at 44100 waits up to 11 ms; 20000 frames would give 453 and are held
  // to 200. The result is ignored, because the fill read under the mutex decides.
  buffer.synchronizer.CanReadEvent().WaitForIt(blockMs);
  int delivered = 0;
  {
    // The writer holds the mutex only while it copies a block, never across a wait.
    QMutexLocker const lock(&buffer.mutex);
    int32_t const reason = buffer.synchronizer.GetEndReason();
    if (reason & TReadWriteSynchronizer::EEndCancelled)
      return -1;
    // Tested after the cancel bit, so a cancel wins when both are set.
    if (reason & TReadWriteSynchronizer::EEndNatural)
      return 0;
    int const channelCount = buffer.ring.GetChannels();
    while (delivered < frames && buffer.ring.GetFill() > 0)
    {
      int32_t run = 0;
      int16_t const* start = buffer.ring.ReadableRun(&run);
      // A run can be shorter than the fill, so the loop may need another pass to complete the
      // request.
      int const n = std::min(run, frames - delivered);
      ConvertSamplesToFloat(start, 0, channelCount, -1, n, channels, delivered, 0, kInt16LittleEndian);
      buffer.ring.Consume(n);
      delivered += n;
    }
    buffer.UpdateEvents();
  }
  if (delivered == 0)
  {
    // Returning 0 here would read as the natural end, so a late writer costs a block of silence
    // instead.
    for (int c = 0; c < buffer.ring.GetChannels(); ++c)
      std::fill(channels[c], channels[c] + frames, 0.0f);
    return frames;
  }
  return delivered;
}

bool WriteCdPlaybackBuffer(TCdPlaybackBuffer& buffer, int16_t const* frames, int count)
{
  int remaining = count;
  int const channelCount = buffer.ring.GetChannels();
  while (remaining > 0)
  {
    if (!buffer.synchronizer.CanWriteEvent().WaitForIt(kWriterWaitMs))
    {
      // A timeout alone is no failure: a full ring is normal while playback drains it.
      bool const active = buffer.isPlaybackActive ? buffer.isPlaybackActive() : IsPlaybackActive();
      if (!active)
        return false;
      continue;
    }
    int32_t written = 0;
    {
      QMutexLocker const lock(&buffer.mutex);
      written = buffer.ring.Write(frames, remaining);
      buffer.UpdateEvents();
    }
    // The pointer counts samples, not frames: 100 stereo frames move it by 200.
    frames += size_t(written) * size_t(channelCount);
    remaining -= written;
  }
  return true;
}

void SetCdPlaybackSource(TCdPlaybackBuffer* buffer)
{
  if (g_playbackEngine)
    g_playbackEngine->SetCdSource(buffer);
}
