// The two ends of the playback queue, driven block by block with a queue callback of the test's own:
// the reader's format at insertion, its silent tail after the source, the end position and the
// one-shot end of a pass.
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/audiofile/TAudioFile.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TPlaybackInputPlugin.h"
#include "source/transport/TPlaybackOutputPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A file source of a fixed length whose samples are 1.0.
class TOnesReader : public TPlaybackSourceReader
{
public:
  TOnesReader(int64_t frames, int channels) : m_left(frames), m_channels(channels) {}
  // Hands out at most the frames that are left, so a source of 2500 asked for 1024 a time answers
  // 1024, 1024, 452 and then 0 on each later call.
  int Read(float* const* buffers, int frames) override
  {
    // Calls are counted even when they yield 0 frames, so an unchanged counter proves that the
    // source was not asked at all.
    ++reads;
    int const n = int(std::min<int64_t>(frames, m_left));
    // At most two buffers are written, whatever channel count the source reports.
    for (int c = 0; c < std::min(2, m_channels); ++c)
      std::fill(buffers[c], buffers[c] + n, 1.0f);
    m_left -= n;
    return n;
  }
  TSamplePattern GetSamplePattern() const override
  {
    return TSamplePattern(EFormatFloat32, m_channels, true, 44100);
  }
  int reads = 0;

private:
  int64_t m_left;
  int m_channels;
};

// What the fake queue answers.
struct TQueueAnswers
{
  int latency = 0;
  double ratio = 1.0;
};

// The queue end of the plugin's callback. userData is the TQueueAnswers given to the plugin's
// constructor, so a test sets the answers without a real queue behind them.
intptr_t FakeQueue(void* userData, TPlugin*, int opcode, void* ptr, int, void*)
{
  auto* answers = static_cast<TQueueAnswers*>(userData);
  switch (opcode)
  {
  case EQueueTotalLatency:
    return answers->latency;
  case EQueueDelaySummary:
    // Only the ratio is written; the other fields of the summary stay as the caller left them. The
    // 1 returned below marks the request as answered, while the default 0 means it was not.
    static_cast<TDelaySummary*>(ptr)->ratio = answers->ratio;
    return 1;
  case EQueueRearrange:
    return 1;
  default:
    return 0;
  }
}

class PlaybackQueueEndsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    engine.reset(new TPlaybackEngine);
    TPlaybackEngine::SetProcessEngine(engine.get());
  }
  // The reader is stopped and destroyed while the engine still exists, and the process-wide
  // pointer is cleared before the engine it points to is deleted.
  void TearDown() override
  {
    if (reader)
      reader->OnStopProcessing(nullptr, nullptr);
    reader.reset();
    TPlaybackEngine::SetProcessEngine(nullptr);
    engine.reset();
  }

  // A reader over a source of the length, started for a pass.
  void StartReader(int64_t frames, TQueueAnswers const& q)
  {
    // Copied into the fixture because the reader is given the address of the member. Callers pass
    // temporaries such as TQueueAnswers(), which are gone once this call returns.
    answers = q;
    // The previous pass ends as the queue would end it.
    if (reader)
      reader->OnStopProcessing(nullptr, nullptr);
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    engine->Start(request);
    // The fixture keeps this raw pointer to look at the read counter and never deletes the source
    // itself.
    source = new TOnesReader(frames, 2);
    engine->SetFileSource(source);
    reader.reset(new TPlaybackInputPlugin(&FakeQueue, &answers));
    int rate = 44100;
    int channels = 2;
    int reserved = 0;
    int layout = 16;
    reader->OnInsertElement(rate, channels, reserved, layout);
    // A failed ASSERT_EQ returns from this helper only, which is why the helper is void; the
    // calling test carries on.
    ASSERT_EQ(0, reader->OnStartProcessing(nullptr, 0));
  }

  // The results of blocks of n frames until the pass ends or count blocks were read.
  std::vector<int> Blocks(int n, int count)
  {
    TElementBuffers block(44100, 4096, 2, TElementBuffers::EInPlace);
    std::vector<int> results;
    for (int i = 0; i < count; ++i)
    {
      // Set anew for each block, so the request is n frames whatever the previous call left in the
      // buffers.
      block.SetFrameCount(n);
      int const r = reader->Process(&block, 0);
      results.push_back(r);
      // The result that ends the pass is stored before the loop stops, so a pass that ends at once
      // gives {-1} and not an empty list.
      if (r <= 0)
        break;
    }
    return results;
  }

  std::unique_ptr<TPlaybackEngine> engine;
  std::unique_ptr<TPlaybackInputPlugin> reader;
  TOnesReader* source = nullptr;
  // Must outlive the reader, which holds its address. As a later member it would be destroyed
  // first, but TearDown has already reset the reader by then.
  TQueueAnswers answers;
};

