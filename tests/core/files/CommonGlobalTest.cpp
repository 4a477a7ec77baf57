#include "core/files/ExitTasks.h"
#include "core/files/TAutoInitProcedure.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TCommonGlobal.h"
#include "core/files/TCoreExternData.h"
#include "core/files/TStaticInit.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
TEST(CommonGlobalTest, OwnsTheMainThreadTheBlockCacheAndTheFileThreads)
{
  ASSERT_NE(Global, nullptr);
  TCommonGlobal& global = GetCommonGlobal();
  EXPECT_EQ(&global, Global);

  QThread* const current = TThread::CurrentThread();
  EXPECT_EQ(current, &global.GetMainThread());
  EXPECT_STREQ(global.GetMainThread().GetName(), "MainThread");
  EXPECT_EQ(CurrentThreadUniqueId().GetValue(), global.GetMainThread().GetUniqueId().GetValue());
  EXPECT_EQ(g_qtMainThread, QThread::currentThread());

  EXPECT_EQ(&GetGlobalMemoryBlockCache(), &global.GetBlockCache());
  EXPECT_EQ(&TParallelReader::Get(), &global.GetReader());
  EXPECT_EQ(&TParallelWriter::Get(), &global.GetWriter());
}

TEST(CommonGlobalTest, EachThreadHasItsOwnRecordAndTheFinalCleanerRemovesIt)
{
  TThreadGlobalData* const mainRecord = CoreThreadData();
  TThreadDataStorage& storage = GetCommonGlobal().GetThreadStorage();
  TThreadGlobalData* workerRecord = nullptr;
  bool cleaned = false;
  bool recreated = false;
  std::unique_ptr<QThread> worker(QThread::create(
      [&]
      {
        workerRecord = CoreThreadData();
        {
          TFinalCleaner cleaner(&storage);
        }
        cleaned = !storage.hasLocalData();
        recreated = CoreThreadData() != nullptr && storage.hasLocalData();
      }));
  worker->start();
  ASSERT_TRUE(worker->wait(30000));

  EXPECT_NE(workerRecord, nullptr);
  EXPECT_NE(workerRecord, mainRecord);
  EXPECT_TRUE(cleaned);
  EXPECT_TRUE(recreated);
  EXPECT_EQ(CoreThreadData(), mainRecord);
  EXPECT_NE(mainRecord->notificationQueue, nullptr);
}

TEST(CommonGlobalTest, ExternalDataIsTheDefaultUntilTheHostInstallsItsOwn)
{
  class TDevelopmentData : public TCoreExternData
  {
  public:
    bool IsDevelopmentContext() const override { return true; }
  };

  TCoreExternData* const standard = CoreExternalData();
  ASSERT_NE(standard, nullptr);
  EXPECT_FALSE(standard->IsDevelopmentContext());

  TDevelopmentData own;
  SetCoreExternalData(&own);
  EXPECT_EQ(CoreExternalData(), &own);
  EXPECT_TRUE(CoreExternalData()->IsDevelopmentContext());

  SetCoreExternalData(nullptr);
  EXPECT_EQ(CoreExternalData(), nullptr);
  SetCoreExternalData(standard);
}

// The procedures log what they are given; a start procedure's result is its argument times 100.
std::vector<long> g_procedureLog;

void* LoggingStart(int argument)
{
  g_procedureLog.push_back(argument);
  return reinterpret_cast<void*>(static_cast<intptr_t>(argument) * 100);
}

void LoggingCleanUp(void* word)
{
  g_procedureLog.push_back(static_cast<long>(reinterpret_cast<intptr_t>(word)));
}

void* ThrowingStart(int)
{
  throw std::runtime_error("start failed");
}

TEST(AutoInitProcedureTest, StartsRunByFallingPriorityAndCleanUpsByRisingPriority)
{
  g_procedureLog.clear();
  TAutoInitProcedure const five("X", &LoggingStart, &LoggingCleanUp, 5, 5);
  TAutoInitProcedure const ten("X", &LoggingStart, &LoggingCleanUp, 10, 10);
  TAutoInitProcedure const one("X", &LoggingStart, &LoggingCleanUp, 1, 1);
  TAutoInitProcedure const otherTen("X", &LoggingStart, &LoggingCleanUp, 10, 11);
  TAutoInitProcedure const otherName("Y", &LoggingStart, &LoggingCleanUp, 7, 7);

  // Equal priorities keep their registration order; the name is compared ignoring case.
  EXPECT_TRUE(RunAutoInit("x"));
  EXPECT_EQ(g_procedureLog, (std::vector<long>{10, 11, 5, 1}));

  // A second run hands the start procedures their own arguments again, not the first results.
  g_procedureLog.clear();
  EXPECT_TRUE(RunAutoInit("X"));
  EXPECT_EQ(g_procedureLog, (std::vector<long>{10, 11, 5, 1}));

  // Each clean-up gets its start procedure's result; the entries are gone afterwards.
  g_procedureLog.clear();
  RunAutoCleanup("x");
  EXPECT_EQ(g_procedureLog, (std::vector<long>{100, 500, 1100, 1000}));
  g_procedureLog.clear();
  EXPECT_TRUE(RunAutoInit("x"));
  RunAutoCleanup("x");
  EXPECT_TRUE(g_procedureLog.empty());

  // A clean-up that never had its start run gets the argument.
  RunAutoCleanup("y");
  EXPECT_EQ(g_procedureLog, (std::vector<long>{7}));
}

