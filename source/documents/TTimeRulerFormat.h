// TTimeRulerFormat: the format in which a document's positions are shown: an origin offset, the time
// and clock formats, the time metrics and a beat value. A value, copied as a whole.
#pragma once

#include "source/documents/base/FrameTypes.h"

struct TTimeRulerFormat
{
  frame_t originOffset = 0;
  int timeFormat = 0;
  int clockFormat = 0;
  int timeMetrics = 0;
  double beatValue = 0.0;
};
