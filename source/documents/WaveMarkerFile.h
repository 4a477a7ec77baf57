// The markers of an audio file document beside and inside its file: the loops of the sampler record
// as loop markers and back. The marker file itself is TWave::LoadMarkerFile / TWave::SaveMarkerFile.
// Main thread.
#pragma once

#include "source/audiofile/TSamplerSettings.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

class TFileName;
class TMarkerSequence;
class TWave;
namespace Riff
{
class Chunk;
}

// Loop markers from the record (moved by -offset) when the document has none; sets or clears the
// document's loop-marker flag in every case.
void LoadLoopMarkers(TWave& document, TSamplerSettingsRef const& record, frame_t offset);

// After the audio was saved: positions scaled (when scale is not 1), the marker file written, the saved
// copy updated and, with clearUndo, the undo history dropped. The result of the write.
bool SaveMarkersAfterSaving(TWave& document, TFileName const& fileName, bool writeAlways,
                            bool onlyExistingWhenEmpty, bool clearUndo, double scale);
// A sampler record of the first two loops marked by loop start and end markers (inside the range when
// given), positions relative to the range's start and scaled; the instrument values the file came
// with are kept. Null without loops and without such values.
TSamplerSettingsRef BuildSamplerRecord(TWave const& document, TFrameRange const* range, float scale);
// A new "pgmk" chunk holding the marker file's text (positions scaled), or null without markers.
Riff::Chunk* BuildMarkerChunk(TWave const& document, double scale);

// For files of the lossless kind (13), in place of the marker file: the markers of the file's "pgmk"
// chunk (the marker file's text), read again from the file and taken out of the first audio file's
// chunks. False, taking nothing, for other files, without meta-data, without such a chunk, or when
// the file's chunks cannot be read.
bool LoadMarkersFromChunk(TWave& document);
// The markers an opened document starts with: those of a lossless-kind file's "pgmk" chunk, else
// (also for such a file saved without the chunk) those of the marker file and the file itself.
void LoadOpenedFileMarkers(TWave& document);
// Makes start..end a CD track: a start (or splice) marker at start, an end (or splice) marker at end + 1,
// the list tidied. -1 when the range cannot become a track (with showMessage the refusal is shown);
// otherwise the index of the track's start marker, start..end becoming the track. With select and a
// document the track is selected.
int CreateCdTrack(TMarkerSequence& markers, TWave* document, frame_t& start, frame_t& end,
                  QString const& startName, QString const& endName, bool showMessage, bool select);
