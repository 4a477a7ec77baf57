// A render killed at any instant never costs the file it replaces: the name holds the old file or the
// new one, byte for byte, and the next start's pass over the audio-file log leaves nothing else and
// offers nothing as a lost recording; a killed render to a new name leaves no partial file.
#include "source/render/TFileOutputTask.h"

#include "core/files/TFile.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileOptions.h"
#include "support/FileBytes.h"
#include "support/TestChild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int kBlockFrames = 16384;
// 16-bit stereo: 20 MB.
constexpr int kBlocks = 20 * 1000 * 1000 / (kBlockFrames * 4);

std::vector<std::vector<float>> BlockSignal()
{
  std::vector<std::vector<float>> rows(2, std::vector<float>(size_t(kBlockFrames)));
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kBlockFrames; ++i)
      rows[size_t(c)][size_t(i)] = float(((i * (c + 5)) % 1024) - 512) / 2048.0f;
  return rows;
}

// One render as the file writer makes it: a writer thread, peak files, the known length. progress
// (may be null) is told of every block, of the close and of its end, by one control byte each, which no
// text of the process holds. stopAfter >= 0: after that many blocks it says so and waits to be killed.
bool Render(TFileName const& name, std::FILE* progress, int stopAfter = -1)
{
  TSamplePattern const input(EFormatFloat32, 2, false, 44100);
  TFileOutputTaskOptions options;
  TFileOutputTask task(TAudioFileFormatConfig(), nullptr, nullptr, input, int64_t(kBlocks) * kBlockFrames,
                       &name, options);
  task.StartWriterThread(1 << 16);
  auto rows = BlockSignal();
  float const* pointers[2] = {rows[0].data(), rows[1].data()};
  auto const tell = [progress](char c)
  {
    if (progress)
    {
      std::fputc(c, progress);
      std::fflush(progress);
    }
  };
  for (int i = 0; i < kBlocks; ++i)
  {
    if (i == stopAfter)
    {
      tell('\x04');
      for (;;)
        QThread::sleep(1);
    }
    if (!task.WriteSamples(pointers, kBlockFrames))
      return false;
    tell('\x01');
  }
  tell('\x02');
  bool const closed = task.Close(true, static_cast<TWrittenFileInfo*>(nullptr));
  tell('\x03');
  return closed;
}

QByteArray OldBytes()
{
  QByteArray bytes(1 << 20, '\0');
  for (int i = 0; i < bytes.size(); ++i)
    bytes[i] = char((i * 2654435761u) >> 24);
  return bytes;
}

struct TNextStart
{
  int asked = 0;
  QList<TAudioFileLogEntry> kept;
};

// What the next start does with the log the child left: the entries it keeps and the questions asked.
TNextStart NextStart(QString const& config)
{
  static int* s_asked = nullptr;
  TNextStart result;
  s_asked = &result.asked;
  QByteArray const oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.toUtf8());
  TAudioFileLogHooks hooks;
  hooks.askRecovery = [](TFileName const&)
  {
    ++*s_asked;
    return ERecoveryCancel;
  };
  InstallAudioFileLogHooks(hooks);
  LoadAudioFileLog();
  result.kept = GetAudioFileLogEntries();
  RecoverLostRecordings();
  InstallAudioFileLogHooks(TAudioFileLogHooks());
  EndAudioFileLog();
  qputenv("XDG_CONFIG_HOME", oldConfig);
  return result;
}

// Starts the child rendering to the name; returns once it has said `count` things (or has ended).
void RunChildUntil(QProcess& child, QString const& folder, QString const& name, int count, int stopAfter)
{
  TTestChild run;
  run.filter = QStringLiteral("RenderKill.DISABLED_Child");
  run.environment.insert(QStringLiteral("VARNELO_RENDER_KILL_DIR"), folder);
  run.environment.insert(QStringLiteral("VARNELO_RENDER_KILL_NAME"), name);
  run.environment.insert(QStringLiteral("VARNELO_RENDER_KILL_STOP"), QString::number(stopAfter));
  child.setProcessChannelMode(QProcess::SeparateChannels);
  StartTestChild(child, run);
  ASSERT_TRUE(child.waitForStarted(30000));
  child.setReadChannel(QProcess::StandardError);
  int seen = 0;
  while (seen < count && child.state() == QProcess::Running)
  {
    if (child.bytesAvailable() == 0)
      child.waitForReadyRead(1000);
    for (char const c : child.read(1 << 16))
      seen += c >= '\x01' && c <= '\x04' ? 1 : 0;
  }
}
} // namespace

