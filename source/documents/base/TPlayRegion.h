// TPlayRegion: what to play, a plain record copied by value: how the range is chosen (mode), the
// sub-mode (5 to 9 loop: the whole document, the selection, a marker range, the explicit range), the
// skip mode, the loop count (repetitions after the first pass; 0x7FFFFFFF endless), a value of the
// calling view, an explicit range (frames, end exclusive), four positions kept for the sample
// collector, the marker index and whether the region is the transport bar's playback range.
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
  int64_t positions[4] = {0, 0, 0, 0};
  int32_t markerIndex = -1;
  int32_t fromTransportRange = 0;
};
