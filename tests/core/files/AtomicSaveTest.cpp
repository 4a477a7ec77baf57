// Saves killed at fixed moments of a save loop: the file under the name is always one whole version.
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "support/TestChild.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Set in the child: the file it saves over and over until it is killed.
char const kLoopVariable[] = "VARNELO_SAVE_LOOP_FILE";
char const kTestFilter[] = "AtomicSaveTest.KilledSavesLeaveTheOldOrTheNewFileWhole";

// Large enough that a save takes a while, so that kills land inside it.
void WriteVersion(TTaggedOutputStream& out, char fill)
{
  QByteArray const payload(6 << 20, fill);
  out.SetValue(static_cast<int>(fill), "fill");
  out.SetBinary(payload.constData(), payload.size(), "data");
  out.CloseWriting();
}

[[noreturn]] void SaveUntilKilled(QString const& file)
{
  TFileName const name(file);
  TTaggedOutputStream a(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  TTaggedOutputStream b(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  WriteVersion(a, 'a');
  WriteVersion(b, 'b');
  for (unsigned i = 0;; ++i)
  {
    if (!(i % 2 ? a : b).SaveAs(name, false, false, false))
      std::_Exit(3);
    if (i == 0)
      QFile(file + ".started").open(QIODevice::WriteOnly);
  }
}

bool WaitForFile(QString const& file, int timeoutMs)
{
  QElapsedTimer timer;
  timer.start();
  while (!QFile::exists(file))
  {
    if (timer.elapsed() > timeoutMs)
      return false;
    QThread::msleep(5);
  }
  return true;
}
} // namespace

TEST(AtomicSaveTest, KilledSavesLeaveTheOldOrTheNewFileWhole)
{
  if (char const* file = std::getenv(kLoopVariable))
    SaveUntilKilled(QString::fromUtf8(file));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const file = dir.filePath("General.dat");
  TTaggedOutputStream a(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  TTaggedOutputStream b(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  WriteVersion(a, 'a');
  WriteVersion(b, 'b');
  QByteArray const versionA = a.GetAsByteArray();
  QByteArray const versionB = b.GetAsByteArray();
  ASSERT_TRUE(a.SaveAs(TFileName(file), false, false, false));

  // Fixed instants across the save loop's period, so that a run is the same from one time to the next;
  // at any instant the file holds one version whole.
  int const delays[] = {0, 7, 13, 29, 41, 60};
  for (int round = 0; round < 6; ++round)
  {
    int const delayMs = delays[round];
    SCOPED_TRACE(testing::Message() << "round " << round << ", killed " << delayMs << " ms after a save");
    QFile::remove(file + ".started");
    QProcess child;
    TTestChild run;
    run.filter = QString::fromLatin1(kTestFilter);
    run.environment.insert(kLoopVariable, file);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartTestChild(child, run);
    ASSERT_TRUE(child.waitForStarted(60000));
    ASSERT_TRUE(WaitForFile(file + ".started", 120000)) << "the child saved nothing";
    QThread::msleep(static_cast<unsigned long>(delayMs));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "exit code " << child.exitCode();

    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray const bytes = saved.readAll();
    EXPECT_TRUE(bytes == versionA || bytes == versionB) << bytes.size() << " bytes of neither version";
    TTaggedInputStream in(ETaggedMode, TFileName(file), EAutoDeleteItems, ENoException);
    EXPECT_TRUE(in.IsValid());
    int const fill = in.GetValue(0, "fill");
    EXPECT_TRUE(fill == 'a' || fill == 'b') << fill;
  }

  // What a kill left behind carries the application's temporary names, which its clean-up takes.
  QFile::remove(file + ".started");
  TFile::DeleteAutoTempFiles(TFileName(dir.path()));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"General.dat"});
}
