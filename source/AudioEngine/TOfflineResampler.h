// TOfflineResampler: converts multi-channel float blocks from one sample rate to another for offline
// work (the Resample command through the range processor, the render writer). A whole-number output
// rate goes through the DSP library's converter when it accepts the conversion; otherwise a polyphase
// windowed-sinc filter of its own (120 phases, Kaiser window, linear interpolation between phases for
// a fractional step). Blocks use the range processor's convention: first is the frame count. One
// caller owns and feeds it.
#pragma once

#include "source/AudioEngine/TSampleFifo.h"

#include <cstdint>
#include <memory>
#include <vector>

class IResampler;

class TOfflineResampler
{
public:
  TOfflineResampler();
  ~TOfflineResampler();
  TOfflineResampler(TOfflineResampler const&) = delete;
  TOfflineResampler& operator=(TOfflineResampler const&) = delete;

  // latency: the frames before the first frame to convert that the caller must feed (0 on the library
  // path). Throws TException for an input rate below 1 or an output rate negative or not finite.
  void Init(int32_t channels, int64_t inputLength, int32_t inputRate, int32_t& latency, int32_t quality,
            double outputRate);
  void SetInputLength(int64_t frames) { m_inputLength = frames; }
  // mode 0 a new block, 1 the rest of the same block, 2 end of input. 0 nothing produced, 1 the input
  // is used up, 2 the output is full (call again with mode 1), 3 finished.
  int Process(TSampleFifo& input, TSampleFifo& output, int mode);

  int32_t GetCutoffSpan() const { return m_cutoffSpan; }
  // The coefficient at the offset (-20L .. 20L + 1).
  float GetCoefficient(int offset) const { return m_centre[offset]; }

private:
  int ProcessLibrary(TSampleFifo& input, TSampleFifo& output, int mode);
  int ProcessOwn(TSampleFifo& input, TSampleFifo& output, int mode);
  // One call of the library on the pending frames from offset: what it took and made; the output
  // block grows to hold what it made.
  void RunLibraryStep(TSampleFifo const& input, int offset, int remaining, std::vector<float const*>& in,
                      TSampleFifo& produced, TSampleFifo& output, int& taken, int& made);
  // Tops the history up from the current block (silence once the input ended); true when full.
  bool Refill(TSampleFifo const& input);
  void BuildTable();

  TSampleFifo m_history;
  std::vector<float> m_table;
  float const* m_centre = nullptr;
  bool m_usesLibrary = false;
  float m_step = 120.0f;
  float m_wholeStep = 120.0f;
  float m_fractionalPhase = 0;
  int32_t m_inputRate = 0;
  double m_outputRate = 0;
  int32_t m_channels = 0;
  int64_t m_inputLength = -1;
  int64_t m_consumed = 0;
  int32_t m_cutoffSpan = 120;
  int32_t m_wholeStepInt = 120;
  int32_t m_halfLength = 0;
  int32_t m_integerPhase = 0;
  int32_t m_latency = 128;
  int32_t m_taps = 1;
  int32_t m_sourceOffset = 0;
  int32_t m_sourceRemaining = 0;
  bool m_started = false;
  bool m_ended = false;
  bool m_flushing = false;
  std::unique_ptr<IResampler> m_library;
  std::vector<float> m_pending;
};

// The callback form the range processor calls; the state is the resampler.
int ResampleBlockCallback(void* state, TSampleFifo& input, TSampleFifo& output, int mode);
