/*
 * Stores a key/value map as one tagged group and reads it back: the writer puts the pair count
 * before numbered pairs, and the reader walks the same numbers. An empty map leaves no group, so
 * reading it back returns false with the map empty.
 */
#include "source/render/KeyValueMaps.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/files/TaggedValuePersistence.h"

namespace
{
// More pairs than any navigator holds: a damaged count does not make the reader spin.
constexpr int kMaxPairs = 4096;
} // namespace

bool ReadKeyValueMap(TKeyValueMap& map, TTaggedInputStream& stream, long, char const* tag, int index)
{
  map.clear();
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "cnt");
  for (int i = 0; i < count && i < kMaxPairs; ++i)
  {
    QByteArray key;
    QVariant value;
    // A missing or empty key drops only this pair; the index moves on, so later pairs are still
    // found.
    if (!RestoreState_QByteArray(key, stream, 0, "key", i) || key.isEmpty())
      continue;
    RestoreState_QVariant(value, stream, 0, "val", i);
    if (value.isValid())
      map.insert(key, value);
  }
  return true;
}

void WriteKeyValueMap(TKeyValueMap const& map, TTaggedOutputStream& stream, long, char const* tag, int index)
{
  if (map.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(int(map.size()), "cnt");
  int i = 0;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i)
  {
    WriteState_QByteArray(it.key(), stream, 0, "key", i);
    WriteState_QVariant(it.value(), stream, 0, "val", i);
  }
}
