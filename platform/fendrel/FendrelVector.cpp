#include "platform/fendrel/FendrelVector.h"

#include <cstdint>
#include <cstring>

// --- Levels, gains and sums used by the audio engine -------------------------------------------

float VectorFindMaxAbs(float const* data, int n, int* index)
{
  if (n <= 0)
  {
    if (index)
      *index = -1;
    return 0.0f;
  }
  if (index)
  {
    int best = 0;
    float peak = data[0] < 0.0f ? -data[0] : data[0];
    for (int k = 1; k < n; ++k)
    {
      float const a = data[k] < 0.0f ? -data[k] : data[k];
      if (a > peak)
      {
        peak = a;
        best = k;
      }
    }
    *index = best;
    return peak;
  }
  // With the sign bit cleared, the bit patterns of floats order like their values, so an integer
  // maximum (which vectorises without relaxing float semantics) finds the peak.
  int32_t peakBits = 0;
  for (int k = 0; k < n; ++k)
  {
    int32_t bits;
    std::memcpy(&bits, data + k, sizeof bits);
    bits &= 0x7fffffff;
    peakBits = bits > peakBits ? bits : peakBits;
  }
  float peak;
  std::memcpy(&peak, &peakBits, sizeof peak);
  return peak;
}

void VectorMulExt(float factor, float const* source, float* destination, int n)
{
  for (int k = 0; k < n; ++k)
    destination[k] = source[k] * factor;
}

void VectorAddToVector(float const* source, float* destination, int n)
{
  for (int k = 0; k < n; ++k)
    destination[k] += source[k];
}

void VectorAddToVectorExt(float const* a, float const* b, float* destination, int n)
{
  for (int k = 0; k < n; ++k)
    destination[k] = a[k] + b[k];
}

void VectorSubFromVector(float const* source, float* destination, int n)
{
  for (int k = 0; k < n; ++k)
    destination[k] -= source[k];
}
