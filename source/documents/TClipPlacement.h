// TClipPlacement: where a newly written file goes in another document (a montage or an audio file
// document): a weak reference to that document and the insertion values, whose meaning is the
// montage insertion's. A value, copied member-wise; main thread (the weak reference).
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QPointer>

class TAudioObject;

class TClipPlacement
{
public:
  TClipPlacement() = default;

  void Reset() { *this = TClipPlacement(); }

  QPointer<TAudioObject> m_target;
  // -1: the target's edit cursor.
  frame_t m_position = -1;
  // -1: the target's current track.
  int m_trackIndex = -1;
  int m_trackOffset = 0;
  // Move the target's cursor behind the insertion.
  bool m_moveCursorBehind = false;
  // Mark the insertion with region markers.
  bool m_markWithRegion = false;
  // A montage brings the inserted range into its window's sight.
  bool m_thirdFlag = true;
  frame_t m_positionOffset = 0;
};
