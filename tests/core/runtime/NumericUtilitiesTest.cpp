/*
 * Checks the numeric helpers against known results: rounding, powers of two, divisors, fractions,
 * fades, linear-to-curve mappings and a quicksort. The table-driven tests put the row's input into
 * SCOPED_TRACE, so a failure names its row. Cases sit where a rule changes, such as halves,
 * negative values, zero and the ends of the int range. The sort test also replays the reported
 * swaps on a second array.
 */
#include "core/runtime/NumericUtilities.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

TEST(NumericUtilities, RoundingHalvesAwayFromZero)
{
  struct Case
  {
    double x;
    int rounded;
  } const cases[] = {{2.5, 3},    {-2.5, -3},    {0.5, 1}, {-0.5, -1},
                     {2.4999, 2}, {-2.4999, -2}, {0, 0},   {7.0, 7}};
  for (auto const& t : cases)
  {
    SCOPED_TRACE(t.x);
    EXPECT_EQ(RoundToClosestInteger32(t.x), t.rounded);
    EXPECT_EQ(RoundToClosestInteger64(t.x), t.rounded);
    EXPECT_EQ(RoundToClosestInteger(t.x), t.rounded);
    EXPECT_EQ(RoundToClosestInteger32(static_cast<float>(t.x)), t.rounded);
    EXPECT_EQ(RoundToClosestInteger(static_cast<float>(t.x)), static_cast<float>(t.rounded));
  }
  // Too large for 32 bits, yet the half is still exact in a double, so 6000000000000.5 has to go
  // up to 6000000000001.
  EXPECT_EQ(RoundToClosestInteger64(6e12 + 0.5), 6000000000001LL);
}

// The two helpers treat halves differently. RoundToClosest moves them away from zero: 5 with step
// 10 gives 10 and -5 gives -10. DivideAndRound moves them toward zero: 5 / 2 = 2.5 gives 2 and -7
// / 2 = -3.5 gives -3, while 11 / 4 = 2.75 still gives 3. A step of 0 hands the value back, as
// with 9. The smallest int divided by 1 must come through intact, although its absolute value does
// not fit an int.
TEST(NumericUtilities, IntegerRounding)
{
  struct Case
  {
    int a, b, expected;
  } const closest[] = {{-5, 10, -10},  {4, 10, 0}, {5, 10, 10}, {14, 10, 10}, {15, 10, 20},
                       {-14, 10, -10}, {7, 3, 6},  {8, 3, 9},   {9, 0, 9}},
          divide[] = {{5, 2, 2},   {7, 2, 3},   {5, 3, 2},  {-7, 2, -3},
                      {7, -2, -3}, {-7, -2, 3}, {4, 3, 1},  {-5, -3, 2},
                      {0, 5, 0},   {9, 4, 2},   {11, 4, 3}, {-2147483647 - 1, 1, -2147483647 - 1}};
  for (auto const& t : closest)
  {
    SCOPED_TRACE(testing::Message() << "RoundToClosest " << t.a << " " << t.b);
    EXPECT_EQ(RoundToClosest(t.a, static_cast<unsigned int>(t.b)), t.expected);
  }
  for (auto const& t : divide)
  {
    SCOPED_TRACE(testing::Message() << "DivideAndRound " << t.a << " " << t.b);
    EXPECT_EQ(DivideAndRound(t.a, t.b), t.expected);
  }
}

// Up means toward plus infinity and down toward minus infinity, whatever the sign: -7 with step
// 2.5 goes up to -5 and down to -7.5. Exact multiples stay put.
TEST(NumericUtilities, RoundUpAndDownToAStep)
{
  struct Case
  {
    double x, step, up, down;
  } const cases[] = {
      {3.0, 1.0, 3.0, 3.0},           {2.5, 1.0, 3.0, 2.0},    {-2.5, 1.0, -2.0, -3.0},
      {-3.0, 1.0, -3.0, -3.0},        {1.0, 1.0, 1.0, 1.0},    {0.0, 1.0, 0.0, 0.0},
      {7.0, 2.5, 7.5, 5.0},           {-7.0, 2.5, -5.0, -7.5}, {1000.0, 10.0, 1000.0, 1000.0},
      {1001.0, 10.0, 1010.0, 1000.0},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.x << " step " << t.step);
    EXPECT_DOUBLE_EQ(RoundUpFloat(t.x, t.step), t.up);
    EXPECT_DOUBLE_EQ(RoundDownFloat(t.x, t.step), t.down);
  }
}

