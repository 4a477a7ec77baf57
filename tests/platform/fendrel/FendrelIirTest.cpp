// The biquad sections against the difference equation in double, across block splits and in place,
// and the sums and squares the meters use.
#include "platform/fendrel/FendrelIir.h"
#include "platform/fendrel/FendrelVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(FendrelIir, BiquadFollowsItsDifferenceEquationAcrossBlocks)
{
  // Taps b0, b1, b2, a0, a1, a2 with a0 = 2: the others are normalised by it.
  float const taps[] = {1.0f, -1.2f, 0.5f, 2.0f, -1.1f, 0.4f};
  std::vector<float> input(300);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = float(std::sin(0.3 * double(i)) + (i == 7 ? 1.0 : 0.0));
  std::vector<double> expected(input.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < input.size(); ++i)
  {
    double const y = (1.0 * input[i] - 1.2 * x1 + 0.5 * x2 + 1.1 * y1 - 0.4 * y2) / 2.0;
    x2 = x1, x1 = input[i], y2 = y1, y1 = y;
    expected[i] = y;
  }
  TIirBiquadState* filter = IirInitBiquad(taps);
  ASSERT_NE(filter, nullptr);
  std::vector<float> output = input;
  for (size_t at = 0, n = 1; at < output.size(); at += n, n = n * 2 + 1) // in place, uneven blocks
    IirFilter(filter, output.data() + at, output.data() + at, int(std::min(n, output.size() - at)));
  for (size_t i = 0; i < output.size(); ++i)
    EXPECT_NEAR(output[i], expected[i], 1e-5) << i;
  // A cleared line starts over.
  IirSetDelayLine(filter, nullptr);
  float first = 0;
  IirFilter(filter, input.data(), &first, 1);
  EXPECT_FLOAT_EQ(first, float(expected[0]));
  float const noA0[] = {1, 0, 0, 0, 0, 0};
  EXPECT_FALSE(IirSetTaps(filter, noA0));
  EXPECT_EQ(IirInitBiquad(noA0), nullptr);
  IirFree(filter);
}

TEST(FendrelIir, SumsAndSquares)
{
  std::vector<float> values = {0.5f, -2.0f, 3.0f};
  VectorSquareInPlace(values.data(), 3);
  EXPECT_EQ(values, (std::vector<float>{0.25f, 4.0f, 9.0f}));
  EXPECT_FLOAT_EQ(VectorSum(values.data(), 3), 13.25f);
  EXPECT_EQ(VectorSum(values.data(), 0), 0.0f);
  int const counts[] = {3, -1, 7};
  EXPECT_EQ(VectorSum(counts, 3), 9);
}
