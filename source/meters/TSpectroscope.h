// TSpectroscope: the spectrum meter: 60 bands spaced evenly on a logarithmic axis from 25 Hz to about
// 20 kHz for each of up to two channels, each band with a smoothed level and a slowly falling peak
// line. It is registered as a raw meter and hands every fed block to its TFftBuffer, whose windows of
// at least a 24th of a second are transformed channel by channel; each window's bins become 60
// weighted band powers, queued for the main thread's ticks. AnalyseBlock allocates nothing (Reset
// sizes every buffer). Locks: manager, then paint, then data mutex; the data mutex only guards the
// queue of results.
#pragma once

#include "platform/fendrel/FendrelFft.h"
#include "source/meters/TAbstractAudioMeter.h"
#include "source/meters/TFftBuffer.h"

#include <array>
#include <cstdint>
#include <vector>

class TSpectroscope : public TAbstractAudioMeter
{
public:
  static constexpr int kBands = 60;
  static constexpr int kAnalysisRate = 24;
  static constexpr float kGain = 3.4291632f;
  using TBands = std::array<float, kBands>;
  using TBandRanges = std::array<std::array<int32_t, 2>, kBands>;

  TSpectroscope(TAudioMeterManager& manager, IMeterView* view);
  ~TSpectroscope() override;

  void Reset(bool repaint) override;
  void AnalyseBlock(float const* const* channels, int count, int64_t position) override;
  // Takes and releases the data mutex: a result being queued has then been queued.
  void TakeSnapshot() override;
  double Animate(int elapsedMs) override;
  void ClearPendingFrames() override;
  // The FFT size in use.
  int GetMeterValue() const { return m_fft.GetFftSize(); }

  int GetFftSize() const { return GetMeterValue(); }
  int GetChannelCount() const { return m_channels; }
  // Shown band powers and peak lines of a channel (paint mutex held, main thread).
  TBands const& GetLevels(int channel) const { return m_levels[size_t(channel)]; }
  TBands const& GetPeaks(int channel) const { return m_peaks[size_t(channel)]; }
  // The centre frequency of a band in Hz (25, 27, 31, ... 17857, 19999).
  static double BandCentre(int band);
  static std::array<int32_t, kBands> const& CentreFrequencies();

private:
  struct TResult
  {
    std::array<TBands, 2> values{};
    int64_t position = 0;
  };
  void WindowAnalysed(float* const* inputs, int64_t position);

  // Results waiting for a tick: the newest one, or the two newest while recording.
  std::vector<TResult> m_ring;
  int m_pending = 0;
  int m_capacity = 1;
  int m_writeIndex = 0;
  TResult m_current;
  TfftAlgo m_parameters;
  // The feed must not allocate, and every hand-over to the pool does (its future's state and queue
  // entries): the channels are analysed on the producing thread.
  TFftBuffer m_fft{&m_parameters, ENoThreadPool};
  TFftBuffer::TCallback m_windowStep;
  int m_channels = 0;
  TBands m_weights{};
  TBandRanges m_ranges{};
  // Display state: band level and peak line per channel, with their keep and take factors.
  std::array<TBands, 2> m_levels{};
  std::array<TBands, 2> m_peaks{};
  float m_peakKeep = 0.0f;
  float m_peakTake = 1.0f;
  float m_levelKeep = 0.0f;
  float m_levelTake = 1.0f;
};

// "20.0kHz", "670Hz": a band's frequency label, rounded to tens above 95 Hz and to hundreds above 5 kHz.
QString FormatSpectroscopeFrequency(float hertz);

// The band map of an FFT size: each band's first and last bin, (-1, -1) for a band above half the
// size (its weight is left as it was), and its weight: near 1 where the nearest bins lie close to the
// centre frequency, small where the transform resolves the band poorly, damped further below 100 Hz.
void BuildSpectroscopeBands(std::array<int32_t, TSpectroscope::kBands> const& centres, int fftSize,
                            TSpectroscope::TBandRanges& ranges, TSpectroscope::TBands& weights,
                            int sampleRate);
