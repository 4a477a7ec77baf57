/*
 * Loads the test plug-in modules for real and checks which calls each one sees, how handles share
 * a module and when it is unloaded. Loads of one path share a TVstModulePrivate with a use count;
 * the last release on the loading thread starts a timer, so a test must run the event loop before
 * the module goes, or call CleanupVstDlls to unload it directly. Pinned modules go only through
 * that cleanup. The second half resolves preset folders, with the settings roots, HOME and the
 * system roots pointed into a temporary folder for each test.
 */
#include "source/vst/VstModules.h"
#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/Vst3HostObjects.h"
#include "support/ProcessUntil.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Tolvarine;

namespace
{
// Milliseconds of the clock that does not jump when the time of day is set; compared with the
// times of the logged calls. 12 s and 345678901 ns give 12345.
qint64 MonotonicMs()
{
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class VstModulesTest : public TTestModulesFixture
{
};

// Each row loads one path, compares the module's calls in their exact order, and leaves no module
// behind for the next row.
TEST_F(VstModulesTest, EachKindOfModuleLoadsOrIsRefusedWithTheEntriesItWasAskedFor)
{
  struct Case
  {
    QString path;
    bool loads;
    bool vst2;
    QStringList calls; // what the module saw by the end of the load
  };
  Case const cases[] = {
      {TestVst3Module("TestGain"), true, false, {"ModuleEntry", "GetPluginFactory"}},
      {TestVst3Module("TestMulti"), true, false, {"ModuleEntry", "GetPluginFactory"}},
      // Unloaded at once, without its exit call.
      {TestVst3Module("EntryReturnsFalse"), false, false, {"ModuleEntry"}},
      // No factory: the module is left at once, through its exit call.
      {TestVst3Module("NullFactory"), false, false, {"ModuleEntry", "GetPluginFactory", "ModuleExit"}},
      {TestVst3Module("MissingSymbols"), false, false, {}},
      {TestVst2Module("ThrowInOpen"), true, true, {}},
      {QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/NoSuchModule.vst3"), false, false, {}},
      {QString(), false, false, {}},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    TVstModule module;
    EXPECT_EQ(module.Load(c.path), c.loads);
    EXPECT_EQ(module.IsEmpty(), !c.loads);
    EXPECT_EQ(module.GetVst2Main() != nullptr, c.vst2);
    EXPECT_EQ(module.GetMutex() != nullptr, c.loads);
    // Calls are looked up by module name, so ".../TestGain.vst3" becomes "TestGain".
    QString const name = QFileInfo(c.path).completeBaseName();
    EXPECT_EQ(CallsOf(name), c.calls);
    EXPECT_EQ(GetLoadedModuleCount(), c.loads ? 1 : 0);
    // Also runs after a failed load: releasing an empty handle has to be harmless.
    TVstModulePrivate::Release(module);
    EXPECT_TRUE(module.IsEmpty());
    // Unloads at once instead of waiting for the timer, so the count is 0 without running the
    // event loop.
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
  // One use for each handle, though the module was entered only once.
  EXPECT_EQ(first.GetModule()->useCount.load(), 2);
  EXPECT_EQ(first.GetFactory(), second.GetFactory());
  // A handle that holds a module keeps it, whatever path it is given.
  EXPECT_TRUE(first.Load(TestVst3Module("TestMulti")));
  EXPECT_EQ(first.GetModule(), second.GetModule());
  // No call at all: the other path was not even tried.
  EXPECT_EQ(CallsOf("TestMulti"), QStringList());
  {
    // Copying and assigning each add a use, 2 to 3 to 4, and the two releases bring the count back
    // to 2.
    TVstModule copy(first);
    EXPECT_EQ(first.GetModule()->useCount.load(), 3);
    TVstModule assigned;
    assigned = copy;
    EXPECT_EQ(first.GetModule()->useCount.load(), 4);
    TVstModulePrivate::Release(assigned);
    TVstModulePrivate::Release(copy);
  }
  // One use remains, so the module sees no new call and no timer matters yet.
  TVstModulePrivate::Release(first);
  EXPECT_EQ(CallsOf("TestGain"), QStringList({"ModuleEntry", "GetPluginFactory"}));
  // Taken before the release, so the measured time cannot come out shorter than the real delay.
  qint64 const released = MonotonicMs();
  TVstModulePrivate::Release(second);
  // Not at once: the unload waits for the timer of the loading thread.
  EXPECT_EQ(CallsOf("TestGain"), QStringList({"ModuleEntry", "GetPluginFactory"}));
  // Runs the event loop, without which the timer could not fire.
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
  // The last use goes, which starts the delayed unload; the next load comes before the event loop
  // has run.
  TVstModulePrivate::Release(first);
  TVstModule again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_NE(again.GetModule(), nullptr);
  // Two entries show that the waiting module was not taken up again but a second one was loaded.
  EXPECT_EQ(CallsOf("TestGain").count("ModuleEntry"), 2);
  // Exactly one exit: the old module's timer must not take the new one with it.
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("TestGain").count("ModuleExit") == 1; }));
  // The new module is still loaded and usable.
  EXPECT_EQ(GetLoadedModuleCount(), 1);
  (void)old;
  TVstModulePrivate::Release(again);
}

// Three ways for a module to become pinned: the global setting, a last release away from the
// loading thread, and a path of the own plug-in set. In each case releasing the handle must not
// unload it.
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
    // The setting is global, so it is put back right after the release and does not reach the next
    // row.
    bool const previous = g_keepPluginsLoadedUntilExit;
    g_keepPluginsLoadedUntilExit = c.keepSetting;
    TVstModule module;
    ASSERT_TRUE(module.Load(c.path));
    // Read again after the handle is released; that works because a pinned module is not destroyed
    // before the cleanup.
    TVstModulePrivate* const loaded = module.GetModule();
    // The join makes the release on the other thread complete before the checks below.
    if (c.releaseOnOtherThread)
      std::thread([&] { TVstModulePrivate::Release(module); }).join();
    else
      TVstModulePrivate::Release(module);
    g_keepPluginsLoadedUntilExit = previous;
    EXPECT_TRUE(loaded->pinned);
    // The pin keeps one use after the last handle has gone, so the count does not reach 0.
    EXPECT_EQ(loaded->useCount.load(), 1);
    // Longer than the delayed unload: nothing happens.
    QElapsedTimer waited;
    waited.start();
    // The event loop runs for 1.5 seconds, past the one-second delay, so a timer started by
    // mistake would show.
    ProcessUntil([&] { return waited.elapsed() > 1500; });
    EXPECT_EQ(GetLoadedModuleCount(), 1);
    EXPECT_FALSE(CallsOf("TestGain").contains("ModuleExit"));
    CleanupVstDlls();
    EXPECT_EQ(GetLoadedModuleCount(), 0);
    // The own set writes no calls under the name TestGain, so its row has no exit call to check.
    if (c.path.contains("TestGain"))
    {
      EXPECT_EQ(CallsOf("TestGain").last(), QStringLiteral("ModuleExit"));
    }
    // The next row must not find this row's ModuleExit, or its check that no exit was seen would
    // fail.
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
  // Written by the two threads and read here while they run, hence atomic.
  std::atomic<bool> firstDone{false};
  std::atomic<bool> secondDone{false};
  std::thread loader(
      [&]
      {
        first.Load(hanging);
        firstDone = true;
      });
  // Waits until the first thread is inside the module's entry, so that the second thread is sure
  // to be the one that waits.
  ASSERT_TRUE(ProcessUntil([&] { return CallsOf("HangInEntry").contains("ModuleEntry"); }));
  std::thread waiter(
      [&]
      {
        second.Load(hanging);
        secondDone = true;
      });

