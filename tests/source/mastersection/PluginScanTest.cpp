/*
 * Checks the plug-in scan from finding modules in folders to asking the user about one that hangs
 * or has crashed. The folder tests run on empty files in a temporary directory, while the probe
 * tests load real test modules. There a second thread or a child process works through a
 * TPluginScanContext. The test's thread watches the counters in that same context, and the
 * watchdog tests also supply its clock and answer its questions. The fixture saves the global
 * folder settings and puts them back.
 */
#include "source/mastersection/PluginScan.h"
#include "core/files/MessageCallbacks.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/PluginChecker.h"
#include "source/vst/PluginScanner.h"
#include "support/ProcessUntil.h"
#include "support/TestChild.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <thread>

namespace
{
// Answers each question with the button the test chose and keeps the questions.
class TAnsweringFramework : public TTempRootFramework
{
public:
  // The return value is the position of the button in the list: 0 is "OK" or "Wait", 1 is "Retry"
  // or "Skip". The third argument is ignored.
  int ChoiceMessage(QString const& text, QStringList const& buttons, int) override
  {
    questions << text;
    asked << buttons;
    return answer;
  }

  int answer = 0;
  QStringList questions;
  QList<QStringList> asked;
};

// The progress as the window shows it: the module, then done of total.
QString Shown(TTriggerProgress const& progress)
{
  return QStringLiteral("%1\n%2 / %3").arg(progress.detail).arg(progress.done).arg(progress.total);
}

// A global because the yes/no callback is a plain function and can carry no state. SetUp does not
// reset it, so a test that sets it to true sets it back.
bool g_yes = false;
bool AnswerYesNo(QString const&, QString const&)
{
  return g_yes;
}

class PluginScanTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    m_answering.root = m_framework.root;
    m_scoped = std::make_unique<TScopedPluginFramework>(&m_answering);
    m_shared = g_useSharedVstFolder;
    m_ignored = g_ignoredFolders64;
    for (int i = 0; i < 3; ++i)
      m_extra[i] = g_extraVstFolder64[i];
    SetMessYesNoCallback(&AnswerYesNo);
  }
  void TearDown() override
  {
    SetMessYesNoCallback(nullptr);
    g_useSharedVstFolder = m_shared;
    g_ignoredFolders64 = m_ignored;
    for (int i = 0; i < 3; ++i)
      g_extraVstFolder64[i] = m_extra[i];
    m_scoped.reset();
    TTestModulesFixture::TearDown();
  }
  // Creates an empty file with the folders it needs, or just a folder. Empty files are enough for
  // the folder scan, which goes by names and places.
  QString Make(QString const& relative, bool folder = false)
  {
    QString const path = m_dir.filePath(relative);
    if (folder)
      QDir().mkpath(path);
    else
    {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      file.open(QIODevice::WriteOnly);
    }
    return path;
  }
  QStringList Names(QList<TScanFile> const& files) const
  {
    QStringList names;
    for (TScanFile const& file : files)
      names << QFileInfo(file.path).fileName() + QStringLiteral(":") + QString::number(file.depth);
    return names;
  }

  TAnsweringFramework m_answering;
  std::unique_ptr<TScopedPluginFramework> m_scoped;
  bool m_shared = true;
  QString m_ignored;
  QString m_extra[3];
};

TEST_F(PluginScanTest, TheFolderScanFindsBundlesAndLibrariesOnceEach)
{
  // "Ignore" also covers the folder "ignore these": case does not count and part of the name is
  // enough, so Bad.so stays out.
  g_ignoredFolders64 = QStringLiteral("Ignore");
  QString const user = m_dir.filePath("user");
  QString const system = m_dir.filePath("system");
  // Two modules with the same name: the user folder is searched first, so its copy wins and the
  // one under system is dropped.
  Make("user/Delay.so");
  Make("system/Delay.so");
  Make("user/Acme/Echo.so");
  // A .vst bundle yields the library inside it and a .vst3 bundle yields the bundle folder itself.
  // Both have depth 1, since the levels inside a bundle are not counted.
  Make("user/Verb.vst/Contents/Verb.so");
  Make("user/Gain.vst3/Contents/x86_64-linux/Gain.so");
  Make("user/ignore these/Bad.so");
  Make("user/Vst3InternalPlugin.vst3", true);
  Make("user/readme.txt");
  QStringList const names = Names(FindPluginModules({user, system}));
  // The order follows the whole path, so Acme/Echo.so comes before Delay.so.
  // Vst3InternalPlugin.vst3 and readme.txt are left out, and the entry PluginSet-1002, for which
  // no file was made, stands last.
  EXPECT_EQ(names, QStringList({"Echo.so:2", "Delay.so:1", "Gain.vst3:1", "Verb.so:1", "PluginSet-1002:1"}));
  QList<TScanFile> const files = FindPluginModules({user, system});
  EXPECT_TRUE(files.value(1).path.startsWith(user));
}

