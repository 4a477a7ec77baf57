/*
 * Applies the user's marker edits to an audio file document, each as one undo step. An edit first
 * checks that there is something to do, then opens a transaction, changes the document's own
 * marker sequence, refreshes it through MarkChanged and commits. The early returns come before the
 * transaction, so an edit that does nothing opens none.
 */
#include "source/documents/WaveMarkerEdits.h"

#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"

#include <QCoreApplication>

namespace
{
QString MarkerText(char const* text)
{
  return QCoreApplication::translate("Markers", text);
}

int IndexOfMarker(TWaveMarkerSequence const& markers, TMarker const* marker)
{
  for (int i = 0; i < markers.GetCount(); ++i)
  {
    if (markers.At(i) == marker)
      return i;
  }
  return -1;
}

void MarkChanged(TWave& document)
{
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  markers.UpdateRegions();
  markers.SetChanged(true);
  markers.UpdateModified(&document);
}
} // namespace

void DeleteWaveMarker(TWave& document, TMarker* marker)
{
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  int const index = IndexOfMarker(markers, marker);
  if (index < 0)
    return;
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText("Delete marker"));
  markers.DeleteAt(index);
  MarkChanged(document);
  transaction.Commit();
}

void RenameWaveMarker(TWave& document, TMarker* marker, QString const& name)
{
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  // Membership is tested by pointer alone, so the marker is dereferenced only once it is known to
  // be held.
  if (IndexOfMarker(markers, marker) < 0 || marker->GetName() == name)
    return;
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText("Change marker name"));
  marker->SetName(name);
  MarkChanged(document);
  transaction.Commit();
}

bool DeleteSelectedWaveMarkers(TWave& document)
{
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  if (!markers.HasSelected() || !document.CanProcess(1))
    return false;
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText("Delete markers"));
  // Runs from the last index down: a deletion shifts the markers behind it, and counting upwards
  // would skip the next one.
  for (int i = markers.GetCount() - 1; i >= 0; --i)
  {
    if (markers.At(i)->IsSelected())
      markers.DeleteAt(i);
  }
  MarkChanged(document);
  transaction.Commit();
  return true;
}
