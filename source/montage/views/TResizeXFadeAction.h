// TResizeXFadeAction: the drag of a crossfade region that makes the crossfade of two overlapping
// clips longer (dragged right) or shorter (left) around its centre; a pixel of k frames changes the
// length by 2k. The clips change live and the release records one undo step; a gesture dropped
// before its release leaves the clips as they were. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/views/TMontageMouseAction.h"
#include "source/transport/ui/TAudioEditingTracker.h"

#include <memory>

class TCrossfadeResizer;

class TResizeXFadeAction : public TMontageMouseAction, public TAudioEditingTracker
{
public:
  // The two overlapping clips in any order.
  TResizeXFadeAction(TTrackArea* area, TClip* first, TClip* second);
  ~TResizeXFadeAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnStartDrag(bool flag) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

private:
  // The transport bar's play-from-anchor commands then refer to the two clips.
  void TellClickedClips();

  TMontage* m_montage;
  TClip* m_a;
  TClip* m_b;
  frame_t m_pressLength;
  frame_t m_pressPosition;
  int64_t m_lastOffset = 0;
  int m_clickCount = 0;
  std::unique_ptr<TCrossfadeResizer> m_resizer;
};
