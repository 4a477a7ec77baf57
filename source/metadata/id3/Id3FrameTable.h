// The ID3v2 frames the program understands: the frame table (id to display name), the known ids, the
// display order and the conversion of ID3v2.2 ids. Built once on first use from any thread
// (std::call_once) and only read afterwards, so every lookup is safe on any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

// Builds the tables; later calls do nothing. Every lookup below calls it.
void InitId3FrameTable();

// The 48 ids with their translated display names ("TXXX" and "WXXX" have none), ordered by id.
QMap<QByteArray, QString> const& Id3FrameTable();
// The table's ids plus "USLT" and "APIC".
QSet<QByteArray> const& Id3KnownFrameIds();
// The 20 ids listed first.
QList<QByteArray> const& Id3FrameDisplayOrder();

// Empty for an id outside the table.
QString Id3FrameDisplayName(QByteArray const& id);
bool IsId3TableFrameId(QByteArray const& id);

// True when a is listed before b: ids of the display order first, in its order, then the rest by bytes.
bool CompareId3FrameIds(QByteArray const& a, QByteArray const& b);

// The ID3v2.3 id of a 3-character ID3v2.2 id; empty when it has none.
QByteArray ConvertId3v22FrameId(QByteArray const& id);
