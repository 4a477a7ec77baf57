// The resampler inside a real background audio queue on its thread: the blocks after it carry the new
// rate's frame counts, and the tail its stop flushes reaches the end of the chain.
#include "source/AudioEngine/QueueTestElements.h"

#include "source/mastersection/TResamplerPlugin.h"

#include <cmath>
#include <numeric>

using TResamplerQueueTest = TQueueFixture;

TEST_F(TResamplerQueueTest, ABackgroundQueueDeliversThePassAtTheNewRate)
{
  TTestConfig reader;
  reader.framesPerPass = 10000;
  Register("TestReader", 2, reader);
  TTestConfig sinkConfig;
  sinkConfig.recordSamples = true;
  TTestRecord& sink = Register("TestSink", 2, sinkConfig);
  g_audioEngine->RegisterBuiltInPlugins(
      ResamplerPluginRef(), QString(), QString(), &CreateResamplerPlugin,
      [](TRefOpcodes*, TPluginRef const&) { return CreateResamplerUi(nullptr); }, &CreateResamplerOpcodes,
      QString());
  TResamplerOpcodes& defaults = DefaultResamplerOpcodes();
  defaults.SetParameter(0, 88200);
  auto entries = Entries({{"TestReader", 2}, {"Resampler", 1}, {"TestSink", 2}});
  TThreadUniqueId id;
  g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, entries, EQueueOffline, EAbstractThreadPriorityNormal,
                                       2048, nullptr, 0);
  ASSERT_NE(0, int(id));
  EXPECT_NE(0, g_audioEngine->SendQueueCommand(id, 1, nullptr, 0, false));
  ASSERT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  defaults.SetParameter(0, 44100);
  std::lock_guard<std::mutex> lock(sink.mutex);
  int const total = std::accumulate(sink.blockFrames.begin(), sink.blockFrames.end(), 0);
  // 44.1 to 88.2 kHz: twice the frames, the tail included.
  EXPECT_NEAR(total, 20000, 2);
  ASSERT_GE(sink.samples.size(), 20000u);
  // The reader's ramp (each sample its position) arrives as the same ramp at half the slope.
  for (size_t k : {3000u, 9001u, 15000u})
    EXPECT_NEAR(sink.samples[k], k / 2.0, 0.05) << k;
}