// The check takes the cache and module list read ahead only when it would read the same: a root
// that moves after the read-ahead has its own cache read and written.
TEST_F(PluginScanTest, TheCheckTakesWhatWasReadAheadOnlyFromTheSameSources)
{
  // Leaves only the program's own plug-in folder to search, so plug-ins installed on the machine
  // do not enter the check.
  g_useSharedVstFolder = false;
  for (QString& extra : g_extraVstFolder64)
    extra.clear();
  // A cache naming one module that no disk holds: the check drops it and writes the cache again.
  auto writeCache = [](QString const& root, QByteArray const& module)
  {
    QString const file = PluginCacheFileName(root);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("PlugIns\n{\n\t/nonexistent/" + module + ".so\n\t{\n\t\tClass=AE\n\t\tdateTime=1\n\t}\n}\n");
    return file;
  };
  auto names = [](QString const& file, char const* module)
  {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) && in.readAll().contains(module);
  };
  QString const first = m_answering.root;
  QString const second = m_dir.filePath("second");
  QString const firstCache = writeCache(first, "Gone");
  QString const secondCache = writeCache(second, "Other");

  StartReadingPluginScanInputs();
  InitPlugIns();
  EXPECT_FALSE(names(firstCache, "Gone"));

  // Second round: the read-ahead starts while the first root is set, then the root moves. The
  // check must leave that result unused, clean the second root's cache and not write to the first,
  // where "Gone" remains.
  writeCache(first, "Gone");
  StartReadingPluginScanInputs();
  m_answering.root = second;
  InitPlugIns();
  EXPECT_FALSE(names(secondCache, "Other"));
  EXPECT_TRUE(names(firstCache, "Gone"));
}

// A folder's own modules come before those of its sub-folders, so the copy nearest the searched
// folder is kept whatever its sub-folders are called.
TEST_F(PluginScanTest, TheCopyNearestTheSearchedFolderIsKept)
{
  struct Case
  {
    QStringList files;
    QString kept;
    int depth;
  };
  // Acme sorts before Echo.so and Zed after it, so name order cannot explain both results. The
  // bundle's library counts as depth 1 despite its longer path. In the last case the order of the
  // searched folders outweighs depth: depth 2 in dup beats depth 1 in sys.
  Case const cases[] = {
      {{"dup/Echo.so", "dup/Acme/Echo.so"}, "dup/Echo.so", 1},
      {{"dup/Echo.so", "dup/Zed/Echo.so"}, "dup/Echo.so", 1},
      {{"dup/A/Echo.so", "dup/B/C/Echo.so"}, "dup/A/Echo.so", 2},
      {{"dup/Verb.vst/Contents/Verb.so", "dup/Acme/Verb.so"}, "dup/Verb.vst/Contents/Verb.so", 1},
      {{"dup/Acme/Echo.so", "sys/Echo.so"}, "dup/Acme/Echo.so", 2},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(qPrintable(c.files.join(' ')));
    // Copies left by the previous case would be found again. In the cases without sys files that
    // folder does not exist, which the scan accepts.
    QDir(m_dir.filePath("dup")).removeRecursively();
    QDir(m_dir.filePath("sys")).removeRecursively();
    for (QString const& file : c.files)
      Make(file);
    QList<TScanFile> const files = FindPluginModules({m_dir.filePath("dup"), m_dir.filePath("sys")});
    // One is the kept copy, the other the PluginSet entry that closes the list in the first test
    // too.
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].path, QFileInfo(m_dir.filePath(c.kept)).absoluteFilePath());
    EXPECT_EQ(files[0].depth, c.depth);
  }
}

