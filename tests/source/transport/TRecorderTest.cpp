// The recorder on a generating record device: it keeps the free list and posts each filled block
// as the streaming engine's callback does. Files are judged with sox.
#include "source/transport/TRecorder.h"
#include "core/files/TFile.h"
#include "platform/ambrel/TAbstractThreadController.h"
#include "platform/ambrel/TThreadControllerModel.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordingState.h"
#include "support/FileBytes.h"
#include "support/ProcessUntil.h"
#include "support/SmallTmpfs.h"
#include "support/SoxRead.h"
#include "support/TestChild.h"
#include "support/TestRecordDevice.h"
#include "support/TestSignal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace
{
constexpr int kBlockFrames = TTestRecordDevice::kBlockFrames;

class TGeneratingDevice : public TTestRecordDevice
{
public:
  bool Produce(int64_t frames) { return ProduceFrames(frames, GridSine); }
};

// Collects what the recorder posts to the window.
class TWindowSpy : public QObject
{
public:
  std::vector<TFileName> parts;
  std::vector<QString> messages;
  int levelHints = 0;
  int errors = 0;

protected:
  void customEvent(QEvent* event) override
  {
    if (event->type() == QEvent::Type(EvSplitRecord()))
    {
      auto* split = static_cast<TSplitRecordEvent*>(event);
      parts.push_back(split->finishedName);
      EXPECT_TRUE(TRecorder::FinishTask(split->finished));
      split->finished = nullptr;
    }
    else if (event->type() == TRecorderMessageEvent::EventType())
      messages.push_back(static_cast<TRecorderMessageEvent*>(event)->text);
    else if (event->type() == QEvent::Type(EvRecordLevelHint()))
      ++levelHints;
    else if (event->type() == QEvent::Type(EvRecordError()))
      ++errors;
  }
};

TSamplePattern Pcm(int bits, int channels, int rate)
{
  int32_t const flags = (bits == 24 ? EFormat24Bit : EFormat16Bit) | EFormatRightJustified | EFormatSigned |
                        EFormatLittleEndian;
  return TSamplePattern(flags, channels, true, rate);
}

uint64_t Mask(int channels)
{
  return (uint64_t(1) << channels) - 1;
}

class RecorderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    // A running session: files being written wait in the audio-file log.
    LoadAudioFileLog();
  }
  void TearDown() override
  {
    for (TAudioFileLogEntry const& entry : GetAudioFileLogEntries())
      UnlogAudioFile(entry.fileName, false);
    EndAudioFileLog();
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
  }
  QString Path(QString const& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  QByteArray m_oldConfig;
  TGeneratingDevice m_device;
};
} // namespace

TEST_F(RecorderTest, ASineLandsInANamed24BitWaveThatReadsBackWithinOneStep)
{
  int const rate = 48000;
  TFileName const name(Path(QStringLiteral("sine.wav")));
  int64_t const frames = 2 * rate + 300; // ends inside a device block
  {
    TRecorder recorder(m_device);
    TAudioFileFormatConfig const format(Pcm(24, 2, rate), 0);
    recorder.StartRecording(false, 0, &name, format, 3, false, true, true);
    ASSERT_TRUE(g_recorderRunning.load());
    EXPECT_FALSE(g_recorderMonitoringOnly.load());
    // Every block is handed to the device at the start.
    EXPECT_EQ(m_device.FreeBlocks(), 468);
    EXPECT_EQ(GetRecordingFileName().qString(), name.qString());
    ASSERT_EQ(GetAudioFileLogEntries().size(), 1) << "logged while it is written";
    EXPECT_EQ(GetAudioFileLogEntries()[0].state, 0);

    ASSERT_TRUE(m_device.Produce(frames));
    ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == frames; }));
    // A second start while recording is ignored.
    recorder.StartRecording(false, 0, &name, format, 3, false, true, true);
    TFileOutputTask* task = recorder.Stop();
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(g_recorderRunning.load());
    EXPECT_TRUE(TRecorder::FinishTask(task));
    EXPECT_TRUE(GetAudioFileLogEntries().isEmpty()) << "finished files leave the log";
    EXPECT_TRUE(GetRecordingFileName().IsEmpty());
    EXPECT_EQ(recorder.Stop(), nullptr) << "a stop while idle";
  }
  QString const file = name.qString();
  EXPECT_EQ(Soxi("-r", file), QStringLiteral("48000"));
  EXPECT_EQ(Soxi("-c", file), QStringLiteral("2"));
  EXPECT_EQ(Soxi("-b", file), QStringLiteral("24"));
  EXPECT_EQ(Soxi("-s", file), QString::number(frames));
  std::vector<int32_t> const words = SoxWords(file);
  ASSERT_EQ(int64_t(words.size()), frames * 2);
  int64_t const worst =
      WorstWordError(words, frames, 2, [&](int64_t k, int c) { return GridSineWord(k, c, rate); });
  EXPECT_LE(worst, 256) << "one step of 24 bits";
}

