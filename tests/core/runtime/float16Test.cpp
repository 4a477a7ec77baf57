#include "core/runtime/float16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
float FloatOfBits(uint32_t bits)
{
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t BitsOfFloat(float f)
{
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The tables in force when the program starts, before any test installs others: the compiled ones.
float const* const g_compiledTable = float16::g_float16_32;
unsigned short const* const g_compiledBase = float16::g_float32_16base;

// Tables computed at run time instead of the compiled ones, installed once for the process.
void InstallTables()
{
  static float values[65536];
  static unsigned short base[512];
  static bool const installed = (float16::InitTables(values, base), true);
  (void)installed;
}
} // namespace

TEST(float16, ConversionCases)
{
  struct Case
  {
    float f;
    uint16_t half;
  } const cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {0.5f, 0x3800},
      {65504.0f, 0x7BFF},
      {65519.0f, 0x7BFF}, // rounds down to the largest half
      {65520.0f, 0x7BFF}, // rounds up past it: saturates
      {1.0e6f, 0x7BFF},
      {-1.0e6f, 0xFBFF},
      {std::numeric_limits<float>::infinity(), 0x7BFF},
      {-std::numeric_limits<float>::infinity(), 0xFBFF},
      {std::numeric_limits<float>::quiet_NaN(), 0x0000},
      {0.0f, 0x0000},
      {-0.0f, 0x0000},
      {1.0f + 1.0f / 2048, 0x3C01}, // half of the last kept bit rounds away from zero
      {1.0f + 1.0f / 4096, 0x3C00},
      {-(1.0f + 1.0f / 2048), 0xBC01},
      {2.0f - 1.0f / 4096, 0x4000},    // rounding carries into the exponent
      {std::ldexp(1.0f, -14), 0x0400}, // smallest normal
      {std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
      {std::ldexp(3.0f, -24), 0x0003},
      {-std::ldexp(5.0f, -24), 0x8005},
      {std::ldexp(1.0f, -25), 0x0001},    // half of the smallest subnormal rounds away from zero
      {std::ldexp(1.0f, -26), 0x0000},    // float exponent field 101: too small
      {std::ldexp(1023.5f, -24), 0x0400}, // subnormal rounding carries to the smallest normal
      {std::ldexp(1.0f, 15), 0x7800},
  };
  InstallTables();
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.f << " (0x" << std::hex << BitsOfFloat(t.f) << ")");
    EXPECT_EQ(Float32ToFloat16Full(t.f), t.half);
    EXPECT_EQ(float16(t.f).value, t.half);
    float16 h;
    h = t.f;
    EXPECT_EQ(h.value, t.half);
  }
}

TEST(float16, TablePathMatchesTheFullConversion)
{
  InstallTables();
  // Every sign and exponent with a spread of fractions, including the rounding boundaries.
  uint32_t const fractions[] = {0,        1,        0xFFF,    0x1000,   0x1FFF,  0x2000,
                                0x3FF000, 0x7FE000, 0x7FEFFF, 0x7FF000, 0x7FFFFF};
  for (uint32_t signExponent = 0; signExponent < 512; ++signExponent)
  {
    for (uint32_t fraction : fractions)
    {
      float const f = FloatOfBits((signExponent << 23) | fraction);
      if (std::isnan(f))
        continue;
      ASSERT_EQ(float16(f).value, Float32ToFloat16Full(f)) << std::hex << BitsOfFloat(f);
    }
  }
}

TEST(float16, BackToFloat)
{
  InstallTables();
  EXPECT_EQ(Float16ToFloat32(0x7C00), 65504.0f);
  EXPECT_EQ(Float16ToFloat32(0xFC00), -65504.0f);
  EXPECT_EQ(Float16ToFloat32(0x7C01), 0.0f);
  EXPECT_FALSE(std::signbit(Float16ToFloat32(0xFE00)));
  EXPECT_EQ(Float16ToFloat32(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(Float16ToFloat32(0x83FF), -std::ldexp(1023.0f, -24));
  EXPECT_EQ(Float16ToFloat32(0x3555), 0.333251953125f);
  EXPECT_EQ(Float16ToFloat32(0x7BFF), 65504.0f);
  // The table holds the same values, and every finite half survives the round trip.
  for (uint32_t h = 0; h < 65536; ++h)
  {
    float16 half;
    half.value = static_cast<uint16_t>(h);
    float const f = Float16ToFloat32(static_cast<unsigned short>(h));
    ASSERT_EQ(BitsOfFloat(static_cast<float>(half)), BitsOfFloat(f)) << std::hex << h;
    bool const infOrNan = (h & 0x7C00) == 0x7C00;
    if (!infOrNan && h != 0x8000)
    {
      ASSERT_EQ(Float32ToFloat16Full(f), h) << std::hex << h;
    }
  }
}

TEST(float16, CompiledTablesHoldTheComputedValues)
{
  InstallTables();
  float const* const computed = float16::g_float16_32;
  unsigned short const* const computedBase = float16::g_float32_16base;
  float const* const compiled = g_compiledTable;
  unsigned short const* const compiledBase = g_compiledBase;
  ASSERT_NE(computed, compiled);
  for (uint32_t h = 0; h < 65536; ++h)
    ASSERT_EQ(BitsOfFloat(compiled[h]), BitsOfFloat(computed[h])) << std::hex << h;
  for (uint32_t i = 0; i < 512; ++i)
    ASSERT_EQ(compiledBase[i], computedBase[i]) << i;
}
