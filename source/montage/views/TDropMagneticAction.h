// TDropMagneticAction: the snapping companion of a clip dragged over a track area. A clip may not
// land inside its own span on its own track of its own montage (that would change nothing), so such
// positions are refused. Main thread only.
#pragma once

#include "source/montage/views/TMagneticAction.h"

class TClip;
class TMontage;

class TDropMagneticAction : public TMagneticAction
{
public:
  TDropMagneticAction(TTrackArea* area, bool showIndicator, TMontage* montage, TClip* clip);

  bool AcceptsPosition(int lane, frame_t position) const override;

private:
  TMontage* m_montage;
  TClip* m_clip;
};
