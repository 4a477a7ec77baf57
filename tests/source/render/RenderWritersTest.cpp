// The render queue's writers: the file writer drops the queue's delay, writes every block to its
// outputs and reports the files and the job's result once; the nil output takes everything and
// reports its end once.
#include "source/render/RenderWriters.h"

#include "../AudioEngine/ElementChain.h"
#include "../audiofile/WaveTestSupport.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TFileOutputTask.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <type_traits>

namespace
{
struct TEnd
{
  int count = 0;
  QStringList files;
  bool success = false;
  TBackgroundQueueOpcodes* job = nullptr;
};
TEnd s_end;
int s_starts = 0;

struct TQueueChain : TElementChain
{
  TQueueChain() : TElementChain(2) {}
  static intptr_t Callback(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra)
  {
    auto* self = static_cast<TQueueChain*>(userData);
    if (opcode == EQueueTotalDelay)
      return self->delay;
    if (opcode == EQueueDelaySummary)
    {
      auto* summary = static_cast<TDelaySummary*>(ptr);
      summary->delay = self->delay;
      summary->lastRate = float(self->format.sampleRate);
      return 1;
    }
    return TElementChain::Callback(userData, caller, opcode, ptr, value, extra);
  }
  int delay = 0;
};

// A job writing one 16-bit WAV to the name (none: a temporary file), which is not opened afterwards.
struct TJob
{
  explicit TJob(QString const& name, bool running = true)
      : controller(QSharedPointer<TAudioQueueController>::create()),
        block(QSharedPointer<TRenderingOpcodes>::create(), controller)
  {
    if (running)
      controller->SetThreadId(4242);
    TRenderingOpcodes& job = block.GetJob();
    job.m_writtenName = TFileName(name);
    job.m_doNotOpen = true;
    job.m_format.single.m_resolution = 16;
    job.m_format.single.m_metaDataMode = 0;
    TMainThreadMessageHandlers handlers;
    handlers.startOfBackgroundQueue = [](TMessOnStartOfBackgroundQueue&) { ++s_starts; };
    handlers.endOfBackgroundQueue = [](TMessOnEndOfBackgroundQueue& message)
    {
      ++s_end.count;
      s_end.files = message.writtenFiles.ToQStringList();
      s_end.success = message.success;
      s_end.job = message.job;
    };
    SetMainThreadMessageHandlers(handlers);
    s_end = TEnd();
    s_starts = 0;
  }
  ~TJob() { SetMainThreadMessageHandlers(TMainThreadMessageHandlers()); }

