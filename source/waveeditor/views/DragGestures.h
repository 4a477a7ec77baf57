// Gestures that carry the selection of an audio file pane: dragging it out (into another file, the
// same file elsewhere or another program) as a picture of its waveform with the audio range on the
// mime data, and moving the selection itself along the file without changing its length. Main
// thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/waveeditor/views/TPaneAutoScroll.h"

#include <QPointer>
#include <QRect>

#include <cstdint>
#include <utility>

class QMimeData;
class TWave;
class TWaveScene;

// Where the picture of the selection lies in the scene: its columns, limited to the scene, over the
// wave rectangle (mono, or both channels selected) or the selected channel's band; right and bottom
// edges excluded. Empty without a selection.
QRect SelectionPictureRect(TWaveScene const& scene);
// What a drag of the selection carries: the document, and the range named by the view's title as a
// Region Start with the selected channels. The caller owns it.
QMimeData* CreateSelectionMimeData(TWaveScene& scene);

class TDragWaveSelectionAction : public TMouseAction
{
public:
  TDragWaveSelectionAction(TWaveScene* scene, QPoint const& point, uint32_t hitFlags);
  ~TDragWaveSelectionAction() override;

  int OnMouseMove(TMouseRecord const& record) override;
  int OnStartDrag(bool flag) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  QPointer<TWave> m_document;
  QPointer<TWaveScene> m_scene;
  std::pair<frame_t, frame_t> m_selection{0, -1};
  uint32_t m_pressFlags;
  TPaneAutoScroll m_autoScroll;
  bool m_taken = false;
  // Cleared when the gesture goes while its drag runs.
  std::shared_ptr<bool> m_alive;
};

class TShiftWaveSelection : public TMouseAction
{
public:
  TShiftWaveSelection(TWaveScene* scene, QPoint const& point);
  ~TShiftWaveSelection() override;

  int OnMouseMove(TMouseRecord const& record) override;
  int OnStartDrag(bool flag) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  // Playback follows the range while the transport loops over the document for this gesture.
  bool Looping() const;

  TAudioEditingTracker m_claim;
  TPaneAutoScroll m_autoScroll;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  TWaveMagneticAction m_magnets;
  std::pair<frame_t, frame_t> m_pressSelection;
  frame_t m_pressFrame;
  bool m_moved = false;
};
