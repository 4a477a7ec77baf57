// Runs the built program with its user interface on a virtual X display of its own (Xvfb): the main
// window appears under the program's name, and closing it as a window manager would quits the program
// cleanly, also with an audio file open, and no picture it asks for is missing. Skipped when Xvfb or
// the X utilities are not installed (scripts/install-deps has them), except under CI=true, where that
// fails.
#include "support/IsolatedPluginScan.h"
#include "support/RequestWindowClose.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
int const kStartMs = 30000;
int const kWindowMs = 90000;
int const kQuitMs = 90000;
// Between two looks at the window tree; the bounds above are what the test waits for.
unsigned long const kPollPauseMs = 200;

QString Output(QString const& program, QStringList const& arguments, QString const& display)
{
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", display);
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(kStartMs))
  {
    process.kill();
    process.waitForFinished();
    return QString();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The virtual display, on a number that Xvfb chooses itself among the free ones.
class TVirtualDisplay
{
public:
  bool Start(QString const& xvfb)
  {
    // The server's messages go to a file: a pipe that nobody reads fills up, and the server then
    // stops serving every client.
    m_server.setStandardErrorFile(m_folder.filePath("xvfb.log"));
    m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
    if (!m_server.waitForStarted(kStartMs))
      return false;
    QDeadlineTimer const deadline(kStartMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running)
    {
      m_server.waitForReadyRead(100);
      line += m_server.readAllStandardOutput();
    }
    bool ok = false;
    int const number = line.trimmed().toInt(&ok);
    if (!ok)
      return false;
    m_display = QStringLiteral(":%1").arg(number);
    return true;
  }

  ~TVirtualDisplay()
  {
    if (m_server.state() == QProcess::NotRunning)
      return;
    m_server.terminate();
    if (!m_server.waitForFinished(kStartMs))
    {
      m_server.kill();
      m_server.waitForFinished();
    }
  }

  QString const& Name() const { return m_display; }
  QString Errors() const
  {
    QFile file(m_folder.filePath("xvfb.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  }

private:
  QTemporaryDir m_folder;
  QProcess m_server;
  QString m_display;
};

} // namespace

namespace
{
// Starts the program (with the audio file on its command line, when there is one), waits for its main
// window and, with a file, until the program reports it opened; then closes the window as a window
// manager would: the program ends normally with exit code 0 and no sanitizer report.
void RunTheProgramAndCloseIt(bool withAudioFile)
{
  QString const xvfb = QStandardPaths::findExecutable("Xvfb");
  QString const xwininfo = QStandardPaths::findExecutable("xwininfo");
  QString const xprop = QStandardPaths::findExecutable("xprop");
  if (xvfb.isEmpty() || xwininfo.isEmpty() || xprop.isEmpty())
  {
    // CI installs them: a missing tool there is a broken set-up, not a reason to pass.
    if (qgetenv("CI") == "true")
      FAIL() << "CI=true, but Xvfb, xwininfo or xprop is not installed (packages xvfb and x11-utils, "
                "see scripts/install-deps)";
    GTEST_SKIP() << "Xvfb, xwininfo or xprop is not installed (packages xvfb and x11-utils, see "
                    "scripts/install-deps)";
  }

  TVirtualDisplay display;
  ASSERT_TRUE(display.Start(xvfb)) << display.Errors().toStdString();

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (char const* name : {"WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE", "SESSION_MANAGER"})
    environment.remove(name);
  environment.insert("DISPLAY", display.Name());
  environment.insert("QT_QPA_PLATFORM", "xcb");
  for (char const* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
  {
    QString const folder = home.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(name, folder);
  }
  // The leak checker of the sanitized build looks at the program's own memory: no session bus and no
  // OpenGL driver are loaded, whose caches it would report.
  environment.insert("LSAN_OPTIONS", "print_suppressions=0");
  // The X keyboard library copies atom names with strndup at their exact length, which strict string
  // checks count as a read past the reply: the program keeps every other check.
  QStringList asanOptions = environment.value("ASAN_OPTIONS").split(':', Qt::SkipEmptyParts);
  asanOptions.erase(std::remove_if(asanOptions.begin(), asanOptions.end(),
                                   [](QString const& option)
                                   { return option.startsWith(QLatin1String("strict_string_checks")); }),
                    asanOptions.end());
  asanOptions << QStringLiteral("strict_string_checks=0");
  environment.insert("ASAN_OPTIONS", asanOptions.join(':'));
  // The quit steps are logged, so that a quit that does not end says where it stopped.
  QString const settingsRoot = home.filePath("xdg_config_home/varnelo");
  QDir().mkpath(settingsRoot);
  WriteProgramPluginSettingsWithoutSharedFolders(settingsRoot);
  QFile switches(settingsRoot + "/varnelo.ini");
  ASSERT_TRUE(switches.open(QIODevice::WriteOnly));
  // The command line's steps too: "Opened" tells that the audio file is open, "Peaks ready" that its
  // waveform is drawn and the document no longer being processed.
  switches.write("[General]\nlogging=true\ndiagWhenQuitting=true\n"
                 "LogRules=\"Log.CommandLine.info=true;Log.AudioFileFormat.info=true\"\n");
  switches.close();
  environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  environment.insert("QT_XCB_GL_INTEGRATION", "none");

  QProcess program;
  program.setProcessEnvironment(environment);
  // Into a file, not a pipe: nobody reads a pipe while the test polls, and a full one would stall
  // the program.
  QString const log = home.filePath("varnelo.log");
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setStandardOutputFile(log);
  auto const programOutput = [&log]
  {
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  };
  // The built-in tests' switch takes the command line for itself: a file goes alone.
  QStringList arguments;
  QString const audioFile = home.filePath("tone.wav");
  if (withAudioFile)
  {
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", audioFile, "synth", "2",
                                        "sine", "440"}),
              0);
    arguments << audioFile;
  }
  else
    arguments << QStringLiteral("-testUi");
  program.start(QStringLiteral(VARNELO_PROGRAM_PATH), arguments);
  ASSERT_TRUE(program.waitForStarted(kStartMs));

  // A top-level window of the program's name that is an ordinary window (not the splash screen) and
  // is shown.
  QRegularExpression const topLevel(R"(^\s*(0x[0-9a-f]+) "Varnelo Bavo":)",
                                    QRegularExpression::MultilineOption);
  quint32 window = 0;
  QDeadlineTimer const deadline(kWindowMs);
  while (window == 0 && !deadline.hasExpired() && program.state() == QProcess::Running)
  {
    QRegularExpressionMatchIterator matches =
        topLevel.globalMatch(Output(xwininfo, {"-root", "-tree"}, display.Name()));
    while (matches.hasNext() && window == 0)
    {
      QString const id = matches.next().captured(1);
      // The splash screen lists NORMAL too, after its own type: the first type decides.
      bool const normal = Output(xprop, {"-id", id, "_NET_WM_WINDOW_TYPE"}, display.Name())
                              .contains("= _NET_WM_WINDOW_TYPE_NORMAL");
      bool const viewable = Output(xwininfo, {"-id", id}, display.Name()).contains("Map State: IsViewable");
      if (normal && viewable)
        window = id.toUInt(nullptr, 16);
    }
    if (window == 0)
      QThread::msleep(kPollPauseMs);
  }
  ASSERT_NE(0u, window) << "no main window; windows:\n"
                        << Output(xwininfo, {"-root", "-tree"}, display.Name()).toStdString()
                        << "program output:\n"
                        << programOutput().toStdString();

  if (withAudioFile)
  {
    // The command line is handled once the window stands.
    QDeadlineTimer const opened(kWindowMs);
    while (!programOutput().contains(QStringLiteral("Opened ") + audioFile) && !opened.hasExpired() &&
           program.state() == QProcess::Running)
      QThread::msleep(kPollPauseMs);
    ASSERT_TRUE(programOutput().contains(QStringLiteral("Opened ") + audioFile))
        << programOutput().toStdString();
    // A user closes a window whose waveform is drawn: while its peaks are built the document counts as
    // being processed, and closing it is refused with a message.
    QDeadlineTimer const drawn(kWindowMs);
    while (!programOutput().contains(QStringLiteral("Peaks ready ") + audioFile) && !drawn.hasExpired() &&
           program.state() == QProcess::Running)
      QThread::msleep(kPollPauseMs);
    EXPECT_TRUE(programOutput().contains(QStringLiteral("Peaks ready ") + audioFile))
        << programOutput().toStdString();
  }
  ASSERT_TRUE(RequestClose(display.Name(), window));
  bool const finished = program.waitForFinished(kQuitMs);
  if (!finished)
  {
    program.kill();
    program.waitForFinished();
  }
  QString const errors = programOutput();
  ASSERT_TRUE(finished) << errors.toStdString();
  EXPECT_EQ(QProcess::NormalExit, program.exitStatus()) << errors.toStdString();
  EXPECT_EQ(0, program.exitCode()) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QLatin1String("Sanitizer")) || errors.contains(QLatin1String("runtime error")))
      << errors.toStdString();
  // Every picture the start-up and the main window ask for is in the resources.
  EXPECT_FALSE(errors.contains(QLatin1String("Missing image resource"))) << errors.toStdString();
}
} // namespace

TEST(GuiProgramTest, MainWindowAppearsAndClosingItQuitsCleanly)
{
  RunTheProgramAndCloseIt(false);
}

// With an audio file open the window's close ends the project first; the program still quits cleanly.
TEST(GuiProgramTest, ClosingTheWindowWithAnAudioFileOpenQuitsCleanly)
{
  // sox comes with scripts/install-deps: without it the run fails rather than passing unseen.
  ASSERT_FALSE(QStandardPaths::findExecutable("sox").isEmpty())
      << "sox is not installed (scripts/install-deps)";
  RunTheProgramAndCloseIt(true);
}
