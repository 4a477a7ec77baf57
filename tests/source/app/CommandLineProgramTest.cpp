// The command line of the built program as users give it, without a display: files open in the
// normal pass only, a second launch from another folder hands its relative names over to the running
// instance, forwarded switches and errors act there, and a hand-over that nobody takes fails.
#include "support/IsolatedPluginScan.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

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
  TProgram(QString const& home, QString const& folder, QStringList const& arguments, bool quitWhenIdle)
  {
    QProcessEnvironment environment = ProgramEnvironment(home);
    if (quitWhenIdle)
      environment.insert("VARNELO_QUIT_WHEN_IDLE", "1");
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(folder);
    m_process.start(QStringLiteral(VARNELO_PROGRAM_PATH), arguments);
    m_process.waitForStarted(kRunTimeoutMs);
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
    if (!m_process.waitForFinished(kRunTimeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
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