TEST_F(PluginScanTest, WithoutTheSharedFoldersOnlyTheProgramsAndTheExtraFoldersAreSearched)
{
  g_useSharedVstFolder = false;
  g_extraVstFolder64[0] = m_dir.path();
  g_extraVstFolder64[1] = m_dir.filePath("missing");
  g_extraVstFolder64[2] = QString();
  EXPECT_EQ(GetPluginScanFolders(), QStringList({QCoreApplication::applicationDirPath() + "/plugins",
                                                 QDir::cleanPath(m_dir.path())}));
  g_useSharedVstFolder = true;
  // Position 0 is still the program's own folder; the three VST3 folders follow at 1 to 3, and the
  // .vst folder in the home directory comes next at 4.
  QStringList const shared = GetPluginScanFolders();
  EXPECT_EQ(shared.mid(1, 3),
            QStringList({QDir::homePath() + "/.vst3", "/usr/lib/vst3", "/usr/local/lib/vst3"}));
  EXPECT_EQ(shared.value(4), QDir::homePath() + "/.vst");
  EXPECT_EQ(shared.value(9), QStringLiteral("/usr/local/lib/lxvst"));
}

// The guard file names the module being probed and is left behind when the process dies in it. The
// question comes for a guard of one line whose module still exists, and "OK" puts that module on
// the ignore list. In all four cases the guard is deleted, so the same crash is not raised again.
TEST_F(PluginScanTest, ACrashGuardLeftByACrashOffersToIgnoreTheModule)
{
  struct Case
  {
    char const* what;
    QByteArray guard;
    int answer;
    bool asks;
    QList<QByteArray> ignored;
  };
  QByteArray const existing = QFile::encodeName(TestVst3Module("CrashInEntry"));
  Case const cases[] = {
      {"OK", existing + "\r\n", 0, true, {"CrashInEntry"}},
      {"Retry", existing + "\r\n", 1, true, {}},
      {"two lines", existing + "\r\n" + existing + "\r\n", 0, false, {}},
      {"a module that is gone", "/no/such/Module.so\r\n", 0, false, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The ignore list is a file and would carry the entry of the first case into the next.
    QFile::remove(GetPluginIgnoreListFile(false).qString());
    m_answering.questions.clear();
    m_answering.answer = c.answer;
    QString const guard = GetPluginCrashGuardFile().qString();
    QDir().mkpath(QFileInfo(guard).absolutePath());
    QFile file(guard);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.guard);
    file.close();
    QList<QByteArray> ignore;
    HandlePluginCrashGuard(ignore);
    EXPECT_EQ(m_answering.questions.size(), c.asks ? 1 : 0);
    // The list in memory and the file must agree. Entries are the module's name without folder and
    // extension.
    EXPECT_EQ(ignore, c.ignored);
    EXPECT_EQ(ReadPluginIgnoreList(GetPluginIgnoreListFile(false)), c.ignored);
    EXPECT_FALSE(QFile::exists(guard));
  }
  EXPECT_TRUE(m_answering.asked.value(0) == QStringList({"OK", "Retry"}));
}

