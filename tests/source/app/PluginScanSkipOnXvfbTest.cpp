// A plug-in that hangs in its entry cannot keep a user out of the program (run by the test
// "PluginScanSkipOnXvfb" under xvfb-run, without GL): the built program starts with HangInEntry in
// its extra plug-in folder; after half a minute without progress the scan asks whether to wait, the
// user presses "Skip" and then "Yes" with the keyboard, the main window appears and the ignore list
// names the module. The screenshot PluginScanSkipOnXvfb.png keeps the question. Skipped on other
// platforms.
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "support/IsolatedPluginScan.h"
#include "support/RequestWindowClose.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
int const kStartMs = 30000;
// The question comes after 30 s without progress, under the sanitizers on a busy machine later.
int const kQuestionMs = 180000;
int const kWindowMs = 90000;
int const kQuitMs = 90000;
unsigned long const kPollPauseMs = 200;

QString Output(QString const& program, QStringList const& arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kStartMs))
  {
    process.kill();
    process.waitForFinished();
    return QString();
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

struct TShownWindow
{
  QString id;
  QString name;
  QString type;
};

// The program's shown windows: id, title and the first window type it declares.
QList<TShownWindow> ShownWindows()
{
  QList<TShownWindow> windows;
  QStringList const ids =
      Output("xdotool", {"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts);
  for (QString const& id : ids)
  {
    QString const type = Output("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"});
    QString const first = type.section('=', 1).section(',', 0, 0).trimmed();
    windows.append({id, Output("xdotool", {"getwindowname", id}).trimmed(), first});
  }
  return windows;
}

// Waits for a shown dialog that is not the scan's progress ("Checking Plug-ins — ...") and not one of those
// already seen.
QString WaitForQuestion(QStringList const& seen, QProcess const& program)
{
  QDeadlineTimer const deadline(kQuestionMs);
  while (!deadline.hasExpired() && program.state() == QProcess::Running)
  {
    for (TShownWindow const& window : ShownWindows())
      if (window.type == QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG") &&
          !window.name.startsWith(QLatin1String("Checking Plug-ins")) && !seen.contains(window.id))
        return window.id;
    QThread::msleep(kPollPauseMs);
  }
  return QString();
}

QString WaitForMainWindow(QProcess const& program)
{
  QDeadlineTimer const deadline(kWindowMs);
  while (!deadline.hasExpired() && program.state() == QProcess::Running)
  {
    for (TShownWindow const& window : ShownWindows())
      if (window.type == QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL") &&
          window.name == QLatin1String("Varnelo Bavo"))
        return window.id;
    QThread::msleep(kPollPauseMs);
  }
  return QString();
}

// Keys to the window, as a user types them once it has the keyboard.
bool TypeInto(QString const& window, QStringList const& keys)
{
  if (QProcess::execute("xdotool", {"windowfocus", "--sync", window}) != 0)
    return false;
  QStringList arguments = {"key", "--delay", "100"};
  arguments << keys;
  return QProcess::execute("xdotool", arguments) == 0;
}
} // namespace

TEST(PluginScanSkipOnXvfb, AHangingPluginIsSkippedIgnoredAndTheMainWindowAppears)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_FALSE(Output("xdotool", {"version"}).isEmpty()) << "xdotool is missing (scripts/install-deps)";

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The hanging module alone in the extra folder, as a user who installed it has it.
  QString const extra = home.filePath("extra");
  ASSERT_TRUE(QDir().mkpath(extra));
  ASSERT_EQ(0, QProcess::execute(
                   "cp", {"-R", QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/HangInEntry.vst3"), extra}));
  QString const settingsRoot = home.filePath("xdg_config_home/varnelo");
  ASSERT_TRUE(QDir().mkpath(settingsRoot));
  QString const saved = g_extraVstFolder64[0];
  g_extraVstFolder64[0] = extra;
  WriteProgramPluginSettingsWithoutSharedFolders(settingsRoot);
  g_extraVstFolder64[0] = saved;

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (char const* name : {"WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE", "SESSION_MANAGER"})
    environment.remove(name);
  for (char const* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
  {
    QString const folder = home.filePath(QString::fromLatin1(name).toLower());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(name, folder);
  }
  QString const release = home.filePath("release");
  environment.insert("VARNELO_TEST_PLUGIN_LOG", home.filePath("calls.log"));
  environment.insert("VARNELO_TEST_PLUGIN_RELEASE", release);
  environment.insert("LSAN_OPTIONS", "print_suppressions=0");
  environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  environment.insert("QT_XCB_GL_INTEGRATION", "none");
  QProcess program;
  program.setProcessEnvironment(environment);
  QString const log = home.filePath("varnelo.log");
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.setStandardOutputFile(log);
  auto const programOutput = [&log]
  {
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  };
  // Whatever happens below, the hang ends and the program goes.
  struct TCleanUp
  {
    QProcess& program;
    QString release;
    ~TCleanUp()
    {
      QFile file(release);
      file.open(QIODevice::WriteOnly);
      file.close();
      if (program.state() != QProcess::NotRunning)
      {
        program.kill();
        program.waitForFinished();
      }
    }
  } const cleanUp{program, release};
  program.start(QStringLiteral(VARNELO_PROGRAM_PATH), QStringList());
  ASSERT_TRUE(program.waitForStarted(kStartMs));

  QString const question = WaitForQuestion({}, program);
  ASSERT_FALSE(question.isEmpty()) << "no question; program output:\n" << programOutput().toStdString();
  // The question is drawn before it is answered.
  QThread::msleep(1000);
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QStringLiteral("PluginScanSkipOnXvfb.png")));
  // "Wait" has the focus; the next button is "Skip".
  ASSERT_TRUE(TypeInto(question, {"Tab", "space"}));

  QString const ignore = WaitForQuestion({question}, program);
  ASSERT_FALSE(ignore.isEmpty()) << "no ignore question; program output:\n" << programOutput().toStdString();
  QThread::msleep(500);
  // "Yes" is the default.
  ASSERT_TRUE(TypeInto(ignore, {"Return"}));

  QString const window = WaitForMainWindow(program);
  ASSERT_FALSE(window.isEmpty()) << "no main window; program output:\n" << programOutput().toStdString();
  EXPECT_EQ(ReadPluginIgnoreList(TFileName(settingsRoot + "/Preferences/Plugins to ignore.txt")),
            QList<QByteArray>{"HangInEntry"});

  ASSERT_TRUE(RequestClose(QString::fromLocal8Bit(qgetenv("DISPLAY")), window.toUInt()));
  ASSERT_TRUE(program.waitForFinished(kQuitMs)) << programOutput().toStdString();
  EXPECT_EQ(QProcess::NormalExit, program.exitStatus()) << programOutput().toStdString();
  EXPECT_EQ(0, program.exitCode()) << programOutput().toStdString();
}
