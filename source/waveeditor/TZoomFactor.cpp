/*
 * Keeps a zoom as a factor plus one whole ratio, and computes the next zoom for user steps. The
 * setters leave at most one of m_framesPerPixel and m_pixelsPerFrame non-zero, which is how the
 * conversions choose between dividing and multiplying. Stepping goes through ZoomFactorAfterSteps
 * and SnapZoomFactor; the result still has to be limited by ClampZoomFactor before it is set.
 */
#include "source/waveeditor/TZoomFactor.h"

#include "core/runtime/NumericUtilities.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinFactor = 1.0 / 32.0;

double SpeedScaled(int speed, double steps)
{
  if (speed == 0)
    return steps * 0.1;
  if (speed == 2)
    return steps * 5;
  return steps;
}
} // namespace

bool TZoomFactor::Set(double f)
{
  double const before = m_factor;
  if (f < 0 || std::isnan(f))
    f = 1;
  // Beyond 2^53 frames per pixel no zoom means anything; the whole number must stay representable.
  f = std::min(f, 9007199254740992.0);
  if (f == 0)
  {
    m_factor = 0;
    m_framesPerPixel = 0;
    m_pixelsPerFrame = 0;
  }
  else if (f >= 1)
  {
    m_factor = RoundToClosestInteger(f);
    m_framesPerPixel = int64_t(m_factor);
    m_pixelsPerFrame = 0;
  }
  else
  {
    // Callers clamp to 32 pixels per frame first; a tinier factor keeps the largest 32-bit count.
    int32_t const n = RoundToClosestInteger32(std::min(1.0 / f, 2147483647.0));
    // A factor just below 1 can round to one pixel per frame: 0.8 gives 1.25, so 1. It is stored
    // as the zoomed-out ratio 1:1, so that this zoom has a single form.
    if (n == 1)
    {
      m_factor = 1;
      m_framesPerPixel = 1;
      m_pixelsPerFrame = 0;
    }
    else
    {
      m_factor = f;
      m_framesPerPixel = 0;
      m_pixelsPerFrame = n;
    }
  }
  return !(m_factor == before);
}

bool TZoomFactor::SetToFit(int64_t frames, int32_t pixels)
{
  double const before = m_factor;
  frames = std::max<int64_t>(frames, 1);
  pixels = std::max<int32_t>(pixels, 1);
  if (frames < pixels)
  {
    // Truncated so that the frames fit: 300 frames in 1000 pixels get 3 pixels each and use 900.
    int64_t const n = std::min<int64_t>(pixels / frames, 32);
    if (n == 1)
    {
      m_factor = 1;
      m_framesPerPixel = 1;
      m_pixelsPerFrame = 0;
    }
    else
    {
      m_factor = 1.0 / double(n);
      m_framesPerPixel = 0;
      m_pixelsPerFrame = int32_t(n);
    }
  }
  else
  {
    // Rounded up for the same reason: 1000 frames in 300 pixels give 4 frames per pixel, which
    // needs 250 pixels, while 3 would need 334.
    m_framesPerPixel = (frames + pixels - 1) / pixels;
    m_factor = double(m_framesPerPixel);
    m_pixelsPerFrame = 0;
  }
  return !(m_factor == before);
}

bool TZoomFactor::SetRatio(int64_t framesPerPixel, int32_t pixelsPerFrame)
{
  double const before = m_factor;
  // A non-zero pixelsPerFrame wins and framesPerPixel is then ignored; two zeros clear the zoom.
  if (pixelsPerFrame != 0)
  {
    m_factor = 1.0 / pixelsPerFrame;
    m_framesPerPixel = 0;
    m_pixelsPerFrame = pixelsPerFrame;
  }
  else
  {
    m_factor = double(framesPerPixel);
    m_framesPerPixel = framesPerPixel;
    m_pixelsPerFrame = 0;
  }
  return !(m_factor == before);
}

QString TZoomFactor::ToString() const
{
  if (m_factor == 0)
    return QString();
  if (m_framesPerPixel != 0)
    return QStringLiteral("x 1: %1").arg(m_framesPerPixel);
  return QStringLiteral("x %1:1").arg(m_pixelsPerFrame);
}

double SnapZoomFactor(bool towardsSmaller, double candidate, double current)
{
  double c = candidate;
  // A candidate of 0 or below has no whole ratio: the smallest allowed factor stands in for it.
  if (!(c > 0))
    c = kMinFactor;
  for (;;)
  {
    double r;
    if (towardsSmaller)
    {
      r = c > 1 ? std::floor(c) : 1.0 / std::ceil(1.0 / c);
      // The candidate shrinks by a tenth until its whole ratio passes the current one, so a small
      // step still moves the zoom. From 3 with candidate 3.6, the tries 3.6 and 3.24 both give 3,
      // then 2.916 gives 2.
      if (current == 0 || r < current || !(r > 0))
        return r;
      c *= 0.9;
    }
    else
    {
      r = c > 1 ? std::ceil(c) : 1.0 / std::floor(1.0 / c);
      if (current == 0 || r > current || std::isinf(r))
        return r;
      c *= 1.1;
    }
  }
}

double ZoomFactorAfterSteps(int speed, double current, double steps)
{
  double const base = steps > 1 ? 2.0 : 1.2;
  double const s = SpeedScaled(speed, steps);
  // One step at speed 1 from factor 4 gives 4 / 1.2 = 3.33, which snaps to 3; two steps use base 2
  // and give 4 / 4 = 1.
  double const c = std::max(current * std::pow(base, -s), kMinFactor);
  return SnapZoomFactor(s > 0, c, current);
}

double VerticalZoomAfterSteps(int speed, double current, double steps)
{
  double const base = steps > 1 ? 1.5 : 1.2;
  double const s = SpeedScaled(speed, steps);
  return std::max(current * std::pow(base, s), kMinFactor);
}

double ClampZoomFactor(int64_t frames, int32_t pixels, double factor)
{
  // For 1000 frames in 300 pixels the limit is 4. A file shorter than the width still gives 1, so
  // it can be shown at one frame per pixel but no further out.
  double const fit = std::ceil(double(frames) / double(pixels));
  if (factor < kMinFactor)
    return kMinFactor;
  return std::min(fit, factor);
}
