// Runs the built program as a user would, with its settings root in a temporary folder.
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TString.h"
#include "source/audiofile/AudioFileLog.h"
#include "support/IsolatedPluginScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
// Applies to each single wait, so a hanging program can take longer than this in total.
int const kRunTimeoutMs = 120000;

// Set in the child: the settings home whose audio-file log it saves, and how many times before it
// stops inside the next save, where it waits to be killed.
char const kLogSaverHome[] = "VARNELO_LOG_SAVER_HOME";
char const kLogSaverSaves[] = "VARNELO_LOG_SAVER_SAVES";
// Must name the test that plays both roles. If the two drift apart, the child runs no test, prints
// no "holding" line and the parent's wait fails.
char const kLogSaverFilter[] =
    "--gtest_filter=ProgramRunTest.AStartRemovesTheTemporariesThatKilledSavesOfTheLogLeft";

// The child's role. It reports over stdout and never returns, so the parent's half of the test
// body is not run in the child.
[[noreturn]] void SaveTheLogUntilKilled(QByteArray const& home, int saves)
{
  // Has to precede the first use of the log's name: the parent expects the temporary in the Cache
  // folder below this home.
  qputenv("XDG_CONFIG_HOME", home);
  for (int i = 0; i < saves; ++i)
  {
    LogAudioFile(TFileName(QStringLiteral("/nowhere/take%1.raw").arg(i)), true);
    std::printf("saved %d\n", i);
  }
  // The next save's temporary, made as a save makes it: what a kill in the middle of that save leaves.
  TFile temp;
  try
  {
    // The failure exits skip destructors and exit handlers. The parent notices them because the
    // output ends before a "holding" line arrives.
    if (!temp.Open(GetAudioFileLogName().GetPath(), TFile::kTempName | TFile::kWriteOnly | TFile::kNoHook))
      std::_Exit(3);
  }
  catch (...)
  {
    std::_Exit(3);
  }
  std::printf("holding %s\n", temp.GetFileName().toUtf8().constData());
  // Stdout is a pipe here and therefore buffered. Without the flush the line would stay in the
  // child while it pauses, and the parent would time out.
  std::fflush(stdout);
  for (;;)
    ::pause();
}

// The defaults describe a run that did not succeed. exitCode also stays -1 after a crash or a
// kill, so it cannot be taken for a clean exit with 0.
struct TRun
{
  bool finished = false;
  int exitCode = -1;
  QString out;
  QString err;
};

class ProgramRunTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.isValid());
    QDir().mkpath(ConfigHome());
    QDir().mkpath(Runtime());
    // A runtime directory is meant to be accessible to its owner alone, and Qt complains about one
    // with wider permissions.
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString ConfigHome() const { return m_home.filePath("config"); }
  QString Runtime() const { return m_home.filePath("runtime"); }
  QString SettingsRoot() const { return m_home.filePath("config/varnelo"); }
  QString SharedFile() const { return SettingsRoot() + "/Preferences/General.dat"; }

  void WriteStartupSwitches(QByteArray const& text)
  {
    QDir().mkpath(SettingsRoot());
    QFile file(SettingsRoot() + "/varnelo.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // No display: the program must not need one. quitWhenIdle: it quits once its event loop runs.
  TRun Run(QStringList const& arguments, bool quitWhenIdle)
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from the shell or the test runner would otherwise decide which display the
    // program uses and when it quits.
    for (char const* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VARNELO_QUIT_WHEN_IDLE"})
      environment.remove(name);
    environment.insert("XDG_CONFIG_HOME", ConfigHome());
    environment.insert("XDG_RUNTIME_DIR", Runtime());
    WriteProgramPluginSettingsWithoutSharedFolders(SettingsRoot());
    // Under the leak sanitizer, the list of matched suppressions would be printed to stderr at
    // exit, after the line that the quit diagnostics test expects to be last.
    environment.insert("LSAN_OPTIONS", "print_suppressions=0");
    if (quitWhenIdle)
      environment.insert("VARNELO_QUIT_WHEN_IDLE", "1");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VARNELO_PROGRAM_PATH), arguments);
    TRun run;
    run.finished = process.waitForStarted(kRunTimeoutMs) && process.waitForFinished(kRunTimeoutMs);
    // A program that hangs is killed, and the wait below lets it end before its output is read.
    // For a program that has already finished, that wait returns at once.
    if (!run.finished)
      process.kill();
    process.waitForFinished(kRunTimeoutMs);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  // Each test gets its own folder, removed with the fixture. Runs within one test share it, which
  // is how settings pass from one start to the next.
  QTemporaryDir m_home;
};

// Being a macro, it lets ASSERT_TRUE leave the calling test itself; inside a helper function it
// would only leave the helper. The output is attached because the program's own messages are the
// best hint at a failure.
#define EXPECT_RAN(run)                                                                                      \
  do                                                                                                         \
  {                                                                                                          \
    ASSERT_TRUE((run).finished) << (run).err.toStdString();                                                  \
    EXPECT_EQ(0, (run).exitCode) << (run).out.toStdString() << (run).err.toStdString();                      \
  } while (false)
} // namespace

