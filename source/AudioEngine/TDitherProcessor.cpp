/*
 * Rounds each block to the bit grid in place, one channel after another. SetBits chooses the step
 * and LoadShaping the filter and its order; Process picks a loop by routine and, for the shaped
 * ones, by order. The loops run on local copies of the generator and the channel's state and write
 * them back at the end, so the next block continues where this one stopped. Channels share one
 * random stream but keep their own errors. Allocate must have made state first, since Process
 * touches no channel without it.
 */
#include "source/AudioEngine/TDitherProcessor.h"

#include <algorithm>
#include <cmath>
#include <new>

float const kDitherShapingCoefficients[2][2][4][kDitherMaxOrder] = {
    {// 44100 Hz
     {{0},
      {1.2528f, -0.8211f, 0.176f},
      {1.9136f, -2.5283f, 2.5195f, -2.2295f, 1.2446f, -0.4687f},
      {2.4211f, -4.0024f, 5.2551f, -5.9819f, 5.4044f, -4.1508f, 2.6374f, -1.3082f, 0.3407f}},
     {{0},
      {1.01f, -0.7302f, 0.2632f},
      {1.6257f, -2.1759f, 2.1452f, -1.9271f, 1.0196f, -0.4624f},
      {2.1358f, -3.4788f, 4.4913f, -5.1063f, 4.5317f, -3.5278f, 2.2392f, -1.1347f, 0.2985f}}},
    {// 48000 Hz
     {{0},
      {1.4362f, -1.0266f, 0.2925f},
      {2.318f, -3.3807f, 3.5501f, -2.951f, 1.5923f, -0.5314f},
      {3.0461f, -5.7708f, 8.2489f, -9.5762f, 8.8589f, -6.6884f, 4.006f, -1.7576f, 0.4095f}},
     {{0},
      {1.2218f, -0.9395f, 0.3727f},
      {2.0592f, -2.9902f, 3.1177f, -2.6081f, 1.3909f, -0.5345f},
      {2.793f, -5.1747f, 7.2879f, -8.404f, 7.716f, -5.8583f, 3.5197f, -1.5692f, 0.3767f}}}};

namespace
{
// The element's generator held in registers through a loop.
struct TGenerator
{
  uint32_t state;
  uint32_t const multiplier;
  double const scale;
  // Unsigned multiplication wraps modulo 2^32, which is the generator's modulus. It steps the
  // sequence exactly as TDitherProcessor::Draw does, so the state can pass between the two.
  double Next()
  {
    state *= multiplier;
    return static_cast<double>(state) * scale - 0.5;
  }
};

enum ENoise
{
  ENoiseNone = 0,
  ENoiseTriangular = 1,
  ENoiseHighPass = 2
};
} // namespace

int DitherRateIndex(int sampleRate)
{
  if (sampleRate == 44100)
    return 0;
  if (sampleRate == 48000)
    return 1;
  return -1;
}

// The step of 1/32768 matches the default of 16 bits. Seed and multiplier are both odd, so the
// state stays odd and can never reach zero, where it would stick.
TDitherProcessor::TDitherProcessor()
    : lsb(1.0 / 32768.0), lsbInverse(32768.0), uniformScale(1.0 / 4294967296.0), multiplier(663608941u),
      randomState(0x7FFFFu)
{
}

bool TDitherProcessor::Allocate(int channels)
{
  // Freeing first leaves channelCount at 0 until all three vectors are in place, so a failure
  // midway cannot expose partial state.
  Free();
  if (channels <= 0)
    return true;
  try
  {
    auto const n = static_cast<std::size_t>(channels);
    previousUniform.assign(n, 0.0);
    quantError.assign(n, 0.0);
    history.assign(n * kDitherMaxOrder, 0.0);
  }
  catch (std::bad_alloc const&)
  {
    Free();
    return false;
  }
  std::fill(std::begin(coefficients), std::end(coefficients), 0.0);
  order = kDitherMaxOrder;
  channelCount = channels;
  return true;
}

void TDitherProcessor::Free()
{
  // Swapping with an empty temporary gives the memory back, whereas clear would keep the capacity.
  std::vector<double>().swap(previousUniform);
  std::vector<double>().swap(quantError);
  std::vector<double>().swap(history);
  channelCount = 0;
}

int TDitherProcessor::SetBits(int b)
{
  if (b == 0)
    return bits;
  bits = std::clamp(b, kDitherMinBits, kDitherMaxBits);
  // At 16 bits the shift gives 32768 and the step 1/32768. The step is a power of two, so its
  // inverse is exact.
  lsb = 1.0 / static_cast<double>(int32_t(1) << (bits - 1));
  lsbInverse = 1.0 / lsb;
  return bits;
}

void TDitherProcessor::LoadShaping(int rateIndex, int noiseType, int shape)
{
  if (rateIndex < 0 || rateIndex > 1 || shape < 1 || shape > 3)
    return;
  int const set = noiseType == ENoiseHighPass ? 1 : 0;
  for (int k = 0; k < kDitherMaxOrder; ++k)
    coefficients[k] = static_cast<double>(kDitherShapingCoefficients[rateIndex][set][shape][k]);
  ClearHistory();
  // Shapes 1, 2 and 3 have 3, 6 and 9 taps, the orders ProcessShapedOrder has loops for.
  order = 3 * shape;
}

void TDitherProcessor::ClearHistory()
{
  std::fill(history.begin(), history.end(), 0.0);
}

void TDitherProcessor::ClearErrors()
{
  std::fill(quantError.begin(), quantError.end(), 0.0);
  std::fill(previousUniform.begin(), previousUniform.end(), 0.0);
}

