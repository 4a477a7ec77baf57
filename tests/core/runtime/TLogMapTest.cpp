#include "core/runtime/TLogMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(TLogMap, CountAndValues)
{
  TLogMap map(20, 20480, 3);
  EXPECT_EQ(map.count, 30);
  bool atEnd = false;
  EXPECT_DOUBLE_EQ(map.IndexToValue(0, false, &atEnd), 20);
  EXPECT_TRUE(atEnd);
  // Three indexes per doubling.
  EXPECT_DOUBLE_EQ(map.IndexToValue(3, false, &atEnd), 40);
  EXPECT_FALSE(atEnd);
  EXPECT_NEAR(map.IndexToValue(29, false, &atEnd), 20480 / std::cbrt(2.0), 1e-9);
  EXPECT_TRUE(atEnd);
  // Out of range indexes are clamped.
  EXPECT_DOUBLE_EQ(map.IndexToValue(-5, false), 20);
  EXPECT_DOUBLE_EQ(map.IndexToValue(100, false), map.IndexToValue(29, false));
  // Counted from the top.
  EXPECT_DOUBLE_EQ(map.IndexToValue(0, true), map.IndexToValue(29, false));
  EXPECT_DOUBLE_EQ(map.IndexToValue(29, true), 20);

  map.Reset(1, 8, 2);
  EXPECT_EQ(map.count, 6);
  EXPECT_EQ(map.stepsPerDoubling, 2);
}

TEST(TLogMap, ValueToIndexInvertsIndexToValueFromTheBottom)
{
  TLogMap const map(20, 20480, 3);
  for (int i = 0; i < map.count; ++i)
  {
    SCOPED_TRACE(testing::Message() << "index " << i);
    EXPECT_EQ(map.ValueToIndex(map.IndexToValue(i, false), false), i);
  }
  // From the top the index is count + 1 - d, clamped: two above the inverse of IndexToValue.
  for (int i = 0; i < map.count; ++i)
  {
    SCOPED_TRACE(testing::Message() << "top index " << i);
    EXPECT_EQ(map.ValueToIndex(map.IndexToValue(i, true), true), std::min(i + 2, map.count - 1));
  }
  // Values between indexes go to the nearest; values outside the scale to the ends.
  EXPECT_EQ(map.ValueToIndex(41, false), 3);
  EXPECT_EQ(map.ValueToIndex(41, true), map.count + 1 - 3);
  EXPECT_EQ(map.ValueToIndex(1, false), 0);
  EXPECT_EQ(map.ValueToIndex(1e9, false), map.count - 1);
  EXPECT_EQ(map.ValueToIndex(1e9, true), 0);
  EXPECT_EQ(map.ValueToIndex(0, false), 0);
}

TEST(TLogMap, DefaultMapHasNoIndexes)
{
  TLogMap const map;
  EXPECT_EQ(map.count, 0);
  EXPECT_EQ(map.stepsPerDoubling, 1);
  EXPECT_DOUBLE_EQ(map.IndexToValue(3, false), 1.0);
  EXPECT_EQ(map.ValueToIndex(5.0, true), 0);
}
