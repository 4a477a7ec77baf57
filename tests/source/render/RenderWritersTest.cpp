// The render queue's writers: the file writer drops the queue's delay, writes every block to its
// outputs and reports the files and the job's result once; the nil output takes everything and
// reports its end once.
#include "source/render/RenderWriters.h"

#include "../AudioEngine/ElementChain.h"
#include "../audiofile/WaveTestSupport.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/markers/MarkerFile.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TFileOutputTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// What the latest end message carried. The count is what shows that a job's end is reported once,
// and whether it has been reported yet.
struct TEnd
{
  int count = 0;
  QStringList files;
  bool success = false;
  TBackgroundQueueOpcodes* job = nullptr;
};
// Shared by the tests and filled by the handlers that TJob installs. Each new TJob clears it, so a
// test reads only its own job's message.
TEnd s_end;
int s_starts = 0;

// Plays the queue around the writer under test. It answers the two questions about the delay
// itself and leaves the other opcodes to the plain element chain.
struct TQueueChain : TElementChain
{
  TQueueChain() : TElementChain(2) {}
  // Static, because the elements get it as a plain function together with a pointer to the chain,
  // which comes back as userData.
  static intptr_t Callback(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra)
  {
    auto* self = static_cast<TQueueChain*>(userData);
    if (opcode == EQueueTotalDelay)
      return self->delay;
    if (opcode == EQueueDelaySummary)
    {
      // The same delay as in the direct answer, together with the rate it refers to, so the writer
      // gets one consistent figure whichever of the two opcodes it uses.
      auto* summary = static_cast<TDelaySummary*>(ptr);
      summary->delay = self->delay;
      summary->lastRate = float(self->format.sampleRate);
      return 1;
    }
    return TElementChain::Callback(userData, caller, opcode, ptr, value, extra);
  }
  // Zero, so nothing is dropped unless a test asks for it. It has to be set before the chain opens
  // and runs.
  int delay = 0;
};

// A job writing one 16-bit WAV to the name (none: a temporary file), which is not opened afterwards.
struct TJob
{
  explicit TJob(QString const& name, bool running = true)
      : controller(QSharedPointer<TAudioQueueController>::create()),
        block(QSharedPointer<TRenderingOpcodes>::create(), controller)
  {
    // The thread id makes the controller look like that of a running queue. A job built with
    // running false lacks it, and its writer ends in failure without any call to Cancel().
    if (running)
      controller->SetThreadId(4242);
    TRenderingOpcodes& job = block.GetJob();
    job.m_writtenName = TFileName(name);
    job.m_doNotOpen = true;
    job.m_format.single.m_resolution = 16;
    job.m_format.single.m_metaDataMode = 0;
    // The handlers are global, so only one TJob can be in use at a time: a second one would take
    // over the messages, and the first to go would remove them for both.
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
  // Tests keep the chain in an inner block so that it goes before the job. An element may still
  // report its end while it is destroyed, and that message needs the handlers in place.
  ~TJob() { SetMainThreadMessageHandlers(TMainThreadMessageHandlers()); }

  // Must stay declared before block: members are initialised in the order of declaration, and
  // block's constructor is given this controller.
  QSharedPointer<TAudioQueueController> controller;
  TBackgroundQueueOpcodes block;
};

// A sawtooth repeating every 1000 frames, from -500/1024 to 499/1024, with the sign turned on all
// channels but the first so that swapped channels show. Frame 750 is 250/1024, about 0.244, on
// channel 0 and -0.244 on the others. Dividing by 1024 keeps the values exact in float and on
// whole 16-bit steps.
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
    // By the time the chain is open, the start of the job has been reported, and just once.
    EXPECT_EQ(1, s_starts);
    chain.Run(Ramp(2, frames), 512);
    // The first block goes into the delay whole, the second gives its last 24 frames.
    ASSERT_GE(chain.results.size(), 3u);
    EXPECT_EQ(0, chain.results[0]);
    EXPECT_EQ(24, chain.results[1]);
    EXPECT_EQ(512, chain.results[2]);
    auto* writer = static_cast<TAudioFileOutputPlugin*>(handle->element);
    // The last argument tells whether this was the final pass. With 1 the job is finished and the
    // end message goes out; the tests with two regions pass 0 after the first region and see no
    // message yet.
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    EXPECT_EQ(1, s_end.count);
    // A second finish reports nothing more.
    EXPECT_FALSE(writer->Finish(true));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(&job.block, s_end.job);
  ASSERT_EQ(QStringList(name), s_end.files);
  // The file is checked with a separate tool, so a mistake shared by the project's own writer and
  // reader cannot hide. Of 5120 frames, 1000 are dropped and 4120 must be left.
  TToolRun const info = RunTool("sndfile-info", QStringList() << name);
  EXPECT_TRUE(info.out.contains(QByteArray("Frames      : ") + QByteArray::number(frames - 1000)))
      << info.out.constData();
  // The samples are the ramp from the delay on.
  TToolRun const soxed = RunTool("sox", QStringList() << name << "-t"
                                                      << "f32"
                                                      << "-");
  // Raw interleaved 32-bit floats: 4120 frames of 2 channels of 4 bytes make 32,960 bytes. The
  // size is asserted first because the loop below reads the buffer without a bounds check.
  ASSERT_EQ(size_t(soxed.out.size()), size_t(frames - 1000) * 2 * 4);
  auto const* read = reinterpret_cast<float const*>(soxed.out.constData());
  TChannels const ramp = Ramp(2, frames);
  // Every 97th frame is enough. The index 2 * i picks the first channel, and the tolerance of 1e-4
  // is about three steps of a 16-bit sample, each 1/32768.
  for (int i = 0; i < frames - 1000; i += 97)
    ASSERT_NEAR(ramp[0][size_t(i + 1000)], read[2 * i], 1e-4) << i;
}

