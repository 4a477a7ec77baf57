/*
 * Checks the peak search, the gain and the sums against plain scalar loops, for many lengths and
 * start offsets. Random samples from a running seed go through both, and the results must be equal
 * to the bit or at least in value, with no tolerance. Further tests cover special float values and
 * calls whose source and destination are the same or overlap.
 */
#include "platform/fendrel/FendrelVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Lengths around the vector widths, at aligned and unaligned starts.
int const kLengths[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 1000, 2048, 4099};
// Counted in floats, so the starts lie 0, 4 and 12 bytes into the buffer.
int const kOffsets[] = {0, 1, 3};

// The same seed gives the same samples in each run of a build, so a failure can be repeated from
// its length and offset.
std::vector<float> RandomSamples(size_t n, unsigned seed)
{
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-4.0f, 4.0f);
  std::vector<float> samples(n);
  for (float& s : samples)
    s = distribution(generator);
  return samples;
}

// Reference loops, written as plainly as possible.
float PlainMaxAbs(float const* p, int n)
{
  // Starting at zero makes the peak of an empty range 0.
  float peak = 0.0f;
  for (int k = 0; k < n; ++k)
    peak = std::max(peak, std::fabs(p[k]));
  return peak;
}
} // namespace

TEST(FendrelGainsAndPeaksTest, FindMaxAbsMatchesAPlainLoop)
{
  unsigned seed = 1;
  for (int n : kLengths)
    for (int offset : kOffsets)
    {
      // The n samples end exactly at the end of the vector, so a read past them leaves its
      // elements.
      std::vector<float> data = RandomSamples(static_cast<size_t>(n + offset), seed++);
      float const* p = data.data() + offset;
      EXPECT_EQ(VectorFindMaxAbs(p, n), PlainMaxAbs(p, n)) << "n " << n << " offset " << offset;
      // Neither an index nor the -1 expected for an empty range, so the function must have written
      // it.
      int index = -2;
      float const peak = VectorFindMaxAbs(p, n, &index);
      EXPECT_EQ(peak, PlainMaxAbs(p, n));
      if (n == 0)
      {
        EXPECT_EQ(index, -1);
        continue;
      }
      ASSERT_GE(index, 0);
      ASSERT_LT(index, n);
      EXPECT_EQ(std::fabs(p[index]), peak);
      // Of several samples with the same peak the first one counts, also when a vector step meets
      // them together.
      for (int k = 0; k < index; ++k)
        ASSERT_LT(std::fabs(p[k]), peak) << "an earlier sample with the peak value";
    }
}

TEST(FendrelGainsAndPeaksTest, FindMaxAbsEdgeValues)
{
  // The counts below pick ranges of this list. Negative zero must come back as plain zero, the
  // denormal 1e-40 must not be flushed to zero, and a negative count is treated as empty.
  float const values[] = {-0.0f, 0.0f, -1.0f, 1e-40f, -3.4028235e38f, 2.0f};
  EXPECT_EQ(VectorFindMaxAbs(values, 2), 0.0f);
  EXPECT_FALSE(std::signbit(VectorFindMaxAbs(values, 2)));
  EXPECT_EQ(VectorFindMaxAbs(values, 3), 1.0f);
  EXPECT_EQ(VectorFindMaxAbs(values + 3, 1), 1e-40f);
  EXPECT_EQ(VectorFindMaxAbs(values, 5), 3.4028235e38f);
  EXPECT_EQ(VectorFindMaxAbs(values, -5), 0.0f);
  float const infinite[] = {1.0f, -INFINITY};
  EXPECT_EQ(VectorFindMaxAbs(infinite, 2), INFINITY);
}

TEST(FendrelGainsAndPeaksTest, GainsAndSumsMatchPlainLoopsExactly)
{
  unsigned seed = 100;
  for (int n : kLengths)
    for (int offset : kOffsets)
    {
      size_t const size = static_cast<size_t>(n + offset);
      std::vector<float> const a = RandomSamples(size, seed++);
      std::vector<float> const b = RandomSamples(size, seed++);
      float const factor = 0.7071f;
      std::vector<float> expected(size, 0.0f);
      std::vector<float> actual(size, 0.0f);
      // Compares the whole vectors, so a write before the offset shows as well. Exact equality can
      // be asked because each sample takes a single operation, which rounds the same in a scalar
      // and in a vector register.
      auto check = [&](char const* what)
      { EXPECT_EQ(actual, expected) << what << " n " << n << " offset " << offset; };
      size_t const o = static_cast<size_t>(offset);

      for (size_t k = o; k < size; ++k)
        expected[k] = a[k] * factor;
      VectorMulExt(factor, a.data() + o, actual.data() + o, n);
      check("VectorMulExt");

      // The destination is also an operand here, so both sides start again from b.
      actual = b;
      expected = b;
      for (size_t k = o; k < size; ++k)
        expected[k] = b[k] + a[k];
      VectorAddToVector(a.data() + o, actual.data() + o, n);
      check("VectorAddToVector");

      std::fill(actual.begin(), actual.end(), 0.0f);
      std::fill(expected.begin(), expected.end(), 0.0f);
      for (size_t k = o; k < size; ++k)
        expected[k] = a[k] + b[k];
      VectorAddToVectorExt(a.data() + o, b.data() + o, actual.data() + o, n);
      check("VectorAddToVectorExt");

      actual = b;
      expected = b;
      for (size_t k = o; k < size; ++k)
        expected[k] = b[k] - a[k];
      // The first argument is taken away from the second: b - a, not a - b.
      VectorSubFromVector(a.data() + o, actual.data() + o, n);
      check("VectorSubFromVector");
    }
}

TEST(FendrelGainsAndPeaksTest, InPlaceAndOverlappingCalls)
{
  std::vector<float> data = RandomSamples(257, 7);
  std::vector<float> expected = data;
  for (float& s : expected)
    s *= -1.0f;
  VectorMulExt(-1.0f, data.data(), data.data(), 257);
  EXPECT_EQ(data, expected);

  // A destination one sample ahead of its source still reads every source sample before it is
  // overwritten, as the plain loop does.
  std::vector<float> shifted = RandomSamples(65, 8);
  std::vector<float> plain = shifted;
  // Sample 0 becomes twice the old sample 1, and so on up to sample 63; sample 64 is read but
  // stays as it was.
  for (int k = 0; k < 64; ++k)
    plain[static_cast<size_t>(k)] = plain[static_cast<size_t>(k) + 1] * 2.0f;
  VectorMulExt(2.0f, shifted.data() + 1, shifted.data(), 64);
  EXPECT_EQ(shifted, plain);

  std::vector<float> twice = RandomSamples(100, 9);
  std::vector<float> doubled = twice;
  for (float& s : doubled)
    s += s;
  // Source and destination are the same vector, so each sample is added to itself, and then taken
  // from itself below.
  VectorAddToVector(twice.data(), twice.data(), 100);
  EXPECT_EQ(twice, doubled);
  VectorSubFromVector(twice.data(), twice.data(), 100);
  EXPECT_EQ(twice, std::vector<float>(100, 0.0f));
}
