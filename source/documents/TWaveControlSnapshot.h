// TWaveControlSnapshot: the saved state of the main pane of an audio file editor view: cursor,
// selection, channel mask, zoom and scroll position. A value with its own tagged form, which the
// document memento keeps per pane; the editor view makes and applies it.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>
#include <memory>

class TTaggedInputStream;
class TTaggedOutputStream;
class TWave;

struct TWaveControlSnapshot
{
  // Under the tag and index; on reading, a value that is absent keeps its default.
  void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index);

  bool operator==(TWaveControlSnapshot const& o) const
  {
    return cursor == o.cursor && selectionStart == o.selectionStart && selectionEnd == o.selectionEnd &&
           channelMask == o.channelMask && framesPerPixel == o.framesPerPixel && scrollFrame == o.scrollFrame;
  }

  frame_t cursor = 0;
  frame_t selectionStart = -1;
  frame_t selectionEnd = -2;
  uint64_t channelMask = 3;
  double framesPerPixel = 0.0;
  frame_t scrollFrame = 0;
};

// The snapshot of the document's active view when that is an audio file editor view with a main pane;
// else null.
std::unique_ptr<TWaveControlSnapshot> TakeControlSnapshot(TWave const& document);
// With such an active view: the document's selection, channels and cursor and the pane's zoom and
// scroll position from the snapshot, then a repaint; otherwise nothing.
void ApplyControlSnapshot(TWaveControlSnapshot const& snapshot, TWave& document);