// A queue nobody follows any more (gone or failed) or a render the user cancelled keeps neither its
// output nor the peak file made while it was written.
TEST(RenderWriters, AFailedOrCancelledQueueKeepsNoFileAndReportsFailure)
{
  // The options are global, so the test works on them and puts this copy back at its end.
  TAudioFileOptions const kept = g_audioFileOptions;
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  for (bool cancelled : {false, true})
  {
    SCOPED_TRACE(cancelled);
    QTemporaryDir folder;
    QString const name = folder.filePath("cut.wav");
    // The two cases fail in different ways: the first queue has no thread id from the start, while
    // the second one runs normally until it is cancelled below.
    TJob job(name, cancelled);
    {
      TQueueChain chain;
      TPlugin* handle =
          chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
      ASSERT_NE(nullptr, handle);
      ASSERT_EQ(0, chain.Open(44100, 2));
      chain.Run(Ramp(2, 20480));
      // Both files have to be there while the pass is still open; otherwise the empty folder at
      // the end would not show that anything was removed.
      EXPECT_TRUE(QFile::exists(name));
      EXPECT_TRUE(QFile::exists(GetPeakFileName(-1, TFileName(name)).qString()));
      // Cancelled after the blocks are written but before the pass ends, so finishing has
      // complete-looking data in hand and must still discard it.
      if (cancelled)
        job.controller->Cancel();
      EXPECT_EQ(-1, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    }
    EXPECT_EQ(1, s_end.count);
    EXPECT_FALSE(s_end.success);
    EXPECT_TRUE(s_end.files.isEmpty());
    // Hidden files are listed as well, so a leftover under a hidden temporary name would fail the
    // test too. The names found are printed on failure.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
  }
  g_audioFileOptions = kept;
}

// The job's peak-file option decides whether the outputs get their peak files.
TEST(RenderWriters, PeakFilesOnlyWhenTheJobAsksForThem)
{
  TAudioFileOptions const kept = g_audioFileOptions;
  // Peak files are switched on globally in both rounds, which leaves the job's own option as the
  // only difference between them.
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  for (bool peaks : {false, true})
  {
    SCOPED_TRACE(peaks);
    QTemporaryDir folder;
    QString const name = folder.filePath("peaks.wav");
    TJob job(name);
    // Set before the writer is created and opened, since the peak file is made while the audio is
    // being written.
    job.block.GetJob().m_peakFiles = peaks;
    {
      TQueueChain chain;
      TPlugin* handle =
          chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
      ASSERT_NE(nullptr, handle);
      ASSERT_EQ(0, chain.Open(44100, 2));
      chain.Run(Ramp(2, 20480));
      EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    }
    EXPECT_TRUE(s_end.success);
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(peaks, QFile::exists(GetPeakFileName(-1, TFileName(name)).qString()));
  }
  g_audioFileOptions = kept;
}

TEST(RenderWriters, TheNilOutputTakesEveryBlockAndReportsOnce)
{
  // The folder in this path does not need to exist: the nil output creates no file and only passes
  // the name on in its end message.
  TJob job("/nowhere/named.wav");
  {
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(&(new TNilOutputPlugIn(&TQueueChain::Callback, &chain, job.block.GetRef()))->handle);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(NilOutputPluginRef(), handle->ref);
    ASSERT_EQ(0, chain.Open(48000, 2));
    chain.Run(Ramp(2, 3000), 1024);
    // 3000 frames in blocks of 1024 leave 952 for the last one. The nil output reports each block
    // as taken in full, so the queue runs on as it would with a real file.
    EXPECT_EQ((std::vector<int>{1024, 1024, 952}), chain.results);
    // No end of pass is dispatched here. The end is reported when the chain goes out of scope,
    // which is why the remaining checks stand after the block.
    EXPECT_EQ(0, s_end.count);
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(QStringList("/nowhere/named.wav"), s_end.files);
}

TEST(RenderWriters, NoElementWithoutAJobBlock)
{
  TQueueChain chain;
  // A valid opcode block, but not one that holds a rendering job. The factory answers it with
  // null, just as it does a null block, whereas the nil output's constructor throws, having no
  // return value to refuse with.
  TRefOpcodes loose;
  EXPECT_EQ(nullptr, CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, nullptr));
  EXPECT_EQ(nullptr, CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, &loose));
  EXPECT_THROW(TNilOutputPlugIn(&TQueueChain::Callback, &chain, &loose), std::invalid_argument);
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
    // About 10,000 frames of 4 bytes after the header.
    writer->GetTask(0)->SetSizeLimit(40000);
    // The write failure is wanted here, so the task is kept from reporting it as an error.
    writer->GetTask(0)->SetReportErrors(false);
    chain.Run(Ramp(2, 8 * 2048));
    // The block that meets the limit gives the error as its result, so the queue learns of it
    // during the run and not just at the end of the pass.
    EXPECT_NE(chain.results.end(),
              std::find(chain.results.begin(), chain.results.end(), int(EResWriteFailed)));
    // The same result as for a cancelled render, but the output is treated differently: there it
    // is deleted, here the file stays.
    EXPECT_EQ(-1, handle->Dispatch(EOpEndOfPass, nullptr, 1));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_FALSE(s_end.success);
  EXPECT_TRUE(s_end.files.isEmpty());
  ASSERT_TRUE(QFile::exists(name));
  // Whole frames up to the byte limit, the header included.
  TToolRun const info = RunTool("soxi", QStringList() << "-s" << name);
  qlonglong const frames = info.out.trimmed().toLongLong();
  // The header counts towards the limit, so slightly fewer than 40000 / 4 = 10,000 frames fit. A
  // header of 44 bytes, for example, would leave room for 39,956 / 4 = 9,989.
  EXPECT_GT(frames, 9900);
  EXPECT_LE(frames, 10000);
  EXPECT_EQ(40000, QFileInfo(name).size());
}

