// The least of the meta-data editing services that the audio file layer needs until the meta-data
// editor lands: the INFO field names. The ID3 services are the ID3 codec's (source/metadata/id3).
#pragma once

#include <QByteArray>
#include <QString>

// The translated display name of an INFO id; empty for ids outside the table.
QString InfoChunkFieldName(QByteArray const& id);