TEST_F(PlaybackQueueEndsTest, ReaderFormatAtInsertionFollowsTheDocument)
{
  struct
  {
    int rate;
    int channels;
    int expectedRate;
    int expectedChannels;
  } const cases[] = {{96000, 6, 48000, 2}, {44100, 1, 44100, 1}, {22050, 2, 22050, 2}, {0, 0, 44100, 2}};
  // 96000 Hz with 6 channels is brought down to 48000 and 2, the two smaller formats pass
  // unchanged, and the row of zeros stands for no playing document, which gives 44100 and 2.
  for (auto const& c : cases)
  {
    std::unique_ptr<TAudioObject> document;
    if (c.rate > 0)
    {
      document.reset(new TAudioObject(TSamplePattern(EFormatFloat32, c.channels, true, c.rate), nullptr,
                                      nullptr, QString()));
      engine->SetPlayingState(document.get(), true);
    }
    TQueueAnswers q;
    TPlaybackInputPlugin element(&FakeQueue, &q);
    // Rate and channels start at 0 and reserved at 7, so the expected values can only come from
    // the insertion.
    int rate = 0;
    int channels = 0;
    int reserved = 7;
    int layout = 16;
    EXPECT_EQ(0, element.OnInsertElement(rate, channels, reserved, layout));
    EXPECT_EQ(c.expectedRate, rate) << c.rate;
    EXPECT_EQ(c.expectedChannels, channels) << c.channels;
    EXPECT_EQ(0, reserved);
    // Withdraws the document before it is destroyed at the end of the round, and leaves the last
    // row with no playing document.
    engine->StopPlayingState();
  }
}

TEST_F(PlaybackQueueEndsTest, TailIsTheLatencyThenSilentBlocksUntilTheEndIsKnown)
{
  TQueueAnswers q;
  q.latency = 3000;
  StartReader(2048, q);
  // Two blocks use up the 2048 source frames. The latency of 3000 follows as 1024 + 1024 + 952,
  // and after it come full blocks again, with no end of pass.
  EXPECT_EQ((std::vector<int>{1024, 1024, 1024, 1024, 952, 1024, 1024}), Blocks(1024, 7));
  // The tail does not count: 2048 source frames over a ratio of 1.0 give 2048.
  EXPECT_EQ(2048, g_playbackEndFrames.load());
}

TEST_F(PlaybackQueueEndsTest, EndPositionIsTheSourceLengthOverTheRateRatio)
{
  struct
  {
    int64_t frames;
    double ratio;
    // Frames divided by ratio: 100000 / 0.5 = 200000, and 44100 / (44100 / 48000) = 48000.
    int64_t end;
  } const cases[] = {{100000, 0.5, 200000}, {100000, 1.0, 100000}, {44100, 44100.0 / 48000.0, 48000}};
  for (auto const& c : cases)
  {
    TQueueAnswers q;
    q.ratio = c.ratio;
    StartReader(c.frames, q);
    // Enough blocks to go past the end of the source: 100000 / 2048 rounds down to 48, the 49th
    // block takes the remaining 1696 frames, and two more follow.
    Blocks(2048, int(c.frames / 2048) + 3);
    EXPECT_EQ(c.end, g_playbackEndFrames.load()) << c.frames << " " << c.ratio;
  }
}

TEST_F(PlaybackQueueEndsTest, EndOfPassRequestEndsTheNextBlockWithoutReading)
{
  StartReader(100000, TQueueAnswers());
  EXPECT_EQ((std::vector<int>{2048}), Blocks(2048, 1));
  int const reads = source->reads;
  SetPlaybackInputEndOfPass(true);
  EXPECT_EQ((std::vector<int>{-1}), Blocks(2048, 1));
  EXPECT_EQ(reads, source->reads);
  // The request is used up by the block it ended: the same reader delivers again without a
  // restart.
  EXPECT_EQ((std::vector<int>{2048}), Blocks(2048, 1));
}

// The audio file document's play operation reaches the reader through the hook the transport installs
// at start-up: a one-pass play (mode 12) ends the running pass at the next block, any other play
// leaves the pass running.
TEST_F(PlaybackQueueEndsTest, AOnePassPlayOfADocumentEndsThePassAtTheNextBlock)
{
  // Static, so that the lambda can use it without a capture. It is set to 0 separately because a
  // static keeps its value if the test is repeated in one process.
  static int handedOver = 0;
  handedOver = 0;
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const&)
  {
    ++handedOver;
    return true;
  };
  auto document =
      std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, true, 44100), true, QStringLiteral("pass"));
  struct
  {
    int mode;
    // Each play of another mode follows a one-pass play, so an end request left over from the row
    // before would show up.
    std::vector<int> blocks;
  } const cases[] = {{12, {-1}}, {4, {2048}}, {12, {-1}}, {0, {2048}}};
  for (auto const& c : cases)
  {
    StartReader(100000, TQueueAnswers());
    // Shows that the pass is running before the document is played, so a -1 afterwards comes from
    // the play.
    ASSERT_EQ((std::vector<int>{2048}), Blocks(2048, 1));
    document->PlayDocument(c.mode);
    EXPECT_EQ(c.blocks, Blocks(2048, 1)) << "mode " << c.mode;
  }
  EXPECT_EQ(2, handedOver) << "both one-pass plays reach playback";
  // The hook is global and would otherwise stay installed for later tests.
  g_documentPlaybackHooks.startPlayback = nullptr;
  document.reset();
  DeleteCondemnedAudioFiles();
}