  // Loaded and released on the test's thread, whose event loop then runs the unload timer, all
  // while the other module hangs.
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

  // Must come before the joins, which would otherwise wait for ever on the hanging entry.
  ReleaseHangs();
  loader.join();
  waiter.join();
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_EQ(first.GetModule(), second.GetModule());
  EXPECT_EQ(first.GetModule()->useCount.load(), 2);
  // One entry for two loads: the waiting load took the module of the first and did not enter it
  // again.
  EXPECT_EQ(CallsOf("HangInEntry").count("ModuleEntry"), 1);
  // Released on this thread, not the loading one: pinned until quit.
  TVstModulePrivate::Release(first);
  TVstModulePrivate::Release(second);
  // Only the hanging module is left; TestGain has already gone through its timer.
  EXPECT_EQ(GetLoadedModuleCount(), 1);
}

TEST_F(VstModulesTest, TheFactoryOfAVst3ModuleKnowsTheHostApplication)
{
  TVstModule module;
  ASSERT_TRUE(module.Load(TestVst3Module("TestGain")));
  EXPECT_EQ(module.GetModule()->factory, module.GetModule()->factory3);
  // Zeroed, so the text ends properly for fromUtf16, which reads up to the terminator.
  Vst::String128 name{};
  EXPECT_EQ(GetVstHostApplication()->getName(name), kResultOk);
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Varnelo 4"));
  void* object = nullptr;
  EXPECT_EQ(GetVstHostApplication()->queryInterface(Vst::IHostApplication::iid.data, &object), kResultOk);
  // Compared as a pointer to the interface: the address of that base can differ from the object's
  // own.
  EXPECT_EQ(object, static_cast<Vst::IHostApplication*>(GetVstHostApplication()));
  TVstModulePrivate::Release(module);
}