TEST(NumericUtilities, RoundToPercent)
{
  // 1 % of 1234.5678 is 12.3: kept to the tens.
  EXPECT_DOUBLE_EQ(RoundToPercent(1234.5678, 1), 1230);
  EXPECT_DOUBLE_EQ(RoundToPercent(1234.5678, 0.1), 1235);
  EXPECT_DOUBLE_EQ(RoundToPercent(1234.5678, 0.01), 1234.6);
  EXPECT_DOUBLE_EQ(RoundToPercent(-0.012345, 10), -0.012);
}

TEST(NumericUtilities, RoundToSignificantDigits)
{
  int m = -1, e = -1;
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1234.0, 2, ERoundToNearest, 1, &m, &e), 1200);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(e, 2);
  // The step applies to the mantissa: 12.34 goes to the nearest multiple of 5, which is 10, giving
  // 1000. Trailing zeros then move into the exponent, so the outputs are 1 and 3 rather than 10
  // and 2.
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1234.0, 2, ERoundToNearest, 5, &m, &e), 1000);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(e, 3);

  struct Case
  {
    double x;
    int digits;
    ERoundMode mode;
    int step;
    double expected;
  } const cases[] = {
      {1234.0, 2, ERoundUp, 1, 1300},
      {1234.0, 2, ERoundDown, 1, 1200},
      {-1234.0, 2, ERoundUp, 1, -1200},
      {-1234.0, 2, ERoundDown, 1, -1300},
      {1250.0, 2, ERoundToNearest, 1, 1300},
      {-1250.0, 2, ERoundToNearest, 1, -1300},
      {1234.0, 2, ERoundUp, 5, 1500},
      {1234.0, 2, ERoundDown, 5, 1000},
      {-1234.0, 2, ERoundUp, 5, -1000},
      {-1234.0, 2, ERoundDown, 5, -1500},
      {0.0123456, 3, ERoundToNearest, 1, 0.0123},
      {1234.0, 2, ENoRounding, 1, 1234},
      {1e-17, 2, ERoundToNearest, 1, 1e-17},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.x << " digits " << t.digits << " mode " << t.mode << " step "
                                    << t.step);
    EXPECT_NEAR(RoundToSignificantDigits(t.x, t.digits, t.mode, t.step, &m, &e), t.expected,
                std::fabs(t.expected) * 1e-12);
    // Mantissa and exponent are compared where rounding changed the value; the ENoRounding row and
    // 1e-17 come back as they went in and are left out.
    if (t.mode != ENoRounding && t.expected != t.x)
    {
      EXPECT_NEAR(m * std::pow(10.0, e), t.expected, std::fabs(t.expected) * 1e-12);
    }
  }
  RoundToSignificantDigits(5.0, 2, ENoRounding, 1, &m, &e);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(e, 0);

  // Twelve significant digits do not fit an int mantissa: the result stays right and the
  // mantissa saturates instead of overflowing.
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(123456789012.0, 12, ERoundToNearest, 1, &m, &e), 123456789012.0);
  EXPECT_EQ(m, INT_MAX);
  // A mantissa of twelve digits would be 150000000000, too big for an int, but dropping the
  // trailing zeros leaves 15, so nothing saturates.
  EXPECT_DOUBLE_EQ(RoundToSignificantDigits(1.5e15, 12, ERoundToNearest, 1, &m, &e), 1.5e15);
  EXPECT_EQ(m, 15);
  EXPECT_EQ(e, 14);

  EXPECT_EQ(RoundToSignificantDigits(1234, 2, ERoundToNearest), 1200);
  EXPECT_EQ(RoundToSignificantDigits(1250, 2, ERoundToNearest), 1300);
  EXPECT_EQ(RoundToSignificantDigits(-1234, 3, ERoundUp), -1230);
  EXPECT_EQ(RoundToSignificantDigits(987, 1, ERoundDown), 900);
  EXPECT_EQ(RoundToSignificantDigits(0, 2, ERoundUp), 0);
}

