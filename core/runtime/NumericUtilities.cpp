/*
 * Rounds, scales and maps numbers with plain arithmetic and no stored state. The decimal rounders
 * share one pattern: scale x by a power of ten from _10Power, round to an integer, then divide the
 * scale out again. The power-of-two functions rest on HighestBit, and the integer rounders work on
 * 64-bit magnitudes and put the sign back last. The logarithmic curves have exponential
 * counterparts that are their mirror images, so a change to one side of a pair must be matched in
 * the other.
 */
#include "core/runtime/NumericUtilities.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52

// Turns k into the steepness s of the log curves: k = 0.5 gives b = 0.25 and s = 0.5 / 0.0625 = 8.
// k must stay inside (0, 1), since 0 makes the callers compute 0 / 0 and 1 divides by zero here.
double MagnitudeShape(double k)
{
  double const b = (1.0 - k) / 2.0;
  return (1.0 - 2.0 * b) / (b * b);
}

unsigned int HighestBit(unsigned int a)
{
  // __builtin_clz is undefined for 0, hence the separate case; 0 and 1 both give 0.
  return a ? 31u - static_cast<unsigned int>(__builtin_clz(a)) : 0u;
}
} // namespace

double RoundToClosestInteger(double x)
{
  // The half is added away from zero before cutting: 2.5 becomes floor(3.0) = 3 and -2.5 becomes
  // ceil(-3.0) = -3.
  return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

int32_t RoundToClosestInteger32(double x)
{
  return static_cast<int32_t>(RoundToClosestInteger(x));
}

int64_t RoundToClosestInteger64(double x)
{
  return static_cast<int64_t>(RoundToClosestInteger(x));
}

float RoundToClosestInteger(float x)
{
  return static_cast<float>(RoundToClosestInteger(static_cast<double>(x)));
}

int32_t RoundToClosestInteger32(float x)
{
  return RoundToClosestInteger32(static_cast<double>(x));
}

int64_t RoundToClosestInteger64(float x)
{
  return RoundToClosestInteger64(static_cast<double>(x));
}

int RoundToClosest(int a, unsigned int step)
{
  if (step == 0)
    return a;
  // Widened first because the magnitude of INT_MIN does not fit in an int. For a = -7 and step 5,
  // (7 + 2) / 5 * 5 = 5, and the result is -5.
  int64_t const magnitude = std::llabs(static_cast<int64_t>(a));
  int64_t const s = step;
  int64_t const rounded = (magnitude + s / 2) / s * s;
  return static_cast<int>(a < 0 ? -rounded : rounded);
}

int DivideAndRound(int a, int b)
{
  int64_t const x = std::llabs(static_cast<int64_t>(a));
  int64_t const y = std::llabs(static_cast<int64_t>(b));
  int64_t q = x / y;
  // The strict comparison leaves exact halves at the lower magnitude: 7 / 2 stays 3, while 8 / 3
  // has remainder 2 and goes from 2 to 3. b must not be 0.
  if (2 * (x % y) > y)
    ++q;
  return static_cast<int>((a < 0) != (b < 0) ? -q : q);
}

double RoundUpFloat(double x, double step)
{
  // An exact multiple stays: the nudge below step is lost in the sum once x reaches 2.
  if (std::fmod(x, step) == 0)
    return x;
  if (x >= 0)
  {
    double const y = x + step - kEpsilon;
    return y - std::fmod(y, step);
  }
  // For negative x, rounding up means cutting the magnitude: -5 with step 3 gives -(5 - 2) = -3.
  return -(-x - std::fmod(-x, step));
}

double RoundDownFloat(double x, double step)
{
  if (std::fmod(x, step) == 0)
    return x;
  if (x >= 0)
    return x - std::fmod(x, step);
  // The mirror of RoundUpFloat's positive branch: -5 with step 3 gives y = 8 and the result -(8 -
  // 2) = -6.
  double const y = step - x - kEpsilon;
  return -(y - std::fmod(y, step));
}

double RoundToPercent(double x, double p)
{
  double const c = std::log10(std::fabs(x) * p / 100.0);
  // e is -c rounded to the nearest integer. For x = 1234 and p = 1, c = log10(12.34) = 1.09, so e
  // = -1, d = 0.1 and the result is 123 / 0.1 = 1230.
  double const e = c > 0 ? std::ceil(-0.5 - c) : std::floor(0.5 - c);
  double const d = _10Power(static_cast<int>(e));
  return RoundToClosestInteger(x * d) / d;
}

namespace
{
// Steps 1 to 3 shared by both overloads; false when x stays as it is.
bool RoundSignificant(double x, int digits, ERoundMode mode, int step, double& y, double& scale, int& d)
{
  // Values this close to zero are left alone, because log10 has no finite result at 0.
  if (mode == ENoRounding || std::fabs(x) <= kEpsilon)
    return false;
  // d is the decimal exponent of the last kept digit. For 1234 and 2 digits, d = 3 - 2 + 1 = 2,
  // the scale is 0.01 and y = 12.34, which the modes below turn into an integer.
  d = static_cast<int>(std::floor(std::log10(std::fabs(x)))) - digits + 1;
  scale = _10Power(-d);
  y = x * scale;
  double const s = step;
  switch (mode)
  {
  case ERoundUp:
    y = std::ceil(y);
    if (step > 1)
    {
      // fmod works on the magnitude, so the sign decides the direction. With step 5, 13 has r = 3
      // and rises to 15, while -12 has r = 2 and rises to -10.
      double const r = std::fmod(std::fabs(y), s);
      if (r != 0)
        y = y < 0 ? y + r : y + (s - r);
    }
    break;
  case ERoundDown:
    y = std::floor(y);
    if (step > 1)
    {
      // The opposite choice: -13 with step 5 has r = 3 and falls by 2 to -15, while 13 falls to
      // 10.
      double const r = std::fmod(std::fabs(y), s);
      if (r != 0)
        y = y < 0 ? y - (s - r) : y - r;
    }
    break;
  default:
    y = RoundToClosestInteger(y);
    if (step > 1)
      y = RoundToClosestInteger(y / s) * s;
    break;
  }
  return true;
}
} // namespace

double RoundToSignificantDigits(double x, int digits, ERoundMode mode, int step, int* mantissa, int* exponent)
{
  // Cleared first, so both outputs are defined when x is returned unrounded.
  if (mantissa)
    *mantissa = 0;
  if (exponent)
    *exponent = 0;
  double y, scale;
  int d;
  if (!RoundSignificant(x, digits, mode, step, y, scale, d))
    return x;
  if (mantissa || exponent)
  {
    // With many digits y can exceed the int range: strip the zeros in 64 bits, then saturate.
    double const limit = 9.2e18;
    long long m = y >= limit    ? static_cast<long long>(limit)
                  : y <= -limit ? -static_cast<long long>(limit)
                                : static_cast<long long>(y);
    // Each zero removed raises d by one, which keeps m * 10^d unchanged: 1200 at 4 digits starts
    // as 1200 and 0 and ends as 12 and 2.
    while (m != 0 && m % 10 == 0)
    {
      m /= 10;
      ++d;
    }
    if (mantissa)
      *mantissa = m > INT_MAX ? INT_MAX : m < INT_MIN ? INT_MIN : static_cast<int>(m);
    if (exponent)
      *exponent = d;
  }
  return y / scale;
}

int RoundToSignificantDigits(int a, int digits, ERoundMode mode)
{
  double y, scale;
  int d;
  if (!RoundSignificant(a, digits, mode, 1, y, scale, d))
    return a;
  // The division can land slightly off an integer, and a bare cast would then lose one.
  return RoundToClosestInteger32(y / scale);
}

double _10Power(int n)
{
  static double const table[19] = {1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9};
  if (n >= -9 && n <= 9)
    return table[n + 9];
  return std::exp(n * 2.302585092994046);
}

int Log2(unsigned int a)
{
  // a & (a - 1) clears the lowest set bit, so something remains unless a is a power of two: 12 &
  // 11 = 8 gives -1.
  if (a == 0 || (a & (a - 1)) != 0)
    return -1;
  return __builtin_ctz(a);
}

int FindHighestBitPosition(unsigned int a)
{
  return static_cast<int>(HighestBit(a));
}

int GetNumBitsToHold(int a)
{
  if (a == 0)
    return 0;
  return static_cast<int>(HighestBit(static_cast<unsigned int>(a))) + 1;
}

int FindPowerOf2EqualOrAbove(int a, int* exponent)
{
  int k = 0;
  if (a > 0)
  {
    unsigned int const u = static_cast<unsigned int>(a);
    k = static_cast<int>(HighestBit(u));
    // A bit below the highest one means a lies between two powers: 5 moves from k = 2 to 3 and
    // gives 8, while 8 keeps k = 3.
    if ((u & (u - 1)) != 0)
      ++k;
  }
  if (exponent)
    *exponent = k;
  // Shifted in 64 bits since k reaches 31 for a above 2^30; the result then wraps to INT_MIN.
  return static_cast<int>(static_cast<uint32_t>(uint64_t(1) << k));
}

int FindPowerOf2StrictlyAbove(int a, int* exponent)
{
  // Negative values have bit 31 set, so k is 32 and the returned power truncates to 0.
  int const k = a == 0 ? 0 : static_cast<int>(HighestBit(static_cast<unsigned int>(a))) + 1;
  if (exponent)
    *exponent = k;
  return static_cast<int>(static_cast<uint32_t>(uint64_t(1) << k));
}

int FindClosestPowerOf2(int a, int* exponent)
{
  if (a == 0)
  {
    if (exponent)
      *exponent = 0;
    return 1;
  }
  // Removing a quarter first sets the switch point: 10 becomes 8 and gives 8, 12 becomes 9 and
  // gives 16.
  return FindPowerOf2EqualOrAbove(a - a / 4, exponent);
}

uint32_t GetBitMask(int n)
{
  if (n <= 0)
    return 0;
  // Shifting a 32-bit value by 32 is undefined, so the full mask needs its own case.
  if (n >= 32)
    return 0xFFFFFFFFu;
  return (uint32_t(1) << n) - 1;
}

uint64_t GetBitMask64(int n)
{
  if (n <= 0)
    return 0;
  if (n >= 64)
    return ~uint64_t(0);
  return (uint64_t(1) << n) - 1;
}

unsigned int FindGreatestCommonDivisor(unsigned int a, unsigned int b)
{
  while (b != 0)
  {
    unsigned int const r = a % b;
    a = b;
    b = r;
  }
  return a;
}

unsigned int FindLeastCommonMultiple(unsigned int a, unsigned int b)
{
  // Dividing before multiplying keeps the intermediate no larger than the result: 4 and 6 give 4 *
  // (6 / 2) = 12.
  return a * (b / FindGreatestCommonDivisor(a, b));
}

int ComputeFiboTerm(int n)
{
  return RoundToClosestInteger32(std::pow(1.618033988749895, n) * 0.4472135954999579);
}

void FindBestFraction(double x, int* numerator, int* denominator, int max)
{
  // Convergents p / q; doubles, so that a term too large for max cannot overflow.
  double p2 = 0, q2 = 1, p1 = 1, q1 = 0;
  double r = std::fabs(x);
  for (int term = 0; term < 10; ++term)
  {
    double const t = std::floor(r);
    double const p = t * p1 + p2;
    double const q = t * q1 + q2;
    // The last convergent that fitted is returned. For pi and max 100, 3/1 and 22/7 fit and
    // 333/106 does not, so the answer is 22 / 7.
    if (p > max || q > max)
    {
      // Before the first convergent there is no fraction to give.
      *numerator = term == 0 ? 0 : static_cast<int>(p1);
      *denominator = term == 0 ? 0 : static_cast<int>(q1);
      return;
    }
    p2 = p1;
    q2 = q1;
    p1 = p;
    q1 = q;
    // A vanished remainder means the fraction is reached; going on could divide by zero.
    if (r - t < kEpsilon)
      break;
    r = 1.0 / (r - t);
  }
  *numerator = static_cast<int>(p1);
  *denominator = static_cast<int>(q1);
}

double Mix(double a, double b, int i, int n)
{
  if (n < 2)
    return (a + b) / 2;
  return (i * b + (n - i - 1) * a) / (n - 1);
}

void ApplyLinearWindow(int a, int b, float* values, int n)
{
  int64_t f = static_cast<int64_t>(a) * b / 1000;
  // Fades longer than half the block are shortened so that they meet without overlapping;
  // otherwise middle samples would be scaled twice.
  if (n < 2 * f)
    f = n / 2;
  for (int64_t j = 0; j < f; ++j)
  {
    float const gain = static_cast<float>(j) / static_cast<float>(f);
    values[j] *= gain;
    values[n - 1 - j] *= gain;
  }
}

int MapLinearRangeToLog(int i, int n)
{
  if (n <= 0)
    return 0;
  double const c = n + 1.0;
  double const d = std::log(c);
  // Evaluated as written (mathematically n ln(i + 1) / ln(n + 1) + 0.5): the truncation falls
  // close to integer steps, where a rearranged formula would move some indexes.
  double const v = std::log(std::exp(d * c / (c - 1)) * (i + 1) / c) * ((c - 1) * c / (d * c)) - 1 + 0.5;
  // Written as a negation so that NaN, which a negative i can produce through the logarithm, also
  // gives 0.
  if (!(v > 0))
    return 0;
  if (v >= n)
    return n;
  return static_cast<int>(v);
}

int MapLinearRangeToExp(int i, int n)
{
  // Mirrors the log mapping at both ends: for n = 100, index 9 maps to 50 there, so index 91 maps
  // to 100 - 50 = 50 here.
  return n - MapLinearRangeToLog(n - i, n);
}

double MapLinearToLog(double x, double k)
{
  double const s = MagnitudeShape(k);
  // Maps 0 to 0 and 1 to 1, rising fastest at the start: k = 0.5 and x = 0.5 give ln 5 / ln 9,
  // about 0.73.
  return std::log(x * s + 1) / std::log(s + 1);
}

double MapLinearToExp(double x, double k)
{
  double const s = MagnitudeShape(k);
  return 1 - std::log((1 - x) * s + 1) / std::log(s + 1);
}

double MapLinearIndexToLog(int i, int n, double k)
{
  if (n < 2)
    return 0;
  return MapLinearToLog(static_cast<double>(i) / (n - 1), k);
}

double MapLinearIndexToExp(int i, int n, double k)
{
  if (n < 2)
    return 1;
  double const s = MagnitudeShape(k);
  // Same curve as MapLinearToExp, with 1 - x formed from integers to avoid an extra rounding.
  return 1 - std::log((static_cast<double>(n - 1 - i) / (n - 1)) * s + 1) / std::log(s + 1);
}

double MapLinearToX3(double x)
{
  double const t = 2 * x - 1;
  return (t * t * t + 1) / 2;
}

int32_t TruncateToInt(double x)
{
  // Only NaN differs from itself. It would pass both range tests below and reach the cast, which
  // is undefined for it.
  if (!(x == x))
    return 0;
  if (x >= 2147483647.0)
    return INT_MAX;
  if (x <= -2147483648.0)
    return INT_MIN;
  return static_cast<int32_t>(x);
}
