/*
 * Turns a document's play command into a request and hands it to playback, and moves the view or
 * the running playback to a range. PlayDocument fills the request from the mode, the cursor and
 * the play region, then gives it to the installed hook or, without one, to StartThroughEngine,
 * which goes through DocumentTransport. The functions of that namespace read one shared table of
 * function pointers and give a fixed answer where an entry is null. ShowRange and
 * UpdatePlayRangeWhilePlaying work beside this path, on the view's pane and on a playback already
 * running.
 */
#include "source/documents/WavePlayRequests.h"

#include "source/documents/base/AudioConnectionState.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/ViewList.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/TWave.h"
#include "source/documents/TWavePlaybackAgent.h"
#include "source/documents/WaveDocumentServices.h"

#include <QObject>

#include <algorithm>

TDocumentPlaybackHooks g_documentPlaybackHooks;

TDocumentTransportHooks& DocumentTransportHooks()
{
  // Built on the first call, so static initialisers in other source files can fill it before main,
  // whatever order they run in.
  static TDocumentTransportHooks hooks;
  return hooks;
}

namespace DocumentTransport
{
bool StartPlayback(TPlaybackRequest const& request)
{
  auto const start = DocumentTransportHooks().startPlayback;
  return start && start(request);
}

bool StopPlayback()
{
  auto const stop = DocumentTransportHooks().stopPlayback;
  // Without an entry nothing can be playing, so the stop counts as done; the start, move and
  // restart calls answer false instead.
  return !stop || stop();
}

bool MovePlaybackTo(frame_t frame)
{
  auto const move = DocumentTransportHooks().movePlaybackTo;
  return move && move(frame);
}

bool RestartPlayback(TPlayRegion const& region)
{
  auto const restart = DocumentTransportHooks().restartPlayback;
  return restart && restart(region);
}

bool IsPlaybackActive()
{
  auto const active = DocumentTransportHooks().isPlaybackActive;
  return active && active();
}

frame_t GetPlaybackPosition()
{
  auto const position = DocumentTransportHooks().playbackPosition;
  // Frame 0 is a real position, so -1 stands for none; UpdatePlayRangeWhilePlaying relies on this
  // to skip its range test.
  return position ? position() : -1;
}

bool IsPlaying(TAudioObject const* document)
{
  auto const playing = DocumentTransportHooks().isPlaying;
  return playing && playing(document);
}

TAudioObject* GetPlayingDocument()
{
  auto const playing = DocumentTransportHooks().playingDocument;
  return playing ? playing() : nullptr;
}

bool GetTransportLoop(TAudioObject const* document, int* loopCount)
{
  auto const loop = DocumentTransportHooks().transportLoop;
  return loop && loop(document, loopCount);
}

void RepositionAfterEdit(TPlayRegion const* region)
{
  if (auto const reposition = DocumentTransportHooks().repositionAfterEdit)
    reposition(region);
}

void OnDocumentEdited(TAudioObject* document, int editFlags, int selectionChanged, int replan)
{
  if (auto const edited = DocumentTransportHooks().documentEdited)
    edited(document, editFlags, selectionChanged, replan);
}

void FlushPlayback(TAudioObject* document)
{
  if (auto const flush = DocumentTransportHooks().flushPlayback)
    flush(document);
}

frame_t GetPreRollFrames(int sampleRate)
{
  auto const frames = DocumentTransportHooks().preRollFrames;
  return frames ? frames(sampleRate) : 0;
}

frame_t GetPostRollFrames(int sampleRate)
{
  auto const frames = DocumentTransportHooks().postRollFrames;
  return frames ? frames(sampleRate) : 0;
}

bool IsCursorReturnToStart(TAudioObject const* document)
{
  auto const back = DocumentTransportHooks().isCursorReturnToStart;
  return back && back(document);
}

int GetTransportPlayMode()
{
  auto const mode = DocumentTransportHooks().playMode;
  return mode ? mode() : 0;
}

TTransportPlaySettings const* GetTransportPlaySettings()
{
  auto const settings = DocumentTransportHooks().playSettings;
  return settings ? settings() : nullptr;
}
} // namespace DocumentTransport

