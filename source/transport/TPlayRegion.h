// What to play: the play-mode words (mode, a second and a third word, a loop count), start and end
// (end exclusive) and further positions that stay -1 until set.
#pragma once

#include <cstdint>

struct TPlayMode
{
  int32_t mode = 1;
  int32_t second = 1;
  int32_t third = 0;
  // 0x7FFFFFFF loops without end.
  int32_t loopCount = 0x7FFFFFFF;
};

struct TPlayRegion
{
  // Sets the mode, start, end and one further value and clears the rest.
  void Set(TPlayMode const& m, int64_t s, int64_t e, int64_t value)
  {
    mode = m;
    start = s;
    end = e;
    extra1 = value;
    extra2 = -1;
    extra3 = -1;
  }

  TPlayMode mode;
  int64_t start = -1;
  int64_t end = -1;
  int64_t extra1 = -1;
  int64_t extra2 = -1;
  int64_t extra3 = -1;
};
