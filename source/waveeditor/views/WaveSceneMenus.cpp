// The context menus of an audio file pane's scene, chosen by what the mouse points at.
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/TMainWorkspace.h"

void TWaveScene::PopupContextMenu(TWaveSceneHit const& hit, QPoint const& point,
                                  Qt::KeyboardModifiers modifiers)
{
  // A marker's handle or label gets no menu here, but the same flags without a marker fall through
  // to the tests below.
  if (!m_document || ((hit.flags & (EWaveHitMarkerHandle | EWaveHitMarkerLabel)) && hit.marker))
    return;
  // The order of the tests sets the precedence: a hit with both the line and the time scale flag
  // gets the insert menu.
  if (hit.flags & EWaveHitMarkerLine)
  {
    TMainWorkspace* const workspace = GetMainWorkspace();
    if (!workspace)
      return;
    if (modifiers & Qt::AltModifier)
      workspace->ShowMarkerInMarkersWindow(false, 0);
    // The insert commands read the clicked frame while the menu runs.
    QPointer<TWave> const document = m_document;
    document->SetPendingMarkerPosition(PixelToFrame(point.x()));
    workspace->PopupInsertMarkerMenu(mapToGlobal(point));
    // The document may be closed while the menu is open, hence the guarded pointer; if it still
    // exists, -1 withdraws the pending position so it does not outlive the menu.
    if (document)
      document->SetPendingMarkerPosition(-1);
    return;
  }
  if (hit.flags & EWaveHitTimeScale)
  {
    PopupTimeRulerMenu();
    return;
  }
  if (m_pane)
    m_pane->ShowSelectionMenu();
}

void TWaveScene::PopupTimeRulerMenu()
{
  // The overview has a ruler menu of its own, picked by name.
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->GetActionRegistry().ExecPopupMenu(this,
                                                 m_overview ? QByteArrayLiteral("PopupMenuWaveTimeRuler2")
                                                            : QByteArrayLiteral("PopupMenuWaveTimeRuler"),
                                                 nullptr, 0);
}
