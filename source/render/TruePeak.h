// The true-peak meter: every channel oversampled (factor 4 by every caller) through a windowed-sinc
// interpolation filter, the largest absolute oversampled value kept per channel and over all of them.
// Values are linear (1.0 full scale). One object is driven by one thread at a time; the channels run
// one after the other on the calling thread. No allocation per block.
#pragma once

#include "core/runtime/TTaskPool.h"

#include <cstdint>
#include <memory>
#include <vector>

// A FIR filter of fixed taps over blocks of up to maxBlockSize samples; its delay line carries each
// block's tail into the next.
class Fir
{
public:
  Fir(int maxBlockSize, int tapCount, float const* taps, float sampleRate);
  // Filters frames samples through its own buffer into out (which may be in).
  void Filter(float const* in, float* out, int frames);
  void Reset();
  int GetLatency() const { return int(m_taps.size() * 0.5 + 1.0); }

private:
  std::vector<float> m_taps;
  std::vector<float> m_line; // the last tapCount - 1 inputs, then the block
  std::vector<float> m_output;
  int m_maxBlockSize;
};

// Oversampling of one channel by zero-stuffing and the interpolation filter (N = trunc(20 × factor),
// N + 1 taps, Blackman window, centre tap 1: input samples pass unchanged).
class UpsamplerSinc
{
public:
  UpsamplerSinc(int maxBlockSize, double sampleRate, float factor);
  // 0 only for one input and one output.
  int SetChannels(int inputs, int outputs) const { return inputs == 1 && outputs == 1 ? 0 : 1; }
  void Initialize();
  void Terminate();
  void Reset();
  // trunc(frames × factor) values into the caller's buffer or into its own, which it returns.
  void UpsampleInto(float const* in, float* out, int frames);
  float* Upsample(float const* in, int frames);

  std::vector<float> const& GetTaps() const { return m_taps; }

private:
  int m_maxBlockSize;
  double m_sampleRate;
  float m_factor;
  int m_writePhase = 0;
  std::vector<float> m_taps;
  std::vector<float> m_output;
  std::unique_ptr<Fir> m_fir;
};

class TruePeak
{
public:
  // Every caller passes 2048, pool 1, the stream's rate and 4.
  TruePeak(int maxBlockSize, EThreadPool pool, double sampleRate, float oversamplingFactor);
  ~TruePeak();
  TruePeak(TruePeak const&) = delete;
  TruePeak& operator=(TruePeak const&) = delete;

  int Initialize();
  void Terminate();
  // Peaks and the frame count to 0; the filters keep their memories.
  void Reset();
  // 1 (nothing changed) when the counts differ; the same count keeps the upsamplers; else one
  // upsampler per channel and every peak 0.
  int SetChannels(int inputs, int outputs);
  // One block of at most the maximum block size per channel.
  void Process(float** in, int frames);
  float GetMaxPeak() const { return m_maxPeak; }
  float GetChannelPeak(int channel) const;
  int GetChannelCount() const { return m_channels; }
  int64_t GetFramesMeasured() const { return m_frames; }
  // The filter delay in input frames: feeding that many zeros after the last block lets the
  // oversampled tail reach the peaks.
  int GetTailFrames() const;

private:
  void ProcessChannel(float const* in, int frames, int channel);

  int m_maxBlockSize;
  double m_sampleRate;
  float m_factor;
  int m_channels = 1;
  float m_maxPeak = 0;
  int64_t m_frames = 0;
  std::vector<float> m_channelPeaks;
  std::vector<float*> m_latest;
  std::vector<std::unique_ptr<UpsamplerSinc>> m_upsamplers;
};
