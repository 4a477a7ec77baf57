#include "source/vst/PluginScanner.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/vst/PluginChecker.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QDir>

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
} // namespace
