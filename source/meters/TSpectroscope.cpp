/*
 * Turns fed sample blocks into the band levels and peak lines of the display. AnalyseBlock passes
 * blocks to the FFT buffer; each finished window calls WindowAnalysed, which reduces the spectrum
 * to weighted band maxima and queues them under the data mutex. Animate later takes them out,
 * oldest first, and blends them into the display state. Reset has to come first: it prepares the
 * FFT, then builds the band map for the resulting size and picks the queue capacity and smoothing
 * factors.
 */
#include "source/meters/TSpectroscope.h"

#include "core/text/NumberFormatting.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half a band step, 2^(log2(800) / 118): a band's upper edge above its centre.
constexpr double kHalfBandStep = 1.058284554025097;
} // namespace

TSpectroscope::TSpectroscope(TAudioMeterManager& manager, IMeterView* view)
    : TAbstractAudioMeter(manager, true, view), m_ring(2),
      m_windowStep([this](float* const* inputs, int64_t position) { WindowAnalysed(inputs, position); })
{
  m_fft.SetAnalysisRate(kAnalysisRate);
  m_fft.SetGain(kGain);
  m_parameters.overlap = 0.0f;
  m_parameters.windowKind = EFftWindowHamming;
  // Reset locks only the data mutex itself but also writes display factors, so the paint mutex is
  // taken here, before it.
  QMutexLocker const paint(&GetPaintMutex());
  Reset(false);
}

TSpectroscope::~TSpectroscope() = default;

std::array<int32_t, TSpectroscope::kBands> const& TSpectroscope::CentreFrequencies()
{
  static std::array<int32_t, kBands> const centres = []
  {
    std::array<int32_t, kBands> f{};
    // 25 Hz * 2^(i log2(800) / 59), truncated: 25, 27, 31, ... 17857, 19999.
    for (int i = 0; i < kBands; ++i)
      f[size_t(i)] = int32_t(std::exp(i * 0.16345518965719874 * 0.6931471805599453) * 25.0);
    return f;
  }();
  return centres;
}

double TSpectroscope::BandCentre(int band)
{
  return CentreFrequencies()[size_t(std::clamp(band, 0, kBands - 1))];
}

// Neighbouring bands share an edge, so a bin exactly on it counts in both. At 48000 Hz and size
// 2048 a bin is 23.4375 Hz wide: band 0 spans 25 to 26 Hz and gets bins 1 to 2 with a weight of
// about 0.05.
void BuildSpectroscopeBands(std::array<int32_t, TSpectroscope::kBands> const& centres, int fftSize,
                            TSpectroscope::TBandRanges& ranges, TSpectroscope::TBands& weights,
                            int sampleRate)
{
  int constexpr kBands = TSpectroscope::kBands;
  std::array<int32_t, kBands + 1> edges{};
  edges[0] = 25;
  for (int i = 0; i < kBands; ++i)
    edges[size_t(i + 1)] = int32_t(centres[size_t(i)] * kHalfBandStep);
  int const half = fftSize / 2;
  // Below 2 Hz no band has a bin: every band is above half the size.
  if (sampleRate < 2 || fftSize < 2)
  {
    for (std::array<int32_t, 2>& range : ranges)
      range = {-1, -1};
    return;
  }
  float const binsPerHz = float(fftSize) / float(sampleRate);
  float const hzPerBin = float(sampleRate) / float(fftSize);
  for (int j = 0; j < kBands; ++j)
  {
    int const lo = int(std::ceil(float(edges[size_t(j)]) * binsPerHz));
    int const hi = int(std::floor(float(edges[size_t(j + 1)]) * binsPerHz));
    // A band narrower than a bin can round to lo above hi; ordering the two gives it the bins on
    // either side. For band 0 in the example lo is ceil(1.07) = 2 and hi is floor(1.11) = 1.
    int const first = std::min(lo, hi);
    int last = std::max(lo, hi);
    if (first >= half)
    {
      ranges[size_t(j)] = {-1, -1};
      continue;
    }
    if (last >= half)
      last = half - 1;
    ranges[size_t(j)] = {first, last};
    float const centre = float(centres[size_t(j)]);
    // Ratio of centre to bin frequency, folded to at most 1; bin 0 folds to 0, so the other end
    // decides. The better ratio m gives exp(1 - 1/m^3): 1 for an exact hit, 0.81 for m = 0.9375
    // (25 Hz against bin 1 of the example).
    float a = centre / (float(first) * hzPerBin);
    if (a > 1.0f)
      a = 1.0f / a;
    float b = centre / (float(last) * hzPerBin);
    if (b > 1.0f)
      b = 1.0f / b;
    float const m = std::max(a, b);
    float const exponent = -1.0f / (m * m * m);
    float weight = float(2.718281828459045 * std::exp(double(exponent)));
    if (centres[size_t(j)] < 100)
      weight *= centre * centre / 10000.0f;
    weights[size_t(j)] = weight;
  }
}

QString FormatSpectroscopeFrequency(float hertz)
{
  int f = int(hertz);
  if (f > 5000)
    f = (f + 50) / 100 * 100;
  else if (f > 95)
    f = (f + 5) / 10 * 10;
  if (hertz < 10)
    return QStringFromFloat(double(hertz), 1 | EFloatKeepTrailingZeros) + QStringLiteral("Hz");
  // Tested after rounding: 996 Hz has become 1000 here and reads 1.0kHz.
  if (f >= 1000)
    return QStringFromFloat(f / 1000.0, 1 | EFloatKeepTrailingZeros) + QStringLiteral("kHz");
  return QStringFromInt(f) + QStringLiteral("Hz");
}

