// The Master Section window's commands along a user's path in the real main window on a real X server
// without GL. The window's menus carry neither the level steps nor "Plug-ins", so the user has given
// them keys in the shortcut editor (the editor's own call on the window's registry); then the user
// shows the Master Section by its key, clicks into it, raises the master level by 1 dB with the X
// server's keyboard and sees the gain and the fader follow, and opens "Plug-ins", which shows the
// plug-in settings on the Preferences page. The screenshots MasterSectionActionsOnXvfb.png (the level)
// and MasterSectionActionsOnXvfb-plugins.png keep both. Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/PlugIns/ui/TPluginSettingsDialog.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionChannel.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlider.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageOptionsPage.h"
#include "support/BackstageShown.h"
#include "support/MainWindowHarness.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The keys the user gave, taken back at the end as the shortcut editor's "none" does.
struct TUserKeys
{
  TActionRegistry& registry;
  QByteArrayList names;
  ~TUserKeys()
  {
    for (QByteArray const& name : names)
      registry.SetActionKeys(name, registry.GetDefaultActionKeys(name));
  }
};
} // namespace

TEST(MasterSectionActionsOnXvfb, TheUserStepsTheLevelByKeyAndOpensThePluginSettings)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());

  ASSERT_TRUE(harness.ShowMasterSection());
  MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
  MasterSection::TFrame* const frame = window->findChild<MasterSection::TFrame*>();
  ASSERT_NE(nullptr, g_masterSection);
  g_masterSection->ResetGains();
  QLabel* const gain = frame->Channels()[0]->GainLabel();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([gain] { return TMainWindowHarness::IsSeenAt(gain); }));

  TActionRegistry& registry = window->GetActionRegistry();
  TUserKeys const keys{registry, {"ActMsLevelPlus1", "ActAudioPluginSettings"}};
  QKeySequence const levelKey(QStringLiteral("Ctrl+Alt+Up"));
  QKeySequence const pluginsKey(QStringLiteral("Ctrl+Alt+P"));
  for (auto const& [name, key] :
       {std::make_pair("ActMsLevelPlus1", levelKey), std::make_pair("ActAudioPluginSettings", pluginsKey)})
  {
    ASSERT_EQ(nullptr, registry.FindKeyClash(name, key)) << name;
    ASSERT_TRUE(registry.SetActionKeys(name, key)) << name;
  }
  int const faderBefore = frame->Channels()[0]->Fader()->value();
  float const raised = float(std::pow(10.0, 1.0 / 20.0));

  std::vector<TMainWindowHarness::TStep> const steps = {
      // A click into the Master Section (on the gain label) makes its keys the live ones.
      {[gain] { return TMainWindowHarness::ClickOn(gain); },
       [window] { return QApplication::activeWindow() == window->window(); }},
      {[] {
         return QStringList{"key", "ctrl+alt+Up"};
       },
       [raised] { return std::fabs(g_masterSection->GetGain(0) - raised) < 1e-4f; }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
  EXPECT_NEAR(raised, g_masterSection->GetGain(1), 1e-4f) << "every channel";
  EXPECT_EQ(MasterSection::GainText(raised), gain->text());
  EXPECT_GT(frame->Channels()[0]->Fader()->value(), faderBefore);
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MasterSectionActionsOnXvfb.png").isEmpty());

  // "Plug-ins" by its key: the Preferences page shows the plug-in settings.
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  auto const settings = [&backstage]() -> TPluginSettingsDialog*
  {
    auto* const page = qobject_cast<TBackstageOptionsPage*>(backstage.PageOfKind(EBackstagePreferences));
    return page && page->GetEditor() ? qobject_cast<TPluginSettingsDialog*>(page->GetEditor()->GetDialog())
                                     : nullptr;
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps({{[] {
                                               return QStringList{"key", "ctrl+alt+p"};
                                             },
                                             [&]
                                             {
                                               TPluginSettingsDialog* const dialog = settings();
                                               return backstage.isVisible() && dialog && dialog->isVisible();
                                             }}}));
  EXPECT_TRUE(ShowsPage(backstage, EBackstagePreferences, "PlugIns"));
  EXPECT_TRUE(TMainWindowHarness::IsSeenAt(settings()->m_ignoreList));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("MasterSectionActionsOnXvfb-plugins.png").isEmpty());

  harness.Press(Qt::Key_Escape);
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));
  g_masterSection->ResetGains();
}
