#include "source/vst/PluginScanner.h"
#include "core/files/TAutoSetting.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/vst/PluginChecker.h"
#include "support/ProcessUntil.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace
{
struct TRegistered
{
  QByteArray key;
  int kind;
  QString vendor;
  QString category;
  bool shellMember;
};

class PluginScannerTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    m_script = m_dir.filePath(QStringLiteral("script.txt"));
    qputenv("VARNELO_FAKE_CHECKER_SCRIPT", QFile::encodeName(m_script));
    m_context.files = &m_files;
    m_context.cache = &m_cache;
    m_context.ignoreList = &m_ignore;
    m_context.crashGuardFile = m_dir.filePath(QStringLiteral("settings/Cache/try.txt"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("settings/Cache")));
    m_context.registerPlugin = [this](TPluginRef const& ref, QString const&, QString const& vendor,
                                      QString const& category, QString const&, bool shellMember, bool) {
      m_registered.append({ref.GetKey(), ref.GetKind(), vendor, category, shellMember});
    };
  }
  void TearDown() override
  {
    TPluginSecureChecker::SetCheckerProgram(QString());
    qunsetenv("VARNELO_FAKE_CHECKER_SCRIPT");
    TTestModulesFixture::TearDown();
  }
  // A module file of that name below the test's folder (folders made as needed).
  QString Module(QString const& relative)
  {
    QString const path = m_dir.filePath(QStringLiteral("plugins/") + relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.close();
    return path;
  }
  void UseFake(QByteArray const& script)
  {
    QFile file(m_script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script);
    file.close();
    TPluginSecureChecker::SetCheckerProgram(
        QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/bin/fake-plugin-checker"));
  }
  QStringList Keys() const
  {
    QStringList keys;
    for (TRegistered const& r : m_registered)
      keys << QString::fromUtf8(r.key);
    return keys;
  }
  int Probes() const { return CallsOf(QStringLiteral("fake-plugin-checker")).count("IsReallyPlugin"); }

  QString m_script;
  QList<TScanFile> m_files;
  TPluginScanCache m_cache;
  QList<QByteArray> m_ignore;
  TPluginScanContext m_context;
  QList<TRegistered> m_registered;
};

// A VST2 effect as the fake checker tells it, version and editor as given.
QByteArray Vst2Effect(QByteArray const& version, QByteArray const& editor,
                      QByteArray const& vendor = "Vendor")
{
  return "IsReallyPlugin\t1\nInitVstEffect\t1\nVendorName\t" + vendor + "\nCategory\tFx\nGetVstVersion\t" +
         version + "\nIsShell\t0\nHasEditor\t" + editor +
         "\nIsInstrument\t0\nOpenPlugin\t1\nCanRealTime\t1\nGetPluginId\t1234\nClosePlugin\t1\n";
}

TEST_F(PluginScannerTest, TheIgnoreListRejectsByNameOrByPartWithoutAProbe)
{
  UseFake(Vst2Effect("2400", "0"));
  m_ignore = {"*verb", "Delay"};
  for (char const* name : {"MyVerbPack.so", "verbx.so", "delay.so", "Delay2.so"})
    m_files.append({Module(QString::fromLatin1(name)), 1});
  TPluginScanner::EvaluateModules(m_context);
  EXPECT_EQ(Keys(), QStringList({"[delay2/7/1234]"}));
  EXPECT_EQ(Probes(), 1);
  ASSERT_EQ(m_cache.Records().size(), 4);
  EXPECT_FALSE(m_cache.Find(m_files[0].path)->isPlugin);
  EXPECT_FALSE(m_cache.Find(m_files[2].path)->isPlugin);
  EXPECT_TRUE(m_cache.Find(m_files[3].path)->realTime);
  EXPECT_EQ(m_context.done.load(), 4);
  EXPECT_FALSE(QFile::exists(m_context.crashGuardFile));
}

TEST_F(PluginScannerTest, ProbesAcceptOrRejectByWhatTheModuleAnswers)
{
  struct Case
  {
    char const* what;
    QByteArray script;
    char const* file;
    int depth;
    QStringList keys;
    QString vendor;
  };
  QByteArray const vst3 =
      "IsReallyPlugin\t1\nInitVstEffect\t1\nVendorName\tMaker\nCategory\t\nGetVstVersion\t3000\n"
      "IsShell\t1\nGetNextSubPlugin\t1\\nOne\\n{A}\\nFx\nGetNextSubPlugin\t1\\nTwo\\n{B}\\nFx|Delay\n"
      "GetNextSubPlugin\t0\nIsInstrument\t0\nOpenPlugin\t1\nClosePlugin\t0\n";
  QByteArray const instrument =
      QByteArray(Vst2Effect("2400", "0")).replace("IsInstrument\t0", "IsInstrument\t1");
  Case const cases[] = {
      {"version 2300 without editor", Vst2Effect("2300", "0"), "Old.so", 1, {"[old/7/1234]"}, "Vendor"},
      {"version 2300 with editor", Vst2Effect("2300", "1"), "Old.so", 1, {}, ""},
      {"an instrument", instrument, "Synth.so", 1, {}, ""},
      {"a VST3 module lists its members", vst3, "Set.vst3", 1, {"{A}", "{B}"}, "Maker"},
      {"a vendor folder supplies the vendor",
       Vst2Effect("2400", "0", ""),
       "Acme/Echo.so",
       2,
       {"[echo/7/1234]"},
       "Acme"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_registered.clear();
    m_cache.Records().clear();
    m_files = {{Module(QString::fromLatin1(c.file)), c.depth}};
    UseFake(c.script);
    TPluginScanner::EvaluateModules(m_context);
    EXPECT_EQ(Keys(), c.keys);
    TDllInFolder const* record = m_cache.Find(m_files[0].path);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->realTime, !c.keys.isEmpty());
    EXPECT_EQ(record->isPlugin, !c.keys.isEmpty());
    if (!c.keys.isEmpty())
    {
      EXPECT_EQ(record->vendor, c.vendor);
      EXPECT_EQ(m_registered.first().vendor, c.vendor);
    }
    if (QByteArray(c.file).endsWith(".vst3"))
    {
      EXPECT_EQ(record->shell, 2);
      EXPECT_TRUE(record->id.isEmpty());
      for (TRegistered const& r : m_registered)
      {
        EXPECT_EQ(r.kind, 5);
        EXPECT_TRUE(r.shellMember);
      }
    }
  }
}

TEST_F(PluginScannerTest, CachedModulesAreRegisteredOrRecordedWithoutAProbe)
{
  UseFake(Vst2Effect("2400", "0"));
  TDllInFolder accepted;
  accepted.file = Module("Cached.so");
  accepted.cls = "AE";
  accepted.id = "4321";
  accepted.realTime = true;
  accepted.isNew = false;
  accepted.vstVersion = 2400;
  TDllInFolder notANumber = accepted;
  notANumber.file = Module("Odd.so");
  notANumber.id = "abc";
  TDllInFolder offline = accepted;
  offline.file = Module("Offline.so");
  offline.cls = "OL";
  offline.realTime = false;
  offline.offline = true;
  TDllInFolder rejected = accepted;
  rejected.file = Module("Rejected.so");
  rejected.isPlugin = false;
  rejected.realTime = false;
  m_cache.Records() = {accepted, notANumber, offline, rejected};
  for (TDllInFolder const& r : m_cache.Records())
    m_files.append({r.file, 1});
  TPluginScanner::EvaluateModules(m_context);
  EXPECT_EQ(Keys(), QStringList({"[cached/7/4321]"}));
  EXPECT_EQ(Probes(), 0);
  EXPECT_EQ(m_context.probeCount.load(), 0);
}

// A module accepted before that now fails its probe is rejected, not registered from the cache again.
TEST_F(PluginScannerTest, AnAcceptedModuleThatNowFailsItsProbeIsWrittenBackRejected)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  for (int mode : {0, 1})
  {
    SCOPED_TRACE(mode == 0 ? "checker program" : "in-process");
    int const previous = g_pluginScanMode;
    g_pluginScanMode = mode;
    TDllInFolder record;
    record.file = TestVst3Module("MissingSymbols");
    record.cls = "AE";
    record.realTime = true;
    record.mustCheck = true; // the file changed
    record.vstVersion = 3000;
    record.shell = 2;
    m_cache.Records() = {record};
    m_files = {{record.file, 1}};
    TPluginScanner::EvaluateModules(m_context);
    g_pluginScanMode = previous;
    EXPECT_TRUE(m_registered.isEmpty());
    TDllInFolder const* after = m_cache.Find(record.file);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isPlugin);
    EXPECT_FALSE(after->realTime);
    EXPECT_TRUE(m_cache.IsChanged());
    // The next start rejects it from the cache.
    QByteArray const text = m_cache.ToText();
    TPluginScanCache next;
    next.ReadText(text, {}, false);
    ASSERT_EQ(next.Records().size(), 1);
    EXPECT_FALSE(next.Records().first().isPlugin);
  }
}

