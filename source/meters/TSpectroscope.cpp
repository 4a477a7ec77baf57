#include "source/meters/TSpectroscope.h"

#include "core/text/NumberFormatting.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kLowHz = 25.0;
constexpr double kHighHz = 20000.0;
constexpr int kResultRing = 4;
} // namespace

TSpectroscope::TSpectroscope(TAudioMeterManager& manager, IMeterView* view)
    : TAbstractAudioMeter(manager, true, view)
{
  QMutexLocker const paint(&GetPaintMutex());
  Reset(false);
}

TSpectroscope::~TSpectroscope() = default;

double TSpectroscope::BandCentre(int band)
{
  double const step = std::log(kHighHz / kLowHz) / kBands;
  return kLowHz * std::exp(step * (band + 0.5));
}

QString TSpectroscope::FormatFrequency(float hertz)
{
  int f = int(hertz);
  if (f > 5000)
    f = (f + 50) / 100 * 100;
  else if (f > 95)
    f = (f + 5) / 10 * 10;
  if (hertz < 10)
    return QStringFromFloat(double(hertz), 1 | EFloatKeepTrailingZeros) + QStringLiteral("Hz");
  if (f >= 1000)
    return QStringFromFloat(f / 1000.0, 1 | EFloatKeepTrailingZeros) + QStringLiteral("kHz");
  return QStringFromInt(f) + QStringLiteral("Hz");
}

void TSpectroscope::Reset(bool repaint)
{
  {
    QMutexLocker const lock(&GetDataMutex());
    AdoptManagerFormat();
    int const rate = std::max(1, GetFormat().m_sampleRate);
    int size = 16;
    while (size < rate / 24)
      size *= 2;
    m_channels = std::min(2, std::max(0, GetFormat().m_channelCount));
    if (size != m_fftSize)
    {
      m_fftSize = size;
      m_window.resize(size_t(size));
      for (int i = 0; i < size; ++i)
        m_window[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / size));
      m_work.resize(size_t(size));
      m_twiddles.resize(size_t(size / 2));
      for (int i = 0; i < size / 2; ++i)
        m_twiddles[size_t(i)] = std::polar(1.0f, float(-2.0 * M_PI * i / size));
      int bits = 0;
      while ((1 << bits) < size)
        ++bits;
      m_bitReverse.resize(size_t(size));
      for (int i = 0; i < size; ++i)
      {
        int r = 0;
        for (int b = 0; b < bits; ++b)
          r |= ((i >> b) & 1) << (bits - 1 - b);
        m_bitReverse[size_t(i)] = r;
      }
    }
    m_input.assign(2, std::vector<float>(size_t(m_fftSize)));
    m_fill = 0;
    // Each band covers the bins between its edges; a band narrower than a bin takes the nearest one.
    m_bandFirst.resize(kBands);
    m_bandLast.resize(kBands);
    double const binHz = double(rate) / m_fftSize;
    double const step = std::log(kHighHz / kLowHz) / kBands;
    for (int j = 0; j < kBands; ++j)
    {
      double const low = kLowHz * std::exp(step * j);
      double const high = kLowHz * std::exp(step * (j + 1));
      int first = int(std::ceil(low / binHz));
      int last = int(std::ceil(high / binHz)) - 1;
      if (last < first)
        first = last = int(std::lround(BandCentre(j) / binHz));
      first = std::max(first, 1);
      // A band above half the transform's size has no bins and shows nothing.
      if (first >= m_fftSize / 2)
        first = last = -1;
      else
        last = std::min(last, m_fftSize / 2 - 1);
      m_bandFirst[size_t(j)] = first;
      m_bandLast[size_t(j)] = last;
    }
    m_results.assign(kResultRing, std::array<TBands, 2>{});
    m_resultCount = 0;
    m_resultWrite = 0;
    m_levels = {};
    m_peaks = {};
  }
  if (repaint && m_view)
    m_view->ThreadSafeUpdate();
}