// The child half: renders over the name again and again until it is killed.
TEST(RenderKill, DISABLED_Child)
{
  QByteArray const folder = qgetenv("VARNELO_RENDER_KILL_DIR");
  ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of the kill tests";
  qputenv("XDG_CONFIG_HOME", folder + "/config");
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  LoadAudioFileLog();
  TFileName const name(QString::fromUtf8(qgetenv("VARNELO_RENDER_KILL_NAME")));
  int const stopAfter = qgetenv("VARNELO_RENDER_KILL_STOP").toInt();
  for (;;)
    ASSERT_TRUE(Render(name, stderr, stopAfter));
}

TEST(RenderKill, AKilledRenderLeavesTheOldFileOrTheNewOneAndNothingElse)
{
  QTemporaryDir root;
  TAudioFileOptions const kept = g_audioFileOptions;
  g_audioFileOptions.WritePeakFiles = true;
  g_audioFileOptions.IndPeakFilePath = false;
  TFileName const reference(root.filePath("reference.wav"));
  ASSERT_TRUE(Render(reference, nullptr));
  g_audioFileOptions = kept;
  QByteArray const rendered = ReadAll(reference.qString());
  ASSERT_GT(rendered.size(), 19900000);
  // Where the kills land, counted in what the child said: while it writes the first render, around its
  // close, in the second render and around that one's close.
  int const instants[10] = {1,           37,          kBlocks / 2,  kBlocks - 1,     kBlocks,
                            kBlocks + 1, kBlocks + 2, kBlocks + 50, 2 * kBlocks + 2, 2 * kBlocks + 4};
  int newFiles = 0;
  for (int round = 0; round < 10; ++round)
  {
    SCOPED_TRACE(round);
    QString const folder = root.filePath(QString("round%1").arg(round));
    QString const audio = folder + "/audio";
    ASSERT_TRUE(QDir().mkpath(audio));
    QString const name = audio + "/out2.wav";
    WriteAll(name, OldBytes());
    QProcess child;
    RunChildUntil(child, folder, name, instants[round], -1);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().constData();
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished(30000));

    QByteArray const left = ReadAllOrMissing(name);
    bool const isNew = left == rendered;
    EXPECT_TRUE(isNew || left == OldBytes()) << "the name holds " << left.size() << " bytes of neither file";
    newFiles += isNew ? 1 : 0;
    TNextStart const start = NextStart(folder + "/config");
    EXPECT_EQ(start.asked, 0);
    EXPECT_TRUE(start.kept.isEmpty());
    QStringList const files = QDir(audio).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The new file's own peak file may have followed it; the old file never has one.
    QStringList expected{"out2.wav"};
    if (isNew && files.contains("out2.wav.gpk"))
      expected << "out2.wav.gpk";
    EXPECT_EQ(files, expected);
    EXPECT_EQ(ReadAllOrMissing(name), left);
  }
  // The instants past the first close find the new file.
  EXPECT_GE(newFiles, 3);
}

TEST(RenderKill, ARenderKilledUnderANewNameLeavesNoPartialFileAndNoQuestion)
{
  QTemporaryDir root;
  QString const folder = root.filePath("new");
  QString const audio = folder + "/audio";
  ASSERT_TRUE(QDir().mkpath(audio));
  QString const name = audio + "/fresh.wav";
  QProcess child;
  RunChildUntil(child, folder, name, 101, 100);
  ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().constData();
  EXPECT_GT(QFileInfo(name).size(), 0) << "the render writes under its own name";
  child.kill();
  ASSERT_TRUE(child.waitForFinished(30000));
  TNextStart const start = NextStart(folder + "/config");
  EXPECT_EQ(start.asked, 0);
  EXPECT_TRUE(start.kept.isEmpty());
  EXPECT_TRUE(QDir(audio).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(audio).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}
