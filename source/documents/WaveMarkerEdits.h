// The marker edits of an audio file document that the user makes on the waveform: insert, delete and
// rename one marker, each in one undo step. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

class TMarker;
class TWave;

// What a pane does to a marker position before it is inserted (snapping, clamping to the file).
class IMarkerPositionSnap
{
public:
  virtual frame_t SnapMarkerPosition(int type, frame_t position) const = 0;

protected:
  ~IMarkerPositionSnap() = default;
};

// A negative position means the edit cursor. Null while the document cannot start processing, or when
// a marker that may not share the position stands there; else the new marker, inserted in the undo
// step "New Marker".
TMarker* InsertWaveMarker(TWave& document, frame_t position, int type, IMarkerPositionSnap const* pane,
                          QString const& name, QString const& comment);
// Nothing for a marker the document does not hold.
void DeleteWaveMarker(TWave& document, TMarker* marker);
// Nothing when the name is unchanged or the marker is not the document's.
void RenameWaveMarker(TWave& document, TMarker* marker, QString const& name);
// Every selected marker in one undo step "Delete markers"; false when none is selected or the
// document cannot be processed.
bool DeleteSelectedWaveMarkers(TWave& document);
