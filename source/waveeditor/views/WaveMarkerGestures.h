// Moving a marker on the marker line of an audio file pane: the marker follows the mouse snapped to
// the magnets, Shift copies it, a release above the pane deletes it; each in one undo step. A locked
// marker does not move and the user is told why. Clicks select markers; a double click shows the
// marker in the Markers window (Alt), plays from it (Control), selects its region (Shift) or puts the
// cursor on it. Main thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/waveeditor/views/WaveSceneCursors.h"

#include <QPointer>

#include <cstdint>

class TMarker;
class TWave;
class TWaveScene;

class TMoveWaveMarkerAction : public TMouseAction
{
public:
  TMoveWaveMarkerAction(TWaveScene* scene, TMarker* marker, QPoint const& point,
                        Qt::KeyboardModifiers modifiers);
  ~TMoveWaveMarkerAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;
  void GetDragHint(TDragHint& hint) const override;

  // Chooses the override cursor for the mouse at y while dragging (the framework's until then).
  void UpdateCursor(int y);
  // The override cursor the gesture has set; Count for none.

private:
  // The marker, looked up again by its id: an undo replaces the markers.
  TMarker* Marker() const;
  bool AboveMarkerLine(int y) const;

  TScrollOnPlayHold m_scrollHold;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  TWaveMagneticAction m_magnets;
  TAudioEditingTracker m_claim;
  void RestoreCursor();
  // The release's move, copy or delete after a drag of an unlocked marker.
  void Drop(TMarker& marker, TMouseRecord const& record);
  void TellTransportBar(frame_t position);

  int32_t m_markerId;
  EWaveSceneCursor m_cursorKind = EWaveSceneCursor::Count;
  bool m_above = false;
};
