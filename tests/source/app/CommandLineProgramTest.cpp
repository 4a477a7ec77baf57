// The command line of the built program as users give it, without a display: files open in the
// normal pass only, a second launch from another folder hands its relative names over to the running
// instance, forwarded switches and errors act there, and a hand-over that nobody takes fails. Two
// launches at the same moment leave one instance with the files, a killed instance's socket is taken
// over, a command line over the channel's limit and a socket folder that is not the user's are told.
#include "support/IsolatedPluginScan.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace
{
int const kRunTimeoutMs = 120000;

QProcessEnvironment ProgramEnvironment(QString const& home)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (char const* name : {"DISPLAY", "WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE"})
    environment.remove(name);
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", home + "/config");
  WriteProgramPluginSettingsWithoutSharedFolders(home + "/config/varnelo");
  environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
  environment.insert("QT_LOGGING_RULES", "Log.CommandLine.info=true");
  environment.insert("LSAN_OPTIONS", "print_suppressions=0");
  return environment;
}

// A run of the program whose log is read while it runs.
class TProgram
{
public:
  TProgram(QString const& home, QString const& folder, QStringList const& arguments, bool quitWhenIdle,
           QString const& tempFolder = QString())
  {
    QProcessEnvironment environment = ProgramEnvironment(home);
    if (!tempFolder.isEmpty())
      environment.insert("TMPDIR", tempFolder);
    if (quitWhenIdle)
      environment.insert("VARNELO_QUIT_WHEN_IDLE", "1");
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(folder);
    m_process.start(QStringLiteral(VARNELO_PROGRAM_PATH), arguments);
    m_process.waitForStarted(kRunTimeoutMs);
  }
  bool IsRunning() const { return m_process.state() == QProcess::Running; }
  void Kill()
  {
    m_process.kill();
    m_process.waitForFinished(kRunTimeoutMs);
  }
  ~TProgram()
  {
    if (m_process.state() != QProcess::NotRunning)
    {
      m_process.kill();
      m_process.waitForFinished(kRunTimeoutMs);
    }
  }

  // Waits until the log holds the text (true), or the program ended without it.
  bool WaitForLog(QString const& text)
  {
    QDeadlineTimer const deadline(kRunTimeoutMs);
    while (!Log().contains(text))
    {
      if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
        return Log().contains(text);
      m_process.waitForReadyRead(200);
    }
    return true;
  }
  // The exit code, or -1 when it did not end normally in time.
  int Finish()
  {
    // A wait on a program that has already ended is false.
    if ((m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kRunTimeoutMs)) ||
        m_process.exitStatus() != QProcess::NormalExit)
      return -1;
    Log();
    return m_process.exitCode();
  }
  QString Log()
  {
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
  }

private:
  QProcess m_process;
  QString m_log;
};

class CommandLineProgramTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_home.isValid());
    QDir().mkpath(Home() + "/config");
    QDir().mkpath(Home() + "/runtime");
    QFile::setPermissions(Home() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString Home() const { return m_home.path(); }

  // A home of its own below the test's, with the folders the program's environment names.
  QString MakeHome(QString const& name)
  {
    QString const home = Home() + "/" + name;
    QDir().mkpath(home + "/config");
    QDir().mkpath(home + "/runtime");
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return home;
  }

  // A short WAV made by sox in a folder of the home.
  QString MakeWave(QString const& folder, QString const& name)
  {
    QString const path = Home() + "/" + folder;
    QDir().mkpath(path);
    QString const file = path + "/" + name;
    EXPECT_EQ(QProcess::execute(
                  "sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", file, "synth", "0.2", "sine", "440"}),
              0);
    return file;
  }

  QTemporaryDir m_home;
};
} // namespace

TEST_F(CommandLineProgramTest, FilesOpenInTheNormalPassOnly)
{
  QString const wave = MakeWave("a", "t.wav");
  TProgram program(Home(), Home() + "/a", {"--resetFactLay", "--oneShot", "nope.xyz", "t.wav"}, true);
  EXPECT_EQ(program.Finish(), 0);
  QString const log = program.Log();
  EXPECT_TRUE(log.contains("_SwitchFound Early true resetFactLay")) << log.toStdString();
  EXPECT_TRUE(log.contains("Opened " + wave)) << log.toStdString();
  EXPECT_TRUE(log.contains("Not opened " + Home() + "/a/nope.xyz"))
      << "a failing file does not stop the next";
  EXPECT_EQ(log.count("Opening "), 2) << "the early pass opens nothing";
  EXPECT_FALSE(log.contains("ProcessCommandLineTokens (--resetFactLay, --oneShot"))
      << "--oneShot never reaches the line";
  EXPECT_TRUE(log.contains("ProcessCommandLineTokens (--resetFactLay, nope.xyz, t.wav)"))
      << log.toStdString();
}

