// An output in a codec module's format goes through the module: by name when it asks for the path,
// else through a host handle of the file; blocks of 2048 frames with the rest handed again, a last
// write without a frames-taken count, and a close with the frames written. Every failure of the
// module is told once per task and leaves no file. A Wave file the host makes around the module's data
// is judged by sndfile-info and ffprobe, and the finished output opens as a document when asked.
#include "source/render/TFileOutputTask.h"

#include "../audiofile/WaveTestSupport.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TWrittenFileInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Module 0 registers under this number, SetUp writes it into the configuration and the suite looks
// it up, so all three must agree.
constexpr int32_t kFormat = 77;

struct TWriteCall
{
  uint32_t frames;
  bool takenGiven;
  // Left sample of the block's first frame, read as 16 bits. With the ramp of Write() it equals
  // the frame's number: a block starting at frame 4096 logs 4096.
  int16_t first;
};

// Script and record in one. The module's callbacks capture nothing and reach it through s_log. The
// task opens the module in its constructor, so a test sets the switches before it makes the task;
// assigning a fresh TModuleLog clears both halves.
struct TModuleLog
{
  // What the module does.
  bool opensByName = false;
  bool failOpen = false;
  bool failWrite = false;
  int32_t closeResult = 0;
  // One-shot: the first write that passes a count pointer takes just this many frames, then the
  // value drops to 0, which means take everything.
  uint32_t takeFirst = 0;
  // What it saw.
  bool gotName = false;
  QString name;
  bool context = false;
  bool replayGain = false;
  float loudness = 0;
  QString outputName;
  QByteArray metaData;
  std::vector<TWriteCall> writes;
  QByteArray firstBytes; // the first 16 bytes of the first write
  std::vector<int64_t> closes;
  // Byte offset in the file of the next write through the host; it moves on by the bytes taken,
  // not by those offered.
  int64_t position = 0;
  int64_t dataOffset = -1;
};
TModuleLog s_log;
// Copied at registration because Write needs the host's WriteFile long after the init call; SetUp
// leaves it alone.
FIO_THostInfo s_host;
int s_warnings = 0;

// Answers 1 for the indexes 0 and 1 and 0 beyond them. The two descriptors differ in format and
// key only and share their callbacks and the log.
int32_t InitLoggingModule(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* d)
{
  if (index > 1)
    return 0;
  s_host = *host;
  // The second is of the lossless kind that wraps its data in a RIFF header.
  d->formatId = index == 0 ? kFormat : EFileTypeLossless;
  d->key = index == 0 ? "tst" : "lsl";
  d->flags = TFioPluginDescriptor::ECanWrite | TFioPluginDescriptor::EEncoder;
  d->inputCode = 0;
  d->saveExtensions = "tst";
  d->defaultExtension = "tst";
  // Reads s_log at the time of the call, so a test can switch between path and handle without
  // registering the module again.
  d->GetCapabilities = [](TFIO_FileProperties const*) -> uint32_t
  {
    return TFioPluginDescriptor::ECanWrite |
           (s_log.opensByName ? uint32_t(TFioPluginDescriptor::EEncoderOpensByName) : 0u);
  };
  // The target is a UTF-8 path or a host handle, and only opensByName tells which; the cast below
  // relies on the host following the capability. What is returned here comes back as the encoder
  // in Write and CloseOutput.
  d->OpenOutput = [](void* target, TFIO_FileProperties* properties, QString* error, void* context) -> void*
  {
    s_log.metaData = properties->metaData;
    // Writing starts at the offset the host names, so a header the host puts in front is not
    // overwritten.
    s_log.dataOffset = s_log.position = properties->dataOffset;
    s_log.gotName = s_log.opensByName;
    s_log.name = s_log.opensByName ? QString::fromUtf8(static_cast<char const*>(target)) : QString();
    if (auto* task = static_cast<IFioOutputTask*>(context))
    {
      s_log.context = true;
      s_log.replayGain = task->WantsReplayGain();
      s_log.loudness = task->GetLoudness().values[2];
      s_log.outputName = task->GetOutputFileName();
    }
    // Fails after the log is filled and before the QString is allocated, so a failed open leaves
    // nothing to free.
    if (s_log.failOpen)
    {
      *error = QStringLiteral("No encoder.");
      return nullptr;
    }
    // By name the encoder is a heap copy of the path that CloseOutput deletes; otherwise it is the
    // host's own handle, which the module does not close.
    return s_log.opensByName ? static_cast<void*>(new QString(s_log.name)) : target;
  };
  d->Write = [](void* encoder, void const* samples, uint32_t frames, uint32_t* taken, uint64_t*,
                QString* error) -> int32_t
  {
    s_log.writes.push_back({frames, taken != nullptr, static_cast<int16_t const*>(samples)[0]});
    // Copies 16 bytes whatever the frame count, so the first write of a test needs at least four
    // 16-bit stereo frames or two with 32-bit samples.
    if (s_log.firstBytes.isEmpty())
      s_log.firstBytes = QByteArray(static_cast<char const*>(samples), 16);
    // A refused write sets no count and leaves the position where it was.
    if (s_log.failWrite)
    {
      *error = QStringLiteral("Encoder broke.");
      return 1;
    }
    uint32_t n = frames;
    // Without a count pointer the module cannot hand frames back, so such a write takes all of
    // them even if takeFirst is set.
    if (taken && s_log.takeFirst > 0)
    {
      n = s_log.takeFirst;
      s_log.takeFirst = 0;
    }
    if (taken)
      *taken = n;
    // Two channels of 16 bits: 2048 frames make 8192 bytes. The tests that check a file's size all
    // run at that resolution.
    uint32_t const bytes = n * 4;
    if (s_log.opensByName)
    {
      // Opened for each call and closed at the end of the scope; appending puts each block behind
      // the one before.
      QFile file(*static_cast<QString*>(encoder));
      file.open(QIODevice::Append);
      file.write(static_cast<char const*>(samples), bytes);
    }
    else
      s_host.WriteFile(encoder, s_log.position, samples, bytes);
    s_log.position += bytes;
    return 0;
  };
  // The path copy is freed even when closeResult reports a failure, so a close must come exactly
  // once for each successful open.
  d->CloseOutput = [](void* encoder, int64_t frames, int64_t*, QString*) -> int32_t
  {
    s_log.closes.push_back(frames);
    if (s_log.opensByName)
      delete static_cast<QString*>(encoder);
    return s_log.closeResult;
  };
  return 1;
}

