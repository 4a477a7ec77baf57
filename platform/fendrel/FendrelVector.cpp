/*
 * Supplies stateless sample loops over buffers the caller owns: integer and float conversion,
 * interleaving, range and peak scans, mid/side matrices, and element-wise arithmetic and sums.
 * Nothing is kept between calls. For mid/side work, ActualMidSizeTransform turns a mode and a
 * direction into a code; the StereoMidSide functions act on codes 2 and 3 alone, so codes 4 and 5
 * need LeftRightToMid or LeftRightToSide instead.
 */
#include "platform/fendrel/FendrelVector.h"

#include <cstring>
#include <limits>

namespace
{
// Truncation toward zero within [low, high]; not-a-number fails the first test and gives low. The
// selects keep the loops free of branches.
inline int32_t TruncateClamped(float scaled, float low, float high)
{
  // The low test has to come first: it replaces a not-a-number, so the second test sees an
  // ordinary value. Clamping before the cast matters because converting a float outside the
  // integer's range is undefined.
  scaled = scaled > low ? scaled : low;
  scaled = scaled < high ? scaled : high;
  return static_cast<int32_t>(scaled);
}
} // namespace

void VectorInt16ToFloat(int16_t const* source, float* destination, int count)
{
  // A power of two, so the conversion is exact: -32768 becomes -1.0 and 16384 becomes 0.5.
  float const scale = 1.0f / 32768.0f;
  for (int i = 0; i < count; ++i)
    destination[i] = static_cast<float>(source[i]) * scale;
}

void VectorInt24ToFloat(void const* source, float* destination, int count)
{
  auto const* bytes = static_cast<uint8_t const*>(source);
  float const scale = 1.0f / 8388608.0f;
  for (int i = 0; i < count; ++i)
  {
    // Reading byte by byte needs no alignment and does not depend on the host's byte order. Bytes
    // 00 00 80 form 0x80000000, which shifts down to -8388608 and scales to -1.0.
    uint8_t const* b = bytes + 3 * i;
    // The sample into the top of a 32-bit word, then back down with its sign.
    int32_t const v =
        static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
    destination[i] = static_cast<float>(v) * scale;
  }
}

void VectorFloatToInt16(float const* source, int16_t* destination, int count)
{
  // Positive full scale has no 16-bit value: 1.0 scales to 32768 and is clamped to 32767, while
  // -1.0 gives exactly -32768.
  for (int i = 0; i < count; ++i)
    destination[i] = static_cast<int16_t>(TruncateClamped(source[i] * 32768.0f, -32768.0f, 32767.0f));
}

void VectorFloatToInt24(float const* source, void* destination, int count)
{
  auto* bytes = static_cast<uint8_t*>(destination);
  for (int i = 0; i < count; ++i)
  {
    // As unsigned, the low three bytes carry the two's complement sample: -1 is stored as FF FF
    // FF. Both limits are exact in float.
    uint32_t const v =
        static_cast<uint32_t>(TruncateClamped(source[i] * 8388608.0f, -8388608.0f, 8388607.0f));
    uint8_t* b = bytes + 3 * i;
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
  }
}

void Deinterleave(float const* source, int channels, int frames, float* const* destinations)
{
  if (channels == 2)
  {
    float* left = destinations[0];
    float* right = destinations[1];
    for (int f = 0; f < frames; ++f)
    {
      left[f] = source[2 * f];
      right[f] = source[2 * f + 1];
    }
    return;
  }
  // Any other channel count, mono included, takes one pass per channel with a stride of channels.
  for (int c = 0; c < channels; ++c)
  {
    float* destination = destinations[c];
    float const* s = source + c;
    for (int f = 0; f < frames; ++f)
      destination[f] = s[static_cast<long>(f) * channels];
  }
}

