// TWaveSceneMemento: the drawing surface's share of an audio file pane's memento: time ruler format,
// vertical zoom, visible frame range and display index. A plain record with its tagged form; values
// read from outside are kept only within their limits. One thread at a time.
#pragma once

#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/FrameTypes.h"

class TTaggedInputStream;
class TTaggedOutputStream;

struct TWaveSceneMemento
{
  // The vertical zooms a pane can show; a stored zoom outside them (or not finite) is not taken.
  static constexpr double kMinVerticalZoom = 1.0 / 32;
  static constexpr double kMaxVerticalZoom = 1048576.0;

  static bool IsSoundVerticalZoom(double zoom);
  static bool IsSoundRange(frame_t first, frame_t last) { return 0 <= first && first <= last; }

  // A group (tag, index) with "trf", "yzo", "vis" (index 0 first, 1 last) and "dis".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, unchanged, without the group. An absent tag keeps the field; so do a zoom out of its
  // limits and a range that is not 0 <= first <= last.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

  bool operator==(TWaveSceneMemento const& o) const
  {
    return rulerFormat == o.rulerFormat && verticalZoom == o.verticalZoom && first == o.first &&
           last == o.last && displayIndex == o.displayIndex;
  }

  TTimeRulerFormat rulerFormat; // "trf"
  double verticalZoom = 1.0;    // "yzo"
  frame_t first = 0;            // "vis"
  frame_t last = 44100;
  int displayIndex = 0; // "dis"
};