// Each region is a pass of its own, written to the pass's name; the end message lists both files.
TEST(RenderWriters, TwoRegionsGiveTwoNamedFiles)
{
  QTemporaryDir folder;
  QStringList const names{folder.filePath("a-b.wav"), folder.filePath("c.wav")};
  // The braces matter: with parentheses, the compiler would read this line as the declaration of a
  // function named job.
  TJob job{QString()};
  TRenderingOpcodes& settings = job.block.GetJob();
  // Both ends of a region belong to it, so these are 1000 and 2000 frames, the lengths checked in
  // the files below.
  settings.m_regions = {{0, 999}, {1000, 2999}};
  for (QString const& name : names)
    settings.m_outputNames.Append(new TFileName(name));
  settings.m_upload = true;
  QStringList uploaded;
  // The writer keeps a reference to a local list, so it has to be taken out again before the test
  // returns.
  SetUploadDescriptionWriter([&uploaded](TFileName const& name) { uploaded << name.qString(); });
  // The history is shared by the whole process. Emptied here, it can hold only the files of this
  // job when it is read below.
  TFileHistorian::Clear();
  TChannels const ramp = Ramp(2, 3000);
  {
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    // One pass for each region, known before the chain is opened.
    EXPECT_EQ(2, handle->Dispatch(EOpGetPassCount));
    ASSERT_EQ(0, chain.Open(44100, 2));
    // Opening selects the first pass's name. The second one is selected by the EOpStart that
    // follows the end of the first pass.
    EXPECT_EQ(names[0], settings.m_outputName.qString());
    chain.Run(TChannels{std::vector<float>(ramp[0].begin(), ramp[0].begin() + 1000),
                        std::vector<float>(ramp[1].begin(), ramp[1].begin() + 1000)},
              512);
    // Between two regions the order is stop, end of pass with 0, then start. The first file is
    // complete after that, but the end message waits for the last pass so that it can list both
    // files.
    EXPECT_EQ(0, handle->Dispatch(EOpStop));
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 0));
    EXPECT_EQ(0, s_end.count);
    ASSERT_EQ(0, handle->Dispatch(EOpStart));
    EXPECT_EQ(names[1], settings.m_outputName.qString());
    chain.Run(TChannels{std::vector<float>(ramp[0].begin() + 1000, ramp[0].end()),
                        std::vector<float>(ramp[1].begin() + 1000, ramp[1].end())},
              512);
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(names, s_end.files);
  // Each file, written and not opened, is in the recent files and went to the upload step.
  SetUploadDescriptionWriter(nullptr);
  EXPECT_EQ(names, uploaded);
  QStringList recent;
  // The subset gives the file written last first. Prepending each one turns the list round into
  // the order of writing, which can be compared with names.
  for (TLruFile const& file : TFileHistorian::ExtractSubSet(
           EFileHistoryRecent, TDocManager::DocTypeOfKind(QByteArrayLiteral("Wave"))))
    recent.prepend(file.names);
  EXPECT_EQ(names, recent);
  TFileHistorian::Clear();
  int const lengths[] = {1000, 2000};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(names[i].toStdString());
    TToolRun const info = RunTool("sndfile-info", QStringList() << names[i]);
    EXPECT_TRUE(info.out.contains(QByteArray("Frames      : ") + QByteArray::number(lengths[i])))
        << info.out.constData();
    TToolRun const soxed = RunTool("sox", QStringList() << names[i] << "-t"
                                                        << "f32"
                                                        << "-");
    ASSERT_EQ(size_t(soxed.out.size()), size_t(lengths[i]) * 2 * 4);
    auto const* read = reinterpret_cast<float const*>(soxed.out.constData());
    // The second file starts at frame 1000 of the ramp, where its region starts, although its own
    // frames count from 0.
    int const first = i == 0 ? 0 : 1000;
    // The odd index picks the second channel, whose sign is turned, so a file with its channels
    // swapped fails.
    for (int f = 0; f < lengths[i]; f += 37)
      ASSERT_NEAR(ramp[1][size_t(first + f)], read[2 * f + 1], 1e-4) << f;
  }
}