TEST_F(PluginScanTest, TheWatchdogAsksOnceAfter30SecondsWithoutProgress)
{
  qint64 now = 0;
  TPluginScanContext context;
  QList<QByteArray> const ignore;
  context.ignoreList = &ignore;
  // The watchdog reads the time from here, so the test can jump over half a minute without
  // waiting.
  context.clock = [&] { return now; };
  context.SetModule(QStringLiteral("/plugins/Hang.vst3"));
  context.SetProgress(QStringLiteral("/plugins/Hang.vst3"));
  context.probeCount = 1;
  context.done = 1;
  TTriggerProgress progress;
  EXPECT_FALSE(CheckScanProgress(context, &progress));
  EXPECT_EQ(progress.detail, QStringLiteral("/plugins/Hang.vst3"));
  EXPECT_EQ(progress.done, 1);
  EXPECT_EQ(progress.total, 1);
  EXPECT_FALSE(progress.busy);
  // 29 s never asks.
  for (now = 1000; now <= 29000; now += 1000)
    CheckScanProgress(context, &progress);
  EXPECT_TRUE(m_answering.questions.isEmpty());
  // 31 s asks; "Wait" starts over.
  m_answering.answer = 0;
  now = 31000;
  CheckScanProgress(context, &progress);
  ASSERT_EQ(m_answering.questions.size(), 1);
  EXPECT_TRUE(m_answering.questions.first().contains("Hang.vst3"));
  // One rich text: the message box would show the tags of a text that starts as plain text.
  EXPECT_TRUE(m_answering.questions.first().startsWith("The following plug-in is not responding:<br><br>"));
  EXPECT_FALSE(m_answering.questions.first().contains('\n'));
  EXPECT_EQ(m_answering.asked.first(), QStringList({"Wait", "Skip"}));
  now = 32000;
  CheckScanProgress(context, &progress);
  EXPECT_EQ(m_answering.questions.size(), 1);
  // "Skip" and "Yes": on the ignore list, the probe killed, never asked again for this probe.
  g_yes = true;
  m_answering.answer = 1;
  // "Wait" was chosen at 31 s, so 31 s have passed since and the limit is exceeded again.
  now = 62000;
  CheckScanProgress(context, &progress);
  EXPECT_EQ(m_answering.questions.size(), 2);
  EXPECT_TRUE(context.IsProbeKilled());
  EXPECT_EQ(ReadPluginIgnoreList(GetPluginIgnoreListFile(false)), QList<QByteArray>({"Hang"}));
  now = 100000;
  CheckScanProgress(context, &progress);
  EXPECT_EQ(m_answering.questions.size(), 2);
  // A count above 0 keeps new probes from starting, so it has to be back at 0 after the questions.
  EXPECT_EQ(context.dialogOpen.load(), 0u);
  context.loopDone = true;
  EXPECT_TRUE(CheckScanProgress(context, &progress));
  g_yes = false;
}

// The progress window is placed from the main screen: a quarter of its size up and left of its
// centre; without a screen the window system places it. The corners are worked by hand.
TEST_F(PluginScanTest, TheProgressWindowIsPlacedAQuarterOfTheScreenFromItsCentre)
{
  struct TScreen
  {
    int width, height;
    QPoint centre;
    QPoint corner;
  };
  // The corner is the centre minus a quarter of the size in whole numbers. For 1366 x 748 the
  // quarters are 341 and 187, so 683 - 341 = 342 and 394 - 187 = 207.
  TScreen const screens[] = {
      {1920, 1080, {960, 540}, {480, 270}},
      {1280, 1024, {640, 512}, {320, 256}},
      // A panel of 20 pixels at the top: the centre of the area below it.
      {1366, 748, {683, 394}, {342, 207}},
      // A second screen to the right: its own centre.
      {2560, 1440, {1920 + 1280, 720}, {2560, 360}},
      // Odd sizes: the quarters rounded down.
      {1023, 767, {511, 383}, {256, 192}},
  };
  for (TScreen const& screen : screens)
  {
    SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
    class TScreenFramework : public TTempRootFramework
    {
    public:
      explicit TScreenFramework(TScreen const& screen) : m_screen(screen) {}
      int GetMainScreenWidth() override { return m_screen.width; }
      int GetMainScreenHeight() override { return m_screen.height; }
      QPoint GetMainScreenCenter() override { return m_screen.centre; }

    private:
      TScreen m_screen;
    } framework(screen);
    TTriggerWindow const placed = PluginScanProgressWindow(framework);
    EXPECT_EQ(placed.title, QStringLiteral("Checking Plug-ins"));
    EXPECT_EQ(placed.text, QStringLiteral("Checking Plug-ins"));
    EXPECT_EQ(placed.minimumWidth, 500);
    EXPECT_TRUE(placed.placed);
    EXPECT_EQ(placed.topLeft, screen.corner);
  }
  TTriggerWindow const unplaced = PluginScanProgressWindow(m_answering);
  EXPECT_FALSE(unplaced.placed);
  EXPECT_EQ(unplaced.minimumWidth, 500);
}