TEST(NumericUtilities, TenPowers)
{
  for (int n = -9; n <= 9; ++n)
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(_10Power(n), std::pow(10.0, n));
  }
  EXPECT_NEAR(_10Power(12), 1e12, 1e12 * 1e-12);
  EXPECT_NEAR(_10Power(-12), 1e-12, 1e-12 * 1e-12);
}

// Log2 answers -1 for a value that is not a power of two, zero included. The highest bit position
// is 0 for both 0 and 1; the number of bits to hold, 0 against 1, tells them apart. For an exact
// power such as 8, equal-or-above stays at 8 and strictly-above goes to 16. Above 1 << 30 the next
// power does not fit a positive int and appears as the smallest int, with exponent 31.
TEST(NumericUtilities, PowersOfTwoAndBits)
{
  struct Case
  {
    int a;
    int log2, highest, bitsToHold;
    int equalOrAbove, equalOrAboveExp, strictlyAbove, strictlyAboveExp, closest, closestExp;
  } const cases[] = {
      {0, -1, 0, 0, 1, 0, 1, 0, 1, 0},
      {1, 0, 0, 1, 1, 0, 2, 1, 1, 0},
      {2, 1, 1, 2, 2, 1, 4, 2, 2, 1},
      {5, -1, 2, 3, 8, 3, 8, 3, 4, 2},
      {6, -1, 2, 3, 8, 3, 8, 3, 8, 3},
      {8, 3, 3, 4, 8, 3, 16, 4, 8, 3},
      {11, -1, 3, 4, 16, 4, 16, 4, 16, 4},
      {64, 6, 6, 7, 64, 6, 128, 7, 64, 6},
      {65, -1, 6, 7, 128, 7, 128, 7, 64, 6},
      {1 << 30, 30, 30, 31, 1 << 30, 30, -2147483647 - 1, 31, 1 << 30, 30},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(t.a);
    EXPECT_EQ(Log2(static_cast<unsigned int>(t.a)), t.log2);
    EXPECT_EQ(FindHighestBitPosition(static_cast<unsigned int>(t.a)), t.highest);
    EXPECT_EQ(GetNumBitsToHold(t.a), t.bitsToHold);
    int e = -1;
    EXPECT_EQ(FindPowerOf2EqualOrAbove(t.a, &e), t.equalOrAbove);
    EXPECT_EQ(e, t.equalOrAboveExp);
    EXPECT_EQ(FindPowerOf2StrictlyAbove(t.a, &e), t.strictlyAbove);
    EXPECT_EQ(e, t.strictlyAboveExp);
    EXPECT_EQ(FindClosestPowerOf2(t.a, &e), t.closest);
    EXPECT_EQ(e, t.closestExp);
  }
  EXPECT_EQ(Log2(0x80000000u), 31);
  EXPECT_EQ(FindHighestBitPosition(0x80000000u), 31);
  EXPECT_EQ(GetNumBitsToHold(-1), 32);
  EXPECT_EQ(FindPowerOf2EqualOrAbove(64), 64); // exponent optional

  EXPECT_EQ(GetBitMask(0), 0u);
  EXPECT_EQ(GetBitMask(1), 1u);
  EXPECT_EQ(GetBitMask(12), 0xFFFu);
  EXPECT_EQ(GetBitMask(31), 0x7FFFFFFFu);
  // The full width is a special case: shifting a 32-bit 1 by 32 is undefined, so
  // shift-and-subtract cannot produce this mask.
  EXPECT_EQ(GetBitMask(32), 0xFFFFFFFFu);
  EXPECT_EQ(GetBitMask64(0), 0u);
  EXPECT_EQ(GetBitMask64(33), 0x1FFFFFFFFull);
  EXPECT_EQ(GetBitMask64(64), ~0ull);
}

TEST(NumericUtilities, DivisorsAndFibonacci)
{
  EXPECT_EQ(FindGreatestCommonDivisor(48000, 44100), 300u);
  EXPECT_EQ(FindGreatestCommonDivisor(7, 0), 7u);
  EXPECT_EQ(FindGreatestCommonDivisor(0, 7), 7u);
  EXPECT_EQ(FindLeastCommonMultiple(4, 6), 12u);
  EXPECT_EQ(FindLeastCommonMultiple(0, 6), 0u);
  int const fibonacci[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55};
  for (int n = 0; n <= 10; ++n)
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(ComputeFiboTerm(n), fibonacci[n]);
  }
  EXPECT_EQ(ComputeFiboTerm(30), 832040);
}