void CountWarning(TException const&, bool)
{
  ++s_warnings;
}

class EncodedOutputTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // Registers the pair only when one of the formats is not found, so modules already there are
    // not added twice.
    if (!FindFioPlugin(kFormat) || !FindFioPlugin(EFileTypeLossless))
      RegisterFioPlugin(&InitLoggingModule);
  }
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override
  {
    s_log = TModuleLog();
    s_warnings = 0;
    SetWarnUserCallback(&CountWarning);
    // Both fields get the module's number. The Wave test later changes the file type alone and
    // relies on the format kind staying as it is.
    config.m_fileType = config.m_formatKind = kFormat;
    config.m_matchResolution = false;
    config.m_resolution = 16;
    config.m_channelMode = EChannelStereo;
    config.m_extension = "tst";
    // Tests that change the file type, extension or resolution afterwards call this again before
    // they make a task.
    config.Refresh();
    name = TFileName(folder.filePath("out.tst"));
  }
  // The callback is global, so it is taken out before another test's warnings could reach the
  // counter.
  void TearDown() override { SetWarnUserCallback(nullptr); }

  // Ramp samples of 1/32768 per frame, so each write's first sample tells its first frame.
  bool Write(TFileOutputTask& task, int frames)
  {
    std::vector<float> left(static_cast<size_t>(frames));
    // The wrap at 30000 keeps the ramp below full scale (29999 / 32768 is about 0.92), so no
    // sample clips and each stays a whole 16-bit number.
    for (int i = 0; i < frames; ++i)
      left[size_t(i)] = float(i % 30000) / 32768.0f;
    // Steps of 1000 do not divide 2048, so the task has to gather: three calls bring 3000 frames,
    // one block and 952 left over.
    for (int done = 0; done < frames; done += 1000)
    {
      float const* rows[2] = {left.data() + done, left.data() + done};
      if (!task.WriteSamples(rows, std::min(1000, frames - done)))
        return false;
    }
    return true;
  }

  QTemporaryDir folder;
  TAudioFileFormatConfig config;
  TFileName name;
  TSamplePattern const input{EFormatFloat32, 2, false, 44100};
};
} // namespace

