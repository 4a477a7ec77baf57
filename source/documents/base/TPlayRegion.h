// TPlayRegion: what to play, a plain record copied by value, the range planner's request: the start
// mode (mode: 0 the start, 1 the position, 2 0, 3 the selection start, 4 after the selection, 5 a
// Playback Start marker, 6 the previous marker, 7 the next marker, 8 the anchor), the end mode
// (subMode: 0 the end, 1 the document's end, 2 the selection start, 3 after the selection, 4 the next
// marker; 5 to 9 loop the whole, the selection, the loop regions, the explicit range, the planned
// span), the skip kind (0 none, 1 the selection, 2 the exclusion regions, 3 start to end), the loop
// count (repetitions after the first pass; 0x7FFFFFFF endless), a value of the calling view, an
// explicit range (frames, end exclusive), the anchor of start mode 8 (-1 none), the pre-roll and
// post-roll in frames, four positions kept for the sample collector, the marker index and whether the
// region is the transport bar's playback range.
#pragma once

#include <cstdint>

struct TPlayRegion
{
  static constexpr int32_t kEndlessLoops = 0x7FFFFFFF;

  bool IsRangeMode() const { return subMode >= 5 && subMode <= 9; }

  // Keeps the first four fields of `from`, takes the view value and the range, clears the rest.
  void Set(TPlayRegion const& from, int64_t view, int64_t first, int64_t last)
  {
    TPlayRegion result;
    result.mode = from.mode;
    result.subMode = from.subMode;
    result.skipMode = from.skipMode;
    result.loopCount = from.loopCount;
    result.viewValue = view;
    result.start = first;
    result.end = last;
    *this = result;
  }

  int32_t mode = 1;
  int32_t subMode = 1;
  int32_t skipMode = 0;
  int32_t loopCount = kEndlessLoops;
  int64_t viewValue = 0;
  int64_t start = 0;
  int64_t end = 0;
  int64_t anchor = -1;
  int64_t preRoll = 0;
  int64_t postRoll = 0;
  int64_t positions[4] = {0, 0, 0, 0};
  int32_t markerIndex = -1;
  int32_t fromTransportRange = 0;
};

// The same record under the name the range planner's callers use for what they ask it to play.
using TPlayRangeRequest = TPlayRegion;
