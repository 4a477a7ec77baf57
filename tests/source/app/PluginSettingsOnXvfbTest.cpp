// The plug-in settings along a user's path through the real main window (run by
// "PluginSettingsOnXvfb" under xvfb-run, without GL): File, Preferences and its Plug-ins area
// clicked with the mouse, a module name typed into "Do Not Load the Following Plug-ins:", the area
// left for Global; the user's "Preferences/Plugins to ignore.txt" then holds the name (CR LF, no
// byte-order mark for ASCII), and the next start-up scan, which reads that file, skips the module.
// The screenshot PluginSettingsOnXvfb.png keeps the area. Skipped on other platforms.
#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TFilePathControl.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginIgnoreList.h"
#include "source/PlugIns/PluginScanCache.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/ui/TPluginSettingsDialog.h"
#include "source/vst/PluginScanner.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/MainWindowHarness.h"
#include "support/StartUpSettingsFolder.h"
#include "support/TScopedConfigHome.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
// The modules of one start-up scan's evaluation, the ignore list read as the start reads it; the
// names of the plug-ins it registered, and whether the module stayed a plug-in in the cache.
QStringList EvaluateAtStart(QString const& module, bool* isPlugin)
{
  int const mode = g_pluginScanMode;
  // Probed in this process: a module that is not skipped is loaded and registered here.
  g_pluginScanMode = 1;
  QList<QByteArray> const ignore = ReadPluginIgnoreList(GetPluginIgnoreListFile(true));
  QList<TScanFile> const files = {{module, 1}};
  TPluginScanCache cache;
  TPluginScanContext context;
  context.files = &files;
  context.cache = &cache;
  context.ignoreList = &ignore;
  context.crashGuardFile = GetPluginCrashGuardFile().qString();
  QStringList registered;
  context.registerPlugin = [&](TPluginRef const& ref, QString const&, QString const&, QString const&,
                               QString const&, bool, bool) { registered << ref.GetName(); };
  TPluginScanner::EvaluateModules(context);
  g_pluginScanMode = mode;
  TDllInFolder const* const record = cache.Find(module);
  *isPlugin = record && record->isPlugin;
  return registered;
}
} // namespace

TEST(PluginSettingsOnXvfb, AModuleTypedIntoTheIgnoreListIsSkippedAtTheNextStart)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TAutoSetting& setting = PluginSettingsSetting();
  setting.SetSettingsFolder(GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope));
  QString const list = GetPluginIgnoreListFile(false).qString();
  ASSERT_TRUE(list.endsWith(QLatin1String("/Preferences/Plugins to ignore.txt"))) << list.toStdString();
  ASSERT_FALSE(QFile::exists(list));
  QString const module = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3");
  bool isPlugin = false;
  // Before: the module is found and registered.
  ASSERT_EQ(QStringList{QStringLiteral("Gain")}, EvaluateAtStart(module, &isPlugin));
  ASSERT_TRUE(isPlugin);

  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TVarneloBackstageView& backstage = *window.GetBackstageView();
  auto const page = [&]
  { return qobject_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences)); };

  // File, Preferences, Plug-ins, each clicked where the user sees it.
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(window.GetRibbon()->GetMainButton()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  QAbstractButton* button = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(&backstage, "Preferences")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return page() && page()->isVisible(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(page(), "Plug-ins")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  TPluginSettingsDialog* dialog = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        dialog = page()->GetEditor() ? qobject_cast<TPluginSettingsDialog*>(page()->GetEditor()->GetDialog())
                                     : nullptr;
        return dialog && dialog->isVisible();
      }));

  // The whole form fits the page: its right-most controls are seen once the page has laid it out.
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(dialog->toolButton); }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        return TMainWindowHarness::IsSeenAt(
            dialog->m_extraVstFolder->findChild<QToolButton*>(QStringLiteral("m_browse")));
      }));
  // The name typed into the list, which the user sees empty.
  QPlainTextEdit* const ignoreList = dialog->m_ignoreList;
  EXPECT_EQ(QString(), ignoreList->toPlainText());
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(ignoreList->viewport()));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ignoreList->hasFocus(); }));
  harness.Type(QStringLiteral("TestGain"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ignoreList->toPlainText() == "TestGain"; }));
  TMainWindowHarness::Screenshot("PluginSettingsOnXvfb.png");

  // Leaving the area keeps it.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return (button = TMainWindowHarness::ShownButton<QAbstractButton>(page(), "Global")); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button, QPoint(12, button->height() / 2)));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return page()->GetNavigator()->GetActiveFolder() == "Global"; }));
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("TestGain\r\n"), file.readAll());
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));

  // The next start's scan skips the module.
  EXPECT_EQ(QStringList(), EvaluateAtStart(module, &isPlugin));
  EXPECT_FALSE(isPlugin);
  setting.SetSettingsFolder(StartUpSettingsFolder());
}