TEST_F(EncodedOutputTest, BlocksOf2048AndALastWriteOfTheRestThroughTheHostHandle)
{
  // Set before the task is made, since the module asks for it while it is being opened.
  config.m_options.Set(TMetaDataOptions::EReplayGain, true);
  TFileOutputTaskOptions options;
  options.loudness.values[2] = -18.5f;
  TFileOutputTask task(config, nullptr, nullptr, input, 10000, &name, options);
  EXPECT_FALSE(s_log.gotName);
  EXPECT_TRUE(s_log.context);
  EXPECT_TRUE(s_log.replayGain);
  EXPECT_EQ(-18.5f, s_log.loudness);
  EXPECT_EQ(name.qString(), s_log.outputName);
  ASSERT_TRUE(Write(task, 10000));
  ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  ASSERT_EQ(5u, s_log.writes.size());
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(2048u, s_log.writes[size_t(i)].frames);
    EXPECT_TRUE(s_log.writes[size_t(i)].takenGiven);
    // Blocks start at 0, 2048, 4096 and 6144: no frame is lost or repeated at the seams.
    EXPECT_EQ(2048 * i, s_log.writes[size_t(i)].first);
  }
  // The rest is 10000 - 4 * 2048 = 1808 frames. The missing count pointer tells the module that
  // nothing can be handed again.
  EXPECT_EQ(1808u, s_log.writes[4].frames);
  EXPECT_FALSE(s_log.writes[4].takenGiven);
  EXPECT_EQ(std::vector<int64_t>{10000}, s_log.closes);
  // Exactly 40000 bytes: in the module's own format the host adds no header.
  EXPECT_EQ(10000 * 4, QFile(name.qString()).size());
  EXPECT_EQ(0, s_warnings);
}

TEST_F(EncodedOutputTest, TheModuleThatAsksForThePathGetsItAndFramesNotTakenComeAgainFirst)
{
  s_log.opensByName = true;
  s_log.takeFirst = 1000;
  config.m_options.Set(TMetaDataOptions::EReplayGain, false);
  TFileOutputTask task(config, nullptr, nullptr, input, 4096, &name, TFileOutputTaskOptions());
  EXPECT_TRUE(s_log.gotName);
  EXPECT_EQ(name.qString(), s_log.name);
  EXPECT_FALSE(s_log.replayGain);
  // What the module is told when the options carry no loudness.
  EXPECT_EQ(-1000.0f, s_log.loudness);
  ASSERT_TRUE(Write(task, 4096));
  ASSERT_TRUE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
  // Only the first two writes are pinned down; how the remaining frames are divided after them is
  // left open.
  ASSERT_GE(s_log.writes.size(), 2u);
  EXPECT_EQ(2048u, s_log.writes[0].frames);
  // The 1048 frames not taken lead the next write.
  EXPECT_EQ(2048u, s_log.writes[1].frames);
  // The ramp value 1000 is the first frame the module did not take.
  EXPECT_EQ(1000, s_log.writes[1].first);
  EXPECT_EQ(std::vector<int64_t>{4096}, s_log.closes);
  // 16384 bytes: the frames handed again are neither lost nor written twice.
  EXPECT_EQ(4096 * 4, QFile(name.qString()).size());
}

// Open, write and close fail in turn. Each task lives in its own scope, so it is gone before the
// next one uses the same file name.
TEST_F(EncodedOutputTest, AFailingModuleIsToldOnceAndLeavesNoFile)
{
  {
    s_log.failOpen = true;
    EXPECT_THROW(TFileOutputTask(config, nullptr, nullptr, input, 1000, &name, TFileOutputTaskOptions()),
                 TException);
    EXPECT_EQ(1, s_warnings);
    EXPECT_FALSE(QFile::exists(name.qString()));
  }
  {
    s_log = TModuleLog();
    s_warnings = 0;
    s_log.failWrite = true;
    TFileOutputTask task(config, nullptr, nullptr, input, 10000, &name, TFileOutputTaskOptions());
    // A block of 2048 frames cannot be full before the third call of 1000, so the first two only
    // gather; the helper stops at the first refusal.
    EXPECT_FALSE(Write(task, 10000));
    // The empty call may answer either way; if it succeeds, real frames must still be refused.
    // Neither may warn a second time.
    EXPECT_FALSE(task.WriteSamples(nullptr, 0) && Write(task, 3000));
    EXPECT_FALSE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    EXPECT_EQ(1, s_warnings);
    // After a failed write the module is still closed, once, with -1 in place of a frame count.
    EXPECT_EQ(std::vector<int64_t>{-1}, s_log.closes);
    EXPECT_FALSE(QFile::exists(name.qString()));
  }
  {
    s_log = TModuleLog();
    s_warnings = 0;
    s_log.closeResult = 3;
    TFileOutputTask task(config, nullptr, nullptr, input, 3000, &name, TFileOutputTaskOptions());
    // The writes succeed, so the failure first shows in Close; the module had already been told
    // the full 3000 frames, and the file goes all the same.
    EXPECT_TRUE(Write(task, 3000));
    EXPECT_FALSE(task.Close(true, static_cast<TWrittenFileInfo*>(nullptr)));
    EXPECT_EQ(1, s_warnings);
    EXPECT_EQ(std::vector<int64_t>{3000}, s_log.closes);
    EXPECT_FALSE(QFile::exists(name.qString()));
  }
}