// Several checkers at once: each hanging module is asked about once, after the others ended, and
// "Skip" ends its probe alone. While the question is on screen no probe starts.
TEST_F(PluginScanTest, WithProbesAtOnceEachHangingModuleIsAskedAboutInTurn)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  QString const folder = m_dir.filePath("modules");
  QDir().mkpath(folder + "/HangTwo.vst3/Contents/x86_64-linux");
  ASSERT_TRUE(QFile::link(TestVst3Module("HangInEntry"), folder + "/HangInEntry.vst3"));
  // The second hanging module is the same library under another name: the bundle folder is real
  // and only the library inside is a link, so that its file name matches the bundle's.
  ASSERT_TRUE(QFile::link(TestVst3Module("HangInEntry") + "/Contents/x86_64-linux/HangInEntry.so",
                          folder + "/HangTwo.vst3/Contents/x86_64-linux/HangTwo.so"));
  QList<TScanFile> files = {{folder + "/HangInEntry.vst3", 1}, {folder + "/HangTwo.vst3", 1}};
  for (char const* name : {"Vst1", "Vst2", "Vst3", "Vst4", "Vst5", "Vst6"})
  {
    QString const path = folder + QLatin1Char('/') + QLatin1String(name) + ".so";
    ASSERT_TRUE(QFile::link(TestVst2Module("TestVst2"), path));
    files.append({path, 1});
  }
  qint64 now = 0;
  TPluginScanCache cache;
  QList<QByteArray> const ignore;
  TPluginScanContext context;
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignore;
  context.crashGuardFile = m_dir.filePath("try.txt");
  context.total = int(files.size());
  // Two places stay taken by the hanging modules, so more than two are needed for the other six to
  // get through.
  context.parallelProbes = kTestProbesAtOnce;
  context.clock = [&] { return now; };
  QStringList registered;
  context.registerPlugin = [&](TPluginRef const& ref, QString const&, QString const&, QString const&,
                               QString const&, bool, bool) { registered << ref.GetName(); };
  context.dialogOpen = 1;
  std::thread scan(
      [&]
      {
        TPluginScanner::EvaluateModules(context);
        context.loopDone = true;
      });
  // done counts a module when the scan takes it up, not when its probe ends, so it reaches 1 while
  // probeCount is still 0. The 100 ms give the scan time to start a probe it should not.
  EXPECT_TRUE(ProcessUntil([&] { return context.done.load() == 1; }));
  QThread::msleep(100);
  EXPECT_EQ(context.probeCount.load(), 0);
  context.dialogOpen = 0;
  // All 8 modules are taken up and two probes still run: the six good ones have ended.
  bool const settled = ProcessUntil(
      [&] { return context.runningProbes.load() == 2 && context.done.load() == int(files.size()); }, 60000);
  EXPECT_TRUE(settled);
  TTriggerProgress progress;
  if (settled)
  {
    // The user picks "Skip" and the yes/no question gets "No": the probe is ended all the same, as
    // the wait for one running probe below shows.
    m_answering.answer = 1;
    g_yes = false;
    CheckScanProgress(context, &progress);
    // The oldest running probe gives its name to the progress, and the first call at time 0 starts
    // its 30 s.
    EXPECT_EQ(Shown(progress), folder + "/HangInEntry.vst3\n8 / 8");
    now = 29000;
    CheckScanProgress(context, &progress);
    EXPECT_TRUE(m_answering.questions.isEmpty());
    now = 31000;
    CheckScanProgress(context, &progress);
    ASSERT_EQ(m_answering.questions.size(), 1);
    EXPECT_TRUE(m_answering.questions[0].contains("HangInEntry.vst3"));
    EXPECT_FALSE(m_answering.questions[0].contains("HangTwo"));
    EXPECT_TRUE(ProcessUntil([&] { return context.runningProbes.load() == 1; }));
    // With the first probe gone, the watchdog moves to HangTwo. This call at 31 s restarts the
    // count, so the question at 62 s comes 31 s later.
    CheckScanProgress(context, &progress);
    EXPECT_EQ(Shown(progress), folder + "/HangTwo.vst3\n8 / 8");
    now = 62000;
    CheckScanProgress(context, &progress);
    ASSERT_EQ(m_answering.questions.size(), 2);
    EXPECT_TRUE(m_answering.questions[1].contains("HangTwo.vst3"));
  }
  else
    ReleaseHangs();
  // Both hanging probes have been skipped or released by now, so the loop can end. The thread uses
  // the test's locals and has to be joined while they exist.
  EXPECT_TRUE(ProcessUntil([&] { return context.loopDone.load(); }, 30000));
  scan.join();
  TPluginSecureChecker::SetCheckerProgram(QString());
  EXPECT_EQ(registered.size(), 6);
  EXPECT_FALSE(cache.Find(files[0].path)->isPlugin);
  EXPECT_FALSE(cache.Find(files[1].path)->isPlugin);
  EXPECT_FALSE(QFile::exists(context.crashGuardFile));
}

