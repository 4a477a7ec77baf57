// TEnvelopeRubberAction: selects the points of a clip's shown envelopes inside a rubber band drawn
// over the clip (never the first and last point of a level envelope). Selection only: no undo step.
// Main thread only.
#pragma once

#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageMouseAction.h"

#include <memory>

class TRubberBand;

class TEnvelopeRubberAction : public TMontageMouseAction
{
public:
  TEnvelopeRubberAction(TTrackArea* area, TClip* clip);
  ~TEnvelopeRubberAction() override;

  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  TClip* m_clip;
  TClipView m_geometry;
  std::unique_ptr<TRubberBand> m_band;
};
