#include "AmbrelTestApplication.h"
#include "support/ProcessUntil.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TAppSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
std::unique_ptr<QTemporaryDir> s_folder;
TTestApplication* s_app = nullptr;
} // namespace

// Every test process builds its own application, with settings and sockets in a folder of its own.
QApplication* CreateGuiTestApplication(int& argc, char** argv)
{
  s_folder = std::make_unique<QTemporaryDir>();
  QString const configHome = s_folder->filePath("config");
  QString const runtime = s_folder->filePath("runtime");
  QDir().mkpath(configHome);
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  TApplicationId id;
  id.displayName = "Ambrel Test";
  id.productName = "AmbrelTest";
  id.instanceId = QStringLiteral("AmbrelTest-%1").arg(::getpid());
  s_app = new TTestApplication(id, argc, argv);
  return s_app;
}

TTestApplication& TestApp()
{
  return *s_app;
}

namespace
{
class TCountingMessage : public TAbstractMainThreadVitalMessage
{
public:
  explicit TCountingMessage(std::atomic<int>& runs, std::atomic<bool>& onMain)
      : TAbstractMainThreadVitalMessage(EAutoDelete(1)), m_runs(runs), m_onMain(onMain)
  {
  }
  void OnReception() override
  {
    m_onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    ++m_runs;
  }

private:
  std::atomic<int>& m_runs;
  std::atomic<bool>& m_onMain;
};

// One application serves every test of the process: each starts from the same recorded state.
class TGuiApplicationTest : public testing::Test
{
protected:
  void SetUp() override
  {
    TTestApplication& app = TestApp();
    app.canQuitCalls = 0;
    app.lastMayAsk = false;
    app.allowQuit = true;
    app.stopAllCalls = 0;
    app.copiedFrom.clear();
    app.copiedTo.clear();
    app.tokenLists.clear();
    app.tokenResult = 0;
    app.SetPendingCommandLine(QString());
  }
};
} // namespace

TEST_F(TGuiApplicationTest, HasNoGuiOffscreenAndPointsGlobalsAtItself)
{
  EXPECT_FALSE(HasGui());
  EXPECT_EQ(g_app, &TestApp());
  EXPECT_EQ(g_guiApp, &TestApp());
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QString("Ambrel Test"));
}

// Messages posted by other threads run in order on the main thread once its events are processed.
TEST_F(TGuiApplicationTest, RunsMainThreadMessagesPostedFromOtherThreads)
{
  std::atomic<int> runs{0};
  std::atomic<bool> onMain{false};
  std::thread worker(
      [&]
      {
        for (int i = 0; i < 3; ++i)
          g_mainThreadVitalMessageManager.PostOrExecute(new TCountingMessage(runs, onMain), 2147483647);
      });
  worker.join();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(ProcessUntil([&] { return runs == 3; }));
  EXPECT_TRUE(onMain);
}

TEST_F(TGuiApplicationTest, ExecuteMainThreadProcFromAWorkerGetsItsResult)
{
  std::atomic<int> result{0};
  std::atomic<bool> done{false};
  std::thread worker(
      [&]
      {
        bool executed = false;
        result = ExecuteMainThreadProc([](void*) { return 42; }, nullptr, 60000, &executed);
        done = true;
      });
  EXPECT_TRUE(ProcessUntil([&] { return done.load(); }, 60000));
  worker.join();
  EXPECT_EQ(result, 42);
}