void TSpectroscope::Transform(int channel, TBands& out)
{
  int const n = m_fftSize;
  std::vector<float> const& input = m_input[size_t(channel)];
  for (int i = 0; i < n; ++i)
    m_work[size_t(m_bitReverse[size_t(i)])] = std::complex<float>(input[size_t(i)] * m_window[size_t(i)], 0);
  for (int length = 2; length <= n; length *= 2)
  {
    int const half = length / 2;
    int const stride = n / length;
    for (int start = 0; start < n; start += length)
      for (int k = 0; k < half; ++k)
      {
        std::complex<float> const t = m_twiddles[size_t(k * stride)] * m_work[size_t(start + k + half)];
        std::complex<float> const u = m_work[size_t(start + k)];
        m_work[size_t(start + k)] = u + t;
        m_work[size_t(start + k + half)] = u - t;
      }
  }
  // A Hann-windowed sine of amplitude A peaks at A * n / 4.
  float const scale = 16.0f / (float(n) * float(n));
  for (int j = 0; j < kBands; ++j)
  {
    float power = 0;
    for (int b = m_bandFirst[size_t(j)]; b >= 0 && b <= m_bandLast[size_t(j)]; ++b)
      power = std::max(power, std::norm(m_work[size_t(b)]) * scale);
    out[size_t(j)] = power;
  }
}

void TSpectroscope::AnalyseBlock(float const* const* channels, int count, int64_t)
{
  QMutexLocker const lock(&GetDataMutex());
  if (!channels || m_fftSize == 0 || m_channels == 0)
    return;
  int offset = 0;
  while (count > 0)
  {
    int const n = std::min(count, m_fftSize - m_fill);
    for (int c = 0; c < m_channels; ++c)
      std::copy(channels[c] + offset, channels[c] + offset + n, m_input[size_t(c)].begin() + m_fill);
    m_fill += n;
    offset += n;
    count -= n;
    if (m_fill == m_fftSize)
    {
      std::array<TBands, 2>& result = m_results[size_t(m_resultWrite)];
      for (int c = 0; c < m_channels; ++c)
        Transform(c, result[size_t(c)]);
      m_resultWrite = (m_resultWrite + 1) % kResultRing;
      m_resultCount = std::min(kResultRing, m_resultCount + 1);
      m_fill = 0;
    }
  }
  MarkAnalysed();
}

void TSpectroscope::TakeSnapshot() {}

void TSpectroscope::ClearPendingFrames()
{
  m_resultCount = 0;
}

double TSpectroscope::Animate(int elapsedMs)
{
  QMutexLocker const lock(&GetDataMutex());
  // Levels fall by 30 dB a second and peak lines by 10 dB, unless a new result raises them.
  float const levelDecay = float(std::pow(10.0, -3.0 * elapsedMs / 1000.0));
  float const peakDecay = float(std::pow(10.0, -1.0 * elapsedMs / 1000.0));
  std::array<TBands, 2> latest{};
  bool const fresh = m_resultCount > 0;
  while (m_resultCount > 0)
  {
    int const index = ((m_resultWrite - m_resultCount) % kResultRing + kResultRing) % kResultRing;
    for (int c = 0; c < m_channels; ++c)
      for (int j = 0; j < kBands; ++j)
        latest[size_t(c)][size_t(j)] =
            std::max(latest[size_t(c)][size_t(j)], m_results[size_t(index)][size_t(c)][size_t(j)]);
    --m_resultCount;
  }
  double sig = 0;
  for (int c = 0; c < m_channels; ++c)
    for (int j = 0; j < kBands; ++j)
    {
      float& level = m_levels[size_t(c)][size_t(j)];
      float& peak = m_peaks[size_t(c)][size_t(j)];
      level = std::max(fresh ? latest[size_t(c)][size_t(j)] : 0.0f, level * levelDecay);
      peak = std::max(level, peak * peakDecay);
      if (level < 1e-15f)
        level = 0;
      if (peak < 1e-15f)
        peak = 0;
      sig += double(level) * (j + 1) + double(peak) * (j + 61);
    }
  return sig;
}
