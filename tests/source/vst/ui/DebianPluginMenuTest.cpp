// The menu over what a scan of the installed Debian VST2 modules registers: sorted by vendor, every
// package's plug-ins lie in the folders of their vendors, one folder a vendor.
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/vst/PluginChecker.h"
#include "source/vst/PluginScanner.h"
#include "source/vst/ui/PluginMenus.h"
#include "support/RealVst2Plugins.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QHash>
#include <QSet>

namespace
{
// The checker program is set through a static call, so it outlives the test object; TearDown has
// to set it back for the tests that run next.
class DebianPluginMenu : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    QStringList const missing = MissingRealVst2Packages();
    // The skip leaves SetUp before the checker is set and keeps the test body from running, but
    // TearDown still runs, so it must cope with a half-done SetUp.
    if (!missing.isEmpty())
      GTEST_SKIP() << "skipped: package " << missing.join(", ").toStdString() << " missing";
    TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
  }
  void TearDown() override
  {
    TPluginSecureChecker::SetCheckerProgram(QString());
    TTestModulesFixture::TearDown();
  }
};
} // namespace

TEST_F(DebianPluginMenu, AScanOfTheDebianModulesGivesEachPackagesVendorsTheirFolders)
{
  QList<TScanFile> files;
  QHash<QString, QString> packageOf;
  for (TRealVst2Plugin const& module : RealVst2Plugins())
  {
    files.append({module.path, 1});
    // Registry entries know their module path only; this map leads from the path back to the
    // package for the vendor check at the end.
    packageOf.insert(module.path, module.package);
  }
  TPluginScanCache cache;
  QList<QByteArray> const ignore;
  TPluginScanContext context;
  // The context holds bare pointers to these locals, which therefore have to live until
  // EvaluateModules returns.
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignore;
  context.crashGuardFile = m_dir.filePath(QStringLiteral("try.txt"));
  // Checkers at once, as the program runs them.
  context.parallelProbes = kTestProbesAtOnce;
  TPluginRegistry registry;
  context.registerPlugin = [&registry](TPluginRef const& ref, QString const& path, QString const& vendor,
                                       QString const& category, QString const& group, bool shellMember,
                                       bool isNew)
  { registry.RegisterModulePlugin(ref, path, vendor, category, group, shellMember, isNew); };
  TPluginScanner::EvaluateModules(context);
  QList<TPluginInfo> const entries = registry.Entries();
  // Stops here when the scan yielded too little, as the loops below would pass on an empty list:
  // five files need at least three entries, and no files fail too.
  ASSERT_GT(entries.size(), files.size() / 2);

  TPluginMenuOptions options;
  options.sortMode = 2;
  options.compressHierarchy = false;
  options.mergeSingleSubMenus = false;
  options.prefixSubMenus = false;
  options.useRecentMenu = false;
  TMenu menu(1, nullptr);
  BuildPluginMenu({&menu, nullptr}, EMasterSectionContext, options, entries);

  // Vendor folder title to the keys it holds.
  QHash<QString, QSet<QByteArray>> folders;
  int leavesOutside = 0;
  for (QAction* action : menu.actions())
  {
    if (QMenu* sub = action->menu())
    {
      EXPECT_EQ(QStringLiteral("pm_vendor"), sub->objectName()) << sub->title().toStdString();
      EXPECT_FALSE(folders.contains(sub->title())) << sub->title().toStdString();
      for (QAction* leaf : sub->actions())
        folders[sub->title()].insert(leaf->data().toByteArray());
    }
    else if (!action->isSeparator() && !action->data().toByteArray().isEmpty() &&
             registry.Contains(action->data().toByteArray()))
    {
      ++leavesOutside;
    }
  }
  EXPECT_EQ(0, leavesOutside);
  QSet<QString> vendors;
  QHash<QString, QSet<QString>> vendorsOfPackage;
  for (TPluginInfo const& info : entries)
  {
    SCOPED_TRACE(info.modulePath.toStdString());
    vendors.insert(info.vendor);
    vendorsOfPackage[packageOf.value(info.modulePath)].insert(info.vendor);
    // Must stop the test on a missing vendor: the operator[] in the next check would insert an
    // empty folder and falsify the size comparison after the loop.
    ASSERT_TRUE(folders.contains(info.vendor)) << info.vendor.toStdString();
    EXPECT_TRUE(folders[info.vendor].contains(info.ref.GetKey()));
  }
  // Each vendor was found among the folders above, so equal counts mean that the map holds no
  // folder title without a vendor.
  EXPECT_EQ(vendors.size(), folders.size());
  // Every installed package has its plug-ins under vendors of their own.
  for (char const* package :
       {"lsp-plugins-vst", "dpf-plugins-vst", "dragonfly-reverb-vst", "zynaddsubfx-vst"})
  {
    QSet<QString> const own = vendorsOfPackage.value(QString::fromLatin1(package));
    EXPECT_FALSE(own.isEmpty()) << package;
    for (QString const& vendor : own)
      std::printf("%s: %s (%d plug-ins)\n", package, qPrintable(vendor), int(folders.value(vendor).size()));
  }
}
