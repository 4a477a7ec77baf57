// The MP4 metadata atoms that have an ID3v2 frame (16 rows, one-to-one) and the conversion of an AAC
// file's atom list into an ID3v2.3 tag. The tables are built once on first use from any thread and
// only read afterwards.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>

// Frame id to atom name (a first byte 0xA9 stands for the copyright sign of ISO-8859-1).
QMap<QByteArray, QByteArray> const& Id3FrameToMp4Atom();
QHash<QByteArray, QByteArray> const& Mp4AtomToId3Frame();
// Empty when the frame has no atom.
QByteArray GetMp4AtomName(QByteArray const& frameId);

// Atom name to the data of its value, as the decoder reports it.
using TMp4TagList = QHash<QByteArray, QByteArray>;
// The tag bytes (to go into an "id3 " chunk); empty when no frame results. Atoms without a frame,
// empty data and values of the wrong size are passed over.
QByteArray BuildId3ChunkFromTags(TMp4TagList const& tags);
