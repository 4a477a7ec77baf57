// A background queue (reader, post-reader, pre-playback, sink) at 48 kHz, as fast as it runs: the
// reader copies a source signal into each block and the sink copies it out. The reference is a plain
// loop doing the same two copies per block through the same copy function, into a block laid out in
// memory as the queue's own, so that only the queue's own work differs. Reported as seconds of audio
// per second of run time and as the ratio of the queue's time to the loop's.
#include "core/runtime/TThreadEvent.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/PlugIns/PluginErrors.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kBlock = 2048;
// Ten minutes of audio per run. The queue's wake-up at the start (up to 1 ms) and the hand-over of
// the end to the measuring thread are reported apart: "ratio" is timed from the reader's first block
// to the sink's last one.
constexpr long long kFrames = 600LL * kRate;

int64_t SteadyNanoseconds()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct TSignal
{
  int channels = 2;
  // On cache-line boundaries: where malloc puts them decides how fast a copy between them and the
  // 32-byte aligned block buffers runs (up to a quarter), and it must not decide the ratio.
  std::vector<std::vector<float>> sourceStore;
  std::vector<std::vector<float>> destinationStore;
  float* source[8] = {};
  float* destination[8] = {};
  // Where the queue's block record put each channel within its page, seen by the reader.
  uintptr_t blockOffsets[8] = {};
  std::atomic<long long> delivered{0};
  // When the reader began the first block and the sink ended the last one.
  std::atomic<int64_t> firstBlock{0};
  std::atomic<int64_t> lastBlock{0};
  // Set by the sink with the last frame, so that the measuring thread sleeps meanwhile.
  TThreadEvent done{false};
};
TSignal g_signal;

// Both sides copy through this one function, so that neither gets a copy the compiler shaped for it.
__attribute__((noinline)) void CopyChannels(float* const* to, size_t toAt, float* const* from, size_t fromAt,
                                            int channels, int frames)
{
  for (int c = 0; c < channels; ++c)
    std::memcpy(to[c] + toAt, from[c] + fromAt, sizeof(float) * size_t(frames));
}

class TBenchElement : public TAbstractAudioQueueElement
{
public:
  TBenchElement(CBQueueDispatcher callback, void* userData, bool reader)
      : TAbstractAudioQueueElement(callback, userData, 0), isReader(reader)
  {
    SetPluginRef(TPluginRef(reader ? "BenchReader" : "BenchSink", 2));
  }
  int Process(TElementBuffers* block, int) override
  {
    int const channels = g_signal.channels;
    if (isReader)
    {
      long long const left = kFrames - position;
      if (left <= 0)
        return 0;
      int const n = int(std::min<long long>(block->frames, left));
      if (position == 0)
      {
        g_signal.firstBlock.store(SteadyNanoseconds());
        for (int c = 0; c < channels; ++c)
          g_signal.blockOffsets[c] = reinterpret_cast<uintptr_t>(block->inPtrs[c]) % 4096;
      }
      CopyChannels(block->inPtrs, 0, sources, size_t(position % kRate), channels, n);
      position += n;
      return n;
    }
    int const n = block->frames;
    size_t const at = size_t(g_signal.delivered.load(std::memory_order_relaxed) % kRate);
    CopyChannels(destinations, at, block->inPtrs, 0, channels, n);
    if (g_signal.delivered.fetch_add(n, std::memory_order_release) + n >= kFrames)
    {
      g_signal.lastBlock.store(SteadyNanoseconds());
      g_signal.done.SetTrue();
    }
    return n;
  }
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& rate, int& channels, int& reserved, int&) override
  {
    if (isReader)
    {
      rate = kRate;
      channels = g_signal.channels;
    }
    inputSampleRate = outputSampleRate = rate;
    inputChannels = outputChannels = channels;
    reserved = 0;
    return 0;
  }
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override
  {
    position = 0;
    for (int c = 0; c < g_signal.channels; ++c)
    {
      sources[c] = g_signal.source[c];
      destinations[c] = g_signal.destination[c];
    }
    return 0;
  }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int, int*, int*, int*, int*) override { return 0; }
  int GetDelay() override { return 0; }

private:
  bool isReader;
  long long position = 0;
  float* sources[8] = {};
  float* destinations[8] = {};
};