TEST_F(RecorderTest, LevelHintsComeForEveryBlockAndTheRingKeepsTheLatest100)
{
  TWindowSpy spy;
  TFileName const name(Path(QStringLiteral("hints.wav")));
  TRecorder recorder(m_device);
  recorder.SetNotifyTarget(&spy);
  recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                          true);
  ASSERT_TRUE(g_recorderRunning.load());
  ASSERT_TRUE(m_device.Produce(150 * kBlockFrames));
  ASSERT_TRUE(ProcessUntil([&] { return spy.levelHints == 150; }));
  int read = 0;
  TRecordLevelHint hint;
  while (recorder.PopLevelHint(&hint))
  {
    ++read;
    EXPECT_EQ(hint.durationMs, 10);
    EXPECT_GT(hint.level, 0.1f);
    EXPECT_LT(hint.level, 0.5f);
  }
  EXPECT_EQ(read, 100);
  TRecorder::FinishTask(recorder.Stop());
}

TEST_F(RecorderTest, PauseMemoryReplaysTheKeptTimeBeforeTheResume)
{
  int const rate = 44100;
  struct Case
  {
    int keepMs;
    int64_t replayed;
  };
  for (Case const c : {Case{0, 0}, Case{-1, 88000}, Case{500, 22000}, Case{5000, 88000}})
  {
    SCOPED_TRACE(c.keepMs);
    TGeneratingDevice device;
    TFileName const name(Path(QStringLiteral("pause%1.wav").arg(c.keepMs)));
    int64_t const before = rate, during = 3 * rate, after = rate / 2;
    {
      TRecorder recorder(device);
      recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 1, rate), 0), 1, false, true,
                              true);
      ASSERT_TRUE(g_recorderRunning.load());
      ASSERT_TRUE(device.Produce(before));
      ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesTaken() == before; }));
      EXPECT_EQ(recorder.Pause(true, 0), 0);
      EXPECT_TRUE(recorder.IsPaused());
      EXPECT_EQ(recorder.Pause(true, 0), 0) << "pausing twice replays nothing";
      ASSERT_TRUE(device.Produce(during));
      ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesTaken() == before + during; }));
      EXPECT_EQ(recorder.GetFramesSinceStart(), before) << "paused time is not written";
      EXPECT_EQ(recorder.Pause(false, c.keepMs), -c.replayed);
      ASSERT_TRUE(device.Produce(after));
      ASSERT_TRUE(
          ProcessUntil([&] { return recorder.GetFramesSinceStart() == before + c.replayed + after; }));
      EXPECT_TRUE(TRecorder::FinishTask(recorder.Stop()));
    }
    std::vector<int32_t> const words = SoxWords(name.qString());
    ASSERT_EQ(int64_t(words.size()), before + c.replayed + after);
    // The file: the first second, the last kept frames of the pause, then what came after.
    auto source = [&](int64_t i)
    {
      return i < before                ? i
             : i < before + c.replayed ? before + during - c.replayed + (i - before)
                                       : i + during - c.replayed;
    };
    int mismatches = 0;
    for (int64_t i = 0; i < int64_t(words.size()); ++i)
      mismatches += words[size_t(i)] != GridSineWord(source(i), 0, rate);
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(RecorderTest, AStopWhilePausedDropsThePauseMemory)
{
  TFileName const name(Path(QStringLiteral("stoppaused.wav")));
  {
    TRecorder recorder(m_device);
    recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                            true);
    ASSERT_TRUE(m_device.Produce(4800));
    ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesTaken() == 4800; }));
    recorder.Pause(true, 0);
    ASSERT_TRUE(m_device.Produce(9600));
    ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesTaken() == 14400; }));
    EXPECT_TRUE(TRecorder::FinishTask(recorder.Stop()));
    EXPECT_FALSE(recorder.IsPaused());
  }
  EXPECT_EQ(Soxi("-s", name.qString()), QStringLiteral("4800"));
}

