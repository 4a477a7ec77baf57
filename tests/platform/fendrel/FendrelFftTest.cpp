/*
 * Compares the in-place real transform with FFTW in double precision, for sizes from 2 to 8192, on
 * noise and on sines that fall between the bins. Both start from the same samples, and the allowed
 * difference follows the largest bin of the reference. A second test checks known values of the
 * windows, the overlap lengths and the spectrum primitives, and the sizes the unit refuses.
 */
#include "platform/fendrel/FendrelFft.h"
#include "platform/fendrel/FendrelVector.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// A fixed pseudo-random sequence in -1..1 (the same every run).
std::vector<float> Noise(int n, uint32_t seed)
{
  std::vector<float> out(static_cast<size_t>(n));
  for (float& v : out)
  {
    // The unsigned arithmetic wraps at 32 bits by definition. The upper 24 bits are used, as the
    // low bits of such a generator repeat soon; minus 2^23 and divided by 2^23 they give -1 up to
    // just below 1, exact in a float.
    seed = seed * 1664525u + 1013904223u;
    v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
  }
  return out;
}

// FFTW's double-precision transform of the same samples: N / 2 + 1 bins.
std::vector<fftw_complex> Reference(std::vector<float> const& samples)
{
  int const n = int(samples.size());
  std::vector<double> in(samples.begin(), samples.end());
  std::vector<fftw_complex> out(size_t(n / 2 + 1));
  // FFTW_ESTIMATE plans without touching the arrays. A measuring plan would overwrite the samples
  // already in the input.
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}
} // namespace

TEST(FendrelFftTest, TheRealTransformMatchesFftwOnNoiseAndSines)
{
  for (int log2Size = 1; log2Size <= 13; ++log2Size)
  {
    int const n = 1 << log2Size;
    for (int signal = 0; signal < 3; ++signal)
    {
      SCOPED_TRACE(testing::Message() << "N " << n << " signal " << signal);
      std::vector<float> samples = Noise(n, uint32_t(17 + log2Size));
      if (signal > 0)
        for (int i = 0; i < n; ++i)
          samples[size_t(i)] = float(std::sin(2 * M_PI * (signal * 3.3) * i / n) + 0.25 * std::cos(0.7 * i));
      std::vector<fftw_complex> const reference = Reference(samples);
      TFftUnit unit;
      ASSERT_TRUE(unit.Init(log2Size, 2));
      std::vector<float> data(samples);
      // N / 2 + 1 complex bins need N + 2 floats, two more than the samples. The two start at 99,
      // so a transform that forgot the last bin would show.
      data.resize(size_t(n + 2), 99.0f);
      unit.Execute(1, data.data());
      double largest = 0;
      for (fftw_complex const& bin : reference)
        largest = std::max(largest, std::hypot(bin[0], bin[1]));
      for (int k = 0; k <= n / 2; ++k)
      {
        double const re = reference[size_t(k)][0], im = reference[size_t(k)][1];
        // Float rounding grows with the largest bin, not with the bin itself.
        double const tolerance = 1e-5 * largest * log2Size + 1e-6;
        EXPECT_NEAR(data[size_t(2 * k)], re, tolerance) << "bin " << k;
        EXPECT_NEAR(data[size_t(2 * k + 1)], im, tolerance) << "bin " << k;
      }
    }
  }
}

TEST(FendrelFftTest, WindowsOverlapAndSpectrumPrimitives)
{
  std::vector<float> w(8);
  GenerateWindowCoefficients(EFftWindowHamming, w.data(), 8, 0.0);
  // 0.54 - 0.46 at the start, 0.54 + 0.46 in the middle, and 0.54 at a quarter, where the cosine
  // is zero.
  EXPECT_NEAR(w[0], 0.08f, 1e-6);
  EXPECT_NEAR(w[4], 1.0f, 1e-6);
  EXPECT_NEAR(w[2], 0.54f, 1e-6) << "periodic: the window repeats every 8 values";
  GenerateWindowCoefficients(EFftWindowHann, w.data(), 8, 0.0);
  EXPECT_NEAR(w[0], 0.0f, 1e-6);
  EXPECT_NEAR(w[2], 0.5f, 1e-6);
  GenerateWindowCoefficients(EFftWindowRectangle, w.data(), 8, 0.0);
  EXPECT_EQ(w[3], 1.0f);

  EXPECT_EQ(GetNumSamplesInOverlap(2048, 0.0f), 0);
  EXPECT_EQ(GetNumSamplesInOverlap(2048, 0.5f), 1024);
  // A full overlap would leave no step between blocks, so it stops one sample short of the size.
  EXPECT_EQ(GetNumSamplesInOverlap(2048, 1.0f), 2047);
  EXPECT_EQ(GetNumSamplesInOverlap(2048, -1.0f), 0);
  EXPECT_EQ(GetNumSamplesInOverlap(2048, std::nanf("")), 0);

  float const a[] = {1, 2, 3}, b[] = {4, 5, 6};
  float product[3];
  VectorMulToVectorExt(a, b, product, 3);
  EXPECT_EQ(product[2], 18.0f);
  float const complex[] = {3, 4, 0, -2};
  float power[2];
  VectorPowerSpectrum(complex, power, 2);
  // The squared magnitude, without a root: 3 * 3 + 4 * 4 = 25.
  EXPECT_EQ(power[0], 25.0f);
  EXPECT_EQ(power[1], 4.0f);

  TFftUnit unit;
  EXPECT_FALSE(unit.Init(0, 1));
  EXPECT_FALSE(unit.Init(25, 1));
}