TEST_F(CommandLineProgramTest, ASecondLaunchHandsItsFilesAndSwitchesToTheRunningInstance)
{
  QString const first = MakeWave("a", "t.wav");
  QString const other = MakeWave("b", "other.wav");
  QString const exchanged = MakeWave("b", "x1.wav");
  QString const ignored = MakeWave("b", "x2.wav");
  TProgram running(Home(), Home() + "/a", {"t.wav"}, false);
  ASSERT_TRUE(running.WaitForLog("Opened " + first)) << running.Log().toStdString();

  // From another folder, a relative name: the file of that folder opens in the running instance.
  {
    TProgram second(Home(), Home() + "/b", {"other.wav"}, false);
    EXPECT_EQ(second.Finish(), 0) << second.Log().toStdString();
    EXPECT_TRUE(second.Log().contains("Message sent")) << second.Log().toStdString();
  }
  EXPECT_TRUE(running.WaitForLog("Opened " + other)) << running.Log().toStdString();

  // The exchange switch opens only the first file.
  {
    TProgram second(Home(), Home() + "/b", {"--qrex", "x1.wav", "x2.wav"}, false);
    EXPECT_EQ(second.Finish(), 0);
  }
  EXPECT_TRUE(running.WaitForLog("Opened " + exchanged)) << running.Log().toStdString();

  // A rejected command line is told as text, never as markup.
  {
    TProgram second(Home(), Home() + "/b", {"--<b>x"}, false);
    EXPECT_EQ(second.Finish(), 0);
  }
  EXPECT_TRUE(running.WaitForLog("Unknown option: --&lt;b&gt;x")) << running.Log().toStdString();
  EXPECT_FALSE(running.Log().contains("Opened " + ignored))
      << "the exchange switch opens the first file only";
  EXPECT_FALSE(running.Log().contains("Opening " + ignored));

  // A forwarded quit quits the running instance.
  {
    TProgram second(Home(), Home() + "/b", {"--quit"}, false);
    EXPECT_EQ(second.Finish(), 0);
  }
  EXPECT_EQ(running.Finish(), 0) << running.Log().toStdString();
}

TEST_F(CommandLineProgramTest, AHandOverNobodyTakesFailsAndNamesTheFiles)
{
  // A listener on the instance's socket that takes the connection and never answers.
  QString const folder = Home() + "/runtime/varnelo";
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QString const socket = folder + "/VarneloBavo-3.socket";
  QProcess listener;
  listener.start("python3", {"-c",
                             "import socket,sys,time\n"
                             "s=socket.socket(socket.AF_UNIX)\n"
                             "s.bind(sys.argv[1]); s.listen(8)\n"
                             "print('ready', flush=True)\n"
                             "c=[]\n"
                             "while True: c.append(s.accept())\n",
                             socket});
  ASSERT_TRUE(listener.waitForReadyRead(kRunTimeoutMs));
  QString const wave = MakeWave("c", "lost.wav");
  TProgram second(Home(), Home() + "/c", {"lost.wav"}, false);
  EXPECT_EQ(second.Finish(), 1);
  QString const log = second.Log();
  EXPECT_TRUE(log.contains("did not answer. Not opened:")) << log.toStdString();
  EXPECT_TRUE(log.contains(wave)) << log.toStdString();
  EXPECT_TRUE(log.contains("Message could NOT be sent"));
  listener.kill();
  listener.waitForFinished();
}

TEST_F(CommandLineProgramTest, LaunchesAtTheSameMomentLeaveOneInstanceWithTheFile)
{
  QString const wave = MakeWave("a", "t.wav");
  for (int round = 0; round < 20; ++round)
  {
    SCOPED_TRACE(testing::Message() << "round " << round);
    QString const home = MakeHome(QStringLiteral("round%1").arg(round));
    // Both at once on a fresh settings root, the second with a file.
    TProgram first(home, Home() + "/a", {}, false);
    TProgram second(home, Home() + "/a", {"t.wav"}, false);
    TProgram* const programs[] = {&first, &second};
    for (TProgram* const program : programs)
      ASSERT_TRUE(program->WaitForLog("Varnelo already running") ||
                  program->WaitForLog("Varnelo instance already running"))
          << program->Log().toStdString();
    int const firstRuns = first.Log().contains("No Varnelo already running") ? 1 : 0;
    int const secondRuns = second.Log().contains("No Varnelo already running") ? 1 : 0;
    ASSERT_EQ(firstRuns + secondRuns, 1) << first.Log().toStdString() << second.Log().toStdString();
    TProgram& running = firstRuns ? first : second;
    TProgram& handing = firstRuns ? second : first;
    EXPECT_EQ(handing.Finish(), 0) << handing.Log().toStdString();
    EXPECT_TRUE(handing.Log().contains("Message sent")) << handing.Log().toStdString();
    EXPECT_FALSE(handing.Log().contains("Another exchange service answers")) << handing.Log().toStdString();
    EXPECT_TRUE(running.WaitForLog("Opened " + wave)) << running.Log().toStdString();
    EXPECT_TRUE(running.IsRunning());
    EXPECT_FALSE(running.Log().contains("Another exchange service answers")) << running.Log().toStdString();
  }
}