TEST(AutoInitProcedureTest, AThrowingStartStopsTheRunAndUnknownNamesSucceed)
{
  g_procedureLog.clear();
  EXPECT_TRUE(RunAutoInit("nothing registered under this"));

  TAutoInitProcedure const first("Z", &LoggingStart, nullptr, 3, 3);
  TAutoInitProcedure const failing("Z", &ThrowingStart, nullptr, 2, 2);
  TAutoInitProcedure const last("Z", &LoggingStart, nullptr, 1, 1);
  TAutoInitProcedure const nameless(nullptr, nullptr, &LoggingCleanUp, 0, 4);

  EXPECT_FALSE(RunAutoInit("z"));
  EXPECT_EQ(g_procedureLog, (std::vector<long>{3}));

  // A null name is the empty name; entries without procedures are simply removed.
  g_procedureLog.clear();
  RunAutoCleanup("");
  RunAutoCleanup("Z");
  EXPECT_EQ(g_procedureLog, (std::vector<long>{4}));
  EXPECT_TRUE(RunAutoInit("z"));
  EXPECT_EQ(g_procedureLog, (std::vector<long>{4}));
}

TEST(ExitTasksTest, RunTheLatestFirstAndStayRegistered)
{
  // Tasks can never be withdrawn, so a repeated run also meets the tasks of earlier runs.
  struct TLabel
  {
    char name;
    std::string* log;
  };
  static std::string s_log;
  static std::list<TLabel> s_labels; // stable addresses for the tasks to keep
  s_log.clear();
  for (char const name : {'A', 'B', 'C'})
  {
    s_labels.push_back({name, &s_log});
    DoOnExit(
        [](void* data)
        {
          auto* label = static_cast<TLabel*>(data);
          *label->log += label->name;
        },
        &s_labels.back());
  }

  ExecuteExitTasks();
  ExecuteExitTasks();
  // Each execution runs this run's tasks first, the latest first.
  ASSERT_GE(s_log.size(), 6u);
  EXPECT_EQ(s_log.substr(0, 3), "CBA");
  EXPECT_EQ(s_log.substr(s_log.size() / 2, 3), "CBA");
}

TEST(StaticInitTest, RunsTheStartAtOnceAndTheCleanUpAtDestruction)
{
  std::string log;
  {
    TStaticInit const both([&] { log += "start "; }, [&] { log += "end"; });
    EXPECT_EQ(log, "start ");
  }
  EXPECT_EQ(log, "start end");

  TStaticInit const neither(nullptr, nullptr);
  {
    TStaticInit const onlyEnd(nullptr, [&] { log += "!"; });
  }
  EXPECT_EQ(log, "start end!");
}

// Quit hooks of the test: one that throws must not keep the others from running.
int g_hooksRun = 0;

void CountingHook()
{
  ++g_hooksRun;
}

void ThrowingHook()
{
  ++g_hooksRun;
  throw std::runtime_error("quit hook failed");
}

// Runs in a process of its own: it stands in for the library's unload and ends its global object.
void LastCounterEndsTheLibrary()
{
  int status = 0;
  static TAutoSetting const counting("zzCountingHook", static_cast<TAutoSetting::THookLoad>(nullptr),
                                     &CountingHook);
  static TAutoSetting const throwing("zzzThrowingHook", static_cast<TAutoSetting::THookLoad>(nullptr),
                                     &ThrowingHook);
  // As if the library were being loaded afresh.
  TCommonGlobal* const loaded = Global;
  int const loadedCount = TSmartGlobalInit::s_count;
  Global = nullptr;
  TSmartGlobalInit::s_count = 0;
  auto* first = new TSmartGlobalInit;
  TCommonGlobal* const created = Global;
  auto* second = new TSmartGlobalInit;
  if (!created || created == loaded || Global != created)
    status = 3;
  if (TThread::CurrentThread() != &created->GetMainThread())
    status = 4;
  delete first;
  if (Global != created)
    status = 5;
  delete second;
  if (Global != nullptr)
    status = 6;
  // Every quit hook ran: the throwing one, the counting one before it, and "#CommonGlobal" last.
  if (g_hooksRun != 2)
    status = 7;

  Global = loaded;
  TSmartGlobalInit::s_count = loadedCount;
  ::_exit(status);
}

TEST(CommonGlobalLifecycleTest, TheLastCounterRunsEveryQuitHookAndDestroysTheGlobalObject)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LastCounterEndsTheLibrary(), testing::ExitedWithCode(0), "");
}

void QuitHookEndsTheFileThreads()
{
  TParallelReader::Get().RegisterNewUser();
  TParallelWriter::Get().RegisterNewUser();
  bool const started = TParallelReader::Get().isRunning() && TParallelWriter::Get().isRunning();
  TAutoSetting::Save("#CommonGlobal", false);
  bool const ended = !TParallelReader::Get().isRunning() && !TParallelWriter::Get().isRunning();
  ::_exit(started && ended ? 0 : 1);
}

TEST(CommonGlobalLifecycleTest, TheQuitHookEndsTheReaderAndTheWriter)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(QuitHookEndsTheFileThreads(), testing::ExitedWithCode(0), "");
}

void HostBuiltGlobalBecomesTheGlobalOne()
{
  TCommonGlobal* const loaded = Global;
  auto* own = new TCommonGlobal;
  Global = loaded;
  int status = 0;
  {
    TInitThreadLocalStorageSystem const init(own);
    if (Global != own || TThread::CurrentThread() != &own->GetMainThread())
      status = 1;
    if (g_qtMainThread != QThread::currentThread())
      status = 2;
  }
  if (Global != own)
    status = 3; // the destructor leaves everything in place
  ::_exit(status);
}

TEST(CommonGlobalLifecycleTest, AHostMayBuildTheGlobalObjectItself)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HostBuiltGlobalBecomesTheGlobalOne(), testing::ExitedWithCode(0), "");
}
} // namespace
