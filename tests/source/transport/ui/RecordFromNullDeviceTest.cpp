// A recording from the null device's input, through the record window (offscreen) and the recorder
// thread, lands in a new audio file window; the file is judged with sox against the recorded signal.
#include "../../devices/DeviceEngineFixture.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFile.h"
#include "source/devices/KestroStreaming.h"
#include "source/documents/TWave.h"
#include "source/transport/RecordingState.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/transport/ui/RecordTakePlacement.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/FileBytes.h"
#include "support/ProcessUntil.h"
#include "support/SmallTmpfs.h"
#include "support/SoxRead.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int kRate = 48000;

// The null device's input pattern at frame k of channel c.
double Pattern(int64_t k, int c)
{
  return double((k * (c + 1)) % 65536 - 32768) / 32768.0;
}

class RecordFromNullDeviceTest : public DeviceEngineFixture
{
protected:
  void SetUp() override
  {
    Start("pacing = pump\nrate = 48000\nblock = 512\ninput = pattern\n");
    InstallRecordTakePlacement();
  }
  void TearDown() override
  {
    DeleteRecordDialog();
    SetRecordTakePlacer(nullptr);
    for (TDocument* document : GetProject().GetDocuments())
      delete document;
    DeleteAudioFilesMarkedForDeletion();
    DeviceEngineFixture::TearDown();
  }
  // Pumps device blocks, letting the window and the recorder take them, until the condition holds.
  template<typename F> bool PumpUntil(F condition)
  {
    for (int i = 0; i < 20000; ++i)
    {
      if (condition())
        return true;
      Pump(1);
      QCoreApplication::processEvents();
    }
    return condition();
  }
};
} // namespace

TEST_F(RecordFromNullDeviceTest, ARecordingLandsInANewWindowAndReadsBack)
{
  // The device's first two inputs are the record channels.
  g_audioStreamingConfig->inputPorts = {0, 1};
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  // A restart of the device waits for its first block: pumped meanwhile from a thread of its own,
  // while the window opens (monitoring) and while the recording starts.
  std::atomic<bool> starting{true};
  std::thread pumper(
      [&]
      {
        while (starting.load())
        {
          if (g_lastBlockFrames.load() == 0)
            Pump(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
  TRecordDialog* const dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr);
  QString const folder = FilePath("takes");
  ASSERT_TRUE(QDir().mkpath(folder));
  dialog->m_recordOutputType->setCurrentIndex(1);
  dialog->m_folder->SetFolder(folder);
  dialog->m_fileTitle->SetTitle(QStringLiteral("Take.wav"));
  TSamplePattern const pcm(EFormat24Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2,
                           true, kRate);
  dialog->GetConfig().m_namedFormat = TAudioFileFormatConfig(pcm, 0);
  dialog->GetConfig().m_channelMask = 3;
  // A named take opens only when asked to.
  dialog->m_recOpenFileAfter->setChecked(true);

  RecordDialogStartOrStop();
  starting.store(false);
  pumper.join();
  ASSERT_TRUE(g_recorderRunning.load() && !g_recorderMonitoringOnly.load());
  // A second and a half of input, each device block taken by the recorder before the next comes.
  TRecordWindowRecorder const& recorder = dialog->GetRecorder();
  while (recorder.GetFramesSinceStart() < kRate * 3 / 2)
  {
    int64_t const last = recorder.GetFramesSinceStart();
    Pump(1);
    ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() > last; }))
        << "after frame " << last;
  }
  RecordDialogStartOrStop();
  ASSERT_TRUE(PumpUntil([] { return !g_recorderRunning.load() || g_recorderMonitoringOnly.load(); }));

  // The take's window opens in front; a second later the record window comes back.
  EXPECT_TRUE(ProcessUntil([dialog] { return QApplication::activeWindow() == dialog; }));

  QList<TDocument*> const documents = GetProject().GetDocuments();
  ASSERT_EQ(documents.size(), 1);
  auto* const document = qobject_cast<TWave*>(documents.first());
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(GetViewsOf(document).size(), 1);
  EXPECT_NE(qobject_cast<TWaveView*>(GetViewsOf(document).first()), nullptr);
  QString const file = document->GetFileName().qString();
  EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());

  EXPECT_EQ(Soxi("-r", file), QString::number(kRate));
  EXPECT_EQ(Soxi("-c", file), QStringLiteral("2"));
  EXPECT_EQ(Soxi("-b", file), QStringLiteral("24"));
  int64_t const frames = Soxi("-s", file).toLongLong();
  EXPECT_EQ(frames, document->GetLength());
  EXPECT_GE(frames, kRate * 3 / 2);

  // The null test, aligned on the first sound: the pattern tells at which device frame it is.
  std::vector<int32_t> const words = SoxWords(file);
  ASSERT_EQ(int64_t(words.size()), frames * 2);
  int64_t first = 0;
  while (first < frames && words[size_t(first * 2)] == 0)
    ++first;
  ASSERT_LT(first, frames - kRate / 2) << "the input reached the file";
  int64_t const origin = (std::llround(double(words[size_t(first * 2)]) / 65536.0) + 32768) - first;
  int64_t worst[2] = {0, 0};
  for (int64_t k = first; k < frames; ++k)
    for (int c = 0; c < 2; ++c)
      worst[c] = std::max<int64_t>(worst[c], std::llabs(int64_t(words[size_t(k * 2 + c)]) -
                                                        std::llround(Pattern(origin + k, c) * 2147483648.0)));
  EXPECT_LE(worst[0], 256) << "left within one step of 24 bits";
  EXPECT_LE(worst[1], 256) << "right within one step of 24 bits";
}

