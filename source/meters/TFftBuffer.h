// TFftBuffer: collects the sample blocks of every channel into analysis windows of a power-of-two
// length and, for each full window, computes every channel's power spectrum as one task per channel
// on a thread pool, then hands the window to a callback. Runs on the producing thread under the meter
// manager's mutex and takes no lock of its own; Prepare sizes every buffer, so AddSamples allocates
// nothing. Positions are stream frames.
#pragma once

#include "core/runtime/TTaskPool.h"
#include "platform/fendrel/FendrelFft.h"

#include <cstdint>
#include <functional>
#include <vector>

class TFftBuffer
{
public:
  // Called with the per-channel input buffers and the position of the window's first frame; after a
  // flush once more with (null, 0).
  using TCallback = std::function<void(float* const* inputs, int64_t position)>;

  // The parameter record belongs to the caller and outlives the buffer. With ENoThreadPool the
  // channels are analysed on the calling thread (the pool's hand-over allocates).
  explicit TFftBuffer(TfftAlgo* parameters, EThreadPool pool = EThreadPoolByPriority);
  ~TFftBuffer();
  TFftBuffer(TFftBuffer const&) = delete;
  TFftBuffer& operator=(TFftBuffer const&) = delete;

  void SetGain(float gain) { m_gain = gain; }
  // Windows per second wanted; 0 takes the parameter record's FFT size.
  void SetAnalysisRate(int rate) { m_analysisRate = rate; }

  // Sizes the buffers for a stream (rebuilt only when the size or the channels changed, or when
  // forced) and empties the window; live with an overlap starts the first window with zeros.
  void Prepare(int sampleRate, int channels, bool live, bool force);
  // Appends count frames of every channel from offset on and analyses each window that fills; null
  // channels flush: the partial window is zero-padded and analysed, then the callback gets (null, 0).
  void AddSamples(float const* const* channels, int offset, int count, int64_t position, int stream,
                  TCallback const& callback);
  // One channel of the window: window, transform, power spectrum scaled by gain * 4 / N^2.
  void AnalyseChannel(int stream, int channel);

  int GetFftSize() const { return m_size; }
  int GetChannelCount() const { return m_channels; }
  // The last window's power spectrum of a channel: bin k covers k * sample rate / N.
  float const* GetSpectrum(int channel) const { return m_spectra[size_t(channel)].data(); }

private:
  class TChannelTask;
  int Overlap() const;

  int m_channels = 0;
  int m_size = 0;
  int m_fill = 0;
  std::vector<std::vector<float>> m_inputs;
  std::vector<float*> m_inputPointers;
  std::vector<std::vector<float>> m_work;
  std::vector<std::vector<float>> m_spectra;
  std::vector<float> m_window;
  int m_binCount = 0;
  float m_gain = 1.0f;
  int m_log2Size = 0;
  int m_frameCounter = 0;
  int m_analysisRate = 0;
  int32_t m_windowKind = EFftWindowHamming;
  TfftAlgo* m_parameters;
  TFftUnit m_unit;
  TMultiTasker m_tasker;
  std::vector<TChannelTask*> m_tasks; // owned by the tasker
  int64_t m_windowPosition = 0;
};
