// The known INFO fields of the meta-data editor: their ids in display order, display names and help
// texts. The ID3 services are the ID3 codec's (source/metadata/id3). Built on first use, translated
// then; main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Id to translated display name, and id to translated help text, of the 18 known ids.
QMap<QByteArray, QString> const& InfoChunkFieldNames();
QMap<QByteArray, QString> const& InfoChunkFieldHelp();
// The 18 ids in the order of the editor's rows.
QList<QByteArray> InfoChunkFieldOrder();
// The display name of an id; empty for ids outside the table.
QString InfoChunkFieldName(QByteArray const& id);
// The help text of an id; empty for ids outside the table.
QString InfoChunkFieldHelp(QByteArray const& id);
