// TEnvelopeAction: the gesture on a clip envelope's point or segment in the track area: selecting
// points by click, Control or Shift click, moving the point, the selected points, the junctions (with
// Alt those of every selected clip) or the whole envelope, and adding or deleting a point by
// double-click. The clip is changed live under the document mutex; the release records one step.
// Main thread only.
#pragma once

#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageMouseAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"

#include <QPointer>

class TEnvelopeAction : public TMontageMouseAction, public TClipEnvelopeAssistant, public TAudioEditingTracker
{
public:
  // onPoint: the press hit point pointIndex, else the segment that starts there.
  TEnvelopeAction(TTrackArea* area, TClip* clip, int envelopeIndex, int pointIndex, bool onPoint);
  ~TEnvelopeAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;
  void GetDragHint(TDragHint& hint) const override;

private:
  void StartDoubleClick();
  void StartPress(Qt::KeyboardModifiers keys);
  void SendSelection(int pointIndex, double value);
  TClipEnvelope& Live() const;
  bool PrepareTrackedStep();

  TClipEnvelope m_lastPress;
  // The working copy of each move step, kept so that a step allocates nothing.
  TClipEnvelope m_work;
  // A lone point's drag: the curve entry of the point in the press state (-1 when a move of it changes
  // more than that entry), found at the first step.
  int m_trackedEntry = -1;
  bool m_trackingChecked = false;
  // The clip's envelope and m_work both hold the press state but for the dragged point and its curve
  // entry: a step then restores and moves that point alone and swaps the two.
  bool m_pairReady = false;
  TClipView m_geometry;
  int m_pressX = 0;
  int m_selectedAtPress = 0;
  bool m_pointNewlySelected = false;
  bool m_restoreSelection = false;
  bool m_pointWasSelected = false;
  bool m_segmentPointsSelected = false;
  bool m_relativeAllowed = true;
  int m_popupCount = 0;
  bool m_doubleClicked = false;
  int m_lastY = -1;
  QString m_hint;
  bool m_junctionMoved = false;
};
