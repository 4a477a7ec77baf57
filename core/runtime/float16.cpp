#include "core/runtime/float16.h"

#include <cmath>
#include <cstring>

namespace
{
// The conversion tables, filled by the compiler with the values InitTables computes: a start
// computes nothing, and the pages are read only when a conversion first needs them.
struct TFloat16Tables
{
  float float32[65536];
  unsigned short base[512];
};

constexpr TFloat16Tables MakeTables()
{
  TFloat16Tables tables{};
  // Every value is a whole number times a power of two, exact in a float (no bit casts at compile time).
  float scale = 1.0f;
  for (int i = 0; i < 24; ++i)
    scale *= 0.5f;
  // scale is 2^(exponent - 25) for exponents from 1, 2^-24 for the subnormals of exponent 0.
  for (uint32_t exponent = 0; exponent < 32; ++exponent)
  {
    for (uint32_t fraction = 0; fraction < 1024; ++fraction)
    {
      uint32_t const h = (exponent << 10) | fraction;
      float magnitude = 0.0f;
      if (exponent == 31)
        magnitude = fraction ? 0.0f : 65504.0f;
      else if (exponent == 0)
        magnitude = static_cast<float>(fraction) * scale;
      else
        magnitude = static_cast<float>(1024 + fraction) * scale;
      tables.float32[h] = magnitude;
      // NaN halves become a positive zero in both signs.
      tables.float32[h | 0x8000u] = exponent == 31 && fraction ? 0.0f : -magnitude;
    }
    if (exponent > 0)
      scale *= 2.0f;
  }
  for (uint32_t i = 0; i < 512; ++i)
  {
    uint32_t const exponent = i & 0xFFu;
    uint32_t const sign = (i & 0x100u) << 7;
    tables.base[i] =
        exponent >= 113 && exponent <= 141 ? static_cast<unsigned short>(sign | ((exponent - 112) << 10)) : 0;
  }
  return tables;
}

constexpr TFloat16Tables kTables = MakeTables();
} // namespace

float const* float16::g_float16_32 = kTables.float32;
unsigned short const* float16::g_float32_16base = kTables.base;

namespace
{
uint32_t BitsOf(float f)
{
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float FloatOf(uint32_t bits)
{
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
} // namespace

uint16_t Float32ToFloat16Full(float f)
{
  uint32_t const bits = BitsOf(f);
  uint32_t const sign = (bits >> 16) & 0x8000u;
  uint32_t const exponent = (bits >> 23) & 0xFFu;
  uint32_t const fraction = bits & 0x7FFFFFu;

  if (exponent == 0xFF)
    return fraction ? 0 : static_cast<uint16_t>(sign | 0x7BFFu);
  if (exponent <= 101)
    return 0;
  if (exponent <= 112)
  {
    // Subnormal half: units of 2^-24, rounded half away from zero.
    uint32_t const mantissa = fraction | 0x800000u;
    uint32_t const shift = 126 - exponent;
    uint32_t const h = (mantissa + (1u << (shift - 1))) >> shift;
    return static_cast<uint16_t>(sign | h);
  }
  uint32_t const h = ((exponent - 112) << 10) + ((fraction + 0x1000u) >> 13);
  if (h >= 0x7C00u)
    return static_cast<uint16_t>(sign | 0x7BFFu);
  return static_cast<uint16_t>(sign | h);
}

float Float16ToFloat32(unsigned short h)
{
  uint32_t const sign = (static_cast<uint32_t>(h) & 0x8000u) << 16;
  uint32_t const exponent = (h >> 10) & 0x1Fu;
  uint32_t const fraction = h & 0x3FFu;
  if (exponent == 31)
    return fraction ? 0.0f : (sign ? -65504.0f : 65504.0f);
  if (exponent == 0)
  {
    float const v = std::ldexp(static_cast<float>(fraction), -24);
    return sign ? -v : v;
  }
  return FloatOf(sign | ((exponent + 112) << 23) | (fraction << 13));
}

uint16_t float16::FromFloat(float f)
{
  if (!g_float32_16base)
    return Float32ToFloat16Full(f);
  uint32_t const bits = BitsOf(f);
  uint32_t const exponent = (bits >> 23) & 0xFFu;
  // Only where rounding cannot reach the top exponent; the rest needs the checks of the full path.
  if (exponent < 113 || exponent > 141)
    return Float32ToFloat16Full(f);
  return static_cast<uint16_t>(g_float32_16base[bits >> 23] + (((bits & 0x7FFFFFu) + 0x1000u) >> 13));
}

void float16::InitTables(float* float32, unsigned short* base)
{
  for (uint32_t h = 0; h < 65536; ++h)
    float32[h] = Float16ToFloat32(static_cast<unsigned short>(h));
  for (uint32_t i = 0; i < 512; ++i)
  {
    uint32_t const exponent = i & 0xFFu;
    uint32_t const sign = (i & 0x100u) << 7;
    base[i] =
        exponent >= 113 && exponent <= 141 ? static_cast<unsigned short>(sign | ((exponent - 112) << 10)) : 0;
  }
  g_float16_32 = float32;
  g_float32_16base = base;
}