// The limit decides how fine the fraction gets: pi gives 355/113 up to 1000 but 22/7 up to 100.
// The sign is dropped, so -0.75 gives 3/4. When the value itself exceeds the limit, as 1000 does
// with 100, both outputs become 0.
TEST(NumericUtilities, FindBestFraction)
{
  struct Case
  {
    double x;
    int max, numerator, denominator;
  } const cases[] = {
      {0.75, 100, 3, 4},      {-0.75, 100, 3, 4},        {2.0, 100, 2, 1},
      {M_PI, 1000, 355, 113}, {M_PI, 100, 22, 7},        {1.0 / 3.0, 100, 1, 3},
      {1000.0, 100, 0, 0},    {29.97, 10000, 2997, 100}, {44100.0 / 48000.0, 1000, 147, 160},
  };
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.x << " max " << t.max);
    int n = -1, d = -1;
    FindBestFraction(t.x, &n, &d, t.max);
    EXPECT_EQ(n, t.numerator);
    EXPECT_EQ(d, t.denominator);
  }
}

TEST(NumericUtilities, Mix)
{
  // The last two arguments are position and count, and the weight is position / (count - 1): 2 of
  // 5 gives 2 + 2 * 2 / 4 = 3. A count of 1 has no span to divide by and yields the mean.
  EXPECT_DOUBLE_EQ(Mix(2, 4, 0, 1), 3);
  EXPECT_DOUBLE_EQ(Mix(2, 4, 0, 5), 2);
  EXPECT_DOUBLE_EQ(Mix(2, 4, 4, 5), 4);
  EXPECT_DOUBLE_EQ(Mix(2, 4, 2, 5), 3);
}

TEST(NumericUtilities, ApplyLinearWindowFadesBothEnds)
{
  // 2 ms at 1000 Hz: 2 samples faded at each end.
  std::vector<float> v(6, 1.0f);
  ApplyLinearWindow(2, 1000, v.data(), 6);
  EXPECT_EQ(v, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f}));

  // A fade longer than half the block is cut to half of it; an odd middle sample stays.
  std::vector<float> w(5, 2.0f);
  ApplyLinearWindow(100, 1000, w.data(), 5);
  EXPECT_EQ(w, (std::vector<float>{0.0f, 1.0f, 2.0f, 1.0f, 0.0f}));

  std::vector<float> untouched(4, 1.0f);
  ApplyLinearWindow(0, 44100, untouched.data(), 4);
  EXPECT_EQ(untouched, std::vector<float>(4, 1.0f));
}

TEST(NumericUtilities, MapLinearRanges)
{
  for (int n : {1, 2, 10, 100, 1000})
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(MapLinearRangeToLog(0, n), 0);
    EXPECT_EQ(MapLinearRangeToLog(n, n), n);
    EXPECT_EQ(MapLinearRangeToExp(0, n), 0);
    EXPECT_EQ(MapLinearRangeToExp(n, n), n);
    int previous = 0;
    for (int i = 0; i <= n; ++i)
    {
      int const v = MapLinearRangeToLog(i, n);
      EXPECT_GE(v, previous);
      // The curve is n * ln(i + 1) / ln(n + 1), with 0.5 added for rounding; the tolerance of 1
      // covers the cut to an integer.
      EXPECT_NEAR(v, n * std::log(i + 1.0) / std::log(n + 1.0) + 0.5, 1.0);
      previous = v;
    }
  }
  // Log rises fast, exp slowly.
  EXPECT_EQ(MapLinearRangeToLog(3, 99), 30);
  // Mirrors the log case: 99 - 96 = 3 maps to 30 there, and 99 - 30 = 69.
  EXPECT_EQ(MapLinearRangeToExp(96, 99), 69);
  EXPECT_EQ(MapLinearRangeToLog(0, 0), 0);
}

