/*
 * Creates nothing: deletes the markers it was given, null included, and returns null.
 */
#include "source/waveeditor/WaveDocumentInsertion.h"

#include "source/documents/TWaveMarkerSequence.h"

TWave* InsertNewWaveDocument(TAudioFile*, int, bool, TWaveMarkerSequence* markers, TSamplePattern const&,
                             QUuid const&, TFilePlacement const&)
{
  delete markers;
  return nullptr;
}