void Interleave(float const* const* sources, int channels, int frames, float* destination)
{
  if (channels == 2)
  {
    float const* left = sources[0];
    float const* right = sources[1];
    for (int f = 0; f < frames; ++f)
    {
      destination[2 * f] = left[f];
      destination[2 * f + 1] = right[f];
    }
    return;
  }
  // Channel c of frame f lands at f * channels + c: with 6 channels, frame 2 of channel 1 goes to
  // index 13.
  for (int c = 0; c < channels; ++c)
  {
    float const* source = sources[c];
    float* d = destination + c;
    for (int f = 0; f < frames; ++f)
      d[static_cast<long>(f) * channels] = source[f];
  }
}

void VectorFindMinMax(float const* data, int count, float* smallest, float* largest)
{
  if (count < 1)
    return;
  // Starting from the infinities rather than data[0] keeps a leading not-a-number from sticking,
  // as every comparison with it is false.
  float low = std::numeric_limits<float>::infinity();
  float high = -low;
  for (int i = 0; i < count; ++i)
  {
    float const v = data[i];
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  *smallest = low;
  *largest = high;
}

void VectorFindMinMax(double const* data, int count, double* smallest, double* largest)
{
  if (count < 1)
    return;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (int i = 0; i < count; ++i)
  {
    double const v = data[i];
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  *smallest = low;
  *largest = high;
}

void VectorFindMinMax(int16_t const* data, int count, int16_t* smallest, int16_t* largest)
{
  if (count < 1)
    return;
  // Integers have no such special values, so the first sample can start both scans.
  int16_t low = data[0];
  int16_t high = data[0];
  for (int i = 1; i < count; ++i)
  {
    int16_t const v = data[i];
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  *smallest = low;
  *largest = high;
}

void VectorMul(float factor, float* data, int count)
{
  for (int i = 0; i < count; ++i)
    data[i] *= factor;
}

int ActualMidSizeTransform(EMidSideTransform mode, EInOut direction)
{
  // Only EDirectionOut counts as writing; EDirectionInOut is handled like reading. EMidSideFull
  // thus gives 3 on the way in and 2 on the way out, while the explicit codes 2 and 3 ignore the
  // direction.
  bool const out = direction == EDirectionOut;
  switch (mode)
  {
  case EMidSideFull:
    return out ? EMidSideDecode : EMidSideEncode;
  case EMidSideDecode:
  case EMidSideEncode:
    return mode;
  case EMidSideMidOnly:
  case EMidSideSideOnly:
    return out ? EMidSideOff : mode;
  default:
    return EMidSideOff;
  }
}

void LeftRightToMid(float* const* rows, int count)
{
  // The left row is overwritten and the right one kept, so the side can no longer be taken from
  // these rows afterwards.
  LeftRightToMid(rows[0], rows[1], rows[0], count);
}

void LeftRightToMid(float const* left, float const* right, float* destination, int count)
{
  for (int i = 0; i < count; ++i)
    destination[i] = (left[i] + right[i]) * 0.5f;
}

void LeftRightToSide(float* const* rows, int count)
{
  LeftRightToSide(rows[0], rows[1], rows[0], count);
}

void LeftRightToSide(float const* left, float const* right, float* destination, int count)
{
  for (int i = 0; i < count; ++i)
    destination[i] = (left[i] - right[i]) * 0.5f;
}

void StereoMidSideTransformInPlace(float* const* rows, int count, int code)
{
  float* a = rows[0];
  float* b = rows[1];
  if (code == EMidSideEncode)
  {
    for (int i = 0; i < count; ++i)
    {
      // Both samples are read before either row is written. Left 0.8 and right 0.2 become mid 0.5
      // and side 0.3.
      float const left = a[i];
      float const right = b[i];
      a[i] = (left + right) * 0.5f;
      b[i] = (left - right) * 0.5f;
    }
  }
  else if (code == EMidSideDecode)
  {
    for (int i = 0; i < count; ++i)
    {
      float const mid = a[i];
      float const side = b[i];
      // No factor here, because encoding already halved: 0.5 + 0.3 and 0.5 - 0.3 restore 0.8 and
      // 0.2.
      a[i] = mid + side;
      b[i] = mid - side;
    }
  }
}

void StereoMidSideTransform(float const* const* source, float* const* destination, int count, int code)
{
  // Without overlap the compiler may keep both rows in vector registers.
  float const* __restrict a = source[0];
  float const* __restrict b = source[1];
  // The two destination rows must not overlap each other either, as both are written through
  // restricted pointers.
  float* __restrict first = destination[0];
  float* __restrict second = destination[1];
  if (code == EMidSideEncode)
  {
    for (int i = 0; i < count; ++i)
    {
      first[i] = (a[i] + b[i]) * 0.5f;
      second[i] = (a[i] - b[i]) * 0.5f;
    }
  }
  else if (code == EMidSideDecode)
  {
    for (int i = 0; i < count; ++i)
    {
      first[i] = a[i] + b[i];
      second[i] = a[i] - b[i];
    }
  }
}

// --- Levels, gains and sums used by the audio engine -------------------------------------------

float VectorFindMaxAbs(float const* data, int n, int* index)
{
  if (n <= 0)
  {
    if (index)
      *index = -1;
    return 0.0f;
  }
  // Finding the position needs a branching scan. The strict comparison keeps the first of equal
  // peaks: 0.5, -0.9, 0.9 gives index 1.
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
  // For example, -0.5 is 0xBF000000 and becomes 0x3F000000 once masked, which is above 0x3E800000
  // for 0.25.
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

bool IsVectorBlank(float const* data, int n)
{
  // Or-ing the magnitudes' bits lets the loop vectorise; -0.0 counts as silence. Runs of a fixed
  // length vectorise at every optimisation level, and sound stops the test at its first run.
  constexpr int kRun = 16;
  int k = 0;
  // Only full runs are taken here: 40 samples make two runs and leave 8 for the loop below.
  for (; k + kRun <= n; k += kRun)
  {
    uint32_t bits = 0;
    for (int i = 0; i < kRun; ++i)
    {
      uint32_t word;
      std::memcpy(&word, data + k + i, sizeof(word));
      bits |= word & 0x7FFFFFFFu;
    }
    // Any bit left besides the sign means sound, even the smallest denormal.
    if (bits != 0)
      return false;
  }
  uint32_t bits = 0;
  for (; k < n; ++k)
  {
    uint32_t word;
    std::memcpy(&word, data + k, sizeof(word));
    bits |= word & 0x7FFFFFFFu;
  }
  // With n <= 0 neither loop runs and the result is true.
  return bits == 0;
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

void VectorMulToVectorExt(float const* a, float const* b, float* destination, int n)
{
  for (int i = 0; i < n; ++i)
    destination[i] = a[i] * b[i];
}

void VectorPowerSpectrum(float const* source, float* destination, int n)
{
  // n counts complex values, so source holds 2n floats; a transform of N samples has N / 2 + 1 of
  // them. Writing at i never overtakes reading at 2i, so destination may be source.
  for (int i = 0; i < n; ++i)
    destination[i] = source[2 * i] * source[2 * i] + source[2 * i + 1] * source[2 * i + 1];
}

void VectorSquareInPlace(float* data, int n)
{
  for (int k = 0; k < n; ++k)
    data[k] *= data[k];
}

float VectorSum(float const* data, int n)
{
  // A float total would stall on long blocks: 16777216 + 1 stays 16777216 in float. Only the final
  // result is rounded.
  double sum = 0;
  for (int k = 0; k < n; ++k)
    sum += double(data[k]);
  return float(sum);
}

int VectorSum(int const* data, int n)
{
  // The running total is a plain int, so every partial sum has to fit in one.
  int sum = 0;
  for (int k = 0; k < n; ++k)
    sum += data[k];
  return sum;
}