// A scoped lock holds the queue; its posted release runs what waited.
TEST_F(TGuiApplicationTest, ReleasesTheExecutionLockThroughItsEvent)
{
  std::atomic<int> runs{0};
  std::atomic<bool> onMain{false};
  {
    TMainThreadVitalMessageManager::TScopedLock lock(g_mainThreadVitalMessageManager);
    std::thread worker(
        [&] { g_mainThreadVitalMessageManager.PostOrExecute(new TCountingMessage(runs, onMain), 0); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
  }
  EXPECT_TRUE(ProcessUntil([&] { return runs == 1; }));
  // The lock is free again: a queued message runs.
  g_mainThreadVitalMessageManager.Post(new TCountingMessage(runs, onMain));
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(runs, 2);
}

// The pending command line gives its items back exactly, once.
TEST_F(TGuiApplicationTest, PendingCommandLineReachesTheTokenHookOnce)
{
  QStringList const items = {"/music/take 1.wav", "", "quote\"d", "back\\slash\\", "-quit", "\\\"x y\\"};
  for (QString const& item : items)
    TestApp().AddCommandLineItem(item);
  TestApp().tokenResult = 7;
  EXPECT_EQ(TestApp()._ProcessPendingCommandLine(), 7);
  ASSERT_EQ(TestApp().tokenLists.size(), 1);
  EXPECT_EQ(TestApp().tokenLists[0], items);
  EXPECT_TRUE(TestApp().GetPendingCommandLine().isEmpty());
  TestApp()._ProcessPendingCommandLine();
  EXPECT_TRUE(TestApp().tokenLists[1].isEmpty());
}

TEST_F(TGuiApplicationTest, QuitRefusedByTheActivitiesLeavesTheApplicationRunning)
{
  int aboutToQuit = 0;
  QObject::connect(&TestApp(), &TApplication::SignalAboutToQuit_0, [&] { ++aboutToQuit; });
  TestApp().allowQuit = false;
  TestApp()._Quit();
  EXPECT_EQ(TestApp().canQuitCalls, 1);
  EXPECT_TRUE(TestApp().lastMayAsk);
  EXPECT_FALSE(TestApp().IsQuitting());
  EXPECT_EQ(aboutToQuit, 0);
  EXPECT_EQ(TestApp().stopAllCalls, 0);
}

// Asked before the event loop runs, the quit still ends it once it runs. Quitting cannot be undone,
// so it happens in a process of its own.
TEST_F(TGuiApplicationTest, QuitAskedBeforeTheEventLoopEndsItWhenItRuns)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int aboutToQuit = 0;
        QObject::connect(&TestApp(), &TApplication::SignalAboutToQuit_0, [&] { ++aboutToQuit; });
        TestApp()._Quit();
        QCoreApplication::processEvents();
        // A watchdog makes a lost quit a failure instead of a hang.
        QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });
        int const result = QCoreApplication::exec();
        TestApp().SetIrreversiblyQuitting();
        bool const ok = TestApp().IsQuitting() && TestApp().stopAllCalls == 1 && aboutToQuit == 1;
        std::_Exit(result == 0 && ok ? 0 : 1 + result);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(TGuiApplicationTest, ImportsOldVersionSettingsOnlyWithoutOwnSettings)
{
  QTemporaryDir configHome;
  QByteArray const savedHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
  QString const oldFolder = configHome.filePath("Old Version 2");
  QDir().mkpath(oldFolder + "/Preferences");
  QFile file(oldFolder + "/Preferences/General.dat");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TestApp().PossiblyImportOldAppSettings({"Not There", "Old Version 2", "Old Version 1"});
  ASSERT_EQ(TestApp().copiedFrom.size(), 1);
  EXPECT_EQ(TestApp().copiedFrom[0], oldFolder);
  EXPECT_EQ(TestApp().copiedTo[0], TAppSettings::GetRootPath(ESettingScopeActive).qString());
  EXPECT_TRUE(QFileInfo(TestApp().copiedTo[0]).isDir());

  QString const own = GetSettingFile("Preferences/General.dat", ESettingScopeActive).qString();
  QDir().mkpath(QFileInfo(own).path());
  QFile ownFile(own);
  ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
  ownFile.close();
  TestApp().PossiblyImportOldAppSettings({"Old Version 2"});
  EXPECT_EQ(TestApp().copiedFrom.size(), 1);
  qputenv("XDG_CONFIG_HOME", savedHome);
}

TEST_F(TGuiApplicationTest, RunOnceFlagReachesTheFileWithoutTheMainThreadsEvents)
{
  QString const path = TestApp().GetAppSettings().GetSettings().fileName();
  auto const onDisk = [&path]
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("ApplicationRunOnceOk=true");
  };
  ASSERT_FALSE(TestApp().ReadApplicationRunOnceOk());
  ASSERT_FALSE(onDisk());

  TestApp().SetApplicationRunOnceOk();
  // At once for this process's readers.
  EXPECT_TRUE(TestApp().GetAppSettings().GetSettings().value("ApplicationRunOnceOk").toBool());
  // On the disk without a turn of the event loop, which would let the main thread's settings
  // object write it itself.
  QDeadlineTimer const deadline(10000);
  while (!onDisk() && !deadline.hasExpired())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(onDisk());

  // A second call while the file is written again is safe, and the next start's read clears it.
  TestApp().SetApplicationRunOnceOk();
  EXPECT_TRUE(TestApp().ReadApplicationRunOnceOk());
  EXPECT_FALSE(TestApp().ReadApplicationRunOnceOk());
}

// The regular tasks run inside the beat's own timer event; a task that waits in an event loop of its
// own (a dialog) does not stop the beat, nor is it started again while it waits, and the tasks run
// on once it returns.
TEST_F(TGuiApplicationTest, ARegularTaskInANestedLoopLeavesTheBeatGoing)
{
  TTestApplication& app = TestApp();
  app.regularTaskRuns = 0;
  app.everySecondRuns = 0;
  int beatsInLoop = -1;
  int runsInLoop = -1;
  app.regularTask = [&]
  {
    int const first = app.beats;
    int const runs = app.regularTaskRuns;
    QEventLoop loop;
    // 30 beats of 10 ms inside the loop: three regular tasks' worth.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop,
                     [&]
                     {
                       if (app.beats - first >= 30)
                         loop.quit();
                     });
    check.start(5);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    beatsInLoop = app.beats - first;
    runsInLoop = app.regularTaskRuns - runs;
  };
  app.StartBeat(10);
  EXPECT_TRUE(ProcessUntil([&] { return beatsInLoop >= 0; }, 60000));
  EXPECT_GE(beatsInLoop, 30);
  EXPECT_EQ(runsInLoop, 0);
  int const runsAfter = app.regularTaskRuns;
  EXPECT_TRUE(ProcessUntil([&] { return app.regularTaskRuns > runsAfter; }, 30000));
  app.StopBeat();
}