TEST_F(PlaybackQueueEndsTest, NoSourceIsAnError)
{
  StartReader(0, TQueueAnswers());
  // Replaces the empty source with none. A source that has run out is followed by silent blocks,
  // whereas a missing one is reported as -1019.
  engine->SetFileSource(nullptr);
  EXPECT_EQ((std::vector<int>{-1019}), Blocks(2048, 1));
}
TEST_F(PlaybackQueueEndsTest, BothEndsAreReadersAndWritersOfKind2)
{
  EXPECT_EQ(2, PlaybackInputPluginRef().GetKind());
  EXPECT_EQ(2, PlaybackOutputPluginRef().GetKind());
}

TEST_F(PlaybackQueueEndsTest, WriterOutputTakesThePlaybackResolutionAndTheDocumentsChannelLayout)
{
  std::unique_ptr<TAudioStreamingConfig> config;
  // A configuration that already exists is used as it is, with its resolution restored at the end;
  // a local one is installed only when there is none.
  if (!g_audioStreamingConfig)
  {
    config.reset(new TAudioStreamingConfig);
    g_audioStreamingConfig = config.get();
  }
  int const savedResolution = g_audioStreamingConfig->playbackResolution;
  TAudioObject document(TSamplePattern(EFormatFloat32, 2, true, 96000), nullptr, nullptr, QString());
  document.SetClassAndType(1, TChannelSet::ETypeStereo, 2);
  TAudioQueueContext context;
  context.value3 = TChannelSet::ETypeStereo;
  TQueueAnswers q;
  TPlaybackOutputPlugin writer(&FakeQueue, &q);
  int rate = 48000;
  int channels = 2;
  int reserved = 5;
  int layout = 16;
  ASSERT_EQ(0, writer.OnInsertElement(rate, channels, reserved, layout));
  EXPECT_EQ(0, reserved);
  struct
  {
    int resolution;
    // A playback resolution of 8 still gives 16 bits.
    int bits;
  } const depths[] = {{16, 16}, {8, 16}};
  for (auto const& d : depths)
  {
    g_audioStreamingConfig->playbackResolution = d.resolution;
    TSamplePattern const format = writer.OutputFormat(&document, nullptr);
    EXPECT_EQ(d.bits, format.m_bitsPerSample) << d.resolution;
    // The rate is the 48000 given at insertion, not the document's 96000.
    EXPECT_EQ(48000, format.m_sampleRate);
    EXPECT_EQ(2, format.m_channelCount);
    EXPECT_EQ(1, format.m_channelClass);
    EXPECT_EQ(TChannelSet::ETypeStereo, format.m_channelType);
  }
  // Without a document the start context's type, as an explicit layout; without either the count's.
  TSamplePattern const fromContext = writer.OutputFormat(nullptr, &context);
  EXPECT_EQ(1, fromContext.m_channelClass);
  EXPECT_EQ(TChannelSet::ETypeStereo, fromContext.m_channelType);
  // With -1 the context names no type, so the layout falls back to class 0 with the 2 channels
  // from the insertion.
  context.value3 = -1;
  TSamplePattern const plain = writer.OutputFormat(nullptr, &context);
  EXPECT_EQ(0, plain.m_channelClass);
  EXPECT_EQ(2, plain.m_channelCount);
  g_audioStreamingConfig->playbackResolution = savedResolution;
  // The global pointer is cleared before the local configuration is destroyed, and after the
  // restore above, which still goes through it.
  if (config)
    g_audioStreamingConfig = nullptr;
}

TEST_F(PlaybackQueueEndsTest, WriterWithoutADelaySummaryDoesNotStart)
{
  // This callback answers 0 to every opcode, the delay summary included, and so never needs its
  // user data.
  TPlaybackOutputPlugin writer([](void*, TPlugin*, int, void*, int, void*) -> intptr_t { return 0; },
                               nullptr);
  EXPECT_EQ(-1, writer.OnStartProcessing(nullptr, 0));
  // The failed start must not leave the engine marked as playing.
  EXPECT_FALSE(engine->IsPlaybackActive());
}
} // namespace
