/*
 * Plays a CD track while it is being read, through three callbacks that pass one TCdPlaybackBuffer
 * along as an untyped handle. Opening creates the buffer and gives its ownership to the handle,
 * writing fills it, and closing deletes it, so a successful open needs exactly one close, with no
 * write after it.
 */
#include "source/cdgrabber/CdTrackPlayback.h"

#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/transport/CdPlaybackBuffer.h"
#include "source/transport/Playback.h"

#include <QThread>

#include <memory>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "CD sectors are handed on as the host's int16");

void* OpenTrackForPlayback(TCdTrackTable*, TCdReadContext*, int)
{
  StopPlayback();
  auto buffer = std::make_unique<TCdPlaybackBuffer>(2, 44100);
  SetCdPlaybackSource(buffer.get());
  try
  {
    TPlaybackRequest request;
    request.playKind = EPlayKindCdTrack;
    request.samplePattern = buffer->GetSamplePattern();
    request.sampleFormatCode = 0x40111;
    request.streamingBitDepth = GetStreamingBitDepth(16);
    request.useMasterSection = CdGrabbingSettings().playThroughMasterSection;
    StartPlayback(request);
    if (WaitUntilPlaying(3000, 20))
      return buffer.release();
  }
  catch (...)
  {
    // The reading goes on into the installed buffer; its first write that finds no playback fails.
    return buffer.release();
  }
  // Playback did not start in time: the source is removed before the return destroys the buffer,
  // so no pointer to it stays installed.
  StopPlayback();
  SetCdPlaybackSource(nullptr);
  return nullptr;
}

int WriteSectorsToPlayback(TCdTrackTable*, void* buffer, uint8_t const* sectors, int sectorCount)
{
  int const frames = sectorCount * kCdSectorFrames;
  return WriteCdPlaybackBuffer(*static_cast<TCdPlaybackBuffer*>(buffer),
                               reinterpret_cast<int16_t const*>(sectors), frames)
             ? frames
             : 0;
}

int CloseTrackForPlayback(TCdTrackTable*, TCdReadContext*, void* handle, int, int failed)
{
  auto* buffer = static_cast<TCdPlaybackBuffer*>(handle);
  if (!buffer)
    return 1;
  if (failed)
  {
    QMutexLocker const lock(&buffer->mutex);
    buffer->synchronizer.NotifyCancelledProcess();
  }
  else
  {
    auto const active = [buffer]()
    { return buffer->isPlaybackActive ? buffer->isPlaybackActive() : IsPlaybackActive(); };
    // Checks every 200 ms whether playback still runs; without that, a playback that has stopped
    // would never empty the buffer and the wait would not end.
    while (!buffer->synchronizer.EmptyEvent().WaitForIt(200))
      if (!active())
        break;
    {
      // The inner block releases the mutex before the wait below and before the buffer that
      // contains it is deleted.
      QMutexLocker const lock(&buffer->mutex);
      buffer->synchronizer.NotifyNaturalEnd();
    }
    // The engine drains what the device still queues on the natural end; stopping at once would
    // cut the end of the track.
    for (int waited = 0; waited < 5000 && active(); waited += 20)
      QThread::msleep(20);
  }
  // The source is removed and playback stopped first, and the buffer deleted last, because both
  // work on it until then.
  SetCdPlaybackSource(nullptr);
  StopPlayback();
  delete buffer;
  return 1;
}

void InstallCdPlaybackConsumer(TCdReadContext& context)
{
  context.openTrack = &OpenTrackForPlayback;
  context.writeSectors = &WriteSectorsToPlayback;
  context.closeTrack = &CloseTrackForPlayback;
}
