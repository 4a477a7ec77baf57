// Closing a task with a written-file record: each finished file is handed to the main thread as the
// record asks, its markers go exactly once, and a file nobody placed stays on disk for recovery.
#include "source/render/TWrittenFileInfo.h"

#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/markers/MarkerFile.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TFileOutputTask.h"
#include "support/RunTool.h"
#include "support/ScopedFlacModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TReceived
{
  bool carriedFile = false;
  int64_t fileLength = -1;
  int markerCount = -1;
  bool newFile = false;
  bool markersWritten = false;
  int masterSectionUse = -1;
  QStringList writtenFiles;
};
std::vector<TReceived> s_received;
int s_placedResult = 1;

void Receive(TMessTerminateWaveRendering& message)
{
  TReceived seen;
  seen.carriedFile = message.outputFile != nullptr;
  if (message.outputFile)
    seen.fileLength = message.outputFile->GetLength();
  seen.markerCount = message.markers ? message.markers->GetCount() : -1;
  seen.newFile = message.newFileResult;
  seen.markersWritten = message.markersWritten;
  seen.masterSectionUse = message.masterSectionUse;
  seen.writtenFiles = message.writtenFiles.ToQStringList();
  s_received.push_back(seen);
  // The handler owns what the message carries.
  delete message.outputFile;
  message.outputFile = nullptr;
  delete message.markers;
  message.markers = nullptr;
  message.result = s_placedResult;
}

class WrittenFileInfoTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_folder.filePath("config").toUtf8());
    LoadAudioFileLog();
    TMainThreadMessageHandlers handlers;
    handlers.terminateWaveRendering = &Receive;
    SetMainThreadMessageHandlers(handlers);
    s_received.clear();
    s_placedResult = 1;
  }
  void TearDown() override
  {
    SetMainThreadMessageHandlers(TMainThreadMessageHandlers());
    EndAudioFileLog();
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
  }

  // A task over 2 float input channels that has written 3000 frames.
  std::unique_ptr<TFileOutputTask> WrittenTask(TFileName const& name, int channelMode)
  {
    TAudioFileFormatConfig config;
    config.m_resolution = 16;
    config.m_channelMode = channelMode;
    TSamplePattern const input(EFormatFloat32, 2, false, 44100);
    auto task = std::make_unique<TFileOutputTask>(config, nullptr, nullptr, input, -1, &name, nullptr,
                                                  nullptr, TSamplerSettingsRef());
    std::vector<float> left(3000, 0.25f), right(3000, -0.25f);
    float const* rows[2] = {left.data(), right.data()};
    EXPECT_TRUE(task->WriteSamples(rows, 3000));
    return task;
  }

  static TWaveMarkerSequence* OneMarker()
  {
    auto* markers = new TWaveMarkerSequence;
    markers->Insert(new TMarker(1000, "Take", QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    return markers;
  }

  QTemporaryDir m_folder;
  QByteArray m_oldConfig;
};
} // namespace

TEST_F(WrittenFileInfoTest, AHandedOverFileReachesTheMainThreadWithItsObjectAndMarkers)
{
  TFileName const name(m_folder.filePath("take.wav"));
  auto task = WrittenTask(name, EChannelStereo);
  TWrittenFileInfo record(task->GetStartTime());
  record.handOver = record.audioFileObject = record.documentRequest = true;
  record.documentKind = 0;
  record.markers = OneMarker();
  QList<TAudioFile*> files;
  record.audioFiles = &files;
  QStringList names;
  ASSERT_TRUE(task->Close(true, &record, false, &names));
  EXPECT_EQ(names, QStringList() << name.qString());
  ASSERT_EQ(s_received.size(), 1u);
  TReceived const& seen = s_received[0];
  EXPECT_TRUE(seen.carriedFile);
  EXPECT_EQ(seen.fileLength, 3000);
  EXPECT_EQ(seen.markerCount, 1);
  EXPECT_TRUE(seen.newFile);
  EXPECT_TRUE(seen.markersWritten);
  EXPECT_EQ(seen.masterSectionUse, 0);
  EXPECT_EQ(seen.writtenFiles, names);
  EXPECT_TRUE(QFile::exists(MarkerFileNameFor(name.qString())));
  // The handed-over object belongs to the documents; the list only keeps its place.
  EXPECT_EQ(files, QList<TAudioFile*>() << nullptr);
  EXPECT_EQ(record.markers, nullptr);
  task.reset();
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
}

// With a single hand-over, a task that wrote two files hands over no object from either.
TEST_F(WrittenFileInfoTest, ASingleHandOverOfTwoFilesCarriesNoObject)
{
  TFileName const name(m_folder.filePath("pair.wav"));
  auto task = WrittenTask(name, EChannelDualMono);
  ASSERT_EQ(task->GetSubTaskCount(), 2);
  TWrittenFileInfo record(task->GetStartTime());
  record.handOver = record.audioFileObject = record.singleHandOver = true;
  record.markers = OneMarker();
  EXPECT_TRUE(task->Close(true, &record));
  ASSERT_EQ(s_received.size(), 2u);
  EXPECT_FALSE(s_received[0].carriedFile);
  EXPECT_FALSE(s_received[1].carriedFile);
  // The markers went with the first hand-over, once.
  EXPECT_EQ(s_received[0].markerCount, 1);
  EXPECT_EQ(s_received[1].markerCount, -1);
}

