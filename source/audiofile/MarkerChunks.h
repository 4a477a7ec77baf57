// The exchanged forms of a marker list: the RIFF chunks of a Wave file ("cue " with its "LIST"/"adtl",
// written and read; "r64m" records and "cart" post timers, read), the note text inside "adtl", the
// "AudioRange" record of a region and the CD-track tags of labels. Plain functions, one thread at a
// time per list.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class TMarker;
class TMarkerRegion;
class TMarkerSequence;
class TMetaDataChunkList;

// The "cue " chunk followed by the "LIST" chunk, each complete with id, size and pad; empty when no
// stored marker gets a cue point. Markers beyond 4294967295 frames get none (a 32-bit field cannot
// hold them and a clamp would move them).
QList<QByteArray> WriteCueMarkerChunks(TMarkerSequence const& markers);
// The same for the Wave writer (the sample rate does not change the chunks).
QList<QByteArray> BuildMarkerChunks(TMarkerSequence const& markers, int32_t sampleRate);
// The markers in list order as (name in UTF-8, position), for the cart timers.
QList<QPair<QByteArray, int64_t>> MarkerNamesAndPositions(TMarkerSequence const& markers);

// Reads the "r64m", then the "cue " (with the "adtl" lists), then the "cart" chunks into markers,
// dropping duplicates of position and type; the "r64m", "cue " and used "adtl" parts are taken out of
// the list. Every read is bounded by its chunk: damaged chunks give what they hold. True when any
// marker was added; the caller tidies the list afterwards.
bool ReadMarkersFromChunks(TMetaDataChunkList& chunks, TMarkerSequence& markers);

// The note text of a marker and its partner (null for none): "key=value" items joined by "|";
// "|", "=" and "\" inside values are escaped with "\".
QByteArray BuildMarkerNote(TMarker const& marker, TMarker const* partner);
// The note's items as key and value, unescaped; items without exactly one "=" are left out.
QList<QPair<QByteArray, QByteArray>> SplitMarkerNote(QByteArray const& note);

// Looks for "[t-start]", "[t-end]", "[t-splice]", "[t-index]" in that order; the first found sets the
// type (2 to 5) and is removed from the label.
bool ParseCdTrackTag(QString& label, int& type);

// The "AudioRange" record (XML tagged stream) of a region of an audio file.
QByteArray WriteAudioRangeRecord(TMarkerRegion const& region, QString const& fileName);
