// The true-peak meter: every channel oversampled (factor 4 by every caller) through a windowed-sinc
// interpolation filter, the largest absolute oversampled value kept per channel and over all of them.
// Values are linear (1.0 full scale). One object is driven by one thread at a time; with a pool the
// channels but the last run on it while the calling thread takes the last. No allocation per block.
#pragma once

#include "source/render/DspBlocks.h"

#include "core/runtime/TTaskPool.h"

#include <cstdint>
#include <memory>
#include <vector>

// A FIR filter of fixed taps over blocks of up to maxBlockSize samples; its delay line carries each
// block's tail into the next.
class Fir : public DSP::Algo<double>
{
public:
  Fir(int maxBlockSize, int tapCount, float const* taps, float sampleRate);
  // Filters frames samples through its own buffer into out (which may be in).
  void Filter(float const* in, float* out, int frames);
  // Stores the flag and clears the delay line.
  void SetProcessing(bool processing) override;
  int GetLatency() const override { return int(double(m_taps.size()) * 0.5 + 1.0); }
  // The filter is built by the constructor: both answer true without effect.
  int Initialize() override { return 1; }
  int Terminate() override { return 1; }
  void Reset() override;

private:
  std::vector<float> m_taps;
  std::vector<float> m_line; // the last tapCount - 1 inputs, then the block
  std::vector<float> m_output;
};

// Oversampling of one channel by zero-stuffing and the interpolation filter (N = trunc(20 × factor),
// N + 1 taps, Blackman window, centre tap 1: input samples pass unchanged).
class UpsamplerSinc : public DSP::Algo<double>
{
public:
  UpsamplerSinc(int maxBlockSize, double sampleRate, float factor);
  // False also resets.
  void SetProcessing(bool processing) override;
  // 0 only for one input and one output.
  int SetChannels(int inputs, int outputs) override { return inputs == 1 && outputs == 1 ? 0 : 1; }
  // The first channel of in, oversampled into the first of out.
  void Process(float** in, float** out, int frames) override;
  int Initialize() override;
  int Terminate() override;
  void Reset() override;
  // trunc(frames × factor) values into the caller's buffer or into its own, which it returns.
  void UpsampleInto(float const* in, float* out, int frames);
  float* Upsample(float const* in, int frames);

private:
  float m_factor;
  // An integer factor filters by phases: only the taps that meet input samples, in the order the
  // zero-stuffed filter adds them, so the values are the same.
  void UpsamplePhases(float const* in, float* out, int frames);

  int m_writePhase = 0;
  std::vector<float> m_taps;
  std::vector<float> m_output;
  std::unique_ptr<Fir> m_fir;
  int m_phases = 0;          // the integer factor, 0 for another
  int m_history = 0;         // input frames a phase reaches back
  std::vector<float> m_line; // the last m_history inputs, then the block
  // The non-zero taps of each phase in order, how far back each reaches, and where each phase starts.
  std::vector<float> m_phaseTaps;
  std::vector<int> m_phaseReach;
  std::vector<int> m_phaseStarts;
};

class TruePeak : public DSP::Algo<double>
{
public:
  // Every caller passes 2048, pool 1, the stream's rate and 4; ENoThreadPool keeps every channel on
  // the calling thread.
  TruePeak(int maxBlockSize, EThreadPool pool, double sampleRate, float oversamplingFactor);
  ~TruePeak() override;

  int Initialize() override;
  int Terminate() override;
  // Peaks and the frame count to 0; the filters keep their memories.
  void Reset() override;
  // 1 (nothing changed) when the counts differ; the same count keeps the upsamplers; else one
  // upsampler per channel and every peak 0.
  int SetChannels(int inputs, int outputs) override;
  // One block of at most the maximum block size per channel.
  using DSP::Algo<double>::Process;
  void Process(float** in, int frames);
  // One channel's step over a run of blocks of at most the maximum block size, in order; it touches
  // only that channel, so channels may run on different threads. After every channel measured the
  // same frames, AddMeasured takes them into the overall peak and the frame count.
  void MeasureChannelBlocks(int channel, float const* in, int frames);
  void AddMeasured(int frames);
  float GetMaxPeak() const { return m_maxPeak; }
  float GetChannelPeak(int channel) const;
  int GetChannelCount() const { return m_channels; }
  // The filter delay in input frames: feeding that many zeros after the last block lets the
  // oversampled tail reach the peaks.
  int GetTailFrames() const;

private:
  class TChannelTask;
  void ProcessChannel(float const* in, int frames, int channel);
  void RegisterTasks();
  void FreeChannels();

  float m_factor;
  TMultiTasker m_tasker;
  int m_tasksStarted = 0;
  int m_channels = 1;
  float m_maxPeak = 0;
  std::vector<float> m_channelPeaks;
  std::vector<float*> m_latest;
  std::vector<std::unique_ptr<UpsamplerSinc>> m_upsamplers;
};
