#include "source/vst/VstModules.h"
#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/Vst3HostObjects.h"
#include "support/ProcessUntil.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Tolvarine;

namespace
{
qint64 MonotonicMs()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class VstModulesTest : public TTestModulesFixture
{
};

TEST_F(VstModulesTest, EachKindOfModuleLoadsOrIsRefusedWithTheEntriesItWasAskedFor)
{
  struct Case
  {
    QString path;
    bool loads;
    int factoryVersion;
    bool vst2;
    QStringList calls; // what the module saw by the end of the load
  };
  Case const cases[] = {
      {TestVst3Module("TestGain"), true, 3, false, {"ModuleEntry", "GetPluginFactory"}},
      {TestVst3Module("TestMulti"), true, 3, false, {"ModuleEntry", "GetPluginFactory"}},
      // Unloaded at once, without its exit call.
      {TestVst3Module("EntryReturnsFalse"), false, 1, false, {"ModuleEntry"}},
      // No factory: the module is left at once, through its exit call.
      {TestVst3Module("NullFactory"), false, 1, false, {"ModuleEntry", "GetPluginFactory", "ModuleExit"}},
      {TestVst3Module("MissingSymbols"), false, 1, false, {}},
      {TestVst2Module("ThrowInOpen"), true, 1, true, {}},
      {QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/NoSuchModule.vst3"), false, 1, false, {}},
      {QString(), false, 1, false, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    TVstModule module;
    EXPECT_EQ(module.Load(c.path), c.loads);
    EXPECT_EQ(module.IsEmpty(), !c.loads);
    EXPECT_EQ(module.GetFactoryVersion(), c.factoryVersion);
    EXPECT_EQ(module.GetVst2Main() != nullptr, c.vst2);
    EXPECT_EQ(module.GetMutex() != nullptr, c.loads);
    QString const name = QFileInfo(c.path).completeBaseName();
    EXPECT_EQ(CallsOf(name), c.calls);
    EXPECT_EQ(GetLoadedModuleCount(), c.loads ? 1 : 0);
    TVstModulePrivate::Release(module);
    EXPECT_TRUE(module.IsEmpty());
    CleanupVstDlls();
    EXPECT_EQ(GetLoadedModuleCount(), 0);
  }
}

TEST_F(VstModulesTest, LoadsShareOneModuleThatIsUnloadedASecondAfterTheLastRelease)
{
  QString const path = TestVst3Module("TestGain");
  TVstModule first;
  TVstModule second;
  ASSERT_TRUE(first.Load(path));
  ASSERT_TRUE(second.Load(path));
  EXPECT_EQ(first.GetModule(), second.GetModule());
  EXPECT_EQ(first.GetModule()->useCount.load(), 2);
  EXPECT_EQ(first.GetFactory(), second.GetFactory());
  // A handle that holds a module keeps it, whatever path it is given.
  EXPECT_TRUE(first.Load(TestVst3Module("TestMulti")));
  EXPECT_EQ(first.GetModule(), second.GetModule());
  EXPECT_EQ(CallsOf("TestMulti"), QStringList());
  {
    TVstModule copy(first);
    EXPECT_EQ(first.GetModule()->useCount.load(), 3);
    TVstModule assigned;
    assigned = copy;
    EXPECT_EQ(first.GetModule()->useCount.load(), 4);
    TVstModulePrivate::Release(assigned);
    TVstModulePrivate::Release(copy);
  }
  TVstModulePrivate::Release(first);
  EXPECT_EQ(CallsOf("TestGain"), QStringList({"ModuleEntry", "GetPluginFactory"}));
  qint64 const released = MonotonicMs();
  TVstModulePrivate::Release(second);
  // Not at once: the unload waits for the timer of the loading thread.
  EXPECT_EQ(CallsOf("TestGain"), QStringList({"ModuleEntry", "GetPluginFactory"}));
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("TestGain").contains("ModuleExit"); }));
  QList<TPluginCall> const calls = Calls();
  ASSERT_EQ(calls.last().call, QStringLiteral("ModuleExit"));
  // The timer never fires early; the upper side only has to stay far below the next timer.
  EXPECT_GE(calls.last().ms - released, 999);
  EXPECT_LT(calls.last().ms - released, 8000);
  EXPECT_EQ(GetLoadedModuleCount(), 0);
}

TEST_F(VstModulesTest, ALoadBeforeTheDelayedUnloadIsANewModuleAndTheOldOneStillGoes)
{
  QString const path = TestVst3Module("TestGain");
  TVstModule first;
  ASSERT_TRUE(first.Load(path));
  TVstModulePrivate* const old = first.GetModule();
  TVstModulePrivate::Release(first);
  TVstModule again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_NE(again.GetModule(), nullptr);
  EXPECT_EQ(CallsOf("TestGain").count("ModuleEntry"), 2);
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("TestGain").count("ModuleExit") == 1; }));
  // The new module is still loaded and usable.
  EXPECT_EQ(GetLoadedModuleCount(), 1);
  EXPECT_EQ(again.GetFactoryVersion(), 3);
  (void)old;
  TVstModulePrivate::Release(again);
}