TEST(NumericUtilities, MapLinearCurves)
{
  double const k = 0.5; // s = 4k / (1 - k)^2 = 8
  EXPECT_DOUBLE_EQ(MapLinearToLog(0, k), 0);
  EXPECT_DOUBLE_EQ(MapLinearToLog(1, k), 1);
  // ln(1 + s * x) / ln(1 + s) with s = 8 and x = 0.5 is ln 5 / ln 9, about 0.73. The exp curve is
  // 1 minus the log curve taken at 1 - x.
  EXPECT_DOUBLE_EQ(MapLinearToLog(0.5, k), std::log(5.0) / std::log(9.0));
  EXPECT_DOUBLE_EQ(MapLinearToExp(0, k), 0);
  EXPECT_DOUBLE_EQ(MapLinearToExp(1, k), 1);
  EXPECT_DOUBLE_EQ(MapLinearToExp(0.5, k), 1 - std::log(5.0) / std::log(9.0));
  // Index 2 of 5 is 2 / (5 - 1) = 0.5. With a count of 1 that quotient does not exist; log then
  // answers 0 and exp 1.
  EXPECT_DOUBLE_EQ(MapLinearIndexToLog(2, 5, k), MapLinearToLog(0.5, k));
  EXPECT_DOUBLE_EQ(MapLinearIndexToExp(2, 5, k), MapLinearToExp(0.5, k));
  EXPECT_DOUBLE_EQ(MapLinearIndexToLog(0, 1, k), 0);
  EXPECT_DOUBLE_EQ(MapLinearIndexToExp(0, 1, k), 1);
  EXPECT_DOUBLE_EQ(MapLinearToX3(0), 0);
  EXPECT_DOUBLE_EQ(MapLinearToX3(0.5), 0.5);
  EXPECT_DOUBLE_EQ(MapLinearToX3(1), 1);
  // Fits 0.5 + 4 * (x - 0.5)^3, here 4 * 0.25^3 = 0.0625 above the middle.
  EXPECT_DOUBLE_EQ(MapLinearToX3(0.75), 0.5625);
}

namespace
{
int CompareInts(int const& a, int const& b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Replays each notified exchange on a shadow copy, which must end equal to the sorted array.
struct TSwapLog
{
  int* base;
  std::vector<int> shadow;
  int swaps = 0;
};

// Works on positions and not on values, so it makes no difference whether the sort calls it before
// or after its own exchange.
void OnSwap(void* a, void* b, void* user)
{
  auto* log = static_cast<TSwapLog*>(user);
  std::swap(log->shadow[static_cast<int*>(a) - log->base], log->shadow[static_cast<int*>(b) - log->base]);
  ++log->swaps;
}
} // namespace

TEST(NumericUtilities, QuickSort)
{
  std::vector<std::vector<int>> const inputs = {{5, 3, 9, 1, 5, 7, 2, 8, 0, 6, 4},
                                                {1},
                                                {2, 1},
                                                {1, 2, 3, 4, 5, 6},
                                                {6, 5, 4, 3, 2, 1},
                                                {4, 4, 4, 4},
                                                {}};
  for (bool descending : {false, true})
  {
    for (auto const& input : inputs)
    {
      SCOPED_TRACE(testing::Message() << "size " << input.size() << " descending " << descending);
      if (input.empty())
        continue;
      std::vector<int> v = input;
      TSwapLog log{v.data(), input};
      // The end pointer is inclusive, which is why empty input is skipped above: it has no last
      // element. The flag reverses the order while the comparator stays ascending.
      IMP_QuickSort<int>(v.data(), v.data() + v.size() - 1, CompareInts, OnSwap, &log, descending);
      std::vector<int> expected = input;
      if (descending)
        std::sort(expected.begin(), expected.end(), [](int a, int b) { return a > b; });
      else
        std::sort(expected.begin(), expected.end());
      EXPECT_EQ(v, expected);
      // Equality here shows that the reported exchanges alone lead from the input to the sorted
      // order.
      EXPECT_EQ(log.shadow, v);
    }
  }
  std::vector<int> big;
  for (int i = 0; i < 1000; ++i)
    big.push_back((i * 7919) % 1009);
  std::vector<int> expected = big;
  std::sort(expected.begin(), expected.end());
  IMP_QuickSort<int>(big.data(), big.data() + big.size() - 1, CompareInts, nullptr, nullptr, false);
  EXPECT_EQ(big, expected);
}