TEST_F(VstModulesTest, OnlyTheFirstOwnSetPluginIsKeptUntilQuit)
{
  // Static, so that the lambda can count without a capture; set to 0 again in case the test is
  // repeated in the same process.
  static int destroyed = 0;
  destroyed = 0;
  auto const destroy = [](TVst3Plugin*) { ++destroyed; };
  // Made-up addresses, which is enough because destroy only counts and never looks at the object.
  auto* first = reinterpret_cast<TVst3Plugin*>(0x1000);
  auto* second = reinterpret_cast<TVst3Plugin*>(0x2000);
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(nullptr, true, destroy));
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(first, false, destroy));
  // False means that the plug-in was kept. That happens once, for the first one from the own set;
  // null, a plug-in from elsewhere and a second one all give true.
  EXPECT_FALSE(KeepOwnSetPluginUntilQuit(first, true, destroy));
  EXPECT_TRUE(KeepOwnSetPluginUntilQuit(second, true, destroy));
  EXPECT_EQ(destroyed, 0);
  CleanupVstDlls();
  // Only the kept plug-in is destroyed, and not before the cleanup.
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(IsOwnPluginSetModule(QStringLiteral("/x/Vst3InternalPlugin/PluginSet-1002")));
  EXPECT_FALSE(IsModuleKeptLoaded(TestVst3Module("TestGain")));
}

// --- Preset folders -------------------------------------------------------------------------------

// The user and factory settings roots, the home folder and the system-wide VST3 roots are folders
// of the test's own.
class PluginPresetFolderTest : public ::testing::Test
{
protected:
  // Gives the user and factory scopes separate roots, so a test can tell which one a folder came
  // from.
  class TTwoRootFramework : public THeadlessPluginFramework
  {
  public:
    TFileName GetSettingFile(QString const& relativePath, int scope) override
    {
      // The scope's path already ends in a slash, so the relative path is simply appended.
      return TFileName(GetSettingPath(scope).qString() + relativePath);
    }
    TFileName GetSettingPath(int scope) override
    {
      // Every scope other than the factory one leads to the user root.
      return TFileName((scope == IPluginFramework::kFactoryScope ? factory : user) + QLatin1Char('/'));
    }
    QString user;
    QString factory;
  };

  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_framework.user = Path("settings");
    m_framework.factory = Path("factory");
    m_savedHome = qgetenv("HOME");
    // Changes HOME for the whole process, so the old value is saved first and TearDown puts it
    // back.
    qputenv("HOME", QFile::encodeName(Path("home")));
    m_savedRoots = SystemVst3PresetRoots();
    // Written through the returned reference. The order matters: the factory test expects the
    // first root to win over the second.
    SystemVst3PresetRoots() =
        QStringList{Path("usr/share/vst3/presets"), Path("usr/local/share/vst3/presets")};
    SetPluginPresetMakerName(QStringLiteral("Tolvarine Audio Software"));
  }
  void TearDown() override
  {
    qputenv("HOME", m_savedHome);
    SystemVst3PresetRoots() = m_savedRoots;
    SetPluginPresetMakerName(QString());
  }

  // Only composes the name; nothing exists on disk until MakeFolder creates it.
  QString Path(QString const& relative) const { return m_dir.filePath(relative); }
  void MakeFolder(QString const& relative) const { ASSERT_TRUE(QDir().mkpath(Path(relative))); }

  QTemporaryDir m_dir;
  TTwoRootFramework m_framework;
  // Declared after m_framework, whose address it takes, so it is destroyed first.
  TScopedPluginFramework m_scoped{&m_framework};
  QByteArray m_savedHome;
  QStringList m_savedRoots;
};

