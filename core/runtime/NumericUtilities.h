// Rounding (halves always away from zero), powers of two and bit masks, linear / logarithmic
// mappings for sliders and zoom, fractions, fades and a quicksort with a swap notification.
// Stateless functions, callable from any thread.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

enum ERoundMode : int
{
  ENoRounding = 0,
  // Halves away from zero.
  ERoundToNearest = 1,
  ERoundDown = 2,
  ERoundUp = 3
};

double RoundToClosestInteger(double x);
int32_t RoundToClosestInteger32(double x);
// Truncation towards zero that stays defined beyond the int range: saturates, and NaN gives 0.
int32_t TruncateToInt(double x);
int64_t RoundToClosestInteger64(double x);
float RoundToClosestInteger(float x);
int32_t RoundToClosestInteger32(float x);
int64_t RoundToClosestInteger64(float x);
// The multiple of step nearest to a.
int RoundToClosest(int a, unsigned int step);
// |a| / |b| to the nearest integer with the sign of a * b; exact halves go towards zero.
int DivideAndRound(int a, int b);
// The smallest multiple of step >= x, and the largest <= x.
double RoundUpFloat(double x, double step);
double RoundDownFloat(double x, double step);
// x rounded at the decimal place given by p percent of its magnitude.
double RoundToPercent(double x, double p);
// Keeps digits significant digits, then a multiple of step of the last kept digit. The result
// equals *mantissa * 10^*exponent (mantissa without trailing zeros).
double RoundToSignificantDigits(double x, int digits, ERoundMode mode, int step = 1, int* mantissa = nullptr,
                                int* exponent = nullptr);
int RoundToSignificantDigits(int a, int digits, ERoundMode mode);
// Exact for -9 <= n <= 9.
double _10Power(int n);

// k when a = 2^k, else -1.
int Log2(unsigned int a);
// 0 for 0 and 1.
int FindHighestBitPosition(unsigned int a);
// 32 for negative values.
int GetNumBitsToHold(int a);
// Each gives 1 (exponent 0) for 0 and stores the power's exponent when asked.
int FindPowerOf2EqualOrAbove(int a, int* exponent = nullptr);
int FindPowerOf2StrictlyAbove(int a, int* exponent = nullptr);
int FindClosestPowerOf2(int a, int* exponent = nullptr);
uint32_t GetBitMask(int n);
uint64_t GetBitMask64(int n);

unsigned int FindGreatestCommonDivisor(unsigned int a, unsigned int b);
// a and b not both 0.
unsigned int FindLeastCommonMultiple(unsigned int a, unsigned int b);
int ComputeFiboTerm(int n);
// Continued-fraction approximation of |x| with numerator and denominator <= max (0 / 0 when even
// the first convergent is too large).
void FindBestFraction(double x, int* numerator, int* denominator, int max);
// a at i = 0, b at i = n - 1.
double Mix(double a, double b, int i, int n);
// Linear fade-in and fade-out of a * b / 1000 samples (milliseconds times a rate) at both ends.
void ApplyLinearWindow(int a, int b, float* values, int n);

// Index i of 0..n spread logarithmically (or exponentially) over 0..n.
int MapLinearRangeToLog(int i, int n);
int MapLinearRangeToExp(int i, int n);
// x in 0..1; k in (0, 1) shapes the curve.
double MapLinearToLog(double x, double k);
double MapLinearToExp(double x, double k);
double MapLinearIndexToLog(int i, int n, double k);
double MapLinearIndexToExp(int i, int n, double k);
double MapLinearToX3(double x);

// Sorts the inclusive range first..last in place (not stable). Each exchange calls swapped, when
// given, with the two items' addresses and user.
template<typename T>
void IMP_QuickSort(T* first, T* last, int (*compare)(T const&, T const&),
                   void (*swapped)(void*, void*, void*), void* user, bool descending)
{
  // Indexes, not pointers: the right index may step to just before first.
  long lo = 0;
  long const hi = static_cast<long>(last - first);
  int const sign = descending ? -1 : 1;
  while (lo < hi)
  {
    T* pivot = first + lo + (hi - lo) / 2;
    long left = lo;
    long right = hi;
    do
    {
      while (sign * compare(first[left], *pivot) < 0)
        ++left;
      while (sign * compare(first[right], *pivot) > 0)
        --right;
      if (left <= right)
      {
        T* a = first + left;
        T* b = first + right;
        if (a != b)
        {
          T tmp = *a;
          *a = *b;
          *b = tmp;
        }
        if (swapped)
          swapped(a, b, user);
        if (pivot == a)
          pivot = b;
        else if (pivot == b)
          pivot = a;
        ++left;
        --right;
      }
    } while (left <= right);
    if (lo < right)
      IMP_QuickSort(first + lo, first + right, compare, swapped, user, descending);
    lo = left;
  }
}

#pragma GCC visibility pop