TEST_F(RecorderTest, SplitPartsConcatenateToTheSourceAndNeverReplaceAnEarlierTake)
{
  for (int channels : {2, 6})
  {
    SCOPED_TRACE(channels);
    TGeneratingDevice device;
    TWindowSpy spy;
    QDir const dir(Path(QStringLiteral("split%1").arg(channels)));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    QString const earlier = dir.filePath(QStringLiteral("take002.wav"));
    {
      QFile file(earlier);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("an earlier take");
    }
    TFileName const first(dir.filePath(QStringLiteral("take000.wav")));
    TRecordSplitNaming naming;
    naming.base = TFileName(dir.filePath(QStringLiteral("take")));
    naming.firstNumber = 1;
    naming.extension = QStringLiteral(".wav");
    int64_t const split = 5000, total = 23456;
    {
      TRecorder recorder(device);
      recorder.SetNotifyTarget(&spy);
      recorder.StartRecording(false, split, &first, TAudioFileFormatConfig(Pcm(16, channels, 48000), 0),
                              Mask(channels), false, true, true, naming);
      ASSERT_TRUE(g_recorderRunning.load());
      ASSERT_TRUE(device.Produce(total));
      ASSERT_TRUE(ProcessUntil([&] { return spy.parts.size() == 4; }));
      ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == total; }));
      TFileOutputTask* last = recorder.Stop();
      spy.parts.push_back(TRecorder::GetTaskFileName(last));
      EXPECT_TRUE(TRecorder::FinishTask(last));
    }
    QStringList const expected = {"take000.wav", "take001.wav", "take002#1.wav", "take003.wav",
                                  "take004.wav"};
    ASSERT_EQ(spy.parts.size(), size_t(expected.size()));
    QStringList files;
    for (int i = 0; i < expected.size(); ++i)
    {
      EXPECT_EQ(spy.parts[size_t(i)].qString(), dir.filePath(expected[i]));
      files << dir.filePath(expected[i]);
      EXPECT_EQ(Soxi("-s", files.last()), QString::number(i < 4 ? split : total - 4 * split));
    }
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an earlier take"));

    QString const joined = dir.filePath(QStringLiteral("joined.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), files + QStringList{joined});
    ASSERT_TRUE(sox.waitForFinished(60000));
    std::vector<int32_t> const words = SoxWords(joined);
    ASSERT_EQ(int64_t(words.size()), total * channels);
    int mismatches = 0;
    for (int64_t k = 0; k < total; ++k)
      for (int c = 0; c < channels; ++c)
        mismatches += words[size_t(k * channels + c)] != GridSineWord(k, c, 48000);
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(GetAudioFileLogEntries().isEmpty());
  }
}

TEST_F(RecorderTest, AFailedStartIsPostedAndLeavesNothingRunning)
{
  TWindowSpy spy;
  m_device.refusal = -2;
  TFileName const name(Path(QStringLiteral("refused.wav")));
  TRecorder recorder(m_device);
  recorder.SetNotifyTarget(&spy);
  recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 96000), 0), 3, false, true,
                          true);
  EXPECT_FALSE(g_recorderRunning.load());
  ASSERT_TRUE(ProcessUntil([&] { return spy.messages.size() == 1; }));
  EXPECT_EQ(spy.messages[0],
            QStringLiteral("The audio-card input could not be set to this sample rate: 96000 Hz"));
  EXPECT_FALSE(QFile::exists(name.qString()));
}

namespace
{
// A render that takes the audio input, as the thread-controller model lists it.
class TInputRender : public TAbstractThreadController
{
public:
  using TAbstractThreadController::TAbstractThreadController;
  bool IsPlaybackAntagonist() const override { return true; }
};
} // namespace

TEST_F(RecorderTest, ARenderHoldingTheAudioInputRefusesTheStart)
{
  TWindowSpy spy;
  TFileName const name(Path(QStringLiteral("held.wav")));
  auto render = QSharedPointer<TInputRender>::create(nullptr, QStringLiteral("Render"), 2, true);
  TThreadControllerModel::Instance().SmartRegister("render", render);
  {
    TRecorder recorder(m_device);
    recorder.SetNotifyTarget(&spy);
    recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                            true);
    EXPECT_FALSE(g_recorderRunning.load());
    ASSERT_TRUE(ProcessUntil([&] { return spy.messages.size() == 1; }));
    EXPECT_EQ(spy.messages[0], QStringLiteral("Playback and recording cannot start while a file is being "
                                              "rendered with a plug-in using an ASIO input."));
  }
  EXPECT_FALSE(QFile::exists(name.qString()));
  // Once the render is gone the recorder starts.
  render.reset();
  TRecorder recorder(m_device);
  recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                          true);
  EXPECT_TRUE(g_recorderRunning.load());
  TRecorder::FinishTask(recorder.Stop());
}

