/*
 * Starts and stops the preview of a file or of a range in it, and remembers the last started
 * request, its playback number and whether it counts as playing. Playback is reached only through
 * a set of four hooks, the engine's or a replacement. TogglePlay either stops the running request
 * or passes a different one to Play, while engine stops arrive later through the event loop and
 * are sorted by number.
 */
#include "source/workspace/filebrowser/TFileBrowserPlayback.h"

#include "core/files/TFileName.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackKeys.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"

#include <QTimer>

namespace
{
bool PlayFile(QString const& path, int mode, frame_t const* range)
{
  if (!range)
    return PlayAudioFile(TFileName(path), mode, nullptr, 0, nullptr);
  TFrameRange const frames{range[0], range[1]};
  return PlayAudioFile(TFileName(path), mode, &frames, 0, nullptr);
}

bool Stop()
{
  return StopPlayback();
}

bool IsActive()
{
  return IsPlaybackActive();
}

int PlaybackNumber()
{
  return g_playbackEngine ? g_playbackEngine->GetPlaybackNumber() : -1;
}

TPreviewPlaybackHooks const& Hooks()
{
  static TPreviewPlaybackHooks const defaults{PlayFile, Stop, IsActive, PlaybackNumber};
  // The playFile hook alone decides for the whole set, so a replacement that fills it must fill
  // the other three as well.
  return g_previewPlaybackHooks.playFile ? g_previewPlaybackHooks : defaults;
}
} // namespace

TPreviewPlaybackHooks g_previewPlaybackHooks;

QString const& TFileBrowserPlayback::PlaybackQueryHint()
{
  return ks_playbackQueryHint;
}

TFileBrowserPlayback::TFileBrowserPlayback()
{
  // Queued delivery lets a stop arrive after a newer preview has begun, hence the number passed
  // along. If no engine exists at construction, no connection is made.
  if (g_playbackEngine)
    connect(
        g_playbackEngine, &TPlaybackEngine::SignalPlaybackStop, this,
        [this](int number, frame_t) { _Stop(number); }, Qt::QueuedConnection);
}

TFileBrowserPlayback::~TFileBrowserPlayback() = default;

bool TFileBrowserPlayback::Play(TFileBrowserPlayRequest const& request)
{
  // A path whose key equals the query hint is refused before anything starts or is signalled.
  if (MakePlaybackKey(TFileName(request.path), 0) == PlaybackQueryHint())
    return false;
  bool started = false;
  if (!request.path.isEmpty())
  {
    // An end before the start means the whole file: 10 to 5 plays everything, while 10 to 10 still
    // goes out as a range.
    if (request.end < request.start)
      started = Hooks().playFile(request.path, 0, nullptr);
    else
    {
      frame_t const range[2] = {request.start, request.end};
      started = Hooks().playFile(request.path, 2, range);
    }
  }
  if (started)
  {
    QTimer::singleShot(1000, this, &TFileBrowserPlayback::_VerifyPlay);
    m_playing = true;
    m_current = request;
    // Read after the start so that it is the new playback's number. A failed start leaves the
    // previous request and number in place.
    m_playbackNumber = Hooks().playbackNumber();
  }
  emit SignalPlaybackChanged();
  return started;
}

void TFileBrowserPlayback::TogglePlay(TFileBrowserPlayRequest const& request)
{
  // The same request while playback is active never restarts; it stops if it still counts as
  // playing.
  if (Hooks().isActive() && request == m_current)
  {
    if (m_playing)
    {
      Hooks().stop();
      emit SignalPlaybackChanged();
      m_playing = false;
    }
    return;
  }
  Play(request);
}

// With preview number 7, a late stop for 6 is ignored, while 7 or 8 goes on to the stop below.
void TFileBrowserPlayback::_Stop(int playbackNumber)
{
  // The queued stop of a playback that ended before this preview started (the engine numbers its
  // playbacks upwards); a later number stopped this preview's playback or one that replaced it.
  if (playbackNumber < m_playbackNumber)
    return;
  _Stop();
}

void TFileBrowserPlayback::_Stop()
{
  if (!m_playing)
    return;
  Hooks().stop();
  emit SignalPlaybackChanged();
  m_playing = false;
}

// Runs one second after a successful start and clears the flag if nothing is active by then, so a
// playback that ended without a stop signal does not keep counting as playing.
void TFileBrowserPlayback::_VerifyPlay()
{
  if (!Hooks().isActive())
    m_playing = false;
}