double TDitherProcessor::Draw()
{
  randomState *= multiplier;
  return static_cast<double>(randomState) * uniformScale - 0.5;
}

double TDitherProcessor::Quantise(double v) const
{
  // From here the value is counted in steps: 1.6 becomes 2.1 and truncates to 2, and -1.5 becomes
  // -2.0 and stays -2.
  double t = v * lsbInverse;
  // Half away from zero; the sign of dithered samples is random, so no branch on it.
  t += std::copysign(0.5, t);
  // Saturate before truncating: a huge or undefined (NaN) sample must not make the conversion undefined.
  if (!(t >= -2147483648.0))
    t = -2147483648.0;
  if (t > 2147483647.0)
    t = 2147483647.0;
  return static_cast<double>(static_cast<int32_t>(t)) * lsb;
}

template<int Noise> void TDitherProcessor::ProcessUnshaped(float* data, int channel, int frames)
{
  double const q = lsb;
  double p = previousUniform[static_cast<std::size_t>(channel)];
  TGenerator g{randomState, multiplier, uniformScale};
  // This name hides the member Draw. Calling the member here would advance randomState, and the
  // write-back after the loop would overwrite that.
  auto Draw = [&g] { return g.Next(); };
  for (int k = 0; k < frames; ++k)
  {
    double x = static_cast<double>(data[k]);
    if (Noise == ENoiseTriangular)
    {
      double const u1 = Draw();
      double const u2 = Draw();
      // Two uniform values add up to a triangular spread between -1 and 1 step.
      x += q * (u1 + u2);
    }
    else if (Noise == ENoiseHighPass)
    {
      double const u = Draw();
      // Each draw enters once with plus and, one sample later, with minus, so the noise has little
      // energy at low frequencies. With u = 0.3 and p = -0.1 it adds 0.8 of a step.
      x += 2.0 * q * (u - p);
      p = u;
    }
    data[k] = static_cast<float>(Quantise(x));
  }
  randomState = g.state;
  previousUniform[static_cast<std::size_t>(channel)] = p;
}

template<int N, int Noise> void TDitherProcessor::ProcessShaped(float* data, int channel, int frames)
{
  double const q = lsb;
  auto const c = static_cast<std::size_t>(channel);
  double* stored = history.data() + c * kDitherMaxOrder;
  double e = quantError[c];
  double p = previousUniform[c];
  // History and filter in locals, so that the unrolled loop keeps them in registers.
  double h[N];
  double co[N];
  for (int k = 0; k < N; ++k)
  {
    h[k] = stored[k];
    co[k] = coefficients[k];
  }
  TGenerator g{randomState, multiplier, uniformScale};
  auto Draw = [&g] { return g.Next(); };
  for (int i = 0; i < frames; ++i)
  {
    for (int k = N - 1; k >= 1; --k)
      h[k] = h[k - 1];
    // Here e is still the error of the sample before; at the start of a block it comes from
    // quantError. The stored history therefore lacks the newest error.
    h[0] = e;
    double d = 0.0;
    for (int k = 0; k < N; ++k)
      d += co[k] * h[k];
    // The output is the input plus the new error minus the weighted old ones. With coefficients
    // 1.2528, -0.8211 and 0.176 and a last error of 0.25 step after zeros, d is 0.3132 step.
    double const v = static_cast<double>(data[i]) - d;
    double noise = 0.0;
    if (Noise == ENoiseTriangular)
    {
      double const u1 = Draw();
      double const u2 = Draw();
      noise = q * (u1 + u2);
    }
    else if (Noise == ENoiseHighPass)
    {
      double const u = Draw();
      noise = 2.0 * q * (u - p);
      p = u;
    }
    double const y = Quantise(v + noise);
    // The fed-back error holds the dither noise too.
    e = y - v;
    data[i] = static_cast<float>(y);
  }
  for (int k = 0; k < N; ++k)
    stored[k] = h[k];
  randomState = g.state;
  quantError[c] = e;
  previousUniform[c] = p;
}

template<int Noise> void TDitherProcessor::ProcessShapedOrder(float* data, int channel, int frames)
{
  switch (order)
  {
  case 3:
    ProcessShaped<3, Noise>(data, channel, frames);
    break;
  case 6:
    ProcessShaped<6, Noise>(data, channel, frames);
    break;
  default:
    ProcessShaped<9, Noise>(data, channel, frames);
    break;
  }
}

void TDitherProcessor::Process(EDitherRoutine routine, float* const* channels, int count, int frames)
{
  if (routine == EDitherPassThrough || frames <= 0)
    return;
  // The per-channel state bounds the channels we may touch.
  count = std::min(count, channelCount);
  for (int c = 0; c < count; ++c)
  {
    float* data = channels[c];
    switch (routine)
    {
    case EDitherPlain:
      // At 24 bits plain rounding is left out and the samples pass unchanged.
      if (bits != kDitherMaxBits)
        ProcessUnshaped<ENoiseNone>(data, c, frames);
      break;
    case EDitherTriangular:
      ProcessUnshaped<ENoiseTriangular>(data, c, frames);
      break;
    case EDitherHighPass:
      ProcessUnshaped<ENoiseHighPass>(data, c, frames);
      break;
    case EDitherPlainShaped:
      ProcessShapedOrder<ENoiseNone>(data, c, frames);
      break;
    case EDitherTriangularShaped:
      ProcessShapedOrder<ENoiseTriangular>(data, c, frames);
      break;
    case EDitherHighPassShaped:
      ProcessShapedOrder<ENoiseHighPass>(data, c, frames);
      break;
    case EDitherPassThrough:
      break;
    }
  }
}