TEST_F(CommandLineProgramTest, AKilledInstancesSocketIsTakenOverByTheNextLaunch)
{
  QString const first = MakeWave("a", "t.wav");
  QString const next = MakeWave("b", "n.wav");
  QString const socket = Home() + "/runtime/varnelo/VarneloBavo-3.socket";
  {
    TProgram killed(Home(), Home() + "/a", {"t.wav"}, false);
    ASSERT_TRUE(killed.WaitForLog("Opened " + first)) << killed.Log().toStdString();
    killed.Kill();
  }
  ASSERT_TRUE(QFileInfo::exists(socket)) << "the killed instance left its socket";
  TProgram program(Home(), Home() + "/b", {"n.wav"}, false);
  EXPECT_TRUE(program.WaitForLog("Opened " + next)) << program.Log().toStdString();
  EXPECT_TRUE(program.Log().contains("No Varnelo already running"));
  {
    TProgram quit(Home(), Home() + "/b", {"--quit"}, false);
    EXPECT_EQ(quit.Finish(), 0) << quit.Log().toStdString();
  }
  EXPECT_EQ(program.Finish(), 0) << program.Log().toStdString();
}

TEST_F(CommandLineProgramTest, ACommandLineOverTheLimitIsRefusedAndNamed)
{
  TProgram running(Home(), Home(), {}, false);
  ASSERT_TRUE(running.WaitForLog("No Varnelo already running")) << running.Log().toStdString();
  // Nine names just under the system's limit for one argument make more than the channel takes.
  QStringList names;
  for (int i = 0; i < 9; ++i)
    names << QStringLiteral("/long%1/").arg(i) + QString(125000, u'x');
  {
    TProgram second(Home(), Home(), names, false);
    EXPECT_EQ(second.Finish(), 1) << second.Log().left(2000).toStdString();
    EXPECT_TRUE(second.Log().contains("The command line is too long to hand to the running instance of"))
        << second.Log().left(2000).toStdString();
    EXPECT_TRUE(second.Log().contains("/long8/xxx"));
  }
  EXPECT_TRUE(running.IsRunning());
  EXPECT_FALSE(running.Log().contains("/long0/")) << "nothing of it reached the running instance";
  {
    TProgram quit(Home(), Home(), {"--quit"}, false);
    EXPECT_EQ(quit.Finish(), 0) << quit.Log().toStdString();
  }
  EXPECT_EQ(running.Finish(), 0);
}

TEST_F(CommandLineProgramTest, ASocketFolderThatIsNotTheUsersIsToldAndNeverGivesTwoInstances)
{
  // A link stands for a folder of someone else: neither is a folder this user made for itself.
  QString const elsewhere = Home() + "/elsewhere";
  QDir().mkpath(elsewhere);
  ASSERT_TRUE(QFile::link(elsewhere, Home() + "/runtime/varnelo"));
  QString const temp = Home() + "/tmp";
  QDir().mkpath(temp);
  {
    SCOPED_TRACE("the runtime folder refused: both launches meet in the temporary folder");
    TProgram running(Home(), Home(), {}, false, temp);
    ASSERT_TRUE(running.WaitForLog("No Varnelo already running")) << running.Log().toStdString();
    EXPECT_TRUE(running.Log().contains("Not a private folder of this user: " + Home() + "/runtime/varnelo"))
        << running.Log().toStdString();
    TProgram second(Home(), Home(), {"--quit"}, false, temp);
    EXPECT_EQ(second.Finish(), 0) << second.Log().toStdString();
    EXPECT_TRUE(second.Log().contains("Message sent")) << second.Log().toStdString();
    EXPECT_EQ(running.Finish(), 0) << running.Log().toStdString();
  }
  {
    SCOPED_TRACE("no private folder at all: the launch is refused with a message");
    QString const fallback = QStringLiteral("%1/varnelo-%2").arg(temp).arg(::geteuid());
    QDir(fallback).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, fallback));
    TProgram refused(Home(), Home(), {}, false, temp);
    EXPECT_EQ(refused.Finish(), 1) << refused.Log().toStdString();
    EXPECT_TRUE(
        refused.Log().contains("cannot start: its single-instance socket cannot be made in a private folder"))
        << refused.Log().toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing was made in a folder that is not the user's";
  }
}