TEST_F(RecorderTest, MonitoringWritesNothingAndQueuesAQuarterSecond)
{
  TRecorder recorder(m_device);
  recorder.StartMonitoring(false, Pcm(16, 2, 48000), 3, true);
  ASSERT_TRUE(g_recorderRunning.load());
  EXPECT_TRUE(g_recorderMonitoringOnly.load());
  EXPECT_EQ(m_device.FreeBlocks(), 23);
  ASSERT_TRUE(m_device.Produce(10 * kBlockFrames));
  // Once every delivered block is back at the device nothing changes the count any more.
  ASSERT_TRUE(ProcessUntil([&] { return m_device.FreeBlocks() == 23; }));
  EXPECT_EQ(recorder.GetFramesTaken(), 0);
  TRecordLevelHint hint;
  EXPECT_FALSE(recorder.PopLevelHint(&hint));
  EXPECT_EQ(recorder.Stop(), nullptr);
  EXPECT_FALSE(g_recorderRunning.load());
}

// Child half of the crash test: records until it is killed.
TEST_F(RecorderTest, DISABLED_CrashChild)
{
  QByteArray const folder = qgetenv("VARNELO_RECORDER_CRASH_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of the crash test";
  qputenv("XDG_CONFIG_HOME", folder + "/config");
  LoadAudioFileLog();
  TFileName const name(QString::fromUtf8(folder) + QStringLiteral("/crashed.wav"));
  TRecorder recorder(m_device);
  recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                          true);
  ASSERT_TRUE(m_device.Produce(48000));
  ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == 48000; }));
  QFile ready(QString::fromUtf8(folder) + QStringLiteral("/ready"));
  ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
  ready.close();
  ProcessUntil([] { return false; }, 60000);
}

