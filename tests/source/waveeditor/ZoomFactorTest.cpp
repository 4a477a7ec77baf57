/*
 * Checks the zoom value type and its free helper functions against exact numbers. A zoom holds a
 * factor plus two integers: frames per pixel when zoomed out, pixels per frame when zoomed in,
 * with the one not in use at zero. The tests fill these through the setters, compare the fields,
 * and then show that the conversions work from the integers alone. The stepping, snapping and
 * clamping functions at the end take and return plain factors.
 */
#include "source/waveeditor/TZoomFactor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectFields(TZoomFactor const& z, double factor, int64_t fpp, int32_t ppf)
{
  EXPECT_EQ(z.m_factor, factor);
  EXPECT_EQ(z.m_framesPerPixel, fpp);
  EXPECT_EQ(z.m_pixelsPerFrame, ppf);
}
} // namespace

TEST(ZoomFactor, SetRoundsToWholeRatios)
{
  // For 0.4 the factor stays, while 1 / 0.4 = 2.5 rounds to 3 pixels per frame; 0.7 becomes 1:1 in
  // all fields.
  struct
  {
    double in;
    double factor;
    int64_t fpp;
    int32_t ppf;
  } const cases[] = {
      {-3, 1, 1, 0},    {0, 0, 0, 0},     {2.5, 3, 3, 0},     {0.7, 1, 1, 0},
      {0.4, 0.4, 0, 3}, {0.3, 0.3, 0, 3}, {250, 250, 250, 0},
  };
  for (auto const& c : cases)
  {
    TZoomFactor z;
    z.Set(c.in);
    SCOPED_TRACE(c.in);
    ExpectFields(z, c.factor, c.fpp, c.ppf);
  }
  // Factors no caller gives stay defined.
  TZoomFactor tiny;
  tiny.Set(1e-300);
  EXPECT_EQ(tiny.m_pixelsPerFrame, 2147483647);
  tiny.Set(1e300);
  EXPECT_EQ(tiny.m_framesPerPixel, int64_t(1) << 53);
  tiny.Set(std::nan(""));
  EXPECT_EQ(tiny.m_framesPerPixel, 1);
  TZoomFactor z;
  EXPECT_TRUE(z.Set(4));
  EXPECT_FALSE(z.Set(4));
  z.Set(0.31);
  // Both 0.31 and 0.30 round to 3 pixels per frame, yet the changed factor alone counts as a
  // change.
  EXPECT_TRUE(z.Set(0.30));
  EXPECT_EQ(z.m_pixelsPerFrame, 3);
}

TEST(ZoomFactor, SetToFitAndRatio)
{
  TZoomFactor z;
  // 1000 / 300 = 3.33 goes up to 4, since 3 frames per pixel would show only 900 frames.
  z.SetToFit(1000, 300);
  ExpectFields(z, 4, 4, 0);
  z.SetToFit(10, 1000);
  ExpectFields(z, 1.0 / 32, 0, 32);
  z.SetToFit(600, 1000);
  ExpectFields(z, 1, 1, 0);
  z.SetToFit(0, 500);
  ExpectFields(z, 1.0 / 32, 0, 32);
  EXPECT_TRUE(z.SetRatio(0, 8));
  ExpectFields(z, 0.125, 0, 8);
  EXPECT_TRUE(z.SetRatio(7, 0));
  ExpectFields(z, 7, 7, 0);
}

TEST(ZoomFactor, ConversionsUseTheIntegerFields)
{
  TZoomFactor z;
  z.SetRatio(2, 0);
  // -5 / 2 is cut toward zero, not floored to -3.
  EXPECT_EQ(z.FramesToPixels(-5), -2);
  EXPECT_EQ(z.PixelToFrameRange(0), 1);
  EXPECT_EQ(z.PixelsToFrames(3), 6);
  z.SetRatio(0, 4);
  // Frame 2 covers pixels 8 to 11; the end is inclusive.
  EXPECT_EQ(z.FramesToPixelsEnd(2), 11);
  EXPECT_EQ(z.PixelsToFramesCeil(5), 2);
  EXPECT_EQ(z.PixelsToFrames(5), 1);
  EXPECT_EQ(z.PixelToFrameRange(7), 1);
  // The factor is never read: a stray factor changes nothing.
  z.m_factor = 123.0;
  EXPECT_EQ(z.FramesToPixels(3), 12);
  TZoomFactor cleared;
  for (int64_t x : {-7, 0, 9})
  {
    EXPECT_EQ(cleared.FramesToPixelsEnd(x), -1);
    EXPECT_EQ(cleared.PixelToFrameRange(x), -1);
    EXPECT_EQ(cleared.FramesToPixels(x), 0);
    EXPECT_EQ(cleared.PixelsToFrames(x), 0);
  }
  TZoomFactor nan;
  nan.m_factor = std::nan("");
  EXPECT_FALSE(nan == nan);
}

TEST(ZoomFactor, Texts)
{
  TZoomFactor z;
  EXPECT_EQ(z.ToString(), QString());
  z.Set(1);
  EXPECT_EQ(z.ToString(), QString("x 1: 1"));
  z.Set(250);
  EXPECT_EQ(z.ToString(), QString("x 1: 250"));
  z.SetRatio(0, 16);
  EXPECT_EQ(z.ToString(), QString("x 16:1"));
}

TEST(ZoomFactor, StepsSnapAndClamp)
{
  EXPECT_EQ(ZoomFactorAfterSteps(1, 4, 1), 3);
  EXPECT_EQ(ZoomFactorAfterSteps(1, 4, -1), 5);
  EXPECT_EQ(ZoomFactorAfterSteps(1, 4, 0), 5);
  EXPECT_EQ(ZoomFactorAfterSteps(0, 4, 1), 3);
  // From 1/32 the candidate 1/32 is not beyond it; 0.9 of it snaps to 1/36. Callers clamp.
  EXPECT_EQ(SnapZoomFactor(true, 1.0 / 32, 1.0 / 32), 1.0 / 36);
  EXPECT_EQ(SnapZoomFactor(false, 2.2, 0), 3);
  EXPECT_EQ(SnapZoomFactor(false, 0.3, 0.25), 1.0 / 3);
  EXPECT_DOUBLE_EQ(VerticalZoomAfterSteps(1, 1.0, 1), 1.2);
  // Two steps give 1.5 * 1.5, not 1.2 * 1.2.
  EXPECT_DOUBLE_EQ(VerticalZoomAfterSteps(1, 1.0, 2), 2.25);
  EXPECT_DOUBLE_EQ(VerticalZoomAfterSteps(1, 1.0, -1), 1 / 1.2);
  EXPECT_EQ(VerticalZoomAfterSteps(1, 1.0 / 32, -1), 1.0 / 32);
  EXPECT_EQ(ClampZoomFactor(1000, 100, 0.01), 1.0 / 32);
  EXPECT_EQ(ClampZoomFactor(1000, 100, 50), 10);
  EXPECT_EQ(ClampZoomFactor(1000, 100, 3), 3);
  // Without frames the upper limit is 0 and wins over the lower limit of 1/32.
  EXPECT_EQ(ClampZoomFactor(0, 100, 1.0 / 32), 0);
  EXPECT_EQ(ClampZoomFactor(0, 100, 7), 0);
}
