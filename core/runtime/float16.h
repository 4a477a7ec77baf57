// Half-precision storage in the IEEE 754 binary16 layout, without infinities or NaN: out-of-range
// magnitudes saturate to +-65504 and NaN becomes 0. The conversion tables are compiled in and used
// from any thread; InitTables computes tables of the caller's instead, before any conversion.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

// The conversions without tables; the same results as the table path.
uint16_t Float32ToFloat16Full(float f);
float Float16ToFloat32(unsigned short h);
class float16
{
public:
  float16() = default;
  float16(float f) { value = FromFloat(f); }
  float16& operator=(float f)
  {
    value = FromFloat(f);
    return *this;
  }
  operator float() const { return g_float16_32 ? g_float16_32[value] : Float16ToFloat32(value); }

  // float32 holds 65536 values (one per 16-bit pattern), base 512 entries (one per sign and
  // exponent of a float).
  static void InitTables(float* float32, unsigned short* base);

  static float const* g_float16_32;
  static unsigned short const* g_float32_16base;

  uint16_t value = 0;

private:
  static uint16_t FromFloat(float f);
};

#pragma GCC visibility pop
