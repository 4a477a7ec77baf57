// Taking over the file a render job or a recording wrote: into the processed range of its source as
// one undoable step, as a new document of the file, as a new untitled document, inserted into another
// audio file document ("Insert recording"), or as a clip of a montage. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class QObject;
class QTime;
class QUuid;
class TAudioFile;
class TClipPlacement;
class TFilePlacement;
class TWave;
class TWaveMarkerSequence;

// The document that received the audio, or null. The markers (may be null) are consumed. A failure is
// shown to the user; an edit that already changed the destination stays undoable. A result of more
// than two channels is refused with a message and its written file is kept on disk. The unnamed int and
// pointer are not used.
TWave* TakeOverRenderedFile(QTime const& time, TFilePlacement const& placement, int, QObject* source,
                            QUuid const* originator, TFrameRangeList const* ranges, frame_t start,
                            frame_t end, uint64_t channels, TAudioFile* file, TWaveMarkerSequence* markers,
                            bool newDocument, bool selectResult, bool undoable, bool openResult,
                            int keepMasterSection, QString const& undoName, int markerMode, void*,
                            TClipPlacement const& insertTarget);
