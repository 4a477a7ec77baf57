// IWaveMagnetSource: what an audio file view's magnet array needs of its drawing surface: the
// visible frames, the frame/pixel conversions, the surface's rows, the document's cursor, selection
// and length, and the surface's filter of candidates. The surface implements it, so the array knows
// neither documents nor views. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

struct TWaveMagnet;

class IWaveMagnetSource
{
public:
  struct TSelection
  {
    frame_t start = 0;
    // Inclusive; below start when nothing is selected.
    frame_t end = -1;
    uint64_t channels = 0;
  };

  virtual frame_t GetFirstVisibleFrame() const = 0;
  virtual frame_t GetLastVisibleFrame() const = 0;
  // Pixel columns of a frame (the first it covers, the last it covers) and frames of a column (the
  // first shown, the last shown); mode 2 limits a column to +-20000, frames are never below 0.
  virtual int FrameToPixel(frame_t frame, int mode) const = 0;
  virtual int FrameToPixelEnd(frame_t frame, int mode) const = 0;
  virtual frame_t PixelToFrame(int x) const = 0;
  virtual frame_t PixelToFrameRange(int x) const = 0;
  // The surface's first and last pixel rows, both included.
  virtual int MagnetTopRow() const = 0;
  virtual int MagnetBottomRow() const = 0;
  virtual frame_t DocumentCursor() const = 0;
  virtual TSelection DocumentSelection() const = 0;
  virtual frame_t DocumentLength() const = 0;
  virtual bool AcceptMagnet(TWaveMagnet const& magnet) const = 0;

protected:
  ~IWaveMagnetSource() = default;
};