TEST_F(RecorderTest, ARecordingCutShortByACrashIsOfferedAtTheNextStart)
{
  QString const folder = Path(QStringLiteral("crash"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QProcess child;
  TTestChild run;
  run.filter = QStringLiteral("RecorderTest.DISABLED_CrashChild");
  run.environment.insert(QStringLiteral("VARNELO_RECORDER_CRASH_DIR"), folder);
  StartTestChild(child, run);
  ASSERT_TRUE(child.waitForStarted(30000));
  ASSERT_TRUE(ProcessUntil([&] { return QFile::exists(folder + QStringLiteral("/ready")); }, 120000));
  child.kill(); // SIGKILL
  ASSERT_TRUE(child.waitForFinished(30000));

  qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
  int asked = 0;
  static int* s_asked = nullptr;
  s_asked = &asked;
  TAudioFileLogHooks hooks;
  hooks.askRecovery = [](TFileName const&)
  {
    ++*s_asked;
    return ERecoveryCancel;
  };
  InstallAudioFileLogHooks(hooks);
  LoadAudioFileLog();
  ASSERT_EQ(GetAudioFileLogEntries().size(), 1);
  EXPECT_EQ(GetAudioFileLogEntries()[0].fileName.qString(), folder + QStringLiteral("/crashed.wav"));
  RecoverLostRecordings();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/crashed.wav")));
  InstallAudioFileLogHooks(TAudioFileLogHooks());
  EndAudioFileLog();
}

TEST_F(RecorderTest, AFullDiskKeepsEverythingWrittenSoFarReadable)
{
  TSmallTmpfs const disk(Path(QStringLiteral("small")), QStringLiteral("256k"));
  if (!disk.IsMounted())
    GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.GetError().toStdString();
  QString const mountPoint = disk.GetPath();

  TWindowSpy spy;
  TFileName const name(mountPoint + QStringLiteral("/full.wav"));
  TFileOutputTask* task = nullptr;
  {
    TRecorder recorder(m_device);
    recorder.SetNotifyTarget(&spy);
    recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                            true);
    ASSERT_TRUE(g_recorderRunning.load());
    // 256 KB hold about 1.4 s of 16-bit stereo: 3 s cannot fit.
    // The failure reaches the window as its error.
    for (int i = 0; i < 3 * 48000 / kBlockFrames && spy.errors == 0; ++i)
    {
      ASSERT_TRUE(m_device.Produce(kBlockFrames));
      ASSERT_TRUE(
          ProcessUntil([&] { return spy.errors > 0 || recorder.GetFramesTaken() == m_device.Delivered(); }));
    }
    ASSERT_TRUE(ProcessUntil([&] { return spy.errors == 1 && !spy.messages.empty(); }));
    task = recorder.Stop();
    ASSERT_NE(task, nullptr) << "the failed file is handed over, not deleted";
  }
  EXPECT_TRUE(TRecorder::FinishTask(task));
  QString const file = name.qString();
  int64_t const frames = Soxi("-s", file).toLongLong();
  EXPECT_GT(frames, 48000);
  EXPECT_LT(frames, 2 * 48000);
  std::vector<int32_t> const words = SoxWords(file);
  ASSERT_EQ(int64_t(words.size()), frames * 2);
  int mismatches = 0;
  for (int64_t k = 0; k < frames; ++k)
    for (int c = 0; c < 2; ++c)
      mismatches += words[size_t(k * 2 + c)] != GridSineWord(k, c, 48000);
  EXPECT_EQ(mismatches, 0);
}

// A take into an existing file that the disk cuts short: the old file stays as it was, and what
// reached the disk is kept beside it under the first free name, whole and readable.
TEST_F(RecorderTest, ATakeCutShortIntoAnExistingFileKeepsTheOldFile)
{
  TSmallTmpfs const disk(Path(QStringLiteral("small")), QStringLiteral("256k"));
  REQUIRE_SMALL_TMPFS(disk);
  QString const mountPoint = disk.GetPath();
  QString const old = mountPoint + QStringLiteral("/take.wav");
  ASSERT_EQ(0, QProcess::execute(
                   "sox", {"-n", "-r", "48000", "-b", "16", "-c", "2", old, "synth", "0.2", "sine", "1000"}));
  QByteArray const oldBytes = ReadAll(old);
  ASSERT_FALSE(oldBytes.isEmpty());

  TWindowSpy spy;
  TFileName const name(old);
  TFileOutputTask* task = nullptr;
  {
    TRecorder recorder(m_device);
    recorder.SetNotifyTarget(&spy);
    recorder.StartRecording(false, 0, &name, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                            true);
    ASSERT_TRUE(g_recorderRunning.load());
    // The failure reaches the window as its error.
    for (int i = 0; i < 3 * 48000 / kBlockFrames && spy.errors == 0; ++i)
    {
      ASSERT_TRUE(m_device.Produce(kBlockFrames));
      ASSERT_TRUE(
          ProcessUntil([&] { return spy.errors > 0 || recorder.GetFramesTaken() == m_device.Delivered(); }));
    }
    ASSERT_TRUE(ProcessUntil([&] { return spy.errors == 1 && !spy.messages.empty(); }));
    task = recorder.Stop();
    ASSERT_NE(task, nullptr);
  }
  EXPECT_TRUE(TRecorder::FinishTask(task));
  EXPECT_EQ(oldBytes, ReadAll(old));
  QString const kept = mountPoint + QStringLiteral("/take-1.wav");
  int64_t const frames = Soxi("-s", kept).toLongLong();
  EXPECT_GT(frames, 0);
  std::vector<int32_t> const words = SoxWords(kept);
  ASSERT_EQ(int64_t(words.size()), frames * 2);
  int mismatches = 0;
  for (int64_t k = 0; k < frames; ++k)
    for (int c = 0; c < 2; ++c)
      mismatches += words[size_t(k * 2 + c)] != GridSineWord(k, c, 48000);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ((QStringList{"take-1.wav", "take.wav"}),
            QDir(mountPoint).entryList({"*.wav", ".*", "*.$$$"}, QDir::Files | QDir::Hidden, QDir::Name));
}

TEST_F(RecorderTest, AHeldRecorderTakesANewTaskAndCatchesUpAfterTheRelease)
{
  TFileName const first(Path(QStringLiteral("held1.wav")));
  TFileName const second(Path(QStringLiteral("held2.wav")));
  TRecorder recorder(m_device);
  recorder.StartRecording(false, 0, &first, TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true,
                          true);
  ASSERT_TRUE(m_device.Produce(4 * kBlockFrames));
  ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == 4 * kBlockFrames; }));
  TFileOutputTask* next = recorder.CreateFileOutputTask(&second);
  ASSERT_TRUE(recorder.HoldThread());
  ASSERT_TRUE(m_device.Produce(2 * kBlockFrames)); // queued while held
  EXPECT_EQ(recorder.GetFramesSinceStart(), 4 * kBlockFrames);
  TFileOutputTask* previous = recorder.ExchangeFileOutputTask(next);
  recorder.ReleaseThread();
  ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == 6 * kBlockFrames; }));
  EXPECT_EQ(GetRecordingFileName().qString(), second.qString());
  EXPECT_TRUE(TRecorder::FinishTask(previous));
  EXPECT_EQ(GetRecordingFileName().qString(), second.qString()) << "the old part no longer owns the name";
  EXPECT_TRUE(TRecorder::FinishTask(recorder.Stop()));
  EXPECT_TRUE(GetRecordingFileName().IsEmpty());
  EXPECT_EQ(Soxi("-s", first.qString()), QString::number(4 * kBlockFrames));
  EXPECT_EQ(Soxi("-s", second.qString()), QString::number(2 * kBlockFrames));
}