void Prepare(int channels)
{
  g_signal.channels = channels;
  size_t const size = size_t(kRate) + kBlock + 16;
  g_signal.sourceStore.assign(size_t(channels), std::vector<float>(size));
  g_signal.destinationStore.assign(size_t(channels), std::vector<float>(size));
  auto aligned = [](std::vector<float>& v)
  {
    auto const address = reinterpret_cast<uintptr_t>(v.data());
    return v.data() + ((64 - address % 64) % 64) / sizeof(float);
  };
  for (int c = 0; c < channels; ++c)
  {
    g_signal.source[c] = aligned(g_signal.sourceStore[size_t(c)]);
    g_signal.destination[c] = aligned(g_signal.destinationStore[size_t(c)]);
  }
  for (int c = 0; c < channels; ++c)
  {
    for (int i = 0; i < kRate + kBlock; ++i)
      g_signal.source[c][i] = float((i * 7 + c) % 1000) / 1000.0f;
  }
}

void EnsureEngine()
{
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  static TSuppressPluginErrors suppress;
  (void)app;
  if (g_audioEngine)
    return;
  g_audioEngine = new TAudioEngine();
  g_audioEngine->Start();
  for (bool reader : {true, false})
  {
    g_audioEngine->RegisterBuiltInPlugins(
        TPluginRef(reader ? "BenchReader" : "BenchSink", 2), QString(), QString(),
        [reader](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
        { return &(new TBenchElement(callback, userData, reader))->handle; },
        nullptr, nullptr, QString());
  }
  g_audioEngine->RegisterBuiltInPlugins(PostReaderPluginRef(), QString(), QString(), &CreatePostReaderElement,
                                        nullptr, nullptr, QString());
  g_audioEngine->RegisterBuiltInPlugins(PrePlaybackPluginRef(), QString(), QString(),
                                        &CreatePrePlaybackElement, nullptr, nullptr, QString());
}

// The reference: the same two copies per block, into a block whose channels sit at the same page
// offsets as the queue's own block record (copy speed depends on them, by up to a quarter).
double PlainLoopSeconds(uintptr_t const* pageOffsets)
{
  int const channels = g_signal.channels;
  size_t const stride = 4 * kBlock * sizeof(float) + 2 * 4096;
  static std::vector<char> store;
  store.assign(size_t(channels) * stride + 4096, 0);
  char* const base = store.data() + (4096 - reinterpret_cast<uintptr_t>(store.data()) % 4096) % 4096;
  float* block[8];
  for (int c = 0; c < channels; ++c)
    block[c] = reinterpret_cast<float*>(base + size_t(c) * stride + pageOffsets[c]);
  auto const begin = std::chrono::steady_clock::now();
  long long position = 0;
  long long delivered = 0;
  while (position < kFrames)
  {
    int const n = int(std::min<long long>(kBlock, kFrames - position));
    CopyChannels(block, 0, g_signal.source, size_t(position % kRate), channels, n);
    position += n;
    CopyChannels(g_signal.destination, size_t(delivered % kRate), block, 0, channels, n);
    delivered += n;
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Each iteration runs the queue, then the reference; the time is the queue's from the start command
// to the measuring thread's wake-up, "ratio" the queue's time from its first block to its last over
// the reference's in the same iteration, "ratio_with_start" the same with the whole time.
void BM_BackgroundQueue(benchmark::State& state)
{
  EnsureEngine();
  Prepare(int(state.range(0)));
  double plain = 0.0;
  double ratios = 0.0;
  double wholeRatios = 0.0;
  for (auto _ : state)
  {
    TQueueDescription description;
    description.entries = {{TPluginRef("BenchReader", 2), 0},
                           {PostReaderPluginRef(), 0},
                           {PrePlaybackPluginRef(), 6},
                           {TPluginRef("BenchSink", 2), 6}};
    description.kind = EQueueOffline;
    // No owner: the benchmark deletes the queue itself.
    auto* queue = new TAudioQueue(0, "Background Audio Queue", description);
    queue->LaunchAudioQueue(QThread::NormalPriority);
    g_signal.delivered.store(0);
    g_signal.done.SetFalse();
    auto const begin = std::chrono::steady_clock::now();
    queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
    g_signal.done.WaitForIt(60000);
    auto const end = std::chrono::steady_clock::now();
    double const seconds = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(seconds);
    while (!queue->IsFinished())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete queue;
    double const reference = PlainLoopSeconds(g_signal.blockOffsets);
    plain += reference;
    ratios += double(g_signal.lastBlock.load() - g_signal.firstBlock.load()) / 1e9 / reference;
    wholeRatios += seconds / reference;
  }
  double const runs = double(state.iterations());
  state.counters["realtime_x"] =
      benchmark::Counter(double(kFrames) / kRate * runs, benchmark::Counter::kIsRate);
  state.counters["plain_ms"] = plain * 1000.0 / runs;
  state.counters["ratio"] = ratios / runs;
  state.counters["ratio_with_start"] = wholeRatios / runs;
}
BENCHMARK(BM_BackgroundQueue)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
