// The writing side of the ID3v2 codec: frame bodies built from texts, whole ID3v2.3 tags (no flags,
// no extended header, no padding) from a tag object or from frames and pictures, and the merge of a
// template tag into a file's tag. Pure functions over their arguments, any thread.
#pragma once

#include "source/metadata/id3/Id3Tag.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The most a sync-safe size holds: the bytes of a tag behind its header.
inline constexpr int64_t kId3v2MaxTagSize = 268435455;

// The merge markers of template texts, matched case-sensitively.
extern QString const sourceMarker; // "#Source#"
extern QString const removeMarker; // "#Remove#"

// A template text with "#Source#" is the template with the value put in (and "#Remove#" dropped), one
// with only "#Remove#" the template without it; any other template fills an empty value only. True
// when the value changed.
bool MergeMetaText(QString& value, QString templateText);

// True when the text holds a character outside 7-bit ASCII.
bool Id3TextNeedsUnicode(QString const& text);
// Encoding 0: ISO-8859-1 and a zero byte; 1: FF FE, UTF-16 little-endian, 00 00; other: UTF-8 and 0.
QByteArray EncodeId3Text(QString const& text, int encoding);

QByteArray BuildId3PictureBody(QByteArray const& mimeType, int pictureType, QString const& description,
                               QByteArray const& image);
// "COMM" and "USLT": carriage returns dropped, white space trimmed; an empty text gives no body.
QByteArray BuildId3CommentBody(QString const& description, QString const& text);
QByteArray BuildId3CommentBody(QString const& text);
// True for "TXXX" and "WXXX".
bool Id3FrameHasDescription(QByteArray const& id);
// The body of a text, "TXXX", "IPLS", "COMM", "POPM", URL or "WXXX" frame; shown gets the text as it
// will read back.
QByteArray BuildId3FrameBody(QByteArray const& id, QString const& description, QString const& text,
                             QString* shown = nullptr);

// Appends one frame; nothing for a placeholder or a table frame whose text is empty.
void AppendId3v2Frame(QByteArray const& id, QByteArray const& body, QByteArray& tag);
// Pictures first, then the frames by id; empty when no frame is written. Frames that would take the
// tag past the limit are left out, pictures first and the largest of them first, with one warning.
// Frames read from an ID3v2.4 tag (source version 4) are converted to the ID3v2.3 forms first.
QByteArray WriteId3v2Frames(TId3FrameMap const& frames, QList<QByteArray> const& pictures,
                            int64_t limit = kId3v2MaxTagSize, int sourceVersion = 3);
QByteArray SerialiseId3v2Tag(TId3v2Tag const& tag);

// Merges the template tag into the file's tag; true when the file data was replaced (an unchanged file
// keeps its bytes, version and padding included).
bool MergeId3Template(QByteArray& fileData, QByteArray const& templateData);
