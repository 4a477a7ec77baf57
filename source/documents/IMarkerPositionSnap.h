// IMarkerPositionSnap: what an audio file view does to the position of a marker made by hand before
// it is inserted (kept within the file, moved to a zero crossing for range edges). The editor pane
// implements it, so that the documents reach it without knowing the views. Main thread.
#pragma once

#include "source/documents/base/FrameTypes.h"

class IMarkerPositionSnap
{
public:
  virtual frame_t SnapMarkerPosition(int type, frame_t position) const = 0;

protected:
  ~IMarkerPositionSnap() = default;
};
