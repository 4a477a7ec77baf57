// Inserting the document of a newly written audio file into the project, where it opens in an audio
// file window (the "Wave" kind's view, which this file registers with the framework). Main thread only.
#pragma once

class QUuid;
class TAudioFile;
class TFilePlacement;
class TSamplePattern;
class TWave;
class TWaveMarkerSequence;

// Creates the document of the file (as CreateNewWave does), sets its originator and inserts it into
// the project at the placement. The markers (may be null) are consumed in every case. Returns the
// document, or null (more than two channels, no window could be opened), in which case the file stays
// the caller's.
TWave* InsertNewWaveDocument(TAudioFile* file, int kind, bool untitledCopy, TWaveMarkerSequence* markers,
                             TSamplePattern const& pattern, QUuid const& originator,
                             TFilePlacement const& placement);
