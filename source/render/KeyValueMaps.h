// The navigator memory of the backstage pages: a map of byte-array keys to plain variant values in
// one tagged-stream group ("cnt", then indexed "key"/"val" pairs). Any thread, one stream at a time.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QVariant>

class TTaggedInputStream;
class TTaggedOutputStream;

using TKeyValueMap = QMap<QByteArray, QVariant>;

// Clears the map, then reads the group's pairs; a damaged count reads what is there. Whether the
// group was found; the stream's position is the caller's again afterwards.
bool ReadKeyValueMap(TKeyValueMap& map, TTaggedInputStream& stream, long unused, char const* tag, int index);
// Writes the pairs in key order into the group; nothing at all for an empty map.
void WriteKeyValueMap(TKeyValueMap const& map, TTaggedOutputStream& stream, long unused, char const* tag,
                      int index);