// What the job's fields ask of the writer when it opens: a required input rate, and a cue-sheet
// layout written as stereo.
TEST(RenderWriters, TheJobsRateAndLayoutRulesApplyWhenTheWriterOpens)
{
  struct TCase
  {
    int requiredRate;
    bool cueSheet;
    // A required rate of 0 accepts any input rate. The cue-sheet layout brings six channels down
    // to two but does not widen mono, and without it all six are written.
    int channels, result, written;
  } const cases[] = {{48000, false, 2, EErrRequiredSampleRate, 0},
                     {44100, false, 2, 0, 2},
                     {0, true, 6, 0, 2},
                     {0, true, 1, 0, 1},
                     {0, false, 6, 0, 6}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.requiredRate << " " << c.cueSheet << " " << c.channels);
    QTemporaryDir folder;
    QString const name = folder.filePath("out.wav");
    TJob job(name);
    job.block.GetJob().m_requiredInputRate = c.requiredRate;
    job.block.GetJob().m_cueSheetLayout = c.cueSheet;
    {
      TQueueChain chain;
      TPlugin* handle =
          chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
      ASSERT_NE(nullptr, handle);
      ASSERT_EQ(c.result, chain.Open(44100, c.channels));
      // The refused open leaves no file to measure. The chain and the job are still torn down
      // normally as the round is left.
      if (c.result != 0)
        continue;
      chain.Run(Ramp(c.channels, 3000), 1024);
      EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    }
    TToolRun const info = RunTool("soxi", QStringList() << "-c" << name);
    EXPECT_EQ(c.written, info.out.trimmed().toInt());
  }
}

