// A (start, end) pair of frames as one value of a tagged stream: in binary form the two 64-bit
// numbers, in XML the two numbers separated by a comma ("a,b"); the same for a pair of 32-bit values.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>
#include <utility>

class TTaggedInputStream;
class TTaggedOutputStream;

using TSampleRange = std::pair<frame_t, frame_t>;

void WriteSampleRange(TTaggedOutputStream& stream, TSampleRange const& range, char const* tag, int index = 0);
// The default when the value is absent or not a pair.
TSampleRange ReadSampleRange(TTaggedInputStream& stream, TSampleRange const& defaultRange, char const* tag,
                             int index = 0);

using TInt32Pair = std::pair<int32_t, int32_t>;

void WriteInt32Pair(TTaggedOutputStream& stream, TInt32Pair const& pair, char const* tag, int index = 0);
TInt32Pair ReadInt32Pair(TTaggedInputStream& stream, TInt32Pair const& defaultPair, char const* tag,
                         int index = 0);
