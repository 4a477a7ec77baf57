// Which screen a rectangle lies on, and whether it fits there: inside, across the edge, off every
// screen (the primary one answers).
#include "platform/ambrel/ScreenSpecs.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <gtest/gtest.h>

TEST(ScreenSpecsTest, FindScreenFromRectTellsWhetherTheRectFits)
{
  QScreen* const primary = QGuiApplication::primaryScreen();
  ASSERT_TRUE(primary);
  QRect const g = primary->geometry();
  // The rectangles are placed relative to the screen's edges, so they hold for any resolution. On
  // a screen of 1280 starting at 0, right() is 1279: the second row begins at 1229 and ends at
  // 1378, across the edge.
  struct
  {
    QRect rect;
    bool fits;
  } const cases[] = {
      {QRect(g.left() + 10, g.top() + 10, 150, 1), true},
      {QRect(g.right() - 50, g.top() + 10, 150, 1), false},
      {QRect(g.left() - 100, g.top() + 10, 150, 1), false},
      {QRect(g.right() + 1000, g.bottom() + 1000, 150, 1), false},
  };
  for (auto const& c : cases)
  {
    // Starts as the opposite of what is expected, so a call that never writes the flag fails the
    // row.
    bool fits = !c.fits;
    EXPECT_EQ(FindScreenFromRect(c.rect, &fits), primary);
    EXPECT_EQ(fits, c.fits) << c.rect.x();
  }
}

TEST(ScreenSpecsTest, AWindowPlacementIsMovedOntoTheScreenWithItsSizeKept)
{
  QScreen* const primary = QGuiApplication::primaryScreen();
  ASSERT_TRUE(primary);
  QRect const a = primary->availableGeometry();
  // QRect's right() and bottom() name the last pixel inside, hence the + 1. On an area of 1280 x
  // 1024 at the origin, a window of 300 x 150 is pushed back to (980, 874). A window larger than
  // the area cannot keep both edges inside, so its top left corner wins and its size is not cut.
  struct
  {
    char const* what;
    QRect placement;
    QPoint expected;
  } const cases[] = {
      {"inside", QRect(a.left() + 10, a.top() + 20, 300, 150), QPoint(a.left() + 10, a.top() + 20)},
      {"past the right and bottom", QRect(a.right() - 100, a.bottom() - 50, 300, 150),
       QPoint(a.right() + 1 - 300, a.bottom() + 1 - 150)},
      {"before the left and top", QRect(a.left() - 150, a.top() - 80, 300, 150), a.topLeft()},
      {"wider and higher than the screen", QRect(a.left() + 5, a.top() + 5, a.width() + 40, a.height() + 40),
       a.topLeft()},
  };
  for (auto const& c : cases)
  {
    QRect const placed = ValidateWindowPlacement(c.placement);
    EXPECT_EQ(placed.topLeft(), c.expected) << c.what;
    EXPECT_EQ(placed.size(), c.placement.size()) << c.what;
  }
}

TEST(ScreenSpecsTest, TheMainScreenIsThePrimaryOnesAvailableArea)
{
  QScreen* const primary = QGuiApplication::primaryScreen();
  ASSERT_TRUE(primary);
  QRect const area = primary->availableGeometry();
  ASSERT_FALSE(area.isEmpty());
  EXPECT_EQ(area.width(), GetMainScreenWidth());
  EXPECT_EQ(area.height(), GetMainScreenHeight());
  // The middle of the area: (640, 512) on a full 1280 x 1024 screen, never the pixel before it.
  EXPECT_EQ(area.topLeft() + QPoint(area.width() / 2, area.height() / 2), GetMainScreenCenter());
}

TEST(ScreenSpecsTest, WindowsWithoutAPlaceGoNearTheTopLeftCornerOneStepApart)
{
  QScreen* const primary = QGuiApplication::primaryScreen();
  ASSERT_TRUE(primary);
  QPoint const corner = primary->availableGeometry().topLeft();
  // The offset is 60 plus 24 for each place taken, on both axes: 9 taken gives 60 + 216 = 276. At
  // 10 it starts over at 60, so the windows do not wander off, and the negative count in the last
  // row is treated like 0.
  struct
  {
    int taken;
    QPoint offset;
  } const cases[] = {{0, {60, 60}}, {1, {84, 84}}, {9, {276, 276}}, {10, {60, 60}}, {-3, {60, 60}}};
  for (auto const& c : cases)
    EXPECT_EQ(corner + c.offset, RandomLocationNearTopLeftCorner(c.taken)) << c.taken;
}
