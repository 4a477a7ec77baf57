// The render job's reader: the format it opens with, the first and last fade length it keeps for
// the cross-fade element, leading silence, progress and title per pass through the job's controller,
// pause and cancel from another thread, the end of the source, and a refused pass that stays an error
// of its own instead of passing for a cancel.
#include "source/render/TOfflineInputPlugin.h"

#include "../AudioEngine/ElementChain.h"
#include "core/runtime/TException.h"
#include "source/AudioEngine/FadeDefaults.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/AudioEngine/TXFadePlugin.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "tests/support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// The frames done of the pass, as the task list's progress shows them.
int64_t FramesDone(TAudioQueueController const& controller)
{
  std::pair<int64_t, double> const progress = controller.GetProgress();
  return std::llround(progress.second * double(progress.first));
}

// Every sample is its own position.
class TPositionDocument : public TSampleReadSource
{
public:
  std::recursive_mutex& GetReadMutex() override { return mutex; }
  uint64_t GetChannelMask() const override { return 3; }
  TSampleReadAgent* CreateReadAgent(uint64_t, int count, TSampleReadOptions const&) override
  {
    return new TSampleReadAgent(count);
  }
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const&, bool, int, bool) override
  {
    for (int c = 0; c < agent->GetChannelCount(); ++c)
      for (int i = 0; i < frames; ++i)
        buffers[c][offset + i] = float(position + i);
    return frames;
  }
  std::recursive_mutex mutex;
};

// A pass's collector that tells when the reader lets it go.
struct TPassCollector : TSampleCollector
{
  TPassCollector(TSampleReadSource* document, TSampleCollector** made)
      : TSampleCollector(false, document, 262417, 3, {}), made(made)
  {
    *made = this;
  }
  ~TPassCollector() override
  {
    if (*made == this)
      *made = nullptr;
  }
  TSampleCollector** made;
};

struct TRequest : IRenderPassRequest
{
  TSampleCollector* CreatePassCollector(int pass, int64_t& length, QString& title) override
  {
    passes.push_back(pass);
    if (refuse)
      TExceptionThrower(false).SetAndThrow(QStringLiteral("Too many samples."));
    auto* collector = new TPassCollector(&document, &made);
    length = collector->SetRange(0, frames, false, false, -1);
    collector->silenceFrames = silence;
    title = QStringLiteral("Pass %1").arg(pass);
    return collector;
  }
  int GetDocumentSampleRate() const override { return 44100; }
  uint64_t GetDocumentChannelMask() const override { return documentMask; }
  uint64_t GetRenderChannelMask() const override { return renderMask; }
  bool WantsStartCrossfade() const override { return start; }
  bool WantsEndCrossfade() const override { return end; }
  bool IsCrossfadeOn() const override { return crossfade; }
  int64_t GetRangeEnd() const override { return frames; }

  TPositionDocument document;
  uint64_t documentMask = 3;
  uint64_t renderMask = ~uint64_t(0);
  bool start = false;
  bool end = false;
  bool crossfade = true;
  bool refuse = false;
  int frames = 2000;
  int silence = 0;
  std::vector<int> passes;
  // The collector of the pass while the reader holds it.
  TSampleCollector* made = nullptr;
};

struct TReaderFixture
{
  TReaderFixture()
      : controller(QSharedPointer<TAudioQueueController>::create()),
        block(QSharedPointer<TRenderingOpcodes>::create(), controller)
  {
    block.GetJob().m_passRequest = &request;
  }
  TPlugin* Make()
  {
    handle = chain.Add(TOfflineInputPlugin::Create(&TElementChain::Callback, &chain, block.GetRef()));
    reader = handle ? static_cast<TOfflineInputPlugin*>(handle->element) : nullptr;
    return handle;
  }
  // One block of n frames asked: the result and the first channel.
  int Read(int n, std::vector<float>* samples = nullptr)
  {
    TElementBuffers buffers(44100, n, 8, TElementBuffers::EInPlace);
    buffers.SetFrameCount(n);
    int const r = ProcessElementBlock(handle, &buffers);
    if (samples)
      samples->assign(buffers.inPtrs[0], buffers.inPtrs[0] + std::max(0, int(buffers.frames)));
    return r;
  }

  TRequest request;
  QSharedPointer<TAudioQueueController> controller;
  TBackgroundQueueOpcodes block;
  TElementChain chain{2};
  TPlugin* handle = nullptr;
  TOfflineInputPlugin* reader = nullptr;
};

int s_warnings = 0;
void CountWarning(TException const&, bool)
{
  ++s_warnings;
}
} // namespace

