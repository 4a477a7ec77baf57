// The playback queue's default chain behind the reader (post-reader, resampler switched off, master
// level at unity, dither inactive, pre-playback) over ten minutes of 44.1 kHz stereo in 2048-frame
// blocks, as the queue runs it; reports CPU seconds per audio second (the goal is below 0.002).
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Measures the CPU cost of five chained elements that work in turn on one shared TElementBuffers.
// They are created with PlaybackQueue as their callback, opened, configured, started, fed block by
// block, then stopped, closed and destroyed. Only the block loop lies between the two CpuSeconds
// readings, so setup and teardown stay out of the figure, while copying the input in counts.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kSeconds = 600;
constexpr int64_t kFrames = int64_t(kRate) * kSeconds;
constexpr int kBlock = 2048;

// User plus system time of the whole process, so work on other threads counts too.
double CpuSeconds()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

intptr_t PlaybackQueue(void*, TPlugin*, int opcode, void* ptr, int, void*)
{
  if (opcode == EQueueDelaySummary && ptr)
    return 1;
  return opcode == EQueueKind ? 1 : 0;
}

void BM_DefaultPlaybackChain(benchmark::State& state)
{
  TResamplerOpcodes resampling;
  // The order is the signal path, and the indices 1 and 3 used below depend on it.
  TPlugin* chain[] = {CreatePostReaderElement(&PlaybackQueue, nullptr, nullptr),
                      CreateResamplerPlugin(&PlaybackQueue, nullptr, resampling.GetRef()),
                      CreateMasterVolumeElement(&PlaybackQueue, nullptr, nullptr),
                      CreateDitherElement(&PlaybackQueue, nullptr, nullptr),
                      CreatePrePlaybackElement(&PlaybackQueue, nullptr, nullptr)};
  TElementFormat format{kRate, kChannels, 0, 16};
  for (TPlugin* h : chain)
    h->Dispatch(EOpOpen, &format);
  // As the Master Section leaves them: resampler off, dither inactive.
  chain[1]->Dispatch(EOpSetBypass, nullptr, 1);
  DitherOpcodes dither;
  dither.SetParameter(3, 0);
  chain[3]->SetOpcodes(dither.GetRef(), -1);
  for (TPlugin* h : chain)
    h->Dispatch(EOpStart);
  std::vector<float> signal(kBlock * 8);
  for (size_t k = 0; k < signal.size(); ++k)
    signal[k] = float(0.5 * std::sin(0.01 * double(k)));
  TElementBuffers block(kRate, 4096, 8, TElementBuffers::EInPlace);
  double seconds = 0;
  for (auto _ : state)
  {
    double const start = CpuSeconds();
    // 26,460,000 frames make 12,919 full blocks and a last one of 1,888.
    for (int64_t pos = 0; pos < kFrames; pos += kBlock)
    {
      int const n = int(std::min<int64_t>(kBlock, kFrames - pos));
      block.SetFrameCount(n);
      // The chain works in place, so each block is filled afresh, from offsets 0, 2048, 4096 and
      // 6144 in turn.
      for (int c = 0; c < kChannels; ++c)
        std::memcpy(block.inPtrs[c], signal.data() + (pos / kBlock % 4) * kBlock, sizeof(float) * size_t(n));
      for (TPlugin* h : chain)
      {
        // A result of zero or less ends the chain for this block only; the next block starts again
        // at the first element.
        if (ProcessElementBlock(h, &block) <= 0)
          break;
      }
      benchmark::DoNotOptimize(block.inPtrs[0][0]);
    }
    seconds = CpuSeconds() - start;
    state.SetIterationTime(seconds);
  }
  for (TPlugin* h : chain)
  {
    h->Dispatch(EOpStop);
    h->Dispatch(EOpClose);
    h->Dispatch(EOpDestroy);
  }
  state.counters["cpu_s_per_audio_s"] = seconds / kSeconds;
  // Above 1 means under the goal: 0.6 CPU seconds over 600 is 0.001, which gives 2.
  state.counters["goal_over_ours"] = 0.002 / (seconds / kSeconds);
}
BENCHMARK(BM_DefaultPlaybackChain)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