// "No Reverb Tail": the tail the effects flush after the range is taken but not written.
TEST(RenderWriters, WithoutTheTailFlushedBlocksAreDropped)
{
  for (bool noTail : {false, true})
  {
    SCOPED_TRACE(noTail);
    QTemporaryDir folder;
    QString const name = folder.filePath("tail.wav");
    TJob job(name);
    job.block.GetJob().m_noTail = noTail;
    {
      TQueueChain chain;
      TPlugin* handle =
          chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
      ASSERT_NE(nullptr, handle);
      ASSERT_EQ(0, chain.Open(44100, 2));
      chain.Run(Ramp(2, 1000), 1000);
      auto* writer = static_cast<TAudioFileOutputPlugin*>(handle->element);
      // The tail does not go through chain.Run: its 500 frames are handed over as flushed samples,
      // which is how the writer tells them from the range itself.
      TElementBuffers tail(44100, 500, 2, TElementBuffers::EInPlace);
      tail.SetFrameCount(500);
      // The blocks count as taken in both rounds, even when they are not written, so the queue can
      // go on flushing until the empty block ends the pass.
      EXPECT_EQ(500, writer->ProcessFlushedSamples(&tail));
      tail.SetFrameCount(0);
      EXPECT_EQ(EResEndOfPass, writer->ProcessFlushedSamples(&tail));
      EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    }
    TToolRun const info = RunTool("soxi", QStringList() << "-s" << name);
    // Without the tail only the 1000 frames of the range remain; with it, the 500 flushed frames
    // follow them.
    EXPECT_EQ(noTail ? 1000 : 1500, info.out.trimmed().toInt());
  }
}

