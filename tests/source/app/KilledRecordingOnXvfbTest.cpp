// A take whose process is killed while it records: the next start asks about it, and what reached the
// disk comes back as the take's own samples, whatever file type it was recorded in.
#include "core/files/TFileName.h"
#include "platform/ambrel/TProject.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/render/TFileOutputTask.h"
#include "support/MainWindowHarness.h"
#include "support/ModalAnswer.h"
#include "support/TScopedEnvironment.h"
#include "support/TestChild.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Enough for several of the writer's buffers to reach the disk before the kill.
constexpr int kRecordedFrames = 100000;

char const kTakeVariable[] = "VARNELO_KILLED_TAKE";
char const kTypeVariable[] = "VARNELO_KILLED_TAKE_TYPE";
char const kResolutionVariable[] = "VARNELO_KILLED_TAKE_RESOLUTION";
char const kHomeVariable[] = "VARNELO_KILLED_TAKE_HOME";

// A ramp per channel that 8 bits hold exactly.
float Sample(int64_t frame, int channel)
{
  return float(((frame * (channel + 3)) % 256) - 128) / 128.0f;
}

// In the child: records the ramp as the recorder does (its output task, logged as a recording) and
// waits, the file still open, to be killed.
[[noreturn]] void RecordUntilKilled(QString const& path, int type, int resolution)
{
  // The test program's start gave it a settings home of its own: the take's session uses the parent's.
  qputenv("XDG_CONFIG_HOME", qgetenv(kHomeVariable));
  InitAudioFileLog();
  TAudioFileFormatConfig config;
  config.m_fileType = config.m_formatKind = type;
  config.m_resolution = resolution;
  config.m_metaDataMode = 0;
  TFileOutputTaskOptions options;
  options.recording = true;
  TFileName const name(path);
  // Without a name the take goes to a temporary file, as the record window's first choice has it.
  auto* const task =
      new TFileOutputTask(config, nullptr, nullptr, TSamplePattern(EFormatFloat32, kChannels, false, kRate),
                          -1, path.isEmpty() ? nullptr : &name, options);
  std::vector<std::vector<float>> rows(kChannels, std::vector<float>(1000));
  for (int done = 0; done < kRecordedFrames; done += 1000)
  {
    float const* pointers[kChannels];
    for (int c = 0; c < kChannels; ++c)
    {
      for (int i = 0; i < 1000; ++i)
        rows[size_t(c)][size_t(i)] = Sample(done + i, c);
      pointers[c] = rows[size_t(c)].data();
    }
    if (!task->WriteSamples(pointers, 1000))
      std::_Exit(3);
  }
  std::printf("recorded\n");
  std::fflush(stdout);
  for (;;)
    ::pause();
}
} // namespace

// The child the road below kills: a plain run leaves it.
TEST(KilledRecordingOnXvfb, DISABLED_RecordsUntilKilled)
{
  RecordUntilKilled(qEnvironmentVariable(kTakeVariable), qEnvironmentVariableIntValue(kTypeVariable),
                    qEnvironmentVariableIntValue(kResolutionVariable));
}

TEST(KilledRecordingOnXvfb, WhatReachedTheDiskComesBackAtTheNextStart)
{
  // The question about the lost take needs a screen to show on.
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  struct TCase
  {
    char const* name;
    int type;
    int resolution; // bits, negative for float
  };
  TCase const cases[] = {
      {"take.wav", EFileTypeWave, 16},   {"float.wav", EFileTypeWave, -32}, {"take.aif", EFileTypeAiff, 16},
      {"take24.aif", EFileTypeAiff, 24}, {"take.au", EFileTypeAu, 16},      {"take.raw", EFileTypeRawBig, 16},
      {"", EFileTypeRawLittle, 16},      {"take8.wav", EFileTypeWave, 8},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TScopedEnvironment const config("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    QString take = *c.name ? home.filePath(c.name) : QString();

    QProcess child;
    TTestChild run;
    run.filter = QStringLiteral("KilledRecordingOnXvfb.DISABLED_RecordsUntilKilled");
    run.environment.insert(kTakeVariable, take);
    run.environment.insert(kTypeVariable, QString::number(c.type));
    run.environment.insert(kResolutionVariable, QString::number(c.resolution));
    run.environment.insert(kHomeVariable, home.filePath("config"));
    // What the killed child's start made in its temporary folder goes with this case's folder.
    run.environment.insert("TMPDIR", home.path());
    run.environment.insert("QT_QPA_PLATFORM", "offscreen");
    run.environment.insert("LSAN_OPTIONS", "detect_leaks=0");
    StartTestChild(child, run);
    ASSERT_TRUE(child.waitForStarted(60000));
    QByteArray said;
    while (!said.contains("recorded\n") && child.state() == QProcess::Running)
      if (child.waitForReadyRead(60000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("recorded\n")) << said.constData() << child.readAllStandardError().constData();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(60000));

    // The next start: its start-up step reads the log, and the standing window asks.
    InitAudioFileLog();
    QList<TAudioFileLogEntry> const logged = GetAudioFileLogEntries();
    ASSERT_EQ(logged.size(), 1);
    if (take.isEmpty())
      take = logged.first().fileName.qString();
    EXPECT_EQ(logged.first().fileName.qString(), take);
    int64_t const size = QFileInfo(take).size();
    ASSERT_GT(size, 65536) << "the writer's buffers reached the disk";
    QString asked;
    AnswerModalInFront<QMessageBox>(
        [&](QMessageBox* box)
        {
          asked = box->text();
          box->button(QMessageBox::Ok)->click();
        });
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ASSERT_TRUE(harness.WaitFor([&] { return harness.LastDocumentOf<TWave>() != nullptr; }));
    EXPECT_EQ(asked, QStringLiteral("A lost recorded file has been found. Do you want to recover it?"));
    TWave* const wave = harness.LastDocumentOf<TWave>();
    int64_t const frames = wave->GetLength();
    // Every frame is whole: what the kill cut off is gone, nothing else.
    EXPECT_GE(frames, (size - 4096) / (kChannels * std::abs(c.resolution) / 8));
    EXPECT_LE(frames, kRecordedFrames);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    float* buffers[2] = {left.data(), right.data()};
    ASSERT_EQ(wave->ReadSamples(buffers, 0, int(frames), 3, 0), int(frames));
    int64_t wrong = 0, firstWrong = -1;
    for (int64_t i = 0; i < frames; ++i)
      if (left[size_t(i)] != Sample(i, 0) || right[size_t(i)] != Sample(i, 1))
      {
        ++wrong;
        if (firstWrong < 0)
          firstWrong = i;
      }
    EXPECT_EQ(wrong, 0) << "first at frame " << firstWrong << " of " << frames;
    wave->_SetChangedStatus(false);
    EndAudioFileLog();
  }
}
