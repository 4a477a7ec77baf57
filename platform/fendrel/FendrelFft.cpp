/*
 * Transforms N real samples by treating them as N / 2 complex values, running an in-place radix-2
 * transform on those and splitting the result into bins 0 to N / 2. Init builds the swap list and
 * both twiddle tables, and Execute only reads them, so Init has to succeed first. Execute applies
 * no window; the window and overlap functions stand apart from the unit and share no state with
 * it.
 */
#include "platform/fendrel/FendrelFft.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
} // namespace

bool TFftUnit::Init(int log2Size, int channels)
{
  // A refused call returns before any member changes, so an earlier set-up stays usable.
  if (log2Size < 1 || log2Size > 24 || channels < 0)
    return false;
  m_size = 1 << log2Size;
  m_channels = channels;
  int const m = m_size / 2;
  int const bits = log2Size - 1;
  m_swaps.clear();
  for (int i = 0; i < m; ++i)
  {
    int r = 0;
    for (int b = 0; b < bits; ++b)
      r |= ((i >> b) & 1) << (bits - 1 - b);
    // Keeping only i < r lists each pair once; a second swap would undo the first. With N = 16
    // there are 8 complex values and 3 bits: 1 (001) pairs with 4 (100) and 3 with 6, while 0, 2,
    // 5 and 7 stay put.
    if (i < r)
    {
      m_swaps.push_back(i);
      m_swaps.push_back(r);
    }
  }
  // Stage with half length h keeps its h twiddles at complex offset h - 1.
  m_stageTwiddles.assign(size_t(std::max(0, m - 1)) * 2, 0.0f);
  // The stages need 1 + 2 + 4 + ... = m - 1 twiddles together, which is why stage h starts at h -
  // 1. Each angle comes straight from k in double, so no rounding error builds up along a stage.
  for (int h = 1; h < m; h *= 2)
    for (int k = 0; k < h; ++k)
    {
      double const angle = -kPi * k / h;
      m_stageTwiddles[size_t(h - 1 + k) * 2] = float(std::cos(angle));
      m_stageTwiddles[size_t(h - 1 + k) * 2 + 1] = float(std::sin(angle));
    }
  m_splitTwiddles.assign(size_t(m / 2 + 1) * 2, 0.0f);
  for (int k = 0; k <= m / 2; ++k)
  {
    double const angle = -2.0 * kPi * k / m_size;
    m_splitTwiddles[size_t(k) * 2] = float(std::cos(angle));
    m_splitTwiddles[size_t(k) * 2 + 1] = float(std::sin(angle));
  }
  return true;
}

void TFftUnit::Execute(int channel, float* data) const
{
  // m_size is 0 until Init succeeds. The channel is only checked against the range, since all
  // channels use the same tables.
  if (channel < 0 || channel >= m_channels || m_size < 2)
    return;
  int const m = m_size / 2;
  // The even samples as real and the odd ones as imaginary parts: one complex transform of half the
  // length, split into the real transform afterwards.
  for (size_t s = 0; s < m_swaps.size(); s += 2)
  {
    float* const a = data + 2 * m_swaps[s];
    float* const b = data + 2 * m_swaps[s + 1];
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
  }
  int first = 1;
  if (m >= 4)
  {
    // The first two stages together: their twiddles are 1 and -i.
    for (int start = 0; start < m; start += 4)
    {
      float* const x = data + 2 * start;
      float const a0r = x[0] + x[2], a0i = x[1] + x[3];
      float const a1r = x[0] - x[2], a1i = x[1] - x[3];
      float const a2r = x[4] + x[6], a2i = x[5] + x[7];
      float const a3r = x[4] - x[6], a3i = x[5] - x[7];
      x[0] = a0r + a2r;
      x[1] = a0i + a2i;
      x[4] = a0r - a2r;
      x[5] = a0i - a2i;
      // Multiplying a3 by -i turns (r, i) into (i, -r), hence the crossed parts and signs.
      x[2] = a1r + a3i;
      x[3] = a1i - a3r;
      x[6] = a1r - a3i;
      x[7] = a1i + a3r;
    }
    // Stages 1 and 2 are done, so the general loop resumes at h = 4. For m = 2 it starts at 1
    // instead and runs a single stage.
    first = 4;
  }
  for (int h = first; h < m; h *= 2)
  {
    float const* const tw = m_stageTwiddles.data() + size_t(h - 1) * 2;
    for (int start = 0; start < m; start += 2 * h)
    {
      float* const lo = data + 2 * start;
      float* const hi = lo + 2 * h;
      for (int k = 0; k < h; ++k)
      {
        float const wr = tw[2 * k];
        float const wi = tw[2 * k + 1];
        float const xr = hi[2 * k];
        float const xi = hi[2 * k + 1];
        float const tr = wr * xr - wi * xi;
        float const ti = wr * xi + wi * xr;
        float const ur = lo[2 * k];
        float const ui = lo[2 * k + 1];
        lo[2 * k] = ur + tr;
        lo[2 * k + 1] = ui + ti;
        hi[2 * k] = ur - tr;
        hi[2 * k + 1] = ui - ti;
      }
    }
  }
  // Bin 0 is the even sum plus the odd sum, bin N / 2 their difference. The latter lies past the N
  // input floats, hence the two extra floats in the buffer. For N = 2, samples 3 and 1 give 4, 0,
  // 2, 0.
  float const z0r = data[0];
  float const z0i = data[1];
  data[0] = z0r + z0i;
  data[1] = 0.0f;
  data[2 * m] = z0r - z0i;
  data[2 * m + 1] = 0.0f;
  for (int k = 1; k <= m / 2; ++k)
  {
    float* const p = data + 2 * k;
    float* const q = data + 2 * (m - k);
    // A = Z[k], B = conj(Z[m - k]); E = (A + B) / 2, O = (A - B) / 2i, X[k] = E + W^k O and
    // X[m - k] = conj(E - W^k O).
    float const ar = p[0], ai = p[1];
    float const br = q[0], bi = -q[1];
    float const er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
    float const orr = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
    float const wr = m_splitTwiddles[size_t(k) * 2], wi = m_splitTwiddles[size_t(k) * 2 + 1];
    float const tr = wr * orr - wi * oi;
    float const ti = wr * oi + wi * orr;
    p[0] = er + tr;
    p[1] = ei + ti;
    // The middle bin is its own mirror and is already complete in p.
    if (k != m - k)
    {
      q[0] = er - tr;
      q[1] = -(ei - ti);
    }
  }
}

void GenerateWindowCoefficients(int32_t kind, float* out, int count, double)
{
  for (int i = 0; i < count; ++i)
  {
    // Dividing by count, not count - 1, makes the window periodic: a Hann window of 4 is 0, 0.5,
    // 1, 0.5.
    double const c = std::cos(2.0 * kPi * i / count);
    switch (kind)
    {
    case EFftWindowRectangle:
      out[i] = 1.0f;
      break;
    case EFftWindowHamming:
      out[i] = float(0.54 - 0.46 * c);
      break;
    default:
      out[i] = float(0.5 - 0.5 * c);
      break;
    }
  }
}

int GetNumSamplesInOverlap(int size, float overlap)
{
  // The negated comparison also turns a not-a-number overlap into 0. Below, 1024 at 0.75 gives
  // 768, and an overlap of 1 gives 1023, so successive windows still advance by a sample.
  if (size <= 0 || !(overlap > 0.0f))
    return 0;
  return std::clamp(int(double(size) * double(overlap)), 0, size - 1);
}
