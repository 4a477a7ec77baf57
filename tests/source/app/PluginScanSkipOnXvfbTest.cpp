// A plug-in that hangs in its entry cannot keep a user out of the program (run by the test
// "PluginScanSkipOnXvfb" under xvfb-run, without GL): the built program starts with HangInEntry in
// its extra plug-in folder; after half a minute without progress the scan asks whether to wait, the
// user presses "Skip" and then "Yes" with the keyboard, the main window appears and the ignore list
// names the module. The screenshot PluginScanSkipOnXvfb.png keeps the question. While the module
// hangs, the start-up picture stays on the screen under the "Checking Plug-ins" window (at least 500
// wide, a quarter of the screen up and left of its centre, its bar counting), until the main window
// shows (the screenshot PluginScanSkipOnXvfb-checking.png). Skipped on other platforms.
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "support/IsolatedPluginScan.h"
#include "support/RequestWindowClose.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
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

// The program's shown windows of that type (its name may be empty, as the start-up picture's is).
QStringList ShownWindowsOfType(QString const& wanted)
{
  QStringList found;
  QStringList const ids =
      Output("xdotool", {"search", "--onlyvisible", "--class", "."}).split('\n', Qt::SkipEmptyParts);
  for (QString const& id : ids)
  {
    QString const type = Output("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"});
    if (type.section('=', 1).section(',', 0, 0).trimmed() == wanted)
      found << id;
  }
  return found;
}

// The window's place and size on the screen as the X server has it.
QRect WindowGeometry(QString const& id)
{
  QMap<QString, int> values;
  for (QString const& line : Output("xdotool", {"getwindowgeometry", "--shell", id}).split('\n'))
    values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
  return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

// The root's children bottom to top: the later of two is stacked over the other.
QStringList StackingOrder()
{
  QStringList order;
  for (QString const& line : Output("xwininfo", {"-root", "-children"}).split('\n'))
  {
    QString const trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("0x")))
      order << QString::number(trimmed.section(' ', 0, 0).toUInt(nullptr, 16));
  }
  // xwininfo lists the top first.
  std::reverse(order.begin(), order.end());
  return order;
}
} // namespace