TEST_F(PluginScannerTest, ModulesThatCrashOrEndTheCheckerCostOnlyTheirEntry)
{
  TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  m_files = {{TestVst3Module("CrashInEntry"), 1},
             {TestVst3Module("ExitInEntry"), 1},
             {TestVst3Module("TestGain"), 1}};
  TPluginScanner::EvaluateModules(m_context);
  EXPECT_EQ(m_registered.size(), 1);
  EXPECT_EQ(m_registered.value(0).vendor, QStringLiteral("Tolvarine"));
  EXPECT_FALSE(m_cache.Find(m_files[0].path)->isPlugin);
  EXPECT_FALSE(m_cache.Find(m_files[1].path)->isPlugin);
  EXPECT_TRUE(m_cache.Find(m_files[2].path)->realTime);
  EXPECT_EQ(QDir(TPluginSecureChecker::GetExchangeFolder().qString()).entryList(QDir::Files), QStringList());
}
// One folder of good and bad modules, two of them copies of one module under other names.
class ParallelScanTest : public PluginScannerTest
{
protected:
  void SetUp() override
  {
    PluginScannerTest::SetUp();
    TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
    TAutoSetting::Load("PluginDllList");
    m_modules = m_dir.filePath(QStringLiteral("modules"));
    QDir().mkpath(m_modules);
  }
  void Link(QString const& target, QString const& name)
  {
    ASSERT_TRUE(QFile::link(target, m_modules + QLatin1Char('/') + name));
  }
  void Write(QString const& name, QByteArray const& bytes)
  {
    QFile file(m_modules + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void List()
  {
    m_files.clear();
    QDir const dir(m_modules);
    for (QString const& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
      m_files.append({dir.filePath(name), 1});
  }
  struct TResult
  {
    QByteArray cache;
    QStringList registered;
    QStringList moduleRecords;
  };
  // A first scan with that many probes at once, from a fresh cache.
  TResult Scan(int probes)
  {
    m_cache = TPluginScanCache();
    m_registered.clear();
    m_paths.clear();
    TPluginScanContext context;
    context.files = &m_files;
    context.cache = &m_cache;
    context.ignoreList = &m_ignore;
    context.crashGuardFile = m_context.crashGuardFile;
    context.parallelProbes = probes;
    context.registerPlugin = [this](TPluginRef const& ref, QString const& path, QString const& vendor,
                                    QString const& category, QString const&, bool shellMember, bool)
    {
      m_paths << path + QLatin1Char(' ') + ref.GetKey() + QLatin1Char(' ') + vendor + QLatin1Char(' ') +
                     category + (shellMember ? " member" : "");
    };
    // A fresh module list: each file's record is then the one this scan made.
    TAutoSetting::Save("PluginDllList", true);
    TAutoSetting::Load("PluginDllList");
    TPluginScanner::EvaluateModules(context);
    TResult result{m_cache.ToText(), m_paths, {}};
    for (auto const& file : m_files)
      if (TPlugInDLL const* record = FindPluginDll(TFileName(file.path)))
        result.moduleRecords << record->file.qString() + QLatin1Char(' ') + record->name + QLatin1Char(' ') +
                                    QString::fromUtf8(record->id);
    EXPECT_EQ(context.done.load(), int(m_files.size()));
    EXPECT_EQ(context.runningProbes.load(), 0);
    EXPECT_FALSE(QFile::exists(context.crashGuardFile));
    return result;
  }

  QString m_modules;
  QStringList m_paths;
};

TEST_F(ParallelScanTest, ProbesAtOnceGiveTheCacheRegistrationsAndRecordsOfOneAtATime)
{
  for (char const* name :
       {"TestGain", "CrashInEntry", "ExitInEntry", "NullFactory", "MissingSymbols", "EntryReturnsFalse"})
    Link(TestVst3Module(name), QString::fromLatin1(name) + QStringLiteral(".vst3"));
  Link(TestVst2Module("TestVst2"), QStringLiteral("TestVst2.so"));
  Link(TestVst2Module("TestVst2"), QStringLiteral("CopyA.so"));
  Link(TestVst2Module("TestVst2"), QStringLiteral("CopyB.so"));
  Write(QStringLiteral("Text.so"), "not a module\n");
  QByteArray garbage;
  for (int i = 0; i < 4096; ++i)
    garbage.append(char((i * 7919 + 13) & 0xFF));
  Write(QStringLiteral("Garbage.so"), garbage);
  List();
  TResult const serial = Scan(1);
  TResult const parallel = Scan(kTestProbesAtOnce);
  EXPECT_EQ(parallel.cache, serial.cache);
  EXPECT_EQ(parallel.registered, serial.registered);
  EXPECT_FALSE(serial.moduleRecords.isEmpty());
  EXPECT_EQ(parallel.moduleRecords, serial.moduleRecords);
  // The good ones accepted, every bad one its own failed record.
  EXPECT_EQ(serial.registered.size(), 4);
  EXPECT_EQ(m_cache.Records().size(), m_files.size());
  for (TScanFile const& file : m_files)
  {
    bool const good =
        file.path.contains("TestGain") || file.path.endsWith("TestVst2.so") || file.path.contains("Copy");
    SCOPED_TRACE(qPrintable(file.path));
    EXPECT_EQ(m_cache.Find(file.path)->realTime, good);
    EXPECT_EQ(m_cache.Find(file.path)->isPlugin, good);
  }
  EXPECT_EQ(QDir(TPluginSecureChecker::GetExchangeFolder().qString()).entryList(QDir::Files), QStringList());
}

// The checker program missing: every module is probed again at the next start.
TEST_F(ParallelScanTest, WithoutTheCheckerEveryModuleIsLeftToTheNextStart)
{
  TPluginSecureChecker::SetCheckerProgram(m_dir.filePath(QStringLiteral("moved-away")));
  Link(TestVst3Module("TestGain"), QStringLiteral("TestGain.vst3"));
  Link(TestVst2Module("TestVst2"), QStringLiteral("TestVst2.so"));
  List();
  TResult const parallel = Scan(kTestProbesAtOnce);
  EXPECT_TRUE(parallel.registered.isEmpty());
  for (TScanFile const& file : m_files)
    EXPECT_TRUE(m_cache.Find(file.path)->mustCheck);
}

// While several probes run the crash guard lists them all; the watchdog asks about a hanging one only
// once the others ended, and "Skip" ends that probe alone.
TEST_F(ParallelScanTest, AHangingModuleIsAskedAboutAloneAfterTheOthers)
{
  Link(TestVst3Module("HangInEntry"), QStringLiteral("HangInEntry.vst3"));
  // A second bundle of the same library, under its own name.
  QDir().mkpath(m_modules + "/HangTwo.vst3/Contents/x86_64-linux");
  Link(TestVst3Module("HangInEntry") + "/Contents/x86_64-linux/HangInEntry.so",
       "HangTwo.vst3/Contents/x86_64-linux/HangTwo.so");
  for (char const* name : {"Vst1", "Vst2", "Vst3", "Vst4", "Vst5", "Vst6"})
    Link(TestVst2Module("TestVst2"), QString::fromLatin1(name) + QStringLiteral(".so"));
  List();
  TPluginScanContext context;
  context.files = &m_files;
  context.cache = &m_cache;
  context.ignoreList = &m_ignore;
  context.crashGuardFile = m_context.crashGuardFile;
  context.parallelProbes = 8;
  context.registerPlugin = m_context.registerPlugin;
  std::thread scan(
      [&]
      {
        TPluginScanner::EvaluateModules(context);
        context.loopDone = true;
      });
  // The good ones end; the two hanging ones stay, both in the crash guard.
  auto const guard = [&]
  {
    QFile file(context.crashGuardFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QByteArray const both = (m_modules + "/HangInEntry.vst3\r\n" + m_modules + "/HangTwo.vst3\r\n").toUtf8();
  bool const settled = ProcessUntil([&] { return guard() == both; }, 20000);
  EXPECT_TRUE(settled);
  EXPECT_EQ(context.GetModule(), m_modules + "/HangInEntry.vst3");
  if (settled)
  {
    // Two checkers alive at once: both enter their module, and neither leaves the hang.
    EXPECT_TRUE(
        ProcessUntil([&] { return CallsOf(QStringLiteral("HangInEntry")).count("ModuleEntry") == 2; }, 20000))
        << qPrintable(CallsOf(QStringLiteral("HangInEntry")).join(' '));
    EXPECT_FALSE(CallsOf(QStringLiteral("HangInEntry")).contains(QStringLiteral("ModuleEntryReleased")));
    // The first one is killed: the guard names the other one alone, as a one-probe scan writes it.
    context.KillCurrentProbe();
    QByteArray const two = (m_modules + "/HangTwo.vst3\r\n").toUtf8();
    EXPECT_TRUE(ProcessUntil([&] { return guard() == two; }, 30000));
    EXPECT_EQ(context.GetModule(), m_modules + "/HangTwo.vst3");
    EXPECT_EQ(context.runningProbes.load(), 1);
    context.KillCurrentProbe();
  }
  else
    ReleaseHangs();
  EXPECT_TRUE(ProcessUntil([&] { return context.loopDone.load(); }, 30000));
  scan.join();
  EXPECT_FALSE(QFile::exists(context.crashGuardFile));
  EXPECT_EQ(Keys().size(), 6);
  EXPECT_FALSE(m_cache.Find(m_files[0].path)->isPlugin);
  EXPECT_FALSE(m_cache.Find(m_files[1].path)->isPlugin);
  EXPECT_EQ(context.done.load(), int(m_files.size()));
}
} // namespace
