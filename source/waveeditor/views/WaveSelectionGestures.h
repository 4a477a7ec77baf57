// The selection gestures of an audio file pane: a click sets the cursor, a drag selects a range
// whose moving edge snaps to the magnets, a grabbed edge moves, Shift-click extends, a double click
// selects the range between two markers (with Shift united with the selection) and a triple click
// the whole file; and dragging the edit cursor. Each keeps playback from scrolling the view while it
// lives. Main thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"
#include "source/waveeditor/views/TPaneAutoScroll.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <utility>

class TRubberBand;
class TWave;
class TWaveScene;

// The channels hit flags designate: both in the inner halves, else the band's own, 1 without any.
uint64_t ChannelMaskOfHitFlags(uint32_t flags);

class TSelectWaveRangeAction : public TMouseAction
{
public:
  TSelectWaveRangeAction(TWaveScene* scene, QPoint const& point, uint32_t hitFlags, bool keyboardMode,
                         int tool);
  ~TSelectWaveRangeAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnStartDrag(bool flag) override;
  int OnButtonUp(TMouseRecord const& record) override;

  // Zoom mode: the main pane shows the range under the rubber band (a dragged range box keeps the
  // length or the edge it did not move).
  void ZoomToRubberBand();

private:
  // The zoom mode's side of the gesture (the range box and the rubber band).
  void StartZoomMode();
  void ZoomModeMove(QPoint const& point);
  int ZoomModeRelease(QPoint const& point);
  frame_t Frame(int x) const;
  std::pair<frame_t, frame_t> MarkerRangeAt(frame_t frame) const;
  bool SnappingAllowed() const;
  void Select(frame_t start, frame_t end);
  // The transport loops over the document for this gesture: playback follows the selection.
  bool Looping() const;

  TAudioEditingTracker m_claim;
  TPaneAutoScroll m_autoScroll;
  TScrollOnPlayHold m_scrollHold;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  TWaveMagneticAction m_magnets;
  std::pair<frame_t, frame_t> m_markerRange{0, -1};
  uint32_t m_pressFlags;
  uint32_t m_flags;
  frame_t m_anchor = 0;
  int m_edgeOffset = 0;
  int m_tool;
  bool m_movingStart = false;
  bool m_markerRangeMode = false;
  bool m_keyboardMode;
  bool m_selectionAtPress;
  bool m_zoomApplied = false;
  bool m_indicatorSet = false;
  std::shared_ptr<TRubberBand> m_rubberBand;
  // The main pane's range box in this scene at the press: columns, rows and visible frames.
  int m_boxLeft = 0;
  int m_boxRight = 0;
  int m_boxTop = 0;
  int m_boxBottom = 0;
  std::pair<frame_t, frame_t> m_boxRange{0, -1};
};

class TCursorMouseAction : public TMouseAction
{
public:
  TCursorMouseAction(TWaveScene* scene, QPoint const& point);

  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  TPaneAutoScroll m_autoScroll;
  TScrollOnPlayHold m_scrollHold;
  QPointer<TWaveScene> m_scene;
  QPointer<TWave> m_document;
  TWaveMagneticAction m_magnets;
  uint64_t m_channels;
};