// The built program with HangInEntry alone in its extra plug-in folder and a settings root of its
// own; the hang lasts until Release (or the fixture's end), the program goes at the end.
class PluginScanSkipOnXvfb : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    ASSERT_FALSE(Output("xdotool", {"version"}).isEmpty()) << "xdotool is missing (scripts/install-deps)";
    ASSERT_TRUE(m_home.isValid());
    // The hanging module alone in the extra folder, as a user who installed it has it.
    QString const extra = m_home.filePath("extra");
    ASSERT_TRUE(QDir().mkpath(extra));
    ASSERT_EQ(0, QProcess::execute(
                     "cp", {"-R", QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/HangInEntry.vst3"), extra}));
    m_settingsRoot = m_home.filePath("xdg_config_home/varnelo");
    ASSERT_TRUE(QDir().mkpath(m_settingsRoot));
    QString const saved = g_extraVstFolder64[0];
    g_extraVstFolder64[0] = extra;
    WriteProgramPluginSettingsWithoutSharedFolders(m_settingsRoot);
    g_extraVstFolder64[0] = saved;
    m_release = m_home.filePath("release");
    m_log = m_home.filePath("varnelo.log");
  }

  void TearDown() override
  {
    Release();
    if (m_program.state() != QProcess::NotRunning)
    {
      m_program.kill();
      m_program.waitForFinished();
    }
  }

  bool Start(QStringList const& rules = {})
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (char const* name : {"WAYLAND_DISPLAY", "VARNELO_QUIT_WHEN_IDLE", "SESSION_MANAGER"})
      environment.remove(name);
    for (char const* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    {
      QString const folder = m_home.filePath(QString::fromLatin1(name).toLower());
      QDir().mkpath(folder);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      environment.insert(name, folder);
    }
    environment.insert("VARNELO_TEST_PLUGIN_LOG", m_home.filePath("calls.log"));
    environment.insert("VARNELO_TEST_PLUGIN_RELEASE", m_release);
    environment.insert("LSAN_OPTIONS", "print_suppressions=0");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    environment.insert("QT_XCB_GL_INTEGRATION", "none");
    if (!rules.isEmpty())
      environment.insert("QT_LOGGING_RULES", rules.join(';'));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(m_log);
    m_program.start(QStringLiteral(VARNELO_PROGRAM_PATH), QStringList());
    return m_program.waitForStarted(kStartMs);
  }

  // The hang ends.
  void Release() const
  {
    QFile file(m_release);
    file.open(QIODevice::WriteOnly);
    file.close();
  }

  QString ProgramOutput() const
  {
    QFile file(m_log);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
  }

  QTemporaryDir m_home;
  QString m_settingsRoot;
  QString m_release;
  QString m_log;
  QProcess m_program;
};

TEST_F(PluginScanSkipOnXvfb, AHangingPluginIsSkippedIgnoredAndTheMainWindowAppears)
{
  ASSERT_TRUE(Start());
  QProcess& program = m_program;
  auto const programOutput = [this] { return ProgramOutput(); };
  QString const settingsRoot = m_settingsRoot;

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

TEST_F(PluginScanSkipOnXvfb, TheStartUpPictureStaysUnderTheCheckingWindowUntilTheMainWindowShows)
{
  ASSERT_TRUE(Start({"Log.PluginScanning.info=true"}));
  // The window's first count with the module in its check, long before the question.
  QRegularExpression const counted(
      QStringLiteral("Progress window at (-?\\d+),(-?\\d+) (\\d+)x(\\d+): (\\d+) / (\\d+)"));
  QRegularExpressionMatch count;
  QDeadlineTimer const deadline(kQuestionMs);
  while (!deadline.hasExpired() && m_program.state() == QProcess::Running)
  {
    QRegularExpressionMatchIterator matches = counted.globalMatch(ProgramOutput());
    while (matches.hasNext())
    {
      QRegularExpressionMatch const match = matches.next();
      if (match.captured(5).toInt() > 0)
        count = match;
    }
    if (count.hasMatch())
      break;
    QThread::msleep(kPollPauseMs);
  }
  ASSERT_TRUE(count.hasMatch()) << "no count; program output:\n" << ProgramOutput().toStdString();
  EXPECT_LE(count.captured(5).toInt(), count.captured(6).toInt());

  QStringList dialogs;
  for (TShownWindow const& window : ShownWindows())
    if (window.name.startsWith(QLatin1String("Checking Plug-ins")))
      dialogs << window.id;
  ASSERT_EQ(dialogs.size(), 1) << ProgramOutput().toStdString();
  QStringList const splashes = ShownWindowsOfType("_NET_WM_WINDOW_TYPE_SPLASH");
  ASSERT_EQ(splashes.size(), 1) << "the start-up picture is not on the screen";
  QPixmap const shot = QGuiApplication::primaryScreen()->grabWindow(0);
  EXPECT_TRUE(shot.save(QStringLiteral("PluginScanSkipOnXvfb-checking.png")));

  QRect const dialog = WindowGeometry(dialogs.first());
  EXPECT_GE(dialog.width(), 500);
  // Worked by hand for the 1280 x 1024 screen without a panel: its centre (640, 512) less a quarter of
  // its size.
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
  EXPECT_EQ(dialog.topLeft(), QPoint(320, 256));
  QStringList const stacking = StackingOrder();
  EXPECT_GT(stacking.indexOf(dialogs.first()), stacking.indexOf(splashes.first()))
      << "the picture covers the window";

  Release();
  ASSERT_FALSE(WaitForMainWindow(m_program).isEmpty()) << ProgramOutput().toStdString();
  QDeadlineTimer const gone(kWindowMs);
  while (!gone.hasExpired() && !ShownWindowsOfType("_NET_WM_WINDOW_TYPE_SPLASH").isEmpty())
    QThread::msleep(kPollPauseMs);
  EXPECT_TRUE(ShownWindowsOfType("_NET_WM_WINDOW_TYPE_SPLASH").isEmpty()) << "the picture stays";
  EXPECT_FALSE(QGuiApplication::primaryScreen()->grabWindow(0).isNull());
}
