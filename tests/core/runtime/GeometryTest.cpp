/*
 * Checks the integer points, sizes and rectangles, straight lines and the forms in which these
 * values are written and read. Most tests are tables of small cases with results worked out by
 * hand, chosen at edges: empty rectangles, half-open borders, rounding of negative values and
 * numbers beyond 32 bits. The stream tests write a value, compare the exact bytes or text where
 * the layout matters, and read it back.
 */
#include "core/runtime/Geometry.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <QByteArray>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Google Test finds this operator and the one below through the namespace of TRect. They stand
// outside the unnamed namespace because such a lookup would not search there.
static bool operator==(TRect const& a, TRect const& b)
{
  return Compare(a, b) == 0;
}

static std::ostream& operator<<(std::ostream& os, TRect const& r)
{
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace
{
// Turning the filled part of the array into a vector lets one check compare both the number of
// pieces and their content.
std::vector<TRect> Parts(TRect const* parts, int n)
{
  return std::vector<TRect>(parts, parts + n);
}

// The length comes from the write position, as the buffer need not end in a NUL.
std::string Written(TOutputMemoryStream const& s)
{
  return std::string(reinterpret_cast<char const*>(s.m_start), s.GetCurrentPosition());
}
} // namespace

TEST(TRect, NormalizeIntersectUnionAndArea)
{
  // Left exceeds right and top exceeds bottom, so both pairs are swapped.
  TRect r(10, 20, 0, 5);
  EXPECT_EQ(r.Normalize(), TRect(0, 5, 10, 20));

  // An all-zero rectangle is nothing: it empties the intersection and leaves the other operand as
  // the union. For separate rectangles the intersection is the larger left and top with the
  // smaller right and bottom, {20,20,10,10}, which is inverted and not reset to zero. The union is
  // the box around both, gap included.
  struct
  {
    TRect a, b, intersection, junction;
  } const cases[] = {
      {{0, 0, 0, 0}, {1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 10, 10}, {0, 0, 30, 30}},
      {{0, 0, 10, 10}, {5, -5, 15, 5}, {5, 0, 10, 5}, {0, -5, 15, 10}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    TRect i = c.a;
    i &= c.b;
    EXPECT_EQ(i, c.intersection);
    TRect u = c.a;
    u |= c.b;
    EXPECT_EQ(u, c.junction);
  }

  // Against an empty rectangle the result is just -1 or 1: area 4 against 0 gives 1. Two filled
  // ones give the difference of their areas, 6 - 4 = 2. A negative width counts as empty, so the
  // second line compares equal.
  EXPECT_EQ(TRect(0, 0, 0, 5).CompareArea(TRect(0, 0, 1, 1)), -1);
  EXPECT_EQ(TRect(0, 0, 0, 5).CompareArea(TRect(0, 0, -1, 1)), 0);
  EXPECT_EQ(TRect(0, 0, 2, 2).CompareArea(TRect(0, 0, 5, 0)), 1);
  EXPECT_EQ(TRect(0, 0, 2, 3).CompareArea(TRect(1, 1, 3, 3)), 2);
  // Areas beyond 32 bits keep the sign of their difference.
  EXPECT_GT(TRect(0, 0, 100000, 100000).CompareArea(TRect(0, 0, 1, 1)), 0);
  EXPECT_LT(TRect(0, 0, 1, 1).CompareArea(TRect(0, 0, 100000, 100000)), 0);
}

TEST(TRect, SubtractEdgesAndHandles)
{
  TRect parts[4];
  TRect const square(0, 0, 10, 10);
  // Pieces come as top, bottom, left, right. Top and bottom take the full width, and the sides
  // fill just the height of the hole, so no two pieces overlap.
  int n = square.Subtract2(TRect(2, 2, 8, 8), parts);
  EXPECT_EQ(Parts(parts, n),
            (std::vector<TRect>{{0, 0, 10, 2}, {0, 8, 10, 10}, {0, 2, 2, 8}, {8, 2, 10, 8}}));
  EXPECT_EQ(square.Subtract2(TRect(-5, -5, 20, 20), parts), 0);
  n = square.Subtract2(TRect(10, 0, 20, 10), parts); // touching only: no overlap
  EXPECT_EQ(Parts(parts, n), std::vector<TRect>{square});
  // The hole is first cut to the square, becoming {5,0,10,10}; what remains is the strip on its
  // left. Empty pieces are not returned.
  n = square.Subtract2(TRect(5, -5, 20, 20), parts);
  EXPECT_EQ(Parts(parts, n), std::vector<TRect>{TRect(0, 0, 5, 10)});

  n = square.GetEdges(3, parts);
  EXPECT_EQ(Parts(parts, n),
            (std::vector<TRect>{{0, 0, 10, 3}, {0, 7, 10, 10}, {0, 3, 3, 7}, {7, 3, 10, 7}}));
  // A thickness beyond half the size covers the whole rectangle.
  n = TRect(0, 0, 10, 4).GetEdges(100, parts);
  // The height of 4 limits the thickness to 2, so the top and bottom strips meet at y = 2 and no
  // side strips are left: two pieces, not four.
  EXPECT_EQ(Parts(parts, n), (std::vector<TRect>{{0, 0, 10, 2}, {0, 2, 10, 4}}));

  TRect handles[8];
  TRect const box(0, 0, 100, 50);
  // Eight handles run clockwise from the top-left corner and lie inside the box. A middle one is
  // centred on its side: 100 / 2 - 3 = 47 across, 50 / 2 - 3 = 22 down. The array must have room
  // for all eight.
  ASSERT_EQ(box.GetHandles(handles, 6, TRect::eEightHandles), 8);
  EXPECT_EQ(Parts(handles, 8), (std::vector<TRect>{{0, 0, 6, 6},
                                                   {47, 0, 53, 6},
                                                   {94, 0, 100, 6},
                                                   {94, 22, 100, 28},
                                                   {94, 44, 100, 50},
                                                   {47, 44, 53, 50},
                                                   {0, 44, 6, 50},
                                                   {0, 22, 6, 28}}));
  // The smaller sets keep their own order: top, right, bottom, left for the sides, then left
  // before right, and top before bottom.
  ASSERT_EQ(box.GetHandles(handles, 6, TRect::eSideHandles), 4);
  EXPECT_EQ(Parts(handles, 4),
            (std::vector<TRect>{{47, 0, 53, 6}, {94, 22, 100, 28}, {47, 44, 53, 50}, {0, 22, 6, 28}}));
  ASSERT_EQ(box.GetHandles(handles, 6, TRect::eLeftRightHandles), 2);
  EXPECT_EQ(Parts(handles, 2), (std::vector<TRect>{{0, 22, 6, 28}, {94, 22, 100, 28}}));
  ASSERT_EQ(box.GetHandles(handles, 6, TRect::eTopBottomHandles), 2);
  EXPECT_EQ(Parts(handles, 2), (std::vector<TRect>{{47, 0, 53, 6}, {47, 44, 53, 50}}));
  // An unknown mode is treated as the eight-handle mode.
  EXPECT_EQ(box.GetHandles(handles, 6, static_cast<TRect::EHandleMode>(9)), 8);

  // The result is the position within the chosen set, so the same handle on the right is 3 among
  // eight and 1 in the left-right pair.
  EXPECT_EQ(box.GetHandle(TPoint(99, 25), 6, TRect::eEightHandles), 3);
  EXPECT_EQ(box.GetHandle(TPoint(100, 25), 6, TRect::eEightHandles), -1); // half-open
  EXPECT_EQ(box.GetHandle(TPoint(99, 25), 6, TRect::eLeftRightHandles), 1);
  EXPECT_EQ(box.GetHandle(TPoint(50, 25), 6, TRect::eEightHandles), -1);
}

TEST(TRect, MoveMasks)
{
  // The masks follow the handle order of the previous test. Bit 1 goes with the left edge, 4 with
  // the right, 16 with the top and 64 with the bottom; a corner combines two, as 17 = 16 + 1 for
  // the top-left. The final 0 in each row is the answer for an index one past the last handle.
  struct
  {
    TRect::EHandleMode mode;
    std::vector<int> masks;
  } const cases[] = {
      {TRect::eEightHandles, {17, 16, 20, 4, 68, 64, 65, 1, 0}},
      {TRect::eSideHandles, {16, 4, 64, 1, 0}},
      {TRect::eLeftRightHandles, {1, 4, 0}},
      {TRect::eTopBottomHandles, {16, 64, 0}},
      {static_cast<TRect::EHandleMode>(-1), {17, 16, 20, 4, 68, 64, 65, 1, 0}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    for (int i = 0; i < static_cast<int>(c.masks.size()); ++i)
      EXPECT_EQ(TRect::GetMoveMaskFromHandle(i, c.mode), c.masks[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(TRect::GetMoveMaskFromHandle(-1, c.mode), 0);
  }
}

TEST(TRect, Regions)
{
  TRect const r(0, 0, 100, 100);
  // With a margin of 5 an edge is a band that starts 5 before it and ends just short of 5 after
  // it: x from 95 to 104 is the right edge, while 94 is inside and 105 outside. Region 1 is the
  // inside, 2 to 5 the corners clockwise from the top-left, 6 to 9 the top, right, bottom and left
  // edges, and 0 is outside.
  struct
  {
    int x, y, region;
  } const cases[] = {
      {50, 50, 1}, {2, 2, 2},   {99, 2, 3},  {99, 99, 4}, {2, 99, 5},   {50, 2, 6},   {99, 50, 7},
      {50, 99, 8}, {2, 50, 9},  {-5, 50, 9}, {-6, 50, 0}, {50, 105, 0}, {104, 50, 7}, {105, 50, 0},
      {50, 95, 8}, {50, 94, 1}, {95, 50, 7}, {94, 50, 1}, {5, 50, 1},   {50, 5, 1},   {50, 4, 6},
  };
  for (auto const& c : cases)
    EXPECT_EQ(r.GetRegion(TPoint(c.x, c.y), 5), c.region) << c.x << "," << c.y;
  // A rectangle without width has no regions, not even for a point on its line.
  EXPECT_EQ(TRect(10, 0, 10, 100).GetRegion(TPoint(10, 50), 5), 0);
}

TEST(TRect, CentreFitAndSizeLimits)
{
  TRect const outer(0, 0, 100, 50);
  // The size 11 by 20 is kept and only the position changes. Half the spare width, (100 - 11) / 2
  // = 44.5, is cut to 44, and (50 - 20) / 2 gives 15.
  TRect inner(500, 500, 511, 520);
  outer.Center(inner);
  EXPECT_EQ(inner, TRect(44, 15, 55, 35));
  inner = TRect(500, 500, 511, 520);
  outer.CenterX(inner);
  EXPECT_EQ(inner, TRect(44, 500, 55, 520));
  inner = TRect(500, 500, 511, 520);
  outer.CenterY(inner);
  EXPECT_EQ(inner, TRect(500, 15, 511, 35));

  // Fitting moves the rectangle and keeps its size: {90,40,110,60} goes 10 left and 10 up.
  struct
  {
    TRect moved, expected;
  } const fits[] = {
      {{-10, -10, 10, 10}, {0, 0, 20, 20}},
      {{90, 40, 110, 60}, {80, 30, 100, 50}},
      {{10, 10, 20, 20}, {10, 10, 20, 20}},
      {{-50, 10, 150, 20}, {-100, 10, 100, 20}}, // too wide: ends on the right edge
  };
  for (auto const& c : fits)
  {
    TRect r = c.moved;
    r.AdjustToFitIn(outer);
    EXPECT_EQ(r, c.expected) << c.moved;
  }

  // Left and top stay fixed while right and bottom move. A negative limit leaves that dimension
  // alone, as does a limit of 100 on a width of 30.
  TRect r(10, 10, 50, 20);
  r.LimitSize(30, -1);
  EXPECT_EQ(r, TRect(10, 10, 40, 20));
  r.LimitSize(100, 5);
  EXPECT_EQ(r, TRect(10, 10, 40, 15));
  r.SetSizeAtLeast(-1, 20);
  EXPECT_EQ(r, TRect(10, 10, 40, 30));
  r.SetSizeAtLeast(50, 0);
  EXPECT_EQ(r, TRect(10, 10, 60, 30));
}

TEST(Geometry, ScalingTruncatesTowardZero)
{
  // -3 * 1.5 = -4.5 becomes -4, not -5 as rounding down would give.
  TSize s(TSize(10, -3), 1.5f);
  EXPECT_EQ(s.width, 15);
  EXPECT_EQ(s.height, -4);
  s.Scale(0.5f);
  EXPECT_EQ(Compare(s, TSize(7, -2)), 0);

  // The product is cut before the offset is added: -3 * 2.5 = -7.5 becomes -7, and 200 - 7 = 193.
  // Cutting the sum 192.5 instead would give 192.
  TPoint p(TPoint(3, -3), TPoint(100, 200), 2.5f);
  EXPECT_EQ(Compare(p, TPoint(107, 193)), 0);
  p.Scale(TPoint(1, 1), 0.1f);
  EXPECT_EQ(Compare(p, TPoint(11, 20)), 0);

  // The four edges are scaled one by one and then shifted: left 1.5 becomes 1, plus 10 is 11;
  // right 4.5 becomes 4, plus 10 is 14.
  TRect r(TRect(1, 2, 3, 4), TPoint(10, 20), 1.5f);
  EXPECT_EQ(r, TRect(11, 23, 14, 26));
  r.Scale(TPoint(0, 0), 1e20f); // saturates instead of overflowing
  EXPECT_EQ(r, TRect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
}

TEST(Geometry, Magnitudes)
{
  EXPECT_DOUBLE_EQ(TPoint(3, 4).Magnitude(), 5);
  EXPECT_DOUBLE_EQ(TSize(-6, 8).Magnitude(), 10);
  EXPECT_DOUBLE_EQ(TPoint(1, 1).GetDistanceFrom(TPoint(4, 5)), 5);
  EXPECT_DOUBLE_EQ(TRect(1, 1, 4, 5).GetMagnitude(), 5);
  // Coordinates whose squares exceed 32 bits.
  EXPECT_DOUBLE_EQ(TPoint(60000, 80000).Magnitude(), 100000);
  EXPECT_DOUBLE_EQ(TPoint(-60000, 0).GetDistanceFrom(TPoint(0, 80000)), 100000);
  // Opposite ends of the int32 range: the squared differences exceed 64 bits.
  constexpr int32_t lo = std::numeric_limits<int32_t>::min();
  constexpr int32_t hi = std::numeric_limits<int32_t>::max();
  // Written as a double because hi - lo does not fit in an int32.
  double const span = 4294967295.0; // hi - lo
  EXPECT_DOUBLE_EQ(TPoint(lo, lo).GetDistanceFrom(TPoint(hi, hi)), span * std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(TPoint(lo, 0).GetDistanceFrom(TPoint(hi, 0)), span);
  // The magnitude of the lowest int32 is 2147483648, one more than that type can hold, so the
  // value must be widened before its sign is dropped.
  EXPECT_DOUBLE_EQ(TPoint(lo, lo).Magnitude(), 2147483648.0 * std::sqrt(2.0));
}

TEST(TStraightLine, ResetKinds)
{
  TStraightLine line;
  // The kinds depend on the overload: two equal points count as a vertical line, while the same
  // values passed as four numbers give no line. A vertical line keeps its x in slope, here 3.
  line.Reset(TPoint(3, 1), TPoint(3, 1));
  EXPECT_EQ(line.kind, TStraightLine::eLineVertical);
  EXPECT_EQ(line.slope, 3);
  line.Reset(3, 1, 3, 1);
  EXPECT_EQ(line.kind, TStraightLine::eLineNone);
  EXPECT_EQ(line.slope, 0);
  EXPECT_EQ(line.intercept, 0);
  line.Reset(3, 1, 3, 2);
  EXPECT_EQ(line.kind, TStraightLine::eLineVertical);
  line.Reset(TPoint(0, 2), TPoint(5, 2));
  EXPECT_EQ(line.kind, TStraightLine::eLineHorizontal);
  EXPECT_EQ(line.intercept, 2);
  // The slope is (7 - 3) / (3 - 1) = 2, and the intercept follows as 3 - 2 * 1 = 1.
  line.Reset(TPoint(1, 3), TPoint(3, 7));
  EXPECT_EQ(line.kind, TStraightLine::eLineOblique);
  EXPECT_EQ(line.slope, 2);
  EXPECT_EQ(line.intercept, 1);
  // Two numbers set slope and intercept directly. A slope of 0 makes the line horizontal, and a
  // negative one is oblique like a positive one.
  line.Reset(0.0, 4.0);
  EXPECT_EQ(line.kind, TStraightLine::eLineHorizontal);
  line.Reset(-1.0, 4.0);
  EXPECT_EQ(line.kind, TStraightLine::eLineOblique);

  // Starting at -1 makes it visible that the function fills in the outputs, even when the points
  // coincide and there is no line.
  double slope = -1, intercept = -1;
  EXPECT_EQ(ComputeStraightLineCoeff(TPoint(2, 2), TPoint(2, 2), &slope, &intercept),
            TStraightLine::eLineNone);
  EXPECT_EQ(slope, 0);
  EXPECT_EQ(ComputeStraightLineCoeff(TPoint(2, 2), TPoint(2, 9), &slope, &intercept),
            TStraightLine::eLineVertical);
  EXPECT_EQ(slope, 2);
  EXPECT_EQ(intercept, 0);
  // The slope -0.5 shows that the integer coordinates are divided as floating-point numbers.
  EXPECT_EQ(ComputeStraightLineCoeff(TPoint(0, 1), TPoint(2, 0), &slope, &intercept),
            TStraightLine::eLineOblique);
  EXPECT_EQ(slope, -0.5);
  EXPECT_EQ(intercept, 1);
}

TEST(TStraightLine, DistancesIntersectionsAndProjections)
{
  TStraightLine diagonal;
  diagonal.Reset(1.0, 0.0);
  TStraightLine vertical;
  vertical.Reset(TPoint(4, 0), TPoint(4, 9));
  TStraightLine horizontal;
  horizontal.Reset(0.0, -2.0);

  // For y = x the vertical gap to (0, 2) is 2, and dividing by the square root of 1 + 1 gives
  // sqrt(2).
  EXPECT_DOUBLE_EQ(diagonal.ComputeOrthogonalDistance(TPoint(0, 2)), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(vertical.ComputeOrthogonalDistance(1.0, 100.0), 3);
  EXPECT_DOUBLE_EQ(horizontal.ComputeOrthogonalDistance(7.0, 1.0), 3);

  double x = 0, y = 0;
  // Vertical lines need their own path, as their slope field holds x: y = x meets x = 4 at (4, 4).
  EXPECT_TRUE(diagonal.ComputeIntersection(vertical, &x, &y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  EXPECT_TRUE(vertical.ComputeIntersection(horizontal, &x, &y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, -2);
  EXPECT_TRUE(diagonal.ComputeIntersection(horizontal, &x, &y));
  EXPECT_EQ(x, -2);
  // Lines without a single common point report false, and that includes a line compared with
  // itself.
  EXPECT_FALSE(vertical.ComputeIntersection(vertical, &x, &y));
  TStraightLine parallel;
  parallel.Reset(1.0, 5.0);
  EXPECT_FALSE(diagonal.ComputeIntersection(parallel, &x, &y));

  // The orthogonal slope is -1 / 1, and passing through (2, 0) makes the intercept 0 + 2 = 2.
  TStraightLine o = diagonal.GetOrthogonalLine(2, 0);
  EXPECT_EQ(o.kind, TStraightLine::eLineOblique);
  EXPECT_EQ(o.slope, -1);
  EXPECT_EQ(o.intercept, 2);
  o = horizontal.GetOrthogonalLine(5, 6);
  EXPECT_EQ(o.kind, TStraightLine::eLineVertical);
  EXPECT_EQ(o.slope, 5);
  o = vertical.GetOrthogonalLine(5, 6);
  EXPECT_EQ(o.kind, TStraightLine::eLineHorizontal);
  EXPECT_EQ(o.intercept, 6);

  TPoint const p = diagonal.GetOrthogonalProjection(TPoint(2, 3)); // (2.5, 2.5), halves away from zero
  EXPECT_EQ(Compare(p, TPoint(3, 3)), 0);
  // -2.5 goes to -3, so halves are rounded by magnitude, unlike the cutting in the scaling test.
  TPoint const q = diagonal.GetOrthogonalProjection(TPoint(-2, -3));
  EXPECT_EQ(Compare(q, TPoint(-3, -3)), 0);
  double px = 0, py = 0;
  // The overload with doubles does not round. On a vertical line y is kept and x becomes that of
  // the line.
  vertical.GetOrthogonalProjection(1, 7, &px, &py);
  EXPECT_EQ(px, 4);
  EXPECT_EQ(py, 7);
  horizontal.GetOrthogonalProjection(1, 7, &px, &py);
  EXPECT_EQ(px, 1);
  EXPECT_EQ(py, -2);
}

// The overlap of two rectangles that share a corner is split along its diagonal through that corner:
// each half goes to the rectangle that reaches beyond the overlap on that half's side.
TEST(Geometry, FindInCornerSplitsTheOverlapAlongItsDiagonal)
{
  // The owner is 0 for a, 1 for b and -1 for a point in neither. In the first shared-corner rows
  // the diagonal runs from (0,0) to (50,100): at x = 40 it is at y = 80, so (40,10) lies above it
  // and goes to a, which reaches right. At x = 10 it is at y = 20, so (10,80) lies below and goes
  // to b. Without a shared corner, a wins the overlap.
  struct
  {
    TRect a, b;
    TPoint point;
    int owner;
  } const cases[] = {
      {{0, 0, 10, 10}, {0, 0, 5, 5}, {20, 20}, -1},
      {{0, 0, 10, 10}, {20, 0, 30, 5}, {25, 1}, 1},
      {{0, 0, 10, 10}, {20, 0, 30, 5}, {1, 1}, 0},
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {6, 6}, 0}, // no shared corner
      // Top-left shared; a reaches right, b reaches down; the overlap is 50 wide and 100 high.
      {{0, 0, 100, 100}, {0, 0, 50, 200}, {40, 10}, 0}, // upper-right half
      {{0, 0, 100, 100}, {0, 0, 50, 200}, {10, 80}, 1}, // lower-left half
      // The same away from the origin.
      {{100, 50, 300, 150}, {100, 50, 200, 350}, {190, 60}, 0},
      {{100, 50, 300, 150}, {100, 50, 200, 350}, {110, 140}, 1},
      // Top-right shared: a reaches left.
      {{0, 0, 100, 100}, {50, 0, 100, 200}, {60, 10}, 0},
      {{0, 0, 100, 100}, {50, 0, 100, 200}, {95, 90}, 1},
      // Bottom-right shared: a reaches left, b reaches up.
      {{0, 100, 100, 200}, {50, 0, 100, 200}, {55, 190}, 0},
      {{0, 100, 100, 200}, {50, 0, 100, 200}, {95, 110}, 1},
      // Bottom-left shared: a reaches right.
      {{0, 100, 100, 200}, {0, 0, 50, 200}, {45, 190}, 0},
      {{0, 100, 100, 200}, {0, 0, 50, 200}, {5, 110}, 1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " (" << c.point.x << "," << c.point.y << ")");
    EXPECT_EQ(FindInCorner(c.a, c.b, c.point), c.owner);
  }
}

TEST(Geometry, QtRectangles)
{
  EXPECT_TRUE(IsNull(QRect(0, 0, 1, 1))); // right and bottom are 0 too
  EXPECT_FALSE(IsNull(QRect()));          // right and bottom are -1
  EXPECT_FALSE(IsNull(QRect(0, 0, 2, 1)));

  QRect const bounds(0, 0, 100, 50);
  // The rectangle is moved, not shrunk: 100 - 20 = 80 and 50 - 10 = 40.
  EXPECT_EQ(AdjustToFit(QRect(90, 45, 20, 10), bounds), QRect(80, 40, 20, 10));
  EXPECT_EQ(AdjustToFit(QRect(-5, -5, 20, 10), bounds), QRect(0, 0, 20, 10));
  EXPECT_EQ(AdjustToFit(QRect(10, 10, 20, 10), bounds), QRect(10, 10, 20, 10));
}

TEST(Geometry, TextForms)
{
  EXPECT_STREQ(GetAsXmlString(TSize(640, -480)).c_str(), "640,-480");
  EXPECT_STREQ(AStringFromValue(TPoint(-1, 2)).c_str(), "-1,2");
  EXPECT_STREQ(AStringFromValue(TRect(INT32_MIN, 0, INT32_MAX, 4)).c_str(), "-2147483648,0,2147483647,4");

  // Missing numbers and text that is no number read as 0, blanks around a number are ignored,
  // further numbers are dropped, and a value too large for int32 stops at its maximum. A size or
  // point takes the first two numbers of the same text.
  struct
  {
    char const* text;
    TRect rect;
    int width, height;
  } const cases[] = {
      {"12", {12, 0, 0, 0}, 12, 0}, {"1,2,3", {1, 2, 3, 0}, 1, 2},
      {"", {0, 0, 0, 0}, 0, 0},     {" 7, -8 ,9,10,11", {7, -8, 9, 10}, 7, -8},
      {"a,5", {0, 5, 0, 0}, 0, 5},  {"99999999999,1", {INT32_MAX, 1, 0, 0}, INT32_MAX, 1},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Filled with 9 beforehand, so a number missing from the text must be set to 0 and not left as
    // it was.
    TRect r(9, 9, 9, 9);
    AStringToValue(TString<char>(c.text), &r);
    EXPECT_EQ(r, c.rect);
    TSize s(9, 9);
    AStringToValue(TString<char>(c.text), &s);
    EXPECT_EQ(Compare(s, TSize(c.width, c.height)), 0);
    TPoint p(9, 9);
    AStringToValue(TString<char>(c.text), &p);
    EXPECT_EQ(Compare(p, TPoint(c.width, c.height)), 0);
  }
}

TEST(Geometry, PlainStreamForms)
{
  for (EEndianType endian : {ELittleEndian, EBigEndian})
  {
    SCOPED_TRACE(endian);
    TOutputMemoryStream out(0, EAutoDeleteItems, endian);
    TSize(1, -2).Write(out, EBinaryFormat);
    TPoint(3, 4).Write(out, EBinaryFormat);
    TRect(5, 6, 7, 0x01020304).Write(out, EBinaryFormat);
    // A size and a point take two int32 values each and a rectangle four: 8 + 8 + 16 = 32 bytes.
    ASSERT_EQ(out.GetCurrentPosition(), 32u);
    // Byte 28 begins the last value, 0x01020304. Little-endian stores its low byte 4 first,
    // big-endian its high byte 1.
    EXPECT_EQ(out.m_start[28], endian == ELittleEndian ? 4 : 1);

    TInputMemoryStream in(out.m_start, out.GetCurrentPosition(), endian);
    TSize s;
    s.Read(in, EBinaryFormat);
    TPoint p;
    p.Read(in, EBinaryFormat);
    TRect r;
    r.Read(in, EBinaryFormat);
    EXPECT_EQ(Compare(s, TSize(1, -2)), 0);
    EXPECT_EQ(Compare(p, TPoint(3, 4)), 0);
    EXPECT_EQ(r, TRect(5, 6, 7, 0x01020304));
  }

  TOutputMemoryStream text(0, EAutoDeleteItems, ELittleEndian);
  TSize(1, -2).Write(text, ETextFormat);
  TPoint(3, 4).Write(text, ETextFormat);
  TRect(5, 6, 7, 8).Write(text, ETextFormat);
  // Nothing separates one value from the next, so "1,-2" and "3,4" run together as "1,-23,4".
  // Reading them back one by one needs separators, as in the next test.
  EXPECT_EQ(Written(text), "1,-23,45,6,7,8");
}

TEST(Geometry, PlainStreamTextFormReadsTokens)
{
  // A NUL ends each token. The literal is split after it because "\05" would be read as one octal
  // escape and swallow the 5.
  char const data[] = "11,-12\0"
                      "5,6,7\0"
                      "";
  TInputMemoryStream in(data, sizeof data, ELittleEndian);
  TSize s;
  s.Read(in, ETextFormat);
  EXPECT_EQ(Compare(s, TSize(11, -12)), 0);
  // Starts with 1 in all fields, so the absent fourth number is seen to become 0.
  TRect r(1, 1, 1, 1);
  r.Read(in, ETextFormat);
  EXPECT_EQ(r, TRect(5, 6, 7, 0));
  TPoint p(1, 1);
  p.Read(in, ETextFormat); // nothing left: all 0
  EXPECT_EQ(Compare(p, TPoint(0, 0)), 0);
}

TEST(Geometry, SizeInTaggedStreams)
{
  // Binary: one 12-byte-header value node holding the two int32 values.
  {
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    WriteState(TSize(640, 480), out, 0, "sz");
    QByteArray const bytes = out.GetAsByteArray();
    // The node's 24 bytes are the 12-byte header, the tag "sz" filled up to 4 bytes, and 8 bytes
    // of values. The low bytes come first: 0x80, 2 is 640 and 0xE0, 1 is 480.
    ASSERT_EQ(bytes.size(), 44 + 24);
    unsigned char const expected[24] = {0,   0,   0, 0, 0,    16, 12, 0, 8,    0, 0, 0,
                                        's', 'z', 0, 0, 0x80, 2,  0,  0, 0xE0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.constData() + 44, expected, sizeof expected), 0);
  }
  // XML: one element line.
  {
    TTaggedOutputStream out(EXmlMode, "T", EAutoDeleteItems);
    // The index 1 becomes part of the element name, "sz-1", and the size is written as the same
    // "width,height" text that GetAsXmlString returns.
    WriteCompactState(TSize(640, -480), out, "sz", 1);
    EXPECT_EQ(out.GetAsByteArray(), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                                               "<T>\r\n"
                                               "\t<sz-1>640,-480</sz-1>\r\n"
                                               "</T>\r\n"));
  }

  for (EStreamMode mode : {EUntaggedMode, ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    TTaggedOutputStream out(mode, "Sizes", EAutoDeleteItems);
    // The normal and the compact form are written side by side, and the same RestoreState has to
    // read both.
    WriteState(TSize(640, -480), out, 0, "sz");
    WriteCompactState(TSize(3, 4), out, "sz", 2);
    QByteArray const bytes = out.GetAsByteArray();

    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TSize a, b;
    // The reads follow the order of the writes, which the untagged stream depends on, since it has
    // no tags to search by.
    EXPECT_TRUE(RestoreState(a, in, 0, "sz"));
    EXPECT_TRUE(RestoreState(b, in, 0, "sz", 2));
    EXPECT_EQ(Compare(a, TSize(640, -480)), 0);
    EXPECT_EQ(Compare(b, TSize(3, 4)), 0);
    // Only a stream with tags can tell that index 3 is absent. The restore then returns false and
    // leaves the caller's size as it was.
    if (mode != EUntaggedMode)
    {
      TSize c(7, 8);
      EXPECT_FALSE(RestoreState(c, in, 0, "sz", 3));
      EXPECT_EQ(Compare(c, TSize(7, 8)), 0);
    }
  }
}