// Nothing placed: the end fails, but the complete file stays under its name, out of the log: the next
// start neither removes it nor offers it as a lost recording.
TEST_F(WrittenFileInfoTest, AFileNobodyPlacedStaysOnDiskOutOfTheLog)
{
  s_placedResult = 0;
  TFileName const name(m_folder.filePath("unplaced.wav"));
  auto task = WrittenTask(name, EChannelStereo);
  TWrittenFileInfo record(task->GetStartTime());
  record.handOver = record.audioFileObject = record.documentRequest = true;
  EXPECT_FALSE(task->Close(true, &record));
  task.reset();
  EXPECT_TRUE(QFile::exists(name.qString()));
  EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
}

// Without a hand-over the list receives what was asked: an object per file, or none.
TEST_F(WrittenFileInfoTest, WithoutHandOverTheListReceivesAnObjectPerFileOrNone)
{
  for (bool const object : {true, false})
  {
    SCOPED_TRACE(object);
    TFileName const name(m_folder.filePath(object ? "object.wav" : "none.wav"));
    auto task = WrittenTask(name, EChannelDualMono);
    TWrittenFileInfo record(task->GetStartTime());
    record.audioFileObject = object;
    record.markers = OneMarker();
    QList<TAudioFile*> files;
    record.audioFiles = &files;
    ASSERT_TRUE(task->Close(true, &record));
    ASSERT_EQ(files.size(), 2);
    for (TAudioFile* file : files)
    {
      EXPECT_EQ(file != nullptr, object);
      if (file)
      {
        EXPECT_EQ(file->GetLength(), 3000);
      }
    }
    qDeleteAll(files);
    EXPECT_TRUE(s_received.empty());
  }
}

// An encoded file handed back to the caller (a take inserted, a processed range taken over) reads as
// any opened one does: through its decoded copy, sample for sample what flac decodes. A caller that
// asks for no object gets no copy made.
TEST_F(WrittenFileInfoTest, AnEncodedFileHandedBackIsItsDecodedCopy)
{
  TScopedFlacModule const flac;
  ASSERT_TRUE(BindFlacLibrary()) << "the FLAC wrapper library";
  TFileName const name(m_folder.filePath("take.flac"));
  QString copy;
  for (bool const asked : {true, false})
  {
    SCOPED_TRACE(asked);
    TAudioFileFormatConfig config;
    config.m_fileType = config.m_formatKind = 33;
    config.m_extension = "flac";
    config.m_resolution = 16;
    config.m_channelMode = EChannelStereo;
    config.SetEncoderSettings(TFlacEncoderSettings().ToBlock());
    config.Refresh();
    TSamplePattern const input(EFormatFloat32, 2, false, 44100);
    TFileOutputTask task(config, nullptr, nullptr, input, -1, &name, nullptr, nullptr, TSamplerSettingsRef());
    std::vector<float> left(3000), right(3000);
    for (int i = 0; i < 3000; ++i)
    {
      left[size_t(i)] = float(i % 300) / 600.0f;
      right[size_t(i)] = -left[size_t(i)];
    }
    float const* rows[2] = {left.data(), right.data()};
    ASSERT_TRUE(task.WriteSamples(rows, 3000));
    QList<TAudioFile*> produced;
    ASSERT_TRUE(task.Close(true, asked ? &produced : nullptr));
    EXPECT_EQ(0, RunTool("flac", {"-t", "-s", name.qString()}).exitCode);
    if (!asked)
    {
      EXPECT_TRUE(produced.isEmpty());
      EXPECT_FALSE(QFile::exists(copy));
      continue;
    }
    ASSERT_EQ(produced.size(), 1);
    ASSERT_NE(produced[0], nullptr);
    EXPECT_TRUE(produced[0]->IsDecodedCopy());
    EXPECT_EQ(produced[0]->GetLength(), 3000);
    copy = produced[0]->GetFileName().qString();
    EXPECT_NE(copy, name.qString());
    TToolRun const decoded = RunTool(
        "flac", {"-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", name.qString()});
    TToolRun const read = RunTool("sox", {copy, "-t", "s16", "-"});
    ASSERT_EQ(0, decoded.exitCode) << decoded.err.constData();
    ASSERT_EQ(0, read.exitCode) << read.err.constData();
    EXPECT_EQ(decoded.out.size(), 3000 * 4);
    EXPECT_TRUE(read.out == decoded.out);
    qDeleteAll(produced);
    ASSERT_TRUE(QFile::remove(copy));
  }
}