TEST_F(VstModulesTest, PinnedModulesStayLoadedUntilCleanup)
{
  struct Case
  {
    char const* what;
    bool keepSetting;
    QString path;
    bool releaseOnOtherThread;
  };
  Case const cases[] = {
      {"KeepPluginsLoadedUntilExit", true, TestVst3Module("TestGain"), false},
      {"last release on another thread", false, TestVst3Module("TestGain"), true},
      {"own plug-in set", false, QStringLiteral("Vst3InternalPlugin/PluginSet-1002"), false},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    bool const previous = g_keepPluginsLoadedUntilExit;
    g_keepPluginsLoadedUntilExit = c.keepSetting;
    TVstModule module;
    ASSERT_TRUE(module.Load(c.path));
    EXPECT_EQ(module.GetFactoryVersion(), 3);
    TVstModulePrivate* const loaded = module.GetModule();
    if (c.releaseOnOtherThread)
      std::thread([&] { TVstModulePrivate::Release(module); }).join();
    else
      TVstModulePrivate::Release(module);
    g_keepPluginsLoadedUntilExit = previous;
    EXPECT_TRUE(loaded->pinned);
    EXPECT_EQ(loaded->useCount.load(), 1);
    // Longer than the delayed unload: nothing happens.
    QElapsedTimer waited;
    waited.start();
    ProcessUntil([&] { return waited.elapsed() > 1500; });
    EXPECT_EQ(GetLoadedModuleCount(), 1);
    EXPECT_FALSE(CallsOf("TestGain").contains("ModuleExit"));
    CleanupVstDlls();
    EXPECT_EQ(GetLoadedModuleCount(), 0);
    if (c.path.contains("TestGain"))
    {
      EXPECT_EQ(CallsOf("TestGain").last(), QStringLiteral("ModuleExit"));
    }
    QFile::remove(m_log);
  }
}

// A module that hangs in its entry holds only its own path: other modules load and go meanwhile,
// and a second load of the hanging path waits for the first, then shares its module.
TEST_F(VstModulesTest, AHangingModuleBlocksOnlyLoadsOfItsOwnPath)
{
  QString const hanging = TestVst3Module("HangInEntry");
  TVstModule first;
  TVstModule second;
  std::atomic<bool> firstDone{false};
  std::atomic<bool> secondDone{false};
  std::thread loader(
      [&]
      {
        first.Load(hanging);
        firstDone = true;
      });
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("HangInEntry").contains("ModuleEntry"); }));
  std::thread waiter(
      [&]
      {
        second.Load(hanging);
        secondDone = true;
      });

  TVstModule gain;
  EXPECT_TRUE(gain.Load(TestVst3Module("TestGain")));
  TVstModule copy(gain);
  TVstModulePrivate::Release(copy);
  TVstModulePrivate::Release(gain);
  EXPECT_TRUE(ProcessUntil([&] { return CallsOf("TestGain").contains("ModuleExit"); }));
  // The hang is still on: neither load of its path came back.
  EXPECT_FALSE(CallsOf("HangInEntry").contains("ModuleEntryReleased"));
  EXPECT_FALSE(firstDone.load());
  EXPECT_FALSE(secondDone.load());

  ReleaseHangs();
  loader.join();
  waiter.join();
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_EQ(first.GetModule(), second.GetModule());
  EXPECT_EQ(first.GetModule()->useCount.load(), 2);
  EXPECT_EQ(CallsOf("HangInEntry").count("ModuleEntry"), 1);
  // Released on this thread, not the loading one: pinned until quit.
  TVstModulePrivate::Release(first);
  TVstModulePrivate::Release(second);
  EXPECT_EQ(GetLoadedModuleCount(), 1);
}

TEST_F(VstModulesTest, TheFactoryOfAVst3ModuleKnowsTheHostApplication)
{
  TVstModule module;
  ASSERT_TRUE(module.Load(TestVst3Module("TestGain")));
  EXPECT_EQ(module.GetModule()->factory, module.GetModule()->factory3);
  Vst::String128 name{};
  EXPECT_EQ(GetVstHostApplication()->getName(name), kResultOk);
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Varnelo 4"));
  void* object = nullptr;
  EXPECT_EQ(GetVstHostApplication()->queryInterface(Vst::IHostApplication::iid.data, &object), kResultOk);
  EXPECT_EQ(object, static_cast<Vst::IHostApplication*>(GetVstHostApplication()));
  TVstModulePrivate::Release(module);
}

TEST_F(VstModulesTest, OnlyTheFirstOwnSetPluginIsKeptUntilQuit)
{
  static int destroyed = 0;
  destroyed = 0;
  auto const destroy = [](TVst3Plugin*) { ++destroyed; };
  auto* first = reinterpret_cast<TVst3Plugin*>(0x1000);
  auto* second = reinterpret_cast<TVst3Plugin*>(0x2000);
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(nullptr, true, destroy));
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(first, false, destroy));
  EXPECT_FALSE(KeepOwnSetPluginUntilQuit(first, true, destroy));
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(second, true, destroy));
  EXPECT_EQ(destroyed, 0);
  CleanupVstDlls();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(IsOwnPluginSetModule(QStringLiteral("/x/Vst3InternalPlugin/PluginSet-1002")));
  EXPECT_FALSE(IsModuleKeptLoaded(TestVst3Module("TestGain")));
}
} // namespace
