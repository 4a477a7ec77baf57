// Vector primitives on 32-bit floats: plain loops written so that the compiler vectorises them.
// Every function is stateless and callable from any thread, the audio callback included (no
// allocation, no lock). Counts of 0 or less do nothing.
#pragma once

// --- Levels, gains and sums used by the audio engine -------------------------------------------

// The largest absolute value of the n samples (0 for n <= 0). With index given, the position of
// the first sample with that value is written there (-1 for n <= 0).
float VectorFindMaxAbs(float const* data, int n, int* index = nullptr);
// destination[k] = source[k] * factor.
void VectorMulExt(float factor, float const* source, float* destination, int n);
// destination[k] += source[k].
void VectorAddToVector(float const* source, float* destination, int n);
// destination[k] = a[k] + b[k].
void VectorAddToVectorExt(float const* a, float const* b, float* destination, int n);
// destination[k] -= source[k].
void VectorSubFromVector(float const* source, float* destination, int n);
