// Sample positions and lengths: 64-bit frame counts at the document's sample rate; end positions are
// inclusive. Plain values, any thread.
#pragma once

#include <QVector>

#include <cstdint>

using frame_t = int64_t;

// One stretch of a document, first and last frame included.
struct TFrameRange
{
  frame_t first = 0;
  frame_t last = -1;
};

using TFrameRangeList = QVector<TFrameRange>;
