// The least of the meta-data editing and ID3 services that the audio file layer needs until the
// meta-data editor lands: INFO field names, the ReplayGain placeholders of an ID3v2 tag, one text
// frame of an ID3v2 tag, and the ID3v2 merge (which changes nothing yet).
#pragma once

#include <QByteArray>
#include <QString>

// The translated display name of an INFO id; empty for ids outside the table.
QString InfoChunkFieldName(QByteArray const& id);
// The text of the first frame with that id of an ID3v2.3/2.4 tag (encoding byte dropped, zero bytes
// trimmed); empty when there is none. Never reads past the tag.
QByteArray ReadId3TextFrame(QByteArray const& id3, char const* frameId);
