// One block through ProcessElementBlock with a pass-through element and both level taps on (peaks
// and overs, input and output, with a tap delay), 48 kHz stereo in 2048-frame blocks; reported per
// frame-channel. The reference is the same element called directly, without the wrapper.
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// Times a stereo block through an element that does no work, once by way of ProcessElementBlock
// with the level taps on and once by calling Process directly. Both benchmarks open the element
// through its handle, fill an in-place block from the same seed and divide by the same count in
// Report, so the gap between their figures is what the wrapper and its taps add. All setup stays
// outside the timed loops.
constexpr int kFrames = 2048;
constexpr int kChannels = 2;

class TPassThrough : public TAbstractAudioQueueElement
{
public:
  TPassThrough() : TAbstractAudioQueueElement(nullptr, nullptr, 0) { SetPluginRef(TPluginRef("Pass", 1)); }
  // Reports the whole block as handled and leaves the samples untouched, so next to none of the
  // measured time is the element's own.
  int Process(TElementBuffers* block, int) override { return block->frames; }
  int ProcessFlushedSamples(TElementBuffers*) override { return EResNotSupported; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& rate, int& channels, int& reserved, int&) override
  {
    inputChannels = outputChannels = channels;
    inputSampleRate = outputSampleRate = rate;
    reserved = 0;
    return 0;
  }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int, int*, int*, int*, int*) override { return 0; }
  int GetDelay() override { return 0; }
};

void Fill(TElementBuffers& block)
{
  std::mt19937 generator(7);
  // The range goes past full scale: about one sample in eleven (0.1 of 1.1) lies beyond plus or
  // minus 1.0, which gives the over taps something to find.
  std::uniform_real_distribution<float> distribution(-1.1f, 1.1f);
  for (int c = 0; c < kChannels; ++c)
    for (int i = 0; i < kFrames; ++i)
      block.inPtrs[c][i] = distribution(generator);
}

void Report(benchmark::State& state)
{
  state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
  // kIsRate with kInvert yields time divided by count: an iteration of 4.096 microseconds over
  // 2048 x 2 samples comes out as 1 ns.
  state.counters["ns/frame-channel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames * kChannels,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Ours_ProcessElementBlockWithTaps(benchmark::State& state)
{
  TPassThrough element;
  int format[4] = {48000, kChannels, 0, 16};
  element.handle.Dispatch(EOpOpen, format);
  element.handle.Dispatch(EOpStart);
  for (int tap : {EOpInputPeakTapOn, EOpInputOverTapOn, EOpOutputPeakTapOn, EOpOutputOverTapOn})
    element.handle.Dispatch(tap);
  element.handle.Dispatch(EOpSetTapDelay, nullptr, static_cast<int>(state.range(0)));
  TElementBuffers block(48000, kFrames, 8, TElementBuffers::EInPlace);
  Fill(block);
  for (auto _ : state)
    benchmark::DoNotOptimize(ProcessElementBlock(&element.handle, &block));
  Report(state);
}

void Std_DirectProcessCall(benchmark::State& state)
{
  TPassThrough element;
  int format[4] = {48000, kChannels, 0, 16};
  element.handle.Dispatch(EOpOpen, format);
  TElementBuffers block(48000, kFrames, 8, TElementBuffers::EInPlace);
  Fill(block);
  // Process is reached through the abstract type. No EOpStart is sent first, as this element's
  // OnStartProcessing has nothing to set up.
  TAbstractAudioQueueElement* e = &element;
  for (auto _ : state)
    benchmark::DoNotOptimize(e->Process(&block, 0));
  Report(state);
}
} // namespace

// Without and with a 2048-frame tap delay.
BENCHMARK(Ours_ProcessElementBlockWithTaps)->Arg(0)->Arg(2048);
BENCHMARK(Std_DirectProcessCall);