// Input codes 8, and -1 at 24 bits, ask for 24-bit values in 32-bit integers: four bytes a sample,
// sign-extended, not three packed ones.
TEST_F(EncodedOutputTest, TwentyFourBitInputCodesGetValuesIn32BitIntegers)
{
  TFioPlugin* module = FindFioPlugin(kFormat);
  ASSERT_NE(nullptr, module);
  config.m_resolution = 24;
  config.Refresh();
  for (int32_t code : {8, -1})
  {
    SCOPED_TRACE(code);
    s_log = TModuleLog();
    module->inputCode = code;
    TFileOutputTask task(config, nullptr, nullptr, input, 4, &name, TFileOutputTaskOptions());
    // Scaled by 8388608, 1/32768 becomes 256 and -1.0 becomes -8388608. The 16 logged bytes hold
    // frames 0 and 1, left before right: 0, -8388608, 256, 0.
    float const left[4] = {0.0f, 1.0f / 32768, -1.0f / 8388608, 0.5f};
    float const right[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    float const* rows[2] = {left, right};
    ASSERT_TRUE(task.WriteSamples(rows, 4));
    task.Close(true, static_cast<TWrittenFileInfo*>(nullptr));
    ASSERT_EQ(16, s_log.firstBytes.size());
    int32_t words[4];
    std::memcpy(words, s_log.firstBytes.constData(), 16);
    EXPECT_EQ(0, words[0]);
    // Without sign extension this would read +8388608; with packed three-byte samples the word
    // would straddle two of them and read 0x01008000.
    EXPECT_EQ(-8388608, words[1]);
    EXPECT_EQ(256, words[2]);
    EXPECT_EQ(0, words[3]);
  }
  // The descriptor outlives the test, and the other tests need 16-bit samples again.
  module->inputCode = 0;
}

// The lossless kind's RIFF header carries the output's bits and, with a known length, its real sizes.
TEST_F(EncodedOutputTest, TheLosslessKindsWaveHeaderDescribesTheOutput)
{
  config.m_fileType = config.m_formatKind = EFileTypeLossless;
  config.m_resolution = 24;
  config.m_metaDataMode = 2;
  config.Refresh();
  struct TCase
  {
    int64_t expected;
    // For 1000 frames: 1000 * 6 = 6000 data bytes, and 6000 + 36 for the RIFF size, which counts
    // the 44-byte header without its first 8. With -1 the sizes are fixed values derived from no
    // length.
    uint32_t riff, data;
  } const cases[] = {{1000, 6036, 6000}, {-1, 167388, 163269}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    s_log = TModuleLog();
    TFileOutputTask task(config, nullptr, nullptr, input, c.expected, &name, TFileOutputTaskOptions());
    // The header arrives with the open call, so it can be checked before any sample is written.
    QByteArray const& block = s_log.metaData;
    ASSERT_EQ(44, block.size());
    auto const u32 = [&](int at)
    {
      uint32_t v;
      std::memcpy(&v, block.constData() + at, 4);
      return v;
    };
    auto const u16 = [&](int at)
    {
      uint16_t v;
      std::memcpy(&v, block.constData() + at, 2);
      return v;
    };
    EXPECT_EQ("RIFF", block.left(4));
    EXPECT_EQ(c.riff, u32(4));
    EXPECT_EQ("WAVEfmt ", block.mid(8, 8));
    EXPECT_EQ(2, u16(22));
    EXPECT_EQ(44100u, u32(24));
    // Three bytes a sample, two channels: the header describes packed 24-bit frames of 6 bytes.
    EXPECT_EQ(44100u * 6, u32(28));
    EXPECT_EQ(6, u16(32));
    EXPECT_EQ(24, u16(34));
    EXPECT_EQ("data", block.mid(36, 4));
    EXPECT_EQ(c.data, u32(40));
    task.Close(false, static_cast<TWrittenFileInfo*>(nullptr));
  }
}

// The host writes the Wave header before the module's data and patches its sizes once the module
// closed: a promised length the render does not reach leaves no trace. The file opens as a document.
TEST_F(EncodedOutputTest, AHostMadeWaveFileCarriesTheModulesDataUnderPatchedSizes)
{
  config.m_fileType = EFileTypeWave;
  config.m_extension = "wav";
  config.Refresh();
  // The file is a Wave file now, but the format kind must still name the module, or its data would
  // not be what gets wrapped.
  ASSERT_EQ(kFormat, config.m_formatKind);
  name = TFileName(folder.filePath("wrapped.wav"));
  QStringList opened;
  // The handler captures nothing and finds the local list through this pointer, so the handlers
  // are replaced below before the list goes out of scope.
  static QStringList* s_opened;
  s_opened = &opened;
  TMainThreadMessageHandlers handlers;
  handlers.openWaveFile = [](TMessOpenWaveFile& message) { *s_opened << message.fileName.qString(); };
  SetMainThreadMessageHandlers(handlers);
  QList<TAudioFile*> files;
  {
    // Promises 20000 frames and gets 10000, so sizes written from the promise would be twice too
    // large.
    TFileOutputTask task(config, nullptr, nullptr, input, 20000, &name, TFileOutputTaskOptions());
    // 44 bytes is the smallest plain header; other chunks may make it longer, so later checks use
    // the logged offset.
    EXPECT_GE(s_log.dataOffset, 44);
    ASSERT_TRUE(Write(task, 10000));
    TWrittenFileInfo record(task.GetStartTime());
    record.audioFiles = &files;
    record.audioFileObject = true;
    record.placement = TFilePlacement::DefaultValid();
    ASSERT_TRUE(task.Close(true, &record));
  }
  // The request to open the document waits in the queue until this runs it, so the handlers must
  // stay in place up to here.
  g_mainThreadVitalMessageManager.ExecuteAll();
  SetMainThreadMessageHandlers(TMainThreadMessageHandlers());
  EXPECT_EQ(QStringList() << name.qString(), opened);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, files[0]);
  EXPECT_EQ(10000, files[0]->GetLength());
  // The audio file objects put in the list belong to the test.
  qDeleteAll(files);
  EXPECT_EQ(s_log.dataOffset + 10000 * 4, QFile(name.qString()).size());

  TToolRun const info = RunTool("sndfile-info", QStringList() << name.qString());
  ASSERT_EQ(0, info.exitCode) << info.err.constData();
  EXPECT_TRUE(info.out.contains("Frames      : 10000")) << info.out.constData();
  EXPECT_TRUE(info.out.contains("Channels    : 2")) << info.out.constData();
  TToolRun const probe =
      RunTool("ffprobe", QStringList() << "-v"
                                       << "error"
                                       << "-show_entries"
                                       << "stream=codec_name,sample_rate,channels,duration_ts"
                                       << "-of"
                                       << "default=noprint_wrappers=1" << name.qString());
  ASSERT_EQ(0, probe.exitCode) << probe.err.constData();
  EXPECT_TRUE(probe.out.contains("codec_name=pcm_s16le\n")) << probe.out.constData();
  EXPECT_TRUE(probe.out.contains("sample_rate=44100\n")) << probe.out.constData();
  EXPECT_TRUE(probe.out.contains("channels=2\n")) << probe.out.constData();
  // Counted in frames: 10000, not the promised 20000.
  EXPECT_TRUE(probe.out.contains("duration_ts=10000\n")) << probe.out.constData();
  // The module's frames, as ffmpeg decodes them: frame 2048 of the ramp is 2048.
  TToolRun const decoded = RunTool("ffmpeg", QStringList() << "-v"
                                                           << "error"
                                                           << "-i" << name.qString() << "-f"
                                                           << "s16le"
                                                           << "-");
  ASSERT_EQ(0, decoded.exitCode) << decoded.err.constData();
  ASSERT_EQ(10000 * 4, decoded.out.size());
  int16_t sample = 0;
  // Four bytes a frame, so this is the left sample of frame 2048, the first one of the module's
  // second block.
  std::memcpy(&sample, decoded.out.constData() + 2048 * 4, 2);
  EXPECT_EQ(2048, sample);
}
