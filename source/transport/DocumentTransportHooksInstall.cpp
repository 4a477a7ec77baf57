// The documents ask the transport and its playback engine through their transport hooks; the
// transport fills them once, before main, so that every document finds them.
#include "source/documents/WavePlayRequests.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"

namespace
{
// Fills the table with lambdas that capture nothing. Those that need the engine read
// g_playbackEngine at the moment of the call, so the table can be filled before an engine exists
// and keeps working when the pointer changes.
bool InstallDocumentTransportHooks()
{
  TDocumentTransportHooks& hooks = DocumentTransportHooks();
  hooks.startPlayback = [](TPlaybackRequest const& request) { return StartPlayback(request); };
  hooks.stopPlayback = [] { return StopPlayback(); };
  hooks.movePlaybackTo = [](frame_t frame) { return MovePlaybackTo(frame); };
  hooks.restartPlayback = [](TPlayRegion const& region) { return RestartPlayback(region); };
  hooks.isPlaybackActive = [] { return IsPlaybackActive(); };
  hooks.playbackPosition = [] { return GetPlaybackPosition(); };
  // Without an engine no document counts as playing; the hook answers false and does not touch the
  // null pointer.
  hooks.isPlaying = [](TAudioObject const* document)
  { return g_playbackEngine && g_playbackEngine->IsPlaying(document); };
  // Null stands both for a missing engine and for whatever the engine itself reports as null, so
  // callers must check it.
  hooks.playingDocument = []() -> TAudioObject*
  { return g_playbackEngine ? g_playbackEngine->GetPlayingDocument() : nullptr; };
  hooks.transportLoop = [](TAudioObject const* document, int* loopCount)
  { return GetTransportLoop(document, loopCount); };
  hooks.repositionAfterEdit = [](TPlayRegion const* region)
  {
    if (g_playbackEngine)
      g_playbackEngine->RepositionAfterEdit(region);
  };
  // Unlike the hooks above, this one hands over the engine pointer as it is, null included.
  hooks.documentEdited = [](TAudioObject* document, int editFlags, int selectionChanged, int replan)
  { OnDocumentEdited(g_playbackEngine, document, editFlags, selectionChanged, replan); };
  hooks.flushPlayback = [](TAudioObject* document) { FlushPlayback(document); };
  hooks.preRollFrames = [](int sampleRate) { return GetPreRollFrames(sampleRate); };
  hooks.postRollFrames = [](int sampleRate) { return GetPostRollFrames(sampleRate); };
  hooks.isCursorReturnToStart = [](TAudioObject const* document) { return IsCursorReturnToStart(document); };
  hooks.playMode = [] { return GetTransportPlayMode(); };
  hooks.playSettings = [] { return GetTransportPlaySettings(); };
  // The value carries no result; it gives the constant below something to be initialised with.
  return true;
}

// Initialising this constant is what runs the installation.
bool const s_documentTransportHooksInstalled = InstallDocumentTransportHooks();
} // namespace