namespace
{
bool TransportLoop(TAudioObject const* document, int* loopCount)
{
  *loopCount = 0;
  // The count is zeroed before either source is asked, so the caller reads 0 even if neither
  // writes it.
  if (g_documentPlaybackHooks.transportLoop)
    return g_documentPlaybackHooks.transportLoop(document, loopCount);
  return DocumentTransport::GetTransportLoop(document, loopCount);
}

bool StartThroughEngine(TDocumentPlayRequest const& from)
{
  TPlaybackRequest request(new TWavePlaybackAgent);
  request.document = from.document.data();
  request.channelMask = from.channelMask;
  request.sampleFormatCode = uint32_t(from.streamFormat);
  request.streamingBitDepth = from.streamingBitDepth;
  request.useMasterSection = from.useMasterSection;
  request.region = from.region;
  request.callingView = from.caller;
  request.collectorContext = from.extra;
  request.startPosition = from.requestedStart;
  request.returnPosition = from.returnPosition;
  request.hiddenPass = from.onePassFirst;
  // A pattern-only play has a null document in the request, so the engine gets the format from the
  // sample pattern instead.
  if (from.sourceKind == 3)
  {
    request.playKind = EPlayKindFormatOnly;
    request.samplePattern = from.sourcePattern;
  }
  try
  {
    return DocumentTransport::StartPlayback(request);
  }
  catch (TException const& exception)
  {
    // The exception ends here: the user is shown its message and the caller gets a plain false.
    TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
}

void SetInputEndOfPass(bool end)
{
  if (g_documentPlaybackHooks.setInputEndOfPass)
    g_documentPlaybackHooks.setInputEndOfPass(end);
}

IWaveRangeDisplay* RangeDisplayOf(TDocument const* document)
{
  QList<QObject*> const views = GetViewObjectsOf(document);
  // Only the first view is looked at. The result is null without views or when that view does not
  // implement the interface, so callers must test it.
  return views.isEmpty() ? nullptr : dynamic_cast<IWaveRangeDisplay*>(views.first());
}
} // namespace

int TWave::PlayDocument(int mode, frame_t start, frame_t length, QObject* view)
{
  return PlayDocument(true, mode, start, length, view, nullptr, nullptr) ? 1 : 0;
}

int TWave::PlayRegion(TPlayRegion* region)
{
  return PlayDocument(true, 0, -1, 0, nullptr, nullptr, region) ? 1 : 0;
}

bool TWave::PlayDocument(bool allowMasterSection, int mode, frame_t start, frame_t length, QObject* caller,
                         void* extra, TPlayRegion const* region)
{
  // Clears a mark left by an earlier mode 12 play; it is set again below only for that mode.
  SetInputEndOfPass(false);
  if (!HasView())
    SetCursor(0, BProgramAction);
  // Where the cursor returns afterwards: taken once per playback.
  if (!IsBeingPlayed())
    m_playStartCursor = m_editCursor;
  // A negative start means the cursor position kept for the return; PlayRegion passes -1 for this.
  // The outer max keeps the result from going below frame 0.
  frame_t const startFrame = std::max<frame_t>(start >= 0 ? start : m_playStartCursor, 0);
  frame_t const documentLength = GetLength();
  // An empty document counts as success with nothing to play. Mode 12 goes on even with no frames.
  if (mode != 12 && documentLength == 0)
    return true;
  if (IsEditLocked())
    return false;

  TDocumentPlayRequest request;
  request.document = this;
  request.onePassFirst = mode == 12;
  request.channelMask = m_channelMask;
  request.streamFormat = 0x40111;
  // Samples travel to the device at the depth the audio connection plays at, not the file's.
  request.streamingBitDepth = GetStreamingBitDepth(GetAudioConnectionPlaybackResolution());
  // Mode 12 uses the master section even if the document or the caller has it switched off.
  request.useMasterSection = (m_useMasterSection && allowMasterSection) || mode == 12;
  request.sourceKind = 0;
  request.caller = caller;
  request.extra = extra;
  if (mode == 12)
    SetInputEndOfPass(true);

  TPlayRegion& r = request.region;
  // A region from the caller is copied, so the mode's changes below never reach the caller's own
  // object.
  if (region)
    r = *region;
  else
    TAudioObject::GetPlayRegion(r, nullptr);

  switch (mode)
  {
  case 1:
  case 2:
  {
    // Near the end playback starts from the beginning again.
    frame_t const nearEnd = documentLength - 1 - m_sampleRate / 4;
    // The last quarter second counts as the end. With 441000 frames at 44100 Hz, nearEnd is 440999
    // - 11025 = 429974, so a cursor at 429974 or later starts from 0. In a document shorter than a
    // quarter second nearEnd is negative and playback starts from 0 wherever the cursor is.
    r.start = m_editCursor >= nearEnd ? 0 : m_editCursor;
    r.mode = 0;
    int loops = 0;
    if (mode == 2)
      r.subMode = 1;
    else if (TransportLoop(this, &loops))
    {
      r.subMode = HasSelection() ? 6 : 5;
      // The region holds one less than the transport's count: 3 becomes 2. Counts of 0 (endless)
      // and 1 leave the region's own value.
      if (loops >= 2)
        r.loopCount = loops - 1;
    }
    else
      r.subMode = 1;
    break;
  }
  case 3:
    request.sourceKind = 3;
    request.sourcePattern = *this;
    request.useMasterSection = false;
    // Replaces the pointer set above: the pattern alone describes this play.
    request.document = nullptr;
    request.patternOnly = true;
    break;
  case 11:
    request.modeEleven = true;
    break;
  default:
    SetPlayTypeRegion(mode, start, startFrame, length, documentLength, r);
    break;
  }

  request.requestedStart = startFrame;
  request.returnPosition = m_playStartCursor;
  request.onePassSecond = mode == 12;
  // The document gets the final region before the request is handed over, so both hold the same
  // range when playback starts.
  SetPlayRegion(r);
  if (g_documentPlaybackHooks.startPlayback)
    g_documentPlaybackHooks.startPlayback(request);
  else
    StartThroughEngine(request);
  // The start's result is not passed on: true means that the request was handed over, not that the
  // device plays.
  SetCursorMovedByUser(false);
  return true;
}

void TWave::ShowRange(TFrameRange const* range, frame_t cursor, bool select, double zoom)
{
  frame_t const length = GetLength();
  frame_t start = 0;
  frame_t end = length - 1;
  if (range)
  {
    start = range->first;
    // Only the end is limited to the file. An empty document gives end -1, so the range part below
    // is skipped and only the cursor part can act.
    end = std::min(range->last, length - 1);
  }
  if (!HasView() && g_waveDocumentHooks.showDocument)
    g_waveDocumentHooks.showDocument(*this);
  // Asked again because the hook may have opened a view; without one there is nothing to show.
  if (!HasView())
    return;
  IWaveRangeDisplay* const pane = RangeDisplayOf(this);
  if (start <= end)
  {
    SetCursor(start, BUserIntent);
    // A range covering the whole file is selected only on request; otherwise just the cursor moves
    // to its start.
    if (start != 0 || end != length - 1 || select)
      SelectRange(start, end, 3, true, true);
    if ((cursor < 0 || zoom < 0) && pane)
    {
      // A tenth of the range is left free on both sides: frames 1000 to 1999 give a margin of 100
      // and show 900 to 2099. The left side stops at frame 0.
      frame_t const margin = (end + 1 - start) / 10;
      pane->ShowFrameRange(std::max<frame_t>(start - margin, 0), end + margin, 100);
    }
  }
  if (cursor >= 0)
  {
    // Comes after the range, so that an explicit cursor wins over the range start set above.
    SetCursor(cursor, BUserIntent);
    if (zoom > 0 && pane)
    {
      pane->SetZoomFactor(zoom);
      pane->ScrollToFrame(cursor, true);
    }
  }
}

void TWave::UpdatePlayRangeWhilePlaying(TFrameRange const& range)
{
  if (!IsBeingPlayed())
    return;
  TPlayRegion region;
  // The region is valid only when the hook answers true; otherwise null is passed on, which means
  // none.
  bool const has = g_documentPlaybackHooks.transportPlaybackRegion &&
                   g_documentPlaybackHooks.transportPlaybackRegion(this, region);
  if (g_documentPlaybackHooks.repositionAfterEdit)
    g_documentPlaybackHooks.repositionAfterEdit(has ? &region : nullptr);
  else
    DocumentTransport::RepositionAfterEdit(has ? &region : nullptr);
  frame_t const position = DocumentTransport::GetPlaybackPosition();
  // Both ends belong to the range, so playback on range.last goes on undisturbed. A position
  // outside jumps to the first frame.
  if (position >= 0 && (position < range.first || position > range.last))
    DocumentTransport::MovePlaybackTo(range.first);
}

bool TWave::CanProcess(int warn) const
{
  if (IsIdle())
    return true;
  // Other values of warn refuse silently.
  if (warn == 1)
    ShowAlreadyBeingEdited();
  return false;
}
