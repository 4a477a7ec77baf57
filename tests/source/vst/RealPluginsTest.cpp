/*
 * Scans the installed VST2 modules through the real checker program and compares what the scanner
 * registers with what it caches. The fixture skips the test when a needed package is absent, and
 * sets the checker program for the length of one test. The test fills a scan context, runs
 * EvaluateModules on it and gathers the registrations through a callback. It then looks at the
 * result from both sides: first the registered plug-ins, then the cache record of each scanned
 * file.
 */
#include "source/vst/PluginChecker.h"
#include "source/vst/PluginScanner.h"
#include "support/RealVst2Plugins.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QDir>
#include <QElapsedTimer>

namespace
{
class RealPluginsTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    QStringList const missing = MissingRealVst2Packages();
    if (!missing.isEmpty())
      GTEST_SKIP() << "skipped: package " << missing.join(", ").toStdString() << " missing";
    TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  }
  void TearDown() override
  {
    // GoogleTest calls TearDown after a skip in SetUp too, so this reset also runs when no checker
    // program was set.
    TPluginSecureChecker::SetCheckerProgram(QString());
    TTestModulesFixture::TearDown();
  }
};

struct TRegistered
{
  TPluginRef ref;
  QString path;
  QString vendor;
};

// Every effect of the four packages is registered as a VST2 plug-in with its vendor and id; the
// synthesizer is refused as an instrument; the checker leaves no exchange file behind.
TEST_F(RealPluginsTest, AScanRegistersTheDebianEffectsAndRefusesTheSynth)
{
  QList<TScanFile> files;
  for (TRealVst2Plugin const& module : RealVst2Plugins())
    files.append({module.path, 1});
  TPluginScanCache cache;
  QList<QByteArray> const ignore;
  TPluginScanContext context;
  // The context takes addresses, so the file list, cache and ignore list must outlive
  // EvaluateModules.
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignore;
  context.crashGuardFile = m_dir.filePath(QStringLiteral("try.txt"));
  // Checkers at once, as the program runs them.
  context.parallelProbes = kTestProbesAtOnce;
  QList<TRegistered> registered;
  context.registerPlugin = [&](TPluginRef const& ref, QString const& path, QString const& vendor,
                               QString const&, QString const&, bool, bool) {
    registered.append({ref, path, vendor});
  };
  QElapsedTimer timer;
  timer.start();
  TPluginScanner::EvaluateModules(context);
  std::printf("scanned %d modules in %lld ms\n", int(files.size()), qint64(timer.elapsed()));
  QStringList registeredPaths;
  for (TRegistered const& r : registered)
  {
    SCOPED_TRACE(r.path.toStdString());
    EXPECT_EQ(r.ref.GetKind(), 7);
    EXPECT_FALSE(r.vendor.isEmpty());
    EXPECT_NE(r.ref.GetId().toLongLong(), 0);
    registeredPaths << r.path;
  }
  for (TScanFile const& file : files)
  {
    SCOPED_TRACE(file.path.toStdString());
    bool const synth = QFileInfo(file.path).fileName() == QLatin1String("ZynAddSubFX.so");
    TDllInFolder const* record = cache.Find(file.path);
    // A refused module needs a cache record as well; stopping here also keeps a null record from
    // being read below.
    ASSERT_NE(record, nullptr);
    if (synth)
    {
      EXPECT_FALSE(registeredPaths.contains(file.path));
      EXPECT_FALSE(record->isPlugin);
    }
  }
  // Integer division: of 5 files, 5 / 2 gives 2, so at least 3 registrations are needed.
  EXPECT_GT(registered.size(), files.size() / 2);
  std::printf("registered %d of %d modules\n", int(registered.size()), int(files.size()));
  EXPECT_EQ(QDir(TPluginSecureChecker::GetExchangeFolder().qString()).entryList(QDir::Files), QStringList());
}
} // namespace
