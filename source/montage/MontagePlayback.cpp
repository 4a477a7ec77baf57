// The montage's play operations: the playback request of a play type, handed to StartPlayback with a
// montage playback agent.
#include "source/montage/TMontage.h"

#include "core/runtime/TException.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontagePlaybackAgent.h"

#include <algorithm>

namespace
{
// The hook is optional; while none is installed the call does nothing.
void SetInputEndOfPass(bool end)
{
  if (g_documentPlaybackHooks.setInputEndOfPass)
    g_documentPlaybackHooks.setInputEndOfPass(end);
}
} // namespace

// Returns 1 also for an empty montage, where Play reports success without starting anything.
int TMontage::PlayDocument(int type, frame_t start, frame_t length, QObject*)
{
  return Play(true, type, start, length, nullptr, 0, nullptr) ? 1 : 0;
}

// The start of -1 makes Play fall back to the play start cursor.
int TMontage::PlayRegion(TPlayRegion* region)
{
  return Play(true, 0, -1, 0, nullptr, 0, region) ? 1 : 0;
}

// Checks the state, fills a request, shapes its region by type, stores that region and then starts
// the transport. False means a refusal by the processing check or by the effects.
bool TMontage::Play(bool useMasterSection, int type, frame_t start, frame_t length, void* collectorContext,
                    uint32_t mutedLeadIn, TPlayRegion const* region)
{
  // Clears what an earlier type 12 pass may have left set.
  SetInputEndOfPass(false);
  // Taken only while idle, so a restart during playback keeps the original start and return
  // position.
  if (!IsBeingPlayed())
    m_playStartCursor = m_editCursor;
  frame_t const s = std::max<frame_t>(start >= 0 ? start : m_playStartCursor, 0);
  frame_t const montageLength = GetLength();
  // Type 12 skips both checks, so it goes ahead during processing and on an empty montage.
  if (type != 12)
  {
    if (IsBeingProcessed())
      return false;
    if (montageLength == 0)
      return true;
  }
  // Effects must exist before a request is built; failure leaves the stored play region untouched.
  if (!_InstantiateEffects(false))
    return false;

  TPlaybackRequest request(new TMontagePlaybackAgent);
  request.document = this;
  request.channelMask = GetChannelMask();
  request.sampleFormatCode = 0x40111;
  request.streamingBitDepth = GetStreamingBitDepth(24);
  // Type 12 goes through the master section whatever the option and the argument say.
  request.useMasterSection = (m_useMasterSection && useMasterSection) || type == 12;
  request.playKind = EPlayKindMontage;
  request.callingView = nullptr;
  request.collectorContext = collectorContext;
  request.mutedLeadIn = mutedLeadIn;
  if (type == 12)
    SetInputEndOfPass(true);
  TPlayRegion& r = request.region;
  if (region)
    r = *region;
  else
    GetPlayRegion(r, nullptr);

  switch (type)
  {
  // With 480000 frames at 48000 Hz the limit is 467999: a cursor at 467998 plays from there, one
  // at 467999 from 0.
  case 1:
  {
    // In the last quarter second playback starts from the beginning again.
    r.start = m_editCursor < montageLength - m_sampleRate / 4 - 1 ? m_editCursor : 0;
    r.mode = 0;
    int loops = 0;
    if (DocumentTransport::GetTransportLoop(this, &loops))
    {
      r.subMode = HasSelection() ? 6 : 5;
      // The region counts repeats after the first pass: 3 loops give 2, while 0 or 1 leave
      // loopCount as it was.
      if (loops > 1)
        r.loopCount = loops - 1;
    }
    else
      r.subMode = 1;
    break;
  }
  // The montage serves only as the sample format pattern here, so the request carries no document.
  case 3:
    request.playKind = EPlayKindFormatOnly;
    request.useMasterSection = false;
    request.samplePattern = *this;
    request.document = nullptr;
    break;
  case 11:
    request.prepareOnly = true;
    break;
  default:
    // 7 plays length frames from start as 6 does.
    SetPlayTypeRegion(type == 7 ? 6 : type, start, s, length, montageLength, r);
    break;
  }

  request.startPosition = s;
  request.returnPosition = m_playStartCursor;
  if (type == 12)
  {
    request.silent = true;
    request.hiddenPass = true;
  }
  SetPlayRegion(r);
  try
  {
    DocumentTransport::StartPlayback(request);
  }
  catch (TException const& exception)
  {
    TExceptionThrower(true).SetAndThrow(exception);
  }
  SetCursorMovedByUser(false);
  return true;
}

bool TMontage::PlayClip(TClip* clip, bool preRoll)
{
  // Clip ends are inclusive, hence the + 1 below: 1000 to 1999 is 1000 frames. With a pre-roll of
  // 44100 frames the start is held at 0 and the length becomes 2000.
  if (!clip)
    return false;
  bool const pictureOrText = clip->m_mediaType == 1 || clip->m_mediaType == 3;
  if (preRoll)
  {
    frame_t const start =
        std::max<frame_t>(clip->m_start - DocumentTransport::GetPreRollFrames(m_sampleRate), 0);
    return Play(true, pictureOrText ? 4 : 6, start, clip->m_end - start + 1, clip, 0, nullptr);
  }
  if (pictureOrText)
    return Play(true, 4, clip->m_start, 0, nullptr, 0, nullptr);
  return Play(true, 7, clip->m_start, clip->m_end - clip->m_start + 1, clip, 0, nullptr);
}
