// The scene's marker services: the marker's label, renaming it in place and its context menu.
#include "platform/ambrel/EditTextAtMouse.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerEdits.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QPointer>

namespace
{
QString SceneText(char const* text)
{
  return QCoreApplication::translate("TWaveScene", text);
}

// Looks the marker up afresh, so callers can carry an id instead of a pointer across a nested
// event loop. A null document gives null, and both callers test the result before use.
TMarker* MarkerById(TWave* document, int32_t id)
{
  if (!document)
    return nullptr;
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  return markers.At(markers.IndexOfId(id));
}
} // namespace

// An unnamed marker shows its position alone; one named Intro shows the name followed by the
// position in brackets.
QString TWaveScene::MarkerLabel(TMarker const& marker) const
{
  QString const position = m_rulerFormat.PositionToString(marker.GetPosition(), true, 0);
  if (marker.GetName().isEmpty())
    return position;
  return marker.GetName() + QStringLiteral(" (") + position + QLatin1Char(')');
}

void TWaveScene::RenameMarkerAtMouse(TWaveScene* scene, TWave* document, TMarker* marker)
{
  if (!scene || !document || !marker)
    return;
  // The editor runs an event loop: the document, the scene or the marker may go meanwhile.
  QPointer<TWave> const guard = document;
  int32_t const id = marker->GetId();
  QString name = marker->GetName();
  // The guard is tested after the editor returns, because the left operand runs first; swapping
  // the two would test it too early.
  if (!EditTextAtMouse(scene, SceneText("Audio File"), SceneText("Marker name"), name) || !guard)
    return;
  if (TMarker* const renamed = MarkerById(guard, id))
    RenameWaveMarker(*guard, renamed, name);
}

void TWaveScene::ShowMarkerMenu(TMarker* marker, QPoint const& point, Qt::KeyboardModifiers modifiers)
{
  if (!m_document || !marker)
    return;
  if (modifiers & Qt::AltModifier)
  {
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      workspace->ShowMarkerInMarkersWindow(false, 0);
  }
  QPointer<TWave> const document = m_document;
  QPointer<TWaveScene> const scene = this;
  // Taken before the menu runs its own event loop, after which the marker pointer may no longer be
  // valid.
  int32_t const id = marker->GetId();
  // The marker is selected before the views are notified and the menu opens, so they already find
  // it selected.
  document->GetWaveMarkers().SelectMarker(marker, true, false);
  emit document->SignalMarkerSelection();
  document->NotifyViews(0, 1008);
  TMenu menu(1, this);
  TCaptionStyle::Setup(&menu, 0, SceneText("Marker"), 5);
  QAction* const remove = AddNamedAction(menu, "delete 16", SceneText("Delete"), "Delete");
  QAction* const rename = AddNamedAction(menu, "rename 16", SceneText("Rename..."), "Rename");
  QAction* const chosen = menu.Exec(mapToGlobal(point), false, false);
  // The scene itself may be gone after Exec, so no member is touched here; only the local guards
  // are read.
  if (!chosen || !scene || !document)
    return;
  TMarker* const target = MarkerById(document, id);
  if (!target)
    return;
  // Renaming opens a second event loop, for which RenameMarkerAtMouse takes its own guard and id.
  if (chosen == remove)
    DeleteWaveMarker(*document, target);
  else if (chosen == rename)
    RenameMarkerAtMouse(scene, document, target);
}
