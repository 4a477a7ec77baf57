// Inserting the document of a newly written audio file into the project. Main thread only. Not
// possible yet: no document is created.
#pragma once

class QUuid;
class TAudioFile;
class TFilePlacement;
class TSamplePattern;
class TWave;
class TWaveMarkerSequence;

// Creates the document of the file (as CreateNewWave does), sets its originator and inserts it into
// the project at the placement. The markers (may be null) are consumed in every case. Returns the
// document, or null, in which case the file stays the caller's.
TWave* InsertNewWaveDocument(TAudioFile* file, int kind, bool untitledCopy, TWaveMarkerSequence* markers,
                             TSamplePattern const& pattern, QUuid const& originator,
                             TFilePlacement const& placement);
