// TSpectroscope: the spectrum meter: 60 bands spaced evenly on a logarithmic axis from 25 Hz to 20 kHz
// for each of up to two channels, each band with a smoothed level and a slowly falling peak line. It
// is registered as a raw meter, so it sees every fed block as it comes; it gathers a Hann-windowed
// frame of the smallest power of two of at least a 24th of a second, transforms it and queues the 60
// band powers (a full-scale sine reads 1 in its band). AnalyseBlock allocates nothing (Reset sizes
// every buffer); the display state moves on the main thread's ticks.
#pragma once

#include "source/meters/TAbstractAudioMeter.h"

#include <array>
#include <complex>
#include <vector>

class TSpectroscope : public TAbstractAudioMeter
{
public:
  static constexpr int kBands = 60;
  using TBands = std::array<float, kBands>;

  TSpectroscope(TAudioMeterManager& manager, IMeterView* view);
  ~TSpectroscope() override;

  void Reset(bool repaint) override;
  void AnalyseBlock(float const* const* channels, int count, int64_t position) override;
  void TakeSnapshot() override;
  double Animate(int elapsedMs) override;
  void ClearPendingFrames() override;

  int GetFftSize() const { return m_fftSize; }
  int GetChannelCount() const { return m_channels; }
  // Shown band powers and peak lines of a channel (paint mutex held, main thread).
  TBands const& GetLevels(int channel) const { return m_levels[size_t(channel)]; }
  TBands const& GetPeaks(int channel) const { return m_peaks[size_t(channel)]; }
  // The centre frequency of a band in Hz.
  static double BandCentre(int band);
  // "20.0kHz", "670Hz": a band's frequency label.
  static QString FormatFrequency(float hertz);

private:
  void Transform(int channel, TBands& out);

  int m_fftSize = 0;
  int m_channels = 0;
  int m_fill = 0;
  std::vector<float> m_window;
  std::vector<std::vector<float>> m_input;
  std::vector<std::complex<float>> m_work;
  std::vector<std::complex<float>> m_twiddles;
  std::vector<int> m_bitReverse;
  std::vector<int> m_bandFirst; // first and last bin of each band
  std::vector<int> m_bandLast;
  // Results waiting for a tick: a small ring, the oldest overwritten.
  std::vector<std::array<TBands, 2>> m_results;
  int m_resultCount = 0;
  int m_resultWrite = 0;
  std::array<TBands, 2> m_levels{};
  std::array<TBands, 2> m_peaks{};
};
