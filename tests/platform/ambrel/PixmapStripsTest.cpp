// The frames of a picture stacked from top to bottom: each frame's rectangle, out-of-range indexes
// kept to the frames there are, and a count of none meaning the whole picture.
#include "platform/ambrel/PixmapStrips.h"

#include <QPixmap>

#include <gtest/gtest.h>

TEST(PixmapStripsTest, TheRectangleOfAFrame)
{
  QPixmap const states(40, 50);
  struct TCase
  {
    int count;
    int index;
    QRect expected;
  } const cases[] = {
      {5, 0, QRect(0, 0, 40, 10)},  {5, 2, QRect(0, 20, 40, 10)}, {5, 4, QRect(0, 40, 40, 10)},
      {5, 7, QRect(0, 40, 40, 10)}, {5, -1, QRect(0, 0, 40, 10)}, {0, 3, QRect(0, 0, 40, 50)},
      {3, 2, QRect(0, 32, 40, 16)},
  };
  for (TCase const& test : cases)
    EXPECT_EQ(PixmapSourceRectVert(states, test.count, test.index), test.expected)
        << test.count << " " << test.index;
}
