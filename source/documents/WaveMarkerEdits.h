// The marker edits of an audio file document that the user makes on the waveform: delete and rename
// one marker, each in one undo step (new markers: TWave::AddNewMarker). Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

class TMarker;
class TWave;

// Nothing for a marker the document does not hold.
void DeleteWaveMarker(TWave& document, TMarker* marker);
// Nothing when the name is unchanged or the marker is not the document's.
void RenameWaveMarker(TWave& document, TMarker* marker, QString const& name);
// Every selected marker in one undo step "Delete markers"; false when none is selected or the
// document cannot be processed.
bool DeleteSelectedWaveMarkers(TWave& document);