// At the file's size limit the take holds every frame that fitted, the window hears it once, and the
// capture waits for the window; with a split on, the split comes first and nothing is cut.
TEST_F(RecorderTest, AtTheSizeLimitTheTakeEndsCompleteOrSplitsFirst)
{
  int64_t const limit = 100000;
  for (bool const splitting : {false, true})
  {
    SCOPED_TRACE(splitting);
    TGeneratingDevice device;
    TWindowSpy spy;
    QDir const dir(Path(splitting ? QStringLiteral("limit-split") : QStringLiteral("limit")));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    TFileName const first(dir.filePath(QStringLiteral("big000.wav")));
    TRecordSplitNaming naming;
    naming.base = TFileName(dir.filePath(QStringLiteral("big")));
    naming.extension = QStringLiteral(".wav");
    int64_t const total = 60000;
    QStringList files;
    {
      TRecorder recorder(device);
      recorder.SetNotifyTarget(&spy);
      recorder.SetFileSizeLimit(limit);
      recorder.StartRecording(false, splitting ? 50000 : 0, &first,
                              TAudioFileFormatConfig(Pcm(16, 2, 48000), 0), 3, false, true, true, naming);
      ASSERT_TRUE(g_recorderRunning.load());
      ASSERT_TRUE(device.Produce(total));
      if (splitting)
      {
        ASSERT_TRUE(ProcessUntil([&] { return recorder.GetFramesSinceStart() == total; }));
      }
      else
      {
        ASSERT_TRUE(ProcessUntil([&] { return spy.errors == 1; }));
        EXPECT_TRUE(g_recorderRunning.load()) << "the window decides what follows";
      }
      QCoreApplication::sendPostedEvents(&spy);
      TFileOutputTask* last = recorder.Stop();
      for (TFileName const& part : spy.parts)
        files << part.qString();
      files << TRecorder::GetTaskFileName(last).qString();
      EXPECT_TRUE(TRecorder::FinishTask(last));
    }
    QCoreApplication::sendPostedEvents(&spy);
    if (splitting)
    {
      EXPECT_EQ(spy.errors, 0);
      EXPECT_TRUE(spy.messages.empty());
      EXPECT_EQ(files.size(), 3);
    }
    else
    {
      EXPECT_EQ(spy.errors, 1);
      ASSERT_EQ(spy.messages.size(), 1u);
      EXPECT_EQ(spy.messages[0].toStdString(),
                "The file has become too large: it is not possible to write files larger than 2 Gigabytes!");
      EXPECT_EQ(files.size(), 1);
    }
    int64_t k = 0;
    int mismatches = 0;
    for (QString const& file : files)
    {
      SCOPED_TRACE(file.toStdString());
      std::vector<int32_t> const words = SoxWords(file);
      int64_t const frames = int64_t(words.size()) / 2;
      EXPECT_EQ(Soxi("-s", file), QString::number(frames));
      if (&file != &files.last() || !splitting)
      {
        // Full up to the limit.
        EXPECT_LE(frames * 4, limit);
        EXPECT_GT(frames * 4, limit - 4096);
      }
      for (int64_t i = 0; i < frames; ++i, ++k)
        for (int c = 0; c < 2; ++c)
          mismatches += words[size_t(i * 2 + c)] != GridSineWord(k, c, 48000);
    }
    EXPECT_EQ(mismatches, 0);
    if (splitting)
    {
      EXPECT_EQ(k, total) << "the parts hold the whole take";
    }
  }
}
