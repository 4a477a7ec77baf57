// What sits between the user's play and stop commands and playback: finding the view that should play
// (every view that can play offers the slot "_Play(QString, EPlayRangeOptions)"), the resume map that
// tells which playback belongs to which document, the hidden pass, the play-range kind of a clicked
// marker and the text of the play position. Main thread only.
#pragma once

#include "source/documents/TPlaybackRequest.h"
#include "source/documents/base/FrameTypes.h"
#include "source/transport/ui/TResumeMap.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

class TAudioObject;
class TDocument;
class TMainWorkspace;
class TMarker;
struct TTimeRulerFormat;

// The hint with which a view is asked what it would play, without playing.
extern QString const ks_playbackQueryHint;

// From the focus widget up through its parents, stopping at a window or a dock widget, the first
// widget offering "_Play" is called with the hint and the options; its answer becomes the last play
// result. True when it answered a key; false when nothing has the focus or nothing offers the slot.
bool InvokePlayOnFocusedView(QString const& hint, EPlayRangeOptions options);
// The same walk with the query hint: the key of what the view would play, or an empty text.
QString InvokePlayOnFocusedViewText(EPlayRangeOptions options);
void SetLastPlayResult(QString const& text);
QString const& GetLastPlayResult();

// What the play actions ask of playback and the documents. Defaults: the engine's playback number and
// playing document, the document manager's documents, and the document's own play operation.
struct TPlayActionServices
{
  // The playback number of the output stream that plays now (the next one gets this + 1).
  std::function<int32_t()> currentPlaybackNumber;
  std::function<bool(TAudioObject const*)> isPlayingDocument;
  std::function<bool()> isPlaybackActive;
  std::function<TDocument*(QUuid const&)> findDocument;
  // The document's play operation: type 4 plays from the position, 12 is a silent hidden pass.
  std::function<void(TAudioObject*, int playType, frame_t position)> play;
};
TPlayActionServices& GetPlayActionServices();

// The engine plays the document, and the map holds exactly its id under the current playback number.
bool IsTrackedPlayback(TResumeMap const& map, TAudioObject const* document);
// Enters the document under the next playback number, then plays it from the position.
void PlayTracked(TResumeMap& map, TAudioObject* document, frame_t position);
// After the playback of that number stopped: forgets it and the three before it, and stores the last
// position as the resume position of its document when that is still open.
void OnTrackedPlaybackStop(TResumeMap& map, int32_t playbackNumber, frame_t lastPosition);
// The workspace's play from the cursor: when nothing plays the map starts afresh; then the document
// plays tracked from its edit cursor.
void PlayTrackedFromCursor(TResumeMap& map, TAudioObject* document);
// Resume is offered when the document has a resume position and its own tracked playback is not the
// one running; ResumeTracked plays it tracked from there, false when it is not offered.
bool CanResumeTracked(TResumeMap const& map, TAudioObject const* document);
bool ResumeTracked(TResumeMap& map, TAudioObject* document);
// When nothing plays: a silent pass through an audio file or a montage.
void PlayHiddenPass(TAudioObject* document);
void RefreshStopAction(TMainWorkspace* workspace);

// A marker list's play of the range (first, last) of its current row, as its "_Play" slot answers:
// the query hint gives the key only; the same key again while it plays stops; with the selection
// option the range plays with the pre- and post-roll asked for, else the document plays from the
// row's position. An empty text when there is no document or no row (first < 0).
QString PlayMarkerRowRange(TAudioObject* document, std::pair<frame_t, frame_t> range, QString const& hint,
                           EPlayRangeOptions mode);

// 4 (marked region) when the marker opens or closes a region and the document finds its partner, else 0.
int GetMarkerRangeKind(TAudioObject* document, TMarker const* marker);
// Marker types that open or close a region with a partner.
bool IsRangeMarkerType(int type);

// The position as the transport's time display shows it: kind 1 clock, 2 time code, 3 samples, 4 bars
// and beats; without a format the default ruler format at 44100 Hz.
QString FormatPositionText(TTimeRulerFormat const* format, int kind, frame_t position,
                           int sampleRate = 44100);
// The played document's position when it plays, else the active audio document's; kind -1 takes the
// document's own display kind. Document and position go out when asked for.
QString FormatPlaybackPosition(int kind, TAudioObject** document, frame_t* position);
