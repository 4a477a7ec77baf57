// The envelope editor's mouse gestures: a press on a point or a segment (select, insert and delete by
// double click, drag points or the whole curve) and a rubber band elsewhere (select the points whose
// handles it touches). Each release that changed points records one undo step. Main thread.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/markers/ui/TWaveEnvelopeControl.h"

#include <QPointer>
#include <QRubberBand>

#include <vector>

class TCurveControlAction : public TMouseAction
{
public:
  TCurveControlAction(TWaveEnvelopeScene* scene, TEnvelopeHit const& hit);
  ~TCurveControlAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  TClipEnvelope* Envelope() const;
  void SelectRun(TClipEnvelope& envelope, int index) const;

  QPointer<TWaveEnvelopeScene> m_scene;
  TEnvelopeHit m_hit;
  TEnvelopeList m_before;        // the list when the press came, for undo
  std::vector<bool> m_selection; // the selected bits at the press
  TClipEnvelope m_start;         // the envelope every move starts from
  int m_selectedCount = 0;
  bool m_pressSelected = false;
  bool m_wasSelected = false;
  bool m_restoreSelection = false;
  bool m_moveEnds = false;
  bool m_doubleClick = false;
};

class TEnvelopeControlRubberAction : public TMouseAction
{
public:
  explicit TEnvelopeControlRubberAction(TWaveEnvelopeScene* scene);
  ~TEnvelopeControlRubberAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  QPointer<TWaveEnvelopeScene> m_scene;
  QPointer<QRubberBand> m_band;
  bool m_cursorSet = false;
};