  QSharedPointer<TAudioQueueController> controller;
  TBackgroundQueueOpcodes block;
};

TChannels Ramp(int channels, int frames)
{
  TChannels rows(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      rows[size_t(c)][size_t(i)] = float((i % 1000) - 500) / 1024.0f * (c ? -1.0f : 1.0f);
  return rows;
}
} // namespace

TEST(RenderWriters, TheFileWriterDropsTheQueueDelayAndWritesTheRest)
{
  QTemporaryDir folder;
  QString const name = folder.filePath("out.wav");
  TJob job(name);
  int const frames = 10 * 512;
  {
    TQueueChain chain;
    chain.delay = 1000;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(AudioFileOutputPluginRef(), handle->ref);
    EXPECT_EQ(2, handle->ref.GetKind());
    ASSERT_EQ(0, chain.Open(44100, 2));
    EXPECT_EQ(1, s_starts);
    chain.Run(Ramp(2, frames), 512);
    // The first block goes into the delay whole, the second gives its last 24 frames.
    ASSERT_GE(chain.results.size(), 3u);
    EXPECT_EQ(0, chain.results[0]);
    EXPECT_EQ(24, chain.results[1]);
    EXPECT_EQ(512, chain.results[2]);
    auto* writer = static_cast<TAudioFileOutputPlugin*>(handle->element);
    static_assert(std::is_same<decltype(writer->GetFramesReceived()), int64_t>::value, "64-bit count");
    EXPECT_EQ(frames, writer->GetFramesReceived());
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    EXPECT_EQ(1, s_end.count);
    // A second finish reports nothing more.
    EXPECT_FALSE(writer->Finish(true));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(&job.block, s_end.job);
  ASSERT_EQ(QStringList(name), s_end.files);
  TToolResult const info = RunTool("sndfile-info", QStringList() << name);
  EXPECT_TRUE(info.out.contains(QByteArray("Frames      : ") + QByteArray::number(frames - 1000)))
      << info.out.constData();
  // The samples are the ramp from the delay on.
  TToolResult const soxed = RunTool("sox", QStringList() << name << "-t"
                                                         << "f32"
                                                         << "-");
  ASSERT_EQ(size_t(soxed.out.size()), size_t(frames - 1000) * 2 * 4);
  auto const* read = reinterpret_cast<float const*>(soxed.out.constData());
  TChannels const ramp = Ramp(2, frames);
  for (int i = 0; i < frames - 1000; i += 97)
    ASSERT_NEAR(ramp[0][size_t(i + 1000)], read[2 * i], 1e-4) << i;
}

TEST(RenderWriters, AFailedOrCancelledQueueKeepsNoFileAndReportsFailure)
{
  QTemporaryDir folder;
  QString const name = folder.filePath("cut.wav");
  // No controller following a queue: the queue is gone or was cancelled.
  TJob job(name, false);
  {
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(0, chain.Open(44100, 2));
    chain.Run(Ramp(2, 4096));
    EXPECT_EQ(-1, handle->Dispatch(EOpEndOfPass, nullptr, 1));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_FALSE(s_end.success);
  EXPECT_TRUE(s_end.files.isEmpty());
  EXPECT_FALSE(QFile::exists(name));
}

TEST(RenderWriters, TheNilOutputTakesEveryBlockAndReportsOnce)
{
  TJob job("/nowhere/named.wav");
  {
    TQueueChain chain;
    TPlugin* handle = chain.Add(CreateNilOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(NilOutputPluginRef(), handle->ref);
    ASSERT_EQ(0, chain.Open(48000, 2));
    chain.Run(Ramp(2, 3000), 1024);
    EXPECT_EQ((std::vector<int>{1024, 1024, 952}), chain.results);
    EXPECT_EQ(0, s_end.count);
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(QStringList("/nowhere/named.wav"), s_end.files);
}

TEST(RenderWriters, NoElementWithoutAJobBlock)
{
  TQueueChain chain;
  TRefOpcodes loose;
  EXPECT_EQ(nullptr, CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, nullptr));
  EXPECT_EQ(nullptr, CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, &loose));
  EXPECT_EQ(nullptr, CreateNilOutputPlugin(&TQueueChain::Callback, &chain, &loose));
}

// A render cut at the size limit keeps the file, complete up to the limit, but is no success: the end
// message says so and carries no result to open.
TEST(RenderWriters, ARenderCutAtTheSizeLimitKeepsTheFileAndFails)
{
  QTemporaryDir folder;
  QString const name = folder.filePath("big.wav");
  TJob job(name);
  {
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(0, chain.Open(44100, 2));
    auto* writer = static_cast<TAudioFileOutputPlugin*>(handle->element);
    ASSERT_EQ(1, writer->GetTaskCount());
    // About 10,000 frames of 4 bytes after the header.
    writer->GetTask(0)->SetSizeLimit(40000);
    writer->GetTask(0)->SetReportErrors(false);
    chain.Run(Ramp(2, 8 * 2048));
    EXPECT_NE(chain.results.end(),
              std::find(chain.results.begin(), chain.results.end(), int(EResWriteFailed)));
    EXPECT_EQ(-1, handle->Dispatch(EOpEndOfPass, nullptr, 1));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_FALSE(s_end.success);
  EXPECT_TRUE(s_end.files.isEmpty());
  ASSERT_TRUE(QFile::exists(name));
  // Whole frames up to the byte limit, the header included.
  TToolResult const info = RunTool("soxi", QStringList() << "-s" << name);
  qlonglong const frames = info.out.trimmed().toLongLong();
  EXPECT_GT(frames, 9900);
  EXPECT_LE(frames, 10000);
  EXPECT_EQ(40000, QFileInfo(name).size());
}
