// A background queue (reader, post-reader, pre-playback, sink) at 48 kHz, as fast as it runs: the
// reader copies a source signal into each block and the sink copies it out. The reference is a plain
// loop doing the same two copies per block. Reported as seconds of audio per second of run time.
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
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kBlock = 2048;
// Ten minutes of audio per run, so that the queue's wake-up at the start (up to 1 ms) does not count.
constexpr long long kFrames = 600LL * kRate;

struct TSignal
{
  int channels = 2;
  std::vector<std::vector<float>> source;
  std::vector<std::vector<float>> destination;
  std::atomic<long long> delivered{0};
  // Set by the sink with the last frame, so that the measuring thread sleeps meanwhile.
  TThreadEvent done{false};
};
TSignal g_signal;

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
      size_t const at = size_t(position % kRate);
      for (int c = 0; c < channels; ++c)
        std::memcpy(block->inPtrs[c], g_signal.source[size_t(c)].data() + at, sizeof(float) * size_t(n));
      position += n;
      return n;
    }
    int const n = block->frames;
    size_t const at = size_t(g_signal.delivered.load(std::memory_order_relaxed) % kRate);
    for (int c = 0; c < channels; ++c)
      std::memcpy(g_signal.destination[size_t(c)].data() + at, block->inPtrs[c], sizeof(float) * size_t(n));
    if (g_signal.delivered.fetch_add(n, std::memory_order_release) + n >= kFrames)
      g_signal.done.SetTrue();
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
    return 0;
  }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int, int*, int*, int*, int*) override { return 0; }
  int GetDelay() override { return 0; }

private:
  bool isReader;
  long long position = 0;
};

void Prepare(int channels)
{
  g_signal.channels = channels;
  g_signal.source.assign(size_t(channels), std::vector<float>(size_t(kRate) + kBlock));
  g_signal.destination.assign(size_t(channels), std::vector<float>(size_t(kRate) + kBlock));
  for (int c = 0; c < channels; ++c)
  {
    for (int i = 0; i < kRate + kBlock; ++i)
      g_signal.source[size_t(c)][size_t(i)] = float((i * 7 + c) % 1000) / 1000.0f;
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

void BM_BackgroundQueue(benchmark::State& state)
{
  EnsureEngine();
  Prepare(int(state.range(0)));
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
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    while (!queue->IsFinished())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete queue;
  }
  state.counters["realtime_x"] =
      benchmark::Counter(double(kFrames) / kRate * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BackgroundQueue)->Arg(2)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
  Prepare(int(state.range(0)));
  int const channels = g_signal.channels;
  std::vector<std::vector<float>> block(8, std::vector<float>(4 * kBlock));
  for (auto _ : state)
  {
    long long position = 0;
    long long delivered = 0;
    while (position < kFrames)
    {
      int const n = int(std::min<long long>(kBlock, kFrames - position));
      size_t const at = size_t(position % kRate);
      for (int c = 0; c < channels; ++c)
        std::memcpy(block[size_t(c)].data(), g_signal.source[size_t(c)].data() + at,
                    sizeof(float) * size_t(n));
      position += n;
      size_t const out = size_t(delivered % kRate);
      for (int c = 0; c < channels; ++c)
        std::memcpy(g_signal.destination[size_t(c)].data() + out, block[size_t(c)].data(),
                    sizeof(float) * size_t(n));
      delivered += n;
      benchmark::ClobberMemory();
    }
  }
  state.counters["realtime_x"] =
      benchmark::Counter(double(kFrames) / kRate * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoop)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);
} // namespace
