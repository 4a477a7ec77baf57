/*
 * Answers both requests with an empty list whatever the sequence holds, so callers must cope with
 * having no chunks and no entries.
 */
#include "source/markers/MarkerChunks.h"

#include "source/markers/TMarkerSequence.h"

QList<QByteArray> BuildMarkerChunks(TMarkerSequence const& markers, int32_t)
{
  QList<QByteArray> chunks;
  if (markers.IsEmpty())
    return chunks;
  return chunks;
}

QList<QPair<QByteArray, int64_t>> MarkerNamesAndPositions(TMarkerSequence const& markers)
{
  QList<QPair<QByteArray, int64_t>> entries;
  if (markers.IsEmpty())
    return entries;
  return entries;
}