void TSpectroscope::Reset(bool repaint)
{
  int const stream = m_manager.GetActiveStream();
  bool const live = (stream & 3) != 0;
  TSamplePattern const& format = m_manager.GetFormat();
  // The result holds two channels: a wider stream shows its first two.
  int const channels = std::clamp(int(format.m_channelCount), 0, 2);
  m_fft.Prepare(format.m_sampleRate, channels, live, false);
  {
    QMutexLocker const lock(&GetDataMutex());
    AdoptManagerFormat();
    m_channels = channels;
    m_capacity = stream == TAudioMeterManager::EStreamRecording ? 2 : 1;
    m_pending = 0;
    m_writeIndex = 0;
    for (TResult& result : m_ring)
      result = TResult();
    // Each keep and take pair adds up to 1, so a steady input settles at its own value. Without a
    // live stream a result replaces the level outright.
    m_peakKeep = live ? 0.951229453f : 0.0f;
    m_peakTake = live ? 0.048770547f : 1.0f;
    m_levelKeep = live ? 0.5f : 0.0f;
    m_levelTake = live ? 0.5f : 1.0f;
    if (repaint)
    {
      m_levels = {};
      m_peaks = {};
    }
    BuildSpectroscopeBands(CentreFrequencies(), m_fft.GetFftSize(), m_ranges, m_weights, format.m_sampleRate);
  }
  if (repaint && m_view)
    m_view->ThreadSafeUpdate();
}

void TSpectroscope::WindowAnalysed(float* const* inputs, int64_t position)
{
  // The result is built outside the data mutex, so Animate waits only for the swap. That swap
  // hands back an old result, hence the refill of both channels.
  m_current.position = position;
  for (int c = 0; c < 2; ++c)
  {
    TBands& values = m_current.values[size_t(c)];
    values.fill(0.0f);
    // After a flush the end call repeats the last spectra.
    if (c >= m_channels)
      continue;
    float const* const spectrum = m_fft.GetSpectrum(c);
    bool finite = true;
    for (int j = 0; j < kBands; ++j)
    {
      int const first = m_ranges[size_t(j)][0];
      int const last = m_ranges[size_t(j)][1];
      if (first < 0)
        continue;
      float largest = 0.0f;
      for (int k = first; k <= last; ++k)
      {
        // std::max silently drops a NaN given as its second argument, so finiteness is tracked
        // separately.
        finite = finite && std::isfinite(spectrum[k]);
        largest = std::max(largest, spectrum[k]);
      }
      values[size_t(j)] = largest * m_weights[size_t(j)];
    }
    // A broken block upstream (not a number, infinity) shows as silence for this window only.
    if (!finite)
      values.fill(0.0f);
  }
  (void)inputs;
  QMutexLocker const lock(&GetDataMutex());
  std::swap(m_ring[size_t(m_writeIndex)], m_current);
  m_writeIndex = m_writeIndex + 1 == m_capacity ? 0 : m_writeIndex + 1;
  // With a full queue the oldest result has just been overwritten, and the count stays at the
  // capacity.
  m_pending = std::min(m_pending + 1, m_capacity);
}

void TSpectroscope::AnalyseBlock(float const* const* channels, int count, int64_t position)
{
  if (m_channels > 0)
    m_fft.AddSamples(channels, 0, count, position, GetMeteredStream(), m_windowStep);
  MarkAnalysed();
}

void TSpectroscope::TakeSnapshot()
{
  QMutexLocker const lock(&GetDataMutex());
}

void TSpectroscope::ClearPendingFrames()
{
  QMutexLocker const lock(&GetDataMutex());
  // The slots need no wiping, since the count alone decides which are read.
  m_pending = 0;
  m_writeIndex = 0;
}

double TSpectroscope::Animate(int elapsedMs)
{
  QMutexLocker const lock(&GetDataMutex());
  // -10 dB a second for the powers.
  float const fall = std::pow(10.0f, -float(elapsedMs) / 1000.0f);
  bool const running = m_manager.IsTransportRunning();
  double signature = 0;
  for (int c = 0; c < m_channels; ++c)
    for (int j = 0; j < kBands; ++j)
    {
      float& level = m_levels[size_t(c)][size_t(j)];
      float& peak = m_peaks[size_t(c)][size_t(j)];
      // Levels fade only while the transport is stopped, by 1 dB per 100 ms (factor 0.794), down
      // to the floor of 1e-12. Peaks move toward their level once per tick, whatever its length.
      if (!running)
      {
        level = std::max(1e-12f, level * fall);
        signature += double(level);
      }
      peak = peak * m_peakKeep + level * m_peakTake;
      signature += double(peak);
    }
  bool const playing = m_manager.IsPlaying();
  int64_t const playback = m_manager.GetPlaybackPosition();
  int taken = 0;
  while (m_pending > 0)
  {
    // The oldest waiting slot: with capacity 2, m_writeIndex 0 and one pending, -1 wraps to 1.
    int slot = m_writeIndex - m_pending;
    if (slot < 0)
      slot += m_capacity;
    TResult const& result = m_ring[size_t(slot)];
    // A result beyond the playback position waits for a later tick, unless nothing was shown yet.
    if (playing && taken > 0 && result.position > playback)
      break;
    for (int c = 0; c < m_channels; ++c)
      for (int j = 0; j < kBands; ++j)
      {
        float& level = m_levels[size_t(c)][size_t(j)];
        float& peak = m_peaks[size_t(c)][size_t(j)];
        // With the live factors a level of 0.2 and a result of 0.6 give 0.4, and a lower peak
        // jumps straight up to it.
        level = level * m_levelKeep + result.values[size_t(c)][size_t(j)] * m_levelTake;
        if (level > peak)
          peak = level;
        signature += double(level) + double(peak);
      }
    ++taken;
    --m_pending;
  }
  return signature;
}
