// Creating audio file documents from written files: the document of a new file, and the adoption of a
// render result into its source. Main thread only. Neither exists yet: both give no document.
#pragma once

#include "source/documents/FrameTypes.h"

#include <QString>

class QUuid;
class TAudioFile;
class TAudioObject;
class TClipPlacement;
class TFileName;
class TFilePlacement;
class TSamplePattern;
class TUndoMemento;
class TWave;
class TWaveMarkerSequence;

// The document of an audio file: without copyIntoNew the document is the file itself, with it a new
// unsaved document filled from it. The markers (may be null) are consumed in every case. Returns null
// while documents cannot be created from files yet; the file then stays the caller's.
TWave* CreateNewWave(TAudioFile* file, TFileName const& name, TWaveMarkerSequence* markers, bool takeFile,
                     TUndoMemento* memento, bool copyIntoNew, TSamplePattern const* pattern);

// The render-result operation: puts the written file into its source (without newFile) or into a new
// document (with it). The output file and the markers are consumed in every case. Returns the
// document, or null: render results cannot be adopted yet, so the file is released at once.
TWave* AdoptRenderedAudio(int* writtenFileCode, TFilePlacement const& placement, TAudioObject* source,
                          QUuid const& originator, TFrameRangeList const* regions, frame_t start, frame_t end,
                          frame_t target, TAudioFile* file, TWaveMarkerSequence* markers, bool newFile,
                          bool selectResult, bool undoable, bool untitledCopy, int masterSectionUse,
                          QString const& operationName, int applyMode, TClipPlacement const& montageTarget);