// Kind 5 rows are VST3 and lie below HOME; kind 7 rows are VST2 and lie below the user settings.
// VST3 drops the text up to the colon, while VST2 keeps it with the colon replaced. Slashes in a
// name become hyphens, so "../../x" turns into the single folder "..-..-x". Known vendors get one
// fixed spelling whatever the case of the input, and an empty vendor adds no folder level.
TEST_F(PluginPresetFolderTest, UserFoldersFollowTheKindTheVendorAndThePluginName)
{
  struct Case
  {
    char const* name;
    char const* vendor;
    int kind;
    bool baseOnly;
    char const* folder; // below the test's folder
  };
  Case const cases[] = {
      {"Studio: Reverb", "Acme", 5, false, "home/.vst3/presets/Acme/Reverb"},
      // A VST2 plug-in keeps the prefix; the colon is no file-name character.
      {"Studio: Reverb", "Acme", 7, false, "settings/Presets/Plugins/Acme/Studio- Reverb"},
      {"Gain", "tolVARINE", 5, false, "home/.vst3/presets/Tolvarine Audio Software/Gain"},
      {"Gain", "IZOTOPE, INC.", 7, false, "settings/Presets/Plugins/iZotope, Inc_/Gain"},
      {"Gain", "", 7, false, "settings/Presets/Plugins/Gain"},
      {"Gain", "Acme", 5, true, "home/.vst3/presets"},
      {"Gain", "Acme", 7, true, "settings/Presets/Plugins"},
      // Texts of dots only never name the parent folder.
      {"Gain", "..", 5, false, "home/.vst3/presets/_/Gain"},
      {"..", "...", 7, false, "settings/Presets/Plugins/_/_"},
      {"../../x", " ./. ", 7, false, "settings/Presets/Plugins/.-/..-..-x"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name + std::string(" / ") + c.vendor);
    TFileName const folder = GetPluginPresetFolder(QString::fromUtf8(c.name), QString::fromUtf8(c.vendor),
                                                   false, c.kind, c.baseOnly);
    EXPECT_EQ(folder.qString().toStdString(), Path(QString::fromUtf8(c.folder)).toStdString());
    QString const base = Path(c.kind == 5 ? "home/.vst3/presets" : "settings/Presets/Plugins");
    // With baseOnly the folder is the base itself, and a folder does not count as below itself.
    if (!c.baseOnly)
    {
      EXPECT_TRUE(IsPresetPathBelow(folder.qString(), base));
    }
  }
}

// Folders are created from the lowest rank to the highest, so each new one must take over from the
// one found before.
TEST_F(PluginPresetFolderTest, FactoryFoldersAreTheFirstThatHoldThePlugin)
{
  auto const factory = [](int kind)
  {
    return GetPluginPresetFolder(QStringLiteral("Room"), QStringLiteral("Acme"), true, kind, false).qString();
  };
  // Nothing has been created yet: a factory folder is reported only if it exists.
  EXPECT_TRUE(factory(5).isEmpty());
  MakeFolder("usr/local/share/vst3/presets/Acme/Room");
  EXPECT_EQ(factory(5), Path("usr/local/share/vst3/presets/Acme/Room"));
  MakeFolder("usr/share/vst3/presets/Acme/Room");
  EXPECT_EQ(factory(5), Path("usr/share/vst3/presets/Acme/Room"));
  // The application's own factory presets come before the system's.
  MakeFolder("factory/Plugins/Acme/Room");
  EXPECT_EQ(factory(5), Path("factory/Plugins/Acme/Room"));
  // Another plug-in of the vendor has none.
  EXPECT_TRUE(
      GetPluginPresetFolder(QStringLiteral("Hall"), QStringLiteral("Acme"), true, 5, false).IsEmpty());
  // VST2 plug-ins have no factory presets.
  MakeFolder("settings/Presets/Plugins/Acme/Room");
  // Both a user folder and an application factory folder for this plug-in exist by now, and the
  // answer is still empty.
  EXPECT_TRUE(factory(7).isEmpty());
}

TEST_F(PluginPresetFolderTest, PathsBelowAFolderAreOnlyThoseInsideIt)
{
  EXPECT_TRUE(IsPresetPathBelow("/a/b/c.dat", "/a/b"));
  // Dots are resolved before the comparison, giving "/a/b/d", and a slash at the end of the folder
  // makes no difference.
  EXPECT_TRUE(IsPresetPathBelow("/a/b/./c/../d", "/a/b/"));
  EXPECT_FALSE(IsPresetPathBelow("/a/b", "/a/b"));
  // Starts with the folder's text but resolves to "/a/c", which is outside.
  EXPECT_FALSE(IsPresetPathBelow("/a/b/../c", "/a/b"));
  // "/a/bc" shares the first characters with "/a/b" but is a neighbour: whole path parts are
  // compared.
  EXPECT_FALSE(IsPresetPathBelow("/a/bc/d", "/a/b"));
  // An empty path or an empty folder never counts as inside.
  EXPECT_FALSE(IsPresetPathBelow("", "/a/b"));
  EXPECT_FALSE(IsPresetPathBelow("/a/b/c", ""));
}
} // namespace
