// A (start, end) pair of frames as one value of a tagged stream: in binary form the two 64-bit
// numbers, in XML the two numbers separated by a comma ("a,b").
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <utility>

class TTaggedInputStream;
class TTaggedOutputStream;

using TSampleRange = std::pair<frame_t, frame_t>;

void WriteSampleRange(TTaggedOutputStream& stream, TSampleRange const& range, char const* tag, int index = 0);
// The default when the value is absent or not a pair.
TSampleRange ReadSampleRange(TTaggedInputStream& stream, TSampleRange const& defaultRange, char const* tag,
                             int index = 0);
