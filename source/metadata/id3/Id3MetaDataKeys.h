// The ID3 tags of a meta-data block as the rest of the program sees them: rich-text summary lines,
// text-variable values ("@Id3v1_Title@", "@Id3v2_TIT2@"), the first attached picture, the ISRC, and
// the ID3v1 genre names. Pure functions over the caller's values, any thread.
#pragma once

#include "source/metadata/id3/MetaDataLines.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The 148 ID3v1 genres by genre byte; 255 is no genre, 148-254 have no name.
QStringList const& Id3v1GenreNames();

// The data of an "id31" chunk: the ID3v1 section of the summary and, with a table, the six codes. A
// record shorter than 128 bytes or empty adds nothing.
void MapId3v1Fields(QByteArray const& record, QString& summary, TMetaDataVariables* variables,
                    QString const& colourName);
// Any bytes holding ID3v2 tags: the ID3v2 section (only its heading when a table is given), the codes
// of the table frames, and the first attached picture into picture (when given and one is there).
void MapId3v2Frames(QByteArray const& data, QString& summary, QImage* picture, TMetaDataVariables* variables,
                    QString const& colourName);
// The text of the first "TSRC" frame as UTF-8; no length check.
QByteArray GetId3Isrc(QByteArray const& data);