TEST(OfflineInput, OpensWithTheDocumentsRateAndTheRenderedChannels)
{
  struct TCase
  {
    uint64_t documentMask, renderMask;
    int channels, layout;
  } const cases[] = {{0x3F, 0x3, 2, 0}, {0x1, ~uint64_t(0), 1, 16}, {0x3, ~uint64_t(0), 2, 16}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.documentMask);
    TReaderFixture f;
    f.request.documentMask = c.documentMask;
    f.request.renderMask = c.renderMask;
    ASSERT_NE(nullptr, f.Make());
    EXPECT_EQ(OfflineInputPluginRef(), f.handle->ref);
    int rate = 0, channels = 8, reserved = 5, layout = 3;
    EXPECT_EQ(0, f.reader->OnInsertElement(rate, channels, reserved, layout));
    EXPECT_EQ(44100, rate);
    EXPECT_EQ(c.channels, channels);
    EXPECT_EQ(0, reserved);
    EXPECT_EQ(c.layout, layout);
  }
  TRefOpcodes loose;
  EXPECT_EQ(nullptr, TOfflineInputPlugin::Create(&TElementChain::Callback, nullptr, &loose));
}

TEST(OfflineInput, KeepsTheFirstAndLastFadeLengthAndCountsProgress)
{
  TReaderFixture f;
  f.request.start = f.request.end = true;
  ASSERT_NE(nullptr, f.Make());
  ASSERT_EQ(0, f.chain.Open(44100, 2));
  // The job's cross-fade element finds the reader in the job's record.
  ASSERT_NE(nullptr, f.block.GetRef()->crossfadeSource);
  EXPECT_EQ(f.reader->HeadFrames(), f.block.GetRef()->crossfadeSource->HeadFrames());
  EXPECT_EQ(441, f.reader->ReaderCrossfadeFrames());
  EXPECT_EQ(2000, f.controller->GetFramesTotal());
  EXPECT_EQ(QStringLiteral("Pass 0"), f.controller->GetExtraTitle());
  EXPECT_EQ(400, f.Read(400));
  EXPECT_EQ(400, f.Read(400));
  EXPECT_EQ(441, f.reader->HeadFrames());
  for (int i = 0; i < 441; ++i)
    ASSERT_EQ(float(i), f.reader->HeadChannels()[0][i]);
  // The ring holds the last 441 frames delivered, oldest at the write position.
  EXPECT_EQ(441, f.reader->RingFrames());
  for (int i = 0; i < 441; ++i)
    ASSERT_EQ(float(800 - 441 + i), f.reader->RingChannels()[1][(f.reader->RingWritePosition() + i) % 441]);
  EXPECT_EQ(800, FramesDone(*f.controller));
  EXPECT_EQ(1200, f.Read(1500));
  EXPECT_EQ(EResEndOfPass, f.Read(512));
  EXPECT_EQ(2000, FramesDone(*f.controller));
  // The list stays at the range end, its last range open.
  ASSERT_NE(nullptr, f.request.made);
  EXPECT_EQ(TSampleRangeList::kOpenEnd, f.request.made->GetRangeList().GetSlots().back().end);
}

// Nothing is captured without a side to cross-fade, without a fade time, or when the sides only fade
// (a new file).
TEST(OfflineInput, NoCaptureWithoutCrossfadeOrFadeTime)
{
  int const kept = g_fadeDefaults.timeAsMs.load();
  struct
  {
    bool sides;
    bool crossfade;
    int timeMs;
  } const cases[] = {{false, true, 10}, {true, true, 0}, {true, false, 10}};
  for (auto const& c : cases)
  {
    TReaderFixture f;
    f.request.start = f.request.end = c.sides;
    f.request.crossfade = c.crossfade;
    g_fadeDefaults.timeAsMs = c.timeMs;
    ASSERT_NE(nullptr, f.Make());
    ASSERT_EQ(0, f.chain.Open(44100, 2));
    EXPECT_EQ(0, f.reader->ReaderCrossfadeFrames());
    EXPECT_EQ(1000, f.Read(1000));
    EXPECT_EQ(0, f.reader->HeadFrames());
    EXPECT_EQ(1000, FramesDone(*f.controller));
  }
  g_fadeDefaults.timeAsMs = kept;
}

TEST(OfflineInput, LeadingSilenceComesFirstAndIsNotProgress)
{
  TReaderFixture f;
  f.request.silence = 1000;
  ASSERT_NE(nullptr, f.Make());
  ASSERT_EQ(0, f.chain.Open(44100, 2));
  std::vector<float> samples;
  EXPECT_EQ(512, f.Read(512, &samples));
  EXPECT_EQ(std::vector<float>(512, 0.0f), samples);
  EXPECT_EQ(488, f.Read(512, &samples));
  EXPECT_EQ(std::vector<float>(488, 0.0f), samples);
  EXPECT_EQ(0, FramesDone(*f.controller));
  EXPECT_EQ(512, f.Read(512, &samples));
  EXPECT_EQ(0.0f, samples[0]);
  EXPECT_EQ(511.0f, samples[511]);
  EXPECT_EQ(512, FramesDone(*f.controller));
}