// Another probe ending is progress: the oldest one is asked about 30 s after the last one ended.
TEST_F(PluginScanTest, TheWatchdogWaitsForTheOtherProbesToEnd)
{
  qint64 now = 0;
  TPluginScanContext context;
  context.clock = [&] { return now; };
  context.SetModule(QStringLiteral("/plugins/Hang.so"));
  context.SetProgress(QStringLiteral("/plugins/Hang.so"));
  context.done = 5;
  context.total = 5;
  context.runningProbes = 2;
  TTriggerProgress progress;
  CheckScanProgress(context, &progress);
  now = 20000;
  // A probe that ends restarts the count at 20 s. At 49 s only 29 s have passed and nothing is
  // asked, at 51 s it is 31 s; counted from 0, the question would have come at 49 s.
  ++context.endedProbes;
  context.runningProbes = 1;
  CheckScanProgress(context, &progress);
  now = 49000;
  CheckScanProgress(context, &progress);
  EXPECT_TRUE(m_answering.questions.isEmpty());
  now = 51000;
  CheckScanProgress(context, &progress);
  ASSERT_EQ(m_answering.questions.size(), 1);
  EXPECT_TRUE(m_answering.questions[0].contains("Hang.so"));
  EXPECT_EQ(Shown(progress), QStringLiteral("/plugins/Hang.so\n5 / 5"));
}

TEST_F(PluginScanTest, AnEmptyScanShowsNoneOfOne)
{
  TPluginScanContext context;
  context.clock = [] { return qint64(0); };
  TTriggerProgress progress;
  // With no files in the context the total is still shown as 1.
  CheckScanProgress(context, &progress);
  EXPECT_EQ(Shown(progress), QStringLiteral("\n0 / 1"));
}

// A skipped in-process probe abandons its thread: the scan goes on with the next module.
TEST_F(PluginScanTest, SkippingAModuleThatHangsInThisProcessEndsItsProbe)
{
  int const previous = g_pluginScanMode;
  // Mode 1 loads the module into this process, so there is no child to kill when it hangs.
  g_pluginScanMode = 1;
  QList<TScanFile> const files = {{TestVst3Module("HangInEntry"), 1}, {TestVst3Module("TestGain"), 1}};
  TPluginScanCache cache;
  QList<QByteArray> const ignore;
  TPluginScanContext context;
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignore;
  context.crashGuardFile = m_dir.filePath("try.txt");
  QStringList registered;
  context.registerPlugin = [&](TPluginRef const& ref, QString const&, QString const&, QString const&,
                               QString const&, bool, bool) { registered << ref.GetName(); };
  std::thread scan(
      [&]
      {
        TPluginScanner::EvaluateModules(context);
        context.loopDone = true;
      });
  // The kill must hit a probe that already hangs, so the test waits until the module has recorded
  // the call of its entry.
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("HangInEntry").contains("ModuleEntry"); }));
  context.KillCurrentProbe();
  EXPECT_TRUE(ProcessUntil([&] { return context.loopDone.load(); }, 30000));
  scan.join();
  g_pluginScanMode = previous;
  EXPECT_EQ(registered, QStringList({"Gain"}));
  EXPECT_FALSE(cache.Find(files[0].path)->isPlugin);
  // Once the module lets it go, the abandoned probe ends and gives its use up: the module stays
  // loaded until quit.
  ReleaseHangs();
  TVstModule module;
  // This Load adds a use of its own next to the abandoned probe's. When the count falls to 1, the
  // probe has given its use up.
  ASSERT_TRUE(module.Load(files[0].path));
  TVstModulePrivate* const loaded = module.GetModule();
  EXPECT_TRUE(ProcessUntil([&] { return loaded->useCount.load() == 1; }));
  TVstModulePrivate::Release(module);
  // loaded is still read after the last use was released; this works because a pinned module is
  // kept.
  EXPECT_TRUE(loaded->pinned);
}