// With "Copy Markers" each file takes the source's markers of the rendered range, from the range's
// start and at the written rate, without the CD track layout.
TEST(RenderWriters, TheFilesTakeTheMarkersOfTheRenderedRange)
{
  struct TCase
  {
    bool copy;
    int writtenRate;
    // The expected positions count from the range start at 100. The marker at 500 becomes 400, and
    // at 48000 it becomes 400 * 48000 / 44100 = 435.4, stored as 435. Those at 99 and 1200 lie
    // outside the range, and the one at 300 is left out as a CD track marker.
    std::vector<int64_t> positions;
  } const cases[] = {{true, 44100, {0, 400}}, {true, 48000, {0, 435}}, {false, 44100, {}}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.copy << " " << c.writtenRate);
    QTemporaryDir folder;
    QString const name = folder.filePath("marked.wav");
    auto source = std::make_unique<TWave>(TSamplePattern(EFormatFloat32, 2, false, 44100), false,
                                          QStringLiteral("source"));
    TMarkerSequence& markers = *source->GetMarkers();
    markers.Insert(new TMarker(99, "before", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    markers.Insert(new TMarker(100, "start", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    markers.Insert(new TMarker(300, "track", QString(), EMarkerCdTrackStart, EMarkerAddedLast, 0));
    markers.Insert(new TMarker(500, "inside", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    markers.Insert(new TMarker(1200, "after", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    TJob job(name);
    TRenderingOpcodes& settings = job.block.GetJob();
    // The job gets a plain pointer, so the source has to stay alive until the chain that takes its
    // markers is gone.
    settings.m_workingDocument = source.get();
    settings.m_copyMarkers = c.copy;
    settings.m_rangeStart = 100;
    settings.m_rangeEnd = 1100;
    {
      TQueueChain chain;
      TPlugin* handle =
          chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
      ASSERT_NE(nullptr, handle);
      // The source stays at 44100 while the chain opens at the rate to be written. The writer has
      // to scale the marker positions from the difference between the two.
      ASSERT_EQ(0, chain.Open(c.writtenRate, 2));
      chain.Run(Ramp(2, 1000), 500);
      EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
    }
    EXPECT_TRUE(s_end.success);
    EXPECT_EQ(c.writtenRate, RunTool("soxi", QStringList() << "-r" << name).out.trimmed().toInt());
    TWaveMarkerSequence read;
    bool const loaded = LoadMarkerFileFor(name, read, nullptr);
    // Without copied markers there is nothing to load for the file, so false is the expected
    // answer in the last case and not an error.
    EXPECT_EQ(!c.positions.empty(), loaded);
    std::vector<int64_t> positions;
    for (TMarker const* marker : read)
      positions.push_back(marker->GetPosition());
    EXPECT_EQ(c.positions, positions);
    source.reset();
    DeleteCondemnedAudioFiles();
  }
}

// Regions kept in one output: every pass goes on writing the first pass's file.
TEST(RenderWriters, RegionsKeptInOneOutputGiveOneFile)
{
  QTemporaryDir folder;
  QString const name = folder.filePath("all.wav");
  TJob job(name);
  TRenderingOpcodes& settings = job.block.GetJob();
  settings.m_regions = {{0, 999}, {5000, 6999}};
  // With this set, the start of the second pass does not switch to another file, and the end
  // message carries a single name for both regions.
  settings.m_singleOutputAcrossPasses = true;
  {
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(0, chain.Open(44100, 2));
    chain.Run(Ramp(2, 1000), 512);
    EXPECT_EQ(0, handle->Dispatch(EOpStop));
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 0));
    ASSERT_EQ(0, handle->Dispatch(EOpStart));
    // The blocks are fed directly, so the gap between the two regions does not matter here. The
    // file must hold 1000 + 2000 = 3000 frames one after the other.
    chain.Run(Ramp(2, 2000), 512);
    EXPECT_EQ(0, handle->Dispatch(EOpEndOfPass, nullptr, 1));
  }
  EXPECT_EQ(1, s_end.count);
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(QStringList(name), s_end.files);
  EXPECT_EQ(3000, RunTool("soxi", QStringList() << "-s" << name).out.trimmed().toInt());
}

// A format preset that does not load is skipped, or stops the render with its name when the job asks
// for that.
TEST(RenderWriters, AMissingPresetIsSkippedOrStopsTheRenderWithItsName)
{
  for (bool report : {false, true})
  {
    SCOPED_TRACE(report);
    QTemporaryDir folder;
    TJob job(folder.filePath("out.wav"));
    TRenderingOpcodes& settings = job.block.GetJob();
    settings.m_reportMissingPresets = report;
    // In multi-format mode the outputs come from the list. Its one entry names a preset that
    // cannot be loaded, so no output is left to write.
    settings.m_format.useMulti = true;
    TMultiAudioFileFormatEntry entry;
    entry.presetFile = QStringLiteral("gone/missing preset");
    settings.m_format.multi.AppendEntry(entry);
    TQueueChain chain;
    TPlugin* handle =
        chain.Add(CreateAudioFileOutputPlugin(&TQueueChain::Callback, &chain, job.block.GetRef()));
    ASSERT_NE(nullptr, handle);
    if (!report)
    {
      // Nothing is written.
      ASSERT_EQ(0, chain.Open(44100, 2));
      chain.Run(Ramp(2, 2048), 512);
      handle->Dispatch(EOpEndOfPass, nullptr, 1);
      EXPECT_TRUE(QDir(folder.path()).isEmpty());
      continue;
    }
    // The queue would only see a failed element: the writer tells the user why, once.
    static QStringList s_warnings;
    s_warnings.clear();
    SetWarnUserCallback([](TException const& exception, bool)
                        { s_warnings << QString::fromUtf16(exception.GetMessage()); });
    EXPECT_NE(0, chain.Open(44100, 2));
    SetWarnUserCallback(nullptr);
    // Comparing the whole list checks the number of warnings as well as the text, which has to
    // quote the preset's name as the job gave it.
    EXPECT_EQ(QStringList{"The following preset could not be loaded:\n\n\"gone/missing preset\""},
              s_warnings);
  }
}
