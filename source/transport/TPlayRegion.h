// TPlayRegion: what to play: the position kind, the play mode (5 to 9 are the range modes), the loop
// setting (0 no loop) and count (0x7fffffff endless), a pointer and the frames to play (end
// exclusive). A value, copied as a whole.
#pragma once

#include "source/documents/FrameTypes.h"

struct TPlayRegion
{
  static constexpr int kEndlessLoops = 0x7fffffff;

  bool IsRangeMode() const { return playMode >= 5 && playMode <= 9; }

  int positionKind = 1;
  int playMode = 1;
  int loopSetting = 0;
  int loopCount = kEndlessLoops;
  void* pointer = nullptr;
  frame_t start = 0;
  frame_t end = 0;
  frame_t extraStart = -1;
  frame_t extraEnd = -1;
};