TEST_F(RecordFromNullDeviceTest, SplitFinishesThePartSoFarAndRecordsOnIntoTheNextFile)
{
  g_audioStreamingConfig->inputPorts = {0, 1};
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  std::atomic<bool> starting{true};
  std::thread pumper(
      [&]
      {
        while (starting.load())
        {
          if (g_lastBlockFrames.load() == 0)
            Pump(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
  TRecordDialog* const dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr);
  QString const folder = FilePath("parts");
  ASSERT_TRUE(QDir().mkpath(folder));
  dialog->m_recordOutputType->setCurrentIndex(1);
  dialog->m_folder->SetFolder(folder);
  dialog->m_fileTitle->SetTitle(QStringLiteral("Take.wav"));
  TSamplePattern const pcm(EFormat24Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2,
                           true, kRate);
  dialog->GetConfig().m_namedFormat = TAudioFileFormatConfig(pcm, 0);
  dialog->GetConfig().m_channelMask = 3;
  RecordDialogStartOrStop();
  starting.store(false);
  pumper.join();
  ASSERT_TRUE(g_recorderRunning.load() && !g_recorderMonitoringOnly.load());
  TRecordWindowRecorder const& recorder = dialog->GetRecorder();
  auto const recordUntil = [&](int64_t frames)
  {
    while (recorder.GetFramesSinceStart() < frames)
    {
      int64_t const last = recorder.GetFramesSinceStart();
      Pump(1);
      if (!ProcessUntil([&] { return recorder.GetFramesSinceStart() > last; }))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(recordUntil(kRate / 2));

  // Split, as the window's command (its key Meta+I) runs it.
  auto* const split = dialog->findChild<QAction*>(QStringLiteral("ActSplitNow"), Qt::FindDirectChildrenOnly);
  ASSERT_NE(split, nullptr);
  ASSERT_TRUE(dialog->m_ActSplitNow->isEnabled());
  split->trigger();
  EXPECT_TRUE(g_recorderRunning.load()) << "the recording goes on";
  // The part so far is a finished file already.
  QDir const parts(folder, QStringLiteral("*.wav"));
  QStringList const finished = parts.entryList();
  ASSERT_FALSE(finished.isEmpty());
  EXPECT_GE(Soxi("-s", parts.filePath(finished.first())).toLongLong(), kRate / 2);
  ASSERT_TRUE(recordUntil(recorder.GetFramesSinceStart() + kRate / 2));
  dialog->grab().save(QStringLiteral("RecordSplitFromNullDevice.png"));

  RecordDialogStartOrStop();
  ASSERT_TRUE(PumpUntil([] { return !g_recorderRunning.load() || g_recorderMonitoringOnly.load(); }));
  int64_t const recorded = recorder.GetFramesSinceStart();
  QStringList const files = parts.entryList();
  ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
  int64_t total = 0;
  for (QString const& file : files)
  {
    int64_t const frames = Soxi("-s", parts.filePath(file)).toLongLong();
    EXPECT_GE(frames, kRate / 2) << file.toStdString();
    total += frames;
  }
  EXPECT_EQ(total, recorded);
}

TEST_F(RecordFromNullDeviceTest, MixingFollowsAPreparationThatMovesTheMonitorPorts)
{
  // Monitor and playback share the first two ports: input and playback may mix.
  g_audioStreamingConfig->inputPorts = {0, 1};
  g_audioStreamingConfig->outputPorts = {{0, 1}};
  g_audioStreamingConfig->monitorPorts = {{0, 1}};
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  // Each restart of the device waits for its first block: pumped from a thread of its own.
  std::atomic<bool> running{true};
  std::thread pumper(
      [&]
      {
        while (running.load())
        {
          if (g_lastBlockFrames.load() == 0)
            Pump(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
  struct TJoin
  {
    std::atomic<bool>& running;
    std::thread& thread;
    ~TJoin()
    {
      running.store(false);
      thread.join();
    }
  } const join{running, pumper};
  TRecordDialog* const dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr);
  if (!dialog->m_ActMonitorInput->isChecked())
    dialog->m_ActMonitorInput->click();
  ASSERT_TRUE(ProcessUntil([dialog] { return dialog->m_ActMonitorMix->isEnabled(); }));
  if (!dialog->m_ActMonitorMix->isChecked())
    dialog->m_ActMonitorMix->click();
  ASSERT_TRUE(dialog->GetConfig().m_mixWithPlayback);

  // The user moves the monitor off the playback ports and applies: mixing goes.
  g_audioStreamingConfig->monitorPorts = {{-1, -1}};
  ApplyAudioStreamingConfig(g_audioStreamingConfig);
  EXPECT_TRUE(ProcessUntil([dialog] { return !dialog->m_ActMonitorMix->isChecked(); }));
  EXPECT_FALSE(dialog->GetConfig().m_mixWithPlayback);
  EXPECT_FALSE(dialog->m_ActMonitorMix->isEnabled());
  dialog->grab().save(QStringLiteral("RecordMixFollowsPorts.png"));

  // Back on the shared ports, the set's own choice returns.
  g_audioStreamingConfig->monitorPorts = {{0, 1}};
  ApplyAudioStreamingConfig(g_audioStreamingConfig);
  EXPECT_TRUE(ProcessUntil([dialog] { return dialog->m_ActMonitorMix->isChecked(); }));
  EXPECT_TRUE(dialog->GetConfig().m_mixWithPlayback);
  EXPECT_TRUE(dialog->m_ActMonitorMix->isEnabled());
}

// A named take into an existing file that the disk cuts short: the old file stays, the part that
// reached the disk goes beside it, and the window's message says where.
TEST_F(RecordFromNullDeviceTest, ATakeCutShortByTheDiskIsNamedInTheMessage)
{
  TSmallTmpfs const disk(FilePath("small"), QStringLiteral("256k"));
  REQUIRE_SMALL_TMPFS(disk);
  QString const mount = disk.GetPath();
  QString const old = mount + QStringLiteral("/Take.wav");
  ASSERT_EQ(0, QProcess::execute(
                   "sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", old, "synth", "0.2", "sine", "1000"}));
  QByteArray const oldBytes = ReadAll(old);
  ASSERT_FALSE(oldBytes.isEmpty());
  // The window's own check of the free space would stop the take first: here it sees room.
  SetRecordDiskSpaceProbe(
      [](QString const&, bool* ok)
      {
        *ok = true;
        return 1LL << 40;
      });
  // The overwrite question comes through the file layer's callbacks, as the application installs them.
  InstallCoreMessageCallbacks();
  struct TReset
  {
    ~TReset()
    {
      SetRecordDiskSpaceProbe(nullptr);
      RemoveCoreMessageCallbacks();
    }
  } const reset;

  g_audioStreamingConfig->inputPorts = {0, 1};
  ASSERT_TRUE(EnsureAudioDevice(nullptr));
  std::atomic<bool> starting{true};
  std::thread pumper(
      [&]
      {
        while (starting.load())
        {
          if (g_lastBlockFrames.load() == 0)
            Pump(1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
  TRecordDialog* const dialog = OpenRecordDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->m_recordOutputType->setCurrentIndex(1);
  dialog->m_folder->SetFolder(mount);
  dialog->m_fileTitle->SetTitle(QStringLiteral("Take.wav"));
  TSamplePattern const pcm(EFormat24Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2,
                           true, kRate);
  dialog->GetConfig().m_namedFormat = TAudioFileFormatConfig(pcm, 0);
  dialog->GetConfig().m_channelMask = 3;

  TMessageRecorder messages(0); // the overwrite question answered OK
  RecordDialogStartOrStop();
  starting.store(false);
  pumper.join();
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("The following file already exists.")));
  ASSERT_TRUE(g_recorderRunning.load() && !g_recorderMonitoringOnly.load());
  // 256 KB hold less than a second of 24-bit stereo.
  ASSERT_TRUE(PumpUntil([&] { return messages.texts.size() > 1; }));

  QString const kept = mount + QStringLiteral("/Take-1.wav");
  EXPECT_EQ(
      messages.texts.last().toStdString(),
      QStringLiteral("There is not enough disk space on partition \"%1\".\n\nWhat was recorded before the "
                     "failure is kept in \"%2\"; the existing file is unchanged.")
          .arg(mount, kept)
          .toStdString());
  EXPECT_EQ(messages.texts.size(), 2) << "one message for the take";
  EXPECT_EQ(oldBytes, ReadAll(old));
  EXPECT_GT(Soxi("-s", kept).toLongLong(), 0);
}
