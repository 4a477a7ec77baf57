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

TMarker* InsertWaveMarker(TWave& document, frame_t position, int type, IMarkerPositionSnap const* pane,
                          QString const& name, QString const& comment)
{
  if (!document.CanStartProcessing(true))
    return nullptr;
  if (position < 0)
    position = document.GetCursorPosition();
  if (pane)
    position = pane->SnapMarkerPosition(type, position);
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText("New Marker"));
  auto* const marker = new TMarker(std::max<frame_t>(0, position), name, comment, type, 0, 0);
  // The list takes the marker, also when it refuses it.
  int const result = document.GetWaveMarkers().AddMarker(&document, marker);
  if (result != 0)
    MarkChanged(document);
  // Committed also when refused: a rollback would replace the markers by copies, and the caller's
  // pointers to them with them.
  transaction.Commit();
  return (result & 2) ? marker : nullptr;
}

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
  for (int i = markers.GetCount() - 1; i >= 0; --i)
  {
    if (markers.At(i)->IsSelected())
      markers.DeleteAt(i);
  }
  MarkChanged(document);
  transaction.Commit();
  return true;
}
