// What an audio file document asks playback to play: the request it fills (the playback side keeps
// its own copy), the hand-over functions that connect it to the playback engine (a null one takes the
// default named beside it), what the documents ask of the transport and its playback engine (the
// transport fills those hooks in), and what the document asks of its view's main pane to show a
// range. Main thread only, except where a function says otherwise.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/documents/base/TSamplePattern.h"

#include <QPointer>

#include <cstdint>

class QObject;
class TFileName;
class TAudioObject;
struct TPlaybackRequest;
struct TTransportPlaySettings;

struct TDocumentPlayRequest
{
  // Cleared for a play of the sample pattern alone (source kind 3).
  QPointer<TAudioObject> document;
  uint64_t channelMask = 0;
  // 32-bit float, little endian.
  int32_t streamFormat = 0x40111;
  int32_t streamingBitDepth = 0;
  bool useMasterSection = false;
  QObject* caller = nullptr;
  void* extra = nullptr;
  TPlayRegion region;
  // 0 the document; 3 the pattern below.
  int sourceKind = 0;
  TSamplePattern sourcePattern;
  frame_t requestedStart = 0;
  // Where the cursor returns after playback.
  frame_t returnPosition = 0;
  bool patternOnly = false;   // mode 3
  bool modeEleven = false;    // mode 11
  bool onePassFirst = false;  // mode 12
  bool onePassSecond = false; // mode 12
};

struct TDocumentPlaybackHooks
{
  // Hands the request to playback, which copies it. Default: a playback request with the document's
  // playback agent to StartPlayback; a refusal is shown to the user.
  bool (*startPlayback)(TDocumentPlayRequest const& request) = nullptr;
  // Whether the transport loops for the document, and its loop count (0 endless). Default: the
  // transport's GetTransportLoop.
  bool (*transportLoop)(TAudioObject const* document, int* loopCount) = nullptr;
  // The one-pass end mark of the playback input (the transport installs it). Default: nothing.
  void (*setInputEndOfPass)(bool end) = nullptr;
  // The transport's current play range with its loop count; false when it has none (the transport
  // bar installs it). Default: none.
  bool (*transportPlaybackRegion)(TAudioObject const* document, TPlayRegion& region) = nullptr;
  // Re-synchronises the engine with the region (null: none) after the play range changed. Default:
  // the playback engine's RepositionAfterEdit.
  void (*repositionAfterEdit)(TPlayRegion const* region) = nullptr;
  // Plays a file through its codec module's decoder, without a document (the transport installs
  // it). Default: false.
  bool (*playEncodedFile)(TFileName const& name) = nullptr;
};

// Plays a file the user has not opened: an open document of it, or a hidden preview-only one that
// closes itself after playback. Mode 0 leaves a playback of the file running, any other restarts it.
// With a range (inclusive): option bit 0 plays only the range, else from its start to the end; bits 2
// and 4 add pre- and post-roll. The played length in ms goes to durationMs (0 when not measured).
// False when the file is missing, not audio or unreadable; true otherwise, also when nothing plays.
bool PlayAudioFile(TFileName const& name, int mode, TFrameRange const* range, int options,
                   frame_t* durationMs);
extern TDocumentPlaybackHooks g_documentPlaybackHooks;

// What the documents ask of the transport and its playback engine. The transport fills it in once,
// before main (transport/DocumentTransportHooksInstall.cpp); the documents call it only through the
// functions of DocumentTransport below, which answer as if nothing played where an entry is null.
struct TDocumentTransportHooks
{
  // StartPlayback; throws TException when the device cannot play.
  bool (*startPlayback)(TPlaybackRequest const& request) = nullptr;
  bool (*stopPlayback)() = nullptr;
  bool (*movePlaybackTo)(frame_t frame) = nullptr;
  bool (*restartPlayback)(TPlayRegion const& region) = nullptr;
  // Any thread, never blocks.
  bool (*isPlaybackActive)() = nullptr;
  // Any thread, never blocks; -1 when nothing plays.
  frame_t (*playbackPosition)() = nullptr;
  // Whether the playback engine plays the document; the document it plays (null: none).
  bool (*isPlaying)(TAudioObject const* document) = nullptr;
  TAudioObject* (*playingDocument)() = nullptr;
  bool (*transportLoop)(TAudioObject const* document, int* loopCount) = nullptr;
  void (*repositionAfterEdit)(TPlayRegion const* region) = nullptr;
  void (*documentEdited)(TAudioObject* document, int editFlags, int selectionChanged, int replan) = nullptr;
  void (*flushPlayback)(TAudioObject* document) = nullptr;
  frame_t (*preRollFrames)(int sampleRate) = nullptr;
  frame_t (*postRollFrames)(int sampleRate) = nullptr;
  bool (*isCursorReturnToStart)(TAudioObject const* document) = nullptr;
  int (*playMode)() = nullptr;
  TTransportPlaySettings const* (*playSettings)() = nullptr;
};
TDocumentTransportHooks& DocumentTransportHooks();

// The documents' calls of the transport (Playback.h, PlaybackRequests.h, TransportPlaySettings.h),
// through the hooks above. Without an entry: StartPlayback, MovePlaybackTo, RestartPlayback,
// IsPlaybackActive, IsPlaying, GetTransportLoop and IsCursorReturnToStart answer false, StopPlayback
// true (nothing plays), GetPlaybackPosition -1, GetPlayingDocument and GetTransportPlaySettings null,
// the roll lengths and the play mode 0, and the notices do nothing.
namespace DocumentTransport
{
bool StartPlayback(TPlaybackRequest const& request);
bool StopPlayback();
bool MovePlaybackTo(frame_t frame);
bool RestartPlayback(TPlayRegion const& region);
bool IsPlaybackActive();
frame_t GetPlaybackPosition();
bool IsPlaying(TAudioObject const* document);
TAudioObject* GetPlayingDocument();
bool GetTransportLoop(TAudioObject const* document, int* loopCount);
void RepositionAfterEdit(TPlayRegion const* region);
void OnDocumentEdited(TAudioObject* document, int editFlags, int selectionChanged, int replan);
void FlushPlayback(TAudioObject* document);
frame_t GetPreRollFrames(int sampleRate);
frame_t GetPostRollFrames(int sampleRate);
bool IsCursorReturnToStart(TAudioObject const* document);
int GetTransportPlayMode();
TTransportPlaySettings const* GetTransportPlaySettings();
} // namespace DocumentTransport

// What ShowRange asks of the main pane of the document's first view, beside IAudioEditorPane.
class IWaveRangeDisplay
{
public:
  // The range (first and last frame) fills the given percentage of the pane.
  virtual void ShowFrameRange(frame_t first, frame_t last, int percent) = 0;
  virtual void SetZoomFactor(double zoom) = 0;
  virtual void ScrollToFrame(frame_t frame, bool forced) = 0;
  // Shows first .. last in the pane's way of the mode (10: a range just inserted).
  virtual void ShowRange(frame_t first, frame_t last, int mode) = 0;

protected:
  ~IWaveRangeDisplay() = default;
};