// The child: probes CrashInEntry in this process, which crashes it.
TEST(PluginScanChild, DISABLED_ProbeCrashInEntryInProcess)
{
  // Refuses to run on its own: the parent test passes the guard's path in this variable, and the
  // crash is meant for its child process alone.
  ASSERT_FALSE(qgetenv("VARNELO_SCAN_CHILD_GUARD").isEmpty())
      << "run by AModuleThatCrashesTheProcessLeavesTheCrashGuardForTheNextStart";
  g_pluginScanMode = 1;
  QList<TScanFile> const files = {{TestVst3Module("CrashInEntry"), 1}};
  TPluginScanCache cache;
  TPluginScanContext context;
  context.files = &files;
  context.cache = &cache;
  context.crashGuardFile = QString::fromUtf8(qgetenv("VARNELO_SCAN_CHILD_GUARD"));
  TPluginScanner::EvaluateModules(context);
}

TEST_F(PluginScanTest, AModuleThatCrashesTheProcessLeavesTheCrashGuardForTheNextStart)
{
  if (QStandardPaths::findExecutable(QStringLiteral("xxd")).isEmpty())
    GTEST_SKIP() << "skipped: package xxd missing";
  QString const guard = GetPluginCrashGuardFile().qString();
  QDir().mkpath(QFileInfo(guard).absolutePath());
  QProcess child;
  TTestChild run;
  run.filter = QStringLiteral("PluginScanChild.DISABLED_ProbeCrashInEntryInProcess");
  run.environment.insert(QStringLiteral("VARNELO_SCAN_CHILD_GUARD"), guard);
  // handle_segv=0 leaves a segmentation fault to the system, so the child dies as an ordinary
  // process would and AddressSanitizer does not step in.
  run.environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_segv=0"));
  StartTestChild(child, run);
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_NE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, true);
  QProcess xxd;
  // xxd -p prints plain hex broken into lines; simplified and replace remove the breaks before the
  // digits are turned back into bytes. The comparison covers the exact content, CR and LF
  // included.
  xxd.start(QStringLiteral("xxd"), {QStringLiteral("-p"), guard});
  ASSERT_TRUE(xxd.waitForFinished(30000));
  EXPECT_EQ(QByteArray::fromHex(xxd.readAllStandardOutput().simplified().replace(' ', "")),
            QFile::encodeName(TestVst3Module("CrashInEntry")) + "\r\n");
  // Plays the next start: the user answers "OK" and the module's name goes into the ignore list
  // file, ended by CR LF.
  m_answering.answer = 0;
  QList<QByteArray> ignore;
  HandlePluginCrashGuard(ignore);
  QFile list(GetPluginIgnoreListFile(false).qString());
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll(), QByteArray("CrashInEntry\r\n"));
}
} // namespace

// The modules' order is QString::compare's without case, for every pair: letters whose case differs,
// folds beyond ASCII, names that begin alike, and a pair of characters outside the basic plane whose
// order comes only from their folded whole (the start the comparison steps over ends before them).
TEST(PluginScanOrderTest, PathsAreOrderedAsCompareWithoutCaseOrdersThem)
{
  QStringList names;
  for (char const* name :
       {"a.so", "B.so", "b2.so", "A", "", "ab", "aB", "Ä.so", "ä1.so", "ß.so", "ss.so", "Σ.so", "ς.so",
        "σx.so", "\xF0\x90\x90\x81.so", "\xF0\x90\x90\xA8.so", "\xF0\x90\x90\x80x.so", "\xF0\x90\x90\xA8"})
    names << QStringLiteral("/usr/lib/vst/") + QString::fromUtf8(name);
  // Each name meets every other in both directions and itself as well, 18 x 18 = 324 pairs. Equal
  // names, and "ab" against "aB", must give false both ways, as a strict order for sorting
  // demands.
  for (QString const& a : names)
    for (QString const& b : names)
      EXPECT_EQ(PathLessIgnoringCase(a, b), a.compare(b, Qt::CaseInsensitive) < 0)
          << a.toStdString() << " / " << b.toStdString();
}