TEST_F(ProgramRunTest, TestNoUiRunsTheBuiltInTestsWithoutTouchingSettings)
{
  TRun const run = Run({"-testNoUi"}, false);
  EXPECT_RAN(run);
  EXPECT_TRUE(run.out.contains("PASS   : TTests::_Test2()")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("PASS   : TBenchmarks::_Bench()")) << run.out.toStdString();
  // A normal run writes this file at quit, so its absence shows that the test mode stayed away
  // from the settings.
  EXPECT_FALSE(QFile::exists(SharedFile()));
  // No single-instance channel was opened.
  EXPECT_TRUE(QDir(Runtime()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
}

TEST_F(ProgramRunTest, TestArgumentsReachTheBuiltInTests)
{
  struct TCase
  {
    QStringList arguments;
    bool passes;
    bool runsTests;
    bool runsBenchmarks;
  };
  // In the last row the name matches no test: TTests still starts, the benchmarks do not, and the
  // exit code must not be 0.
  TCase const cases[] = {
      {{"-testNoUi", "_Test1"}, true, true, false},
      {{"-testNoUi", "_Bench"}, true, false, true},
      {{"-testNoUi", "_NoSuchTest"}, false, true, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    TRun const run = Run(c.arguments, false);
    // EXPECT_RAN does not fit here, because a nonzero exit code is the expected result of one row.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(c.passes, run.exitCode == 0) << run.out.toStdString();
    EXPECT_EQ(c.runsTests, run.out.contains("Start testing of TTests"));
    EXPECT_EQ(c.runsBenchmarks, run.out.contains("Start testing of TBenchmarks"));
    EXPECT_FALSE(QFile::exists(SharedFile()));
  }
}

TEST_F(ProgramRunTest, TheSwitchCountsOnlyExactlyAndFirst)
{
  for (QStringList const& arguments : {QStringList{"-TESTNOUI"}, QStringList{"take.wav", "-testNoUi"}})
  {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // Both rounds share one home, so the file written in the first would satisfy the check in the
    // second.
    QFile::remove(SharedFile());
    TRun const run = Run(arguments, true);
    EXPECT_RAN(run);
    EXPECT_FALSE(run.out.contains("Start testing"));
    // A normal run writes its settings.
    EXPECT_TRUE(QFile::exists(SharedFile()));
  }
}

TEST_F(ProgramRunTest, QuitDiagnosticsLogTheNumberedSteps)
{
  WriteStartupSwitches("[General]\nlogging=true\ndiagWhenQuitting=true\n");
  TRun const run = Run({}, true);
  EXPECT_RAN(run);

  // Captures the text after the prefix: "[ 0.123 / 42 I Log.Quitting] - PreDtorDeinit 2" gives
  // "PreDtorDeinit 2". Lines of other categories are passed over.
  QRegularExpression const pattern(R"(^\[ *\d+\.\d{3} / \d+ I Log\.Quitting\] - (.*)$)");
  std::vector<int> steps;
  QString lastLogLine;
  for (QString const& line : run.err.split('\n', Qt::SkipEmptyParts))
  {
    QRegularExpressionMatch const match = pattern.match(line);
    if (!match.hasMatch())
      continue;
    lastLogLine = match.captured(1);
    QRegularExpressionMatch const step = QRegularExpression(R"(^PreDtorDeinit (\d+)$)").match(lastLogLine);
    if (step.hasMatch())
      steps.push_back(step.captured(1).toInt());
  }
  // Comparing whole vectors catches a step that is missing, repeated or out of order. The steps
  // run from 2 to 13, twelve in all.
  std::vector<int> expected;
  for (int i = 2; i <= 13; ++i)
    expected.push_back(i);
  EXPECT_EQ(expected, steps) << run.err.toStdString();
  EXPECT_EQ(QStringLiteral("Before quitting main"), lastLogLine);
  // Stricter than the check above, which sees only matching lines: here nothing at all may follow
  // on stderr.
  EXPECT_TRUE(run.err.trimmed().endsWith("Before quitting main")) << run.err.toStdString();
}

TEST_F(ProgramRunTest, SettingsAreWrittenAtQuitAndReadAtTheNextStart)
{
  EXPECT_RAN(Run({}, true));
  ASSERT_TRUE(QFile::exists(SharedFile()));
  {
    QFile file(SharedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The length is given because the literal contains a null byte, at which a QByteArray built
    // without it would stop.
    EXPECT_TRUE(file.read(3) == QByteArray("LE\0", 3)) << "binary form";
    TTaggedInputStream stream(ETaggedMode, TFileName(SharedFile()), EAutoDeleteItems, ENoException);
    EXPECT_STREQ("GlobalObjects", stream.m_rootName.c_str());
  }

  // A value only the file holds must survive the next start and quit.
  {
    TTaggedOutputStream stream(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      // The inner block ends both groups, the inner one first, before SaveAs writes the stream.
      TTaggedOutputStream::TScopedGroup globals(stream, "__GlobalMap__");
      TTaggedOutputStream::TScopedGroup ints(stream, "__globalInts");
      stream.SetValue(1, "cnt");
      TString<char>("programRunMarker").WriteState(stream, 0, "key", 0);
      stream.SetValue(4242, "val", 0);
    }
    ASSERT_TRUE(stream.SaveAs(TFileName(SharedFile()), false, false, false));
  }
  EXPECT_RAN(Run({}, true));

  TTaggedInputStream stream(ETaggedMode, TFileName(SharedFile()), EAutoDeleteItems, ENoException);
  TTaggedInputStream::TScopedGroup globals(stream, "__GlobalMap__");
  ASSERT_TRUE(globals.Exists());
  TTaggedInputStream::TScopedGroup ints(stream, "__globalInts");
  ASSERT_TRUE(ints.Exists());
  // The marker must still be the only integer: the run may neither drop it nor add others. Its key
  // and value are then read at index 0, as they were written.
  ASSERT_EQ(1, stream.GetValue(0, "cnt"));
  TString<char> key;
  ASSERT_TRUE(key.RestoreState(stream, 0, "key", 0));
  EXPECT_STREQ("programRunMarker", key.c_str());
  EXPECT_EQ(4242, stream.GetValue(0, "val", 0));
}

TEST_F(ProgramRunTest, AStartRemovesTheTemporariesThatKilledSavesOfTheLogLeft)
{
  // In the child the variable is set and the call does not return. Both variables must be set
  // together, since the second is read without a check.
  if (char const* home = std::getenv(kLogSaverHome))
    SaveTheLogUntilKilled(QByteArray(home), std::atoi(std::getenv(kLogSaverSaves)));

  QString const cache = SettingsRoot() + "/Cache";
  QString const childTemp = m_home.filePath("child-tmp");
  QDir().mkpath(childTemp);
  QStringList left;
  // Rounds 0 to 9 kill the child after 1 to 10 complete saves, leaving ten temporaries from ten
  // dead processes.
  for (int round = 0; round < 10; ++round)
  {
    // Killed at a fixed point of its loop: after round + 1 saves, inside the next one.
    SCOPED_TRACE(testing::Message() << "round " << round);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kLogSaverHome, ConfigHome());
    environment.insert(kLogSaverSaves, QString::number(round + 1));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // What the child's own start makes goes with the test's folder.
    environment.insert("TMPDIR", childTemp);
    environment.insert("LSAN_OPTIONS", "print_suppressions=0");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same test binary, limited to this test, so that the child takes the branch at
    // the top.
    child.start(QCoreApplication::applicationFilePath(), {kLogSaverFilter});
    ASSERT_TRUE(child.waitForStarted(kRunTimeoutMs));
    QByteArray out;
    // A read may deliver only part of the path, and earlier output also ends in a newline, so both
    // conditions are needed.
    while (!out.contains("holding ") || !out.endsWith('\n'))
    {
      ASSERT_TRUE(child.waitForReadyRead(kRunTimeoutMs)) << out.toStdString();
      out += child.readAllStandardOutput();
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL lets no destructor remove the temporary. Waiting also reaps the child, so it no
    // longer counts as a process when the program starts later.
    ASSERT_TRUE(child.waitForFinished(kRunTimeoutMs));
    // 8 is the length of "holding "; trimming drops the newline after the path.
    QString const temp = QString::fromUtf8(out.mid(out.indexOf("holding ") + 8)).trimmed();
    ASSERT_TRUE(QFile::exists(temp)) << temp.toStdString();
    // If the temporary lay elsewhere, the final check of this folder would pass without proving
    // anything.
    EXPECT_EQ(QFileInfo(temp).path(), cache);
    left << QFileInfo(temp).fileName();
  }

  // A live process's temporary (this test's), and a file of the user's that only ends alike.
  TFile live;
  // Stays open until the test ends, so its owner is still running while the program cleans up.
  ASSERT_TRUE(live.Open(TFileName(cache), TFile::kTempName | TFile::kWriteOnly | TFile::kNoHook));
  QString const liveName = QFileInfo(live.GetFileName()).fileName();
  {
    QFile notes(cache + "/notes.$$$");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  }

  EXPECT_RAN(Run({}, true));
  // Without QDir::Hidden, names that start with a dot would be left out of the list and look as if
  // they had been removed.
  QStringList const after = QDir(cache).entryList({"*.$$$"}, QDir::Files | QDir::Hidden);
  for (QString const& name : left)
    EXPECT_FALSE(after.contains(name)) << name.toStdString() << " of a killed process is still there";
  EXPECT_TRUE(after.contains(liveName)) << "a running process keeps its temporary";
  EXPECT_TRUE(after.contains("notes.$$$"));
}
