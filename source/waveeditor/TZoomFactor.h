// TZoomFactor: the horizontal zoom of every waveform view, with the integer conversions between frames
// and pixels that painters, hit tests and rulers use, and the functions that turn a wanted zoom into
// an allowed one. A plain value; pure arithmetic, any thread.
#pragma once

#include <QString>

#include <cstdint>

struct TZoomFactor
{
  // Frames per pixel: 1 at one frame per pixel, 0.25 at four pixels per frame; 0 only when cleared.
  double m_factor = 0.0;
  // Whole frames per pixel when not zoomed in, else 0.
  int64_t m_framesPerPixel = 0;
  // Whole pixels per frame when zoomed in, else 0.
  int32_t m_pixelsPerFrame = 0;

  // Each returns whether m_factor changed.
  bool Set(double factor);
  bool SetToFit(int64_t frames, int32_t pixels);
  bool SetRatio(int64_t framesPerPixel, int32_t pixelsPerFrame);

  bool operator==(TZoomFactor const& other) const
  {
    return m_factor == other.m_factor && m_framesPerPixel == other.m_framesPerPixel &&
           m_pixelsPerFrame == other.m_pixelsPerFrame;
  }
  bool operator!=(TZoomFactor const& other) const { return !(*this == other); }

  // "x 1: 4" zoomed out, "x 8:1" zoomed in, empty when cleared.
  QString ToString() const;

  // Offsets relative to the first visible frame or the left edge; divisions truncate toward zero.
  int64_t FramesToPixels(int64_t frames) const
  {
    return m_framesPerPixel != 0 ? frames / m_framesPerPixel : frames * m_pixelsPerFrame;
  }
  // The last pixel the frame covers.
  int64_t FramesToPixelsEnd(int64_t frame) const
  {
    return m_framesPerPixel != 0 ? frame / m_framesPerPixel : frame * m_pixelsPerFrame + m_pixelsPerFrame - 1;
  }
  int64_t PixelsToFrames(int64_t pixels) const
  {
    return m_pixelsPerFrame != 0 ? pixels / m_pixelsPerFrame : pixels * m_framesPerPixel;
  }
  int64_t PixelsToFramesCeil(int64_t pixels) const
  {
    return m_pixelsPerFrame != 0 ? (pixels + m_pixelsPerFrame - 1) / m_pixelsPerFrame
                                 : pixels * m_framesPerPixel;
  }
  // The last frame shown in the pixel (zoomed out) or the frame under it (zoomed in).
  int64_t PixelToFrameRange(int64_t pixel) const
  {
    return m_pixelsPerFrame != 0 ? pixel / m_pixelsPerFrame : (pixel + 1) * m_framesPerPixel - 1;
  }
};

// A whole-ratio factor (a whole number above 1, or 1/n) strictly beyond the current one; the result
// may lie outside the allowed range, so callers clamp it.
double SnapZoomFactor(bool towardsSmaller, double candidate, double current);
// A positive step count zooms in; the result is snapped but not clamped.
double ZoomFactorAfterSteps(int speed, double current, double steps);
// A positive step count magnifies; at least 1/32.
double VerticalZoomAfterSteps(int speed, double current, double steps);
// At most 32 pixels per frame and never further out than the whole length fits the width.
double ClampZoomFactor(int64_t frames, int32_t pixels, double factor);
