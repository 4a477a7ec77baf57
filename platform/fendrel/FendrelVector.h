// Vector primitives of the DSP library: sample conversion between integers and float, interleaving,
// minimum and maximum scans, scaling and mid/side transforms. Full scale is 1.0 for float, 32768 for
// 16-bit and 8388608 for 24-bit samples. Plain loops the compiler vectorises; no allocation, no
// locks, callable from the audio callback. Counts below 1 do nothing.
#pragma once

#include <cstdint>

// 16-bit samples to float.
void VectorInt16ToFloat(int16_t const* source, float* destination, int count);

// Packed 24-bit little-endian samples (3 bytes each) to float.
void VectorInt24ToFloat(void const* source, float* destination, int count);

// Float to 16-bit: truncated toward zero and clamped; not-a-number gives -32768.
void VectorFloatToInt16(float const* source, int16_t* destination, int count);

// Float to packed 24-bit little-endian: truncated and clamped; not-a-number gives -8388608.
void VectorFloatToInt24(float const* source, void* destination, int count);

// Interleaved frames of the channels into one buffer per channel.
void Deinterleave(float const* source, int channels, int frames, float* const* destinations);

// One buffer per channel into interleaved frames.
void Interleave(float const* const* sources, int channels, int frames, float* destination);

// The smallest and the largest value; values that are not numbers are passed over (all of them:
// +infinity and -infinity). Nothing is stored for a count below 1.
void VectorFindMinMax(float const* data, int count, float* smallest, float* largest);
void VectorFindMinMax(double const* data, int count, double* smallest, double* largest);
void VectorFindMinMax(int16_t const* data, int count, int16_t* smallest, int16_t* largest);

// data[k] *= factor.
void VectorMul(float factor, float* data, int count);

// Mid/side modes of a view or an edit.
enum EMidSideTransform : int
{
  EMidSideOff = 0,
  EMidSideFull = 1,   // show or edit mid and side: encode when reading, decode when writing
  EMidSideDecode = 2, // transform code: mid/side to left/right
  EMidSideEncode = 3, // transform code: left/right to mid/side
  EMidSideMidOnly = 4,
  EMidSideSideOnly = 5
};

// The direction of the samples: into the view (read from the file) or out of it (written back).
enum EInOut : int
{
  EDirectionIn = 1,
  EDirectionOut = 2,
  EDirectionInOut = 3
};

// The transform code for a mode in a direction: 2 or 3 (full transforms), 4 (mid only), 5 (side
// only) or 0 (nothing). Mid or side alone cannot be written back: 0 out of the view.
int ActualMidSizeTransform(EMidSideTransform mode, EInOut direction);

// Mid (L + R) / 2 of the two rows (left, right), in place into the first row.
void LeftRightToMid(float* const* rows, int count);
// The same into a destination of its own (which may be left or right).
void LeftRightToMid(float const* left, float const* right, float* destination, int count);

// Side (L - R) / 2 of the two rows, in place into the first row.
void LeftRightToSide(float* const* rows, int count);
void LeftRightToSide(float const* left, float const* right, float* destination, int count);

// Code 3: left/right to mid/side; code 2: mid/side back to left/right (L = M + S, R = M - S); other
// codes do nothing.
void StereoMidSideTransformInPlace(float* const* rows, int count, int code);
// The same transform from the two source rows into the two destination rows, which must not overlap
// the sources; other codes leave the destinations as they are.
void StereoMidSideTransform(float const* const* source, float* const* destination, int count, int code);

// --- Levels, gains and sums used by the audio engine -------------------------------------------

// The largest absolute value of the n samples (0 for n <= 0). With index given, the position of
// the first sample with that value is written there (-1 for n <= 0).
float VectorFindMaxAbs(float const* data, int n, int* index = nullptr);
// data[k] = data[k] * data[k].
void VectorSquareInPlace(float* data, int n);
// The sum of the n values (0 for n <= 0); the float sum runs in double.
float VectorSum(float const* data, int n);
int VectorSum(int const* data, int n);
// True when every one of the n samples is exactly 0 (either sign); true for n <= 0.
bool IsVectorBlank(float const* data, int n);
// destination[k] = source[k] * factor.
void VectorMulExt(float factor, float const* source, float* destination, int n);
// destination[k] += source[k].
void VectorAddToVector(float const* source, float* destination, int n);
// destination[k] = a[k] + b[k].
void VectorAddToVectorExt(float const* a, float const* b, float* destination, int n);
// destination[k] -= source[k].
void VectorSubFromVector(float const* source, float* destination, int n);

// --- Spectra -----------------------------------------------------------------------------------

// destination[k] = a[k] * b[k].
void VectorMulToVectorExt(float const* a, float const* b, float* destination, int n);
// destination[k] = re * re + im * im of the interleaved complex value k (source[2k], source[2k + 1]).
void VectorPowerSpectrum(float const* source, float* destination, int n);