TEST(OfflineInput, EachPassAsksForItsOwnCollectorAndResetsProgress)
{
  TReaderFixture f;
  ASSERT_NE(nullptr, f.Make());
  ASSERT_EQ(0, f.chain.Open(44100, 2));
  EXPECT_EQ(1000, f.Read(1000));
  EXPECT_EQ(0, f.handle->Dispatch(EOpStop));
  EXPECT_EQ(1, f.reader->GetPassesDone());
  EXPECT_EQ(0, f.handle->Dispatch(EOpStart));
  EXPECT_EQ((std::vector<int>{0, 1}), f.request.passes);
  EXPECT_EQ(0, FramesDone(*f.controller));
  EXPECT_EQ(2000, f.controller->GetFramesTotal());
  EXPECT_EQ(QStringLiteral("Pass 1"), f.controller->GetExtraTitle());
  EXPECT_EQ(0, f.handle->Dispatch(EOpEndOfPass, nullptr, 1));
  EXPECT_EQ(nullptr, f.request.made);
}

TEST(OfflineInput, ARefusedPassIsAnErrorOfItsOwnReportedOnce)
{
  TReaderFixture f;
  f.request.refuse = true;
  ASSERT_NE(nullptr, f.Make());
  s_warnings = 0;
  SetWarnUserCallback(&CountWarning);
  EXPECT_EQ(EErrProcessingFailed, f.chain.Open(44100, 2));
  SetWarnUserCallback(nullptr);
  EXPECT_EQ(1, s_warnings);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(EResSourceFailed, f.Read(512));
  EXPECT_NE(EResCancelled, f.Read(512));
  EXPECT_EQ(EErrProcessingFailed, f.handle->Dispatch(EOpGetLastError));
  EXPECT_EQ(1, s_warnings);
}

TEST(OfflineInput, TheControllersProgressGoesFromNothingToWhole)
{
  TReaderFixture f;
  ASSERT_NE(nullptr, f.Make());
  EXPECT_EQ((std::pair<int64_t, double>(0, 0.0)), f.controller->GetProgress());
  ASSERT_EQ(0, f.chain.Open(44100, 2));
  EXPECT_EQ((std::pair<int64_t, double>(2000, 0.0)), f.controller->GetProgress());
  EXPECT_EQ(500, f.Read(500));
  EXPECT_EQ((std::pair<int64_t, double>(2000, 0.25)), f.controller->GetProgress());
  EXPECT_EQ(1500, f.Read(2048));
  EXPECT_EQ(EResEndOfPass, f.Read(2048));
  EXPECT_EQ((std::pair<int64_t, double>(2000, 1.0)), f.controller->GetProgress());
}

// The queue's thread reads while the user pauses, resumes and cancels from the main thread.
TEST(OfflineInput, APausedJobWaitsForTheUserAndACancelEndsEveryLaterBlock)
{
  TReaderFixture f;
  ASSERT_NE(nullptr, f.Make());
  ASSERT_EQ(0, f.chain.Open(44100, 2));
  struct TStep
  {
    bool cancel;
    int result;
  } const steps[] = {{false, 300}, {true, EResCancelled}};
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.cancel);
    f.controller->SetPaused(true);
    std::atomic<bool> started{false};
    std::atomic<int> result{0};
    // Stays paused until the main thread lets go.
    std::thread queue(
        [&]
        {
          started = true;
          result = f.Read(300);
        });
    ASSERT_TRUE(ProcessUntil([&] { return started.load(); }));
    // No block can come back while the job stays paused.
    EXPECT_EQ(0, result.load());
    if (step.cancel)
      f.controller->Cancel();
    else
      f.controller->SetPaused(false);
    queue.join();
    EXPECT_EQ(step.result, result.load());
  }
  // Nothing more is read once cancelled, and the progress stays where the cancel found it.
  EXPECT_EQ(300, FramesDone(*f.controller));
  f.controller->SetPaused(false);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(EResCancelled, f.Read(300));
  EXPECT_EQ(300, FramesDone(*f.controller));
}

// The queue destroys its elements from the first: the cross-fade element outlives the reader and
// still reads and releases the captures it took.
TEST(OfflineInput, TheCrossfadeElementMayOutliveTheReader)
{
  for (bool withFade : {true, false})
  {
    SCOPED_TRACE(withFade);
    TReaderFixture f;
    f.request.start = f.request.end = true;
    ASSERT_NE(nullptr, f.Make());
    // The reader's captures, put in the record for the cross-fade element.
    IRenderCrossfadeSource const* captures = f.block.GetRef()->crossfadeSource;
    ASSERT_NE(nullptr, captures);
    TPlugin* fade = nullptr;
    if (withFade)
    {
      fade = CreateXFadePlugin(&TElementChain::Callback, &f.chain, f.block.GetRef());
      // Taken from the record.
      EXPECT_EQ(nullptr, f.block.GetRef()->crossfadeSource);
    }
    ASSERT_EQ(0, f.chain.Open(44100, 2));
    EXPECT_EQ(400, f.Read(400));
    f.chain.elements.clear();
    f.handle->Dispatch(EOpStop);
    f.handle->Dispatch(EOpClose);
    f.handle->Dispatch(EOpDestroy);
    if (fade)
    {
      EXPECT_EQ(400, captures->HeadFrames());
      fade->Dispatch(EOpDestroy);
    }
    EXPECT_EQ(nullptr, f.block.GetRef()->crossfadeSource);
  }
}
