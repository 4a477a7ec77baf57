// The render request in the main window: the render command shows the Render ribbon section, or,
// while the ribbon is locked, the backstage on its Render folder and leaves the ribbon as it was.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/Backstage.h"
#include "support/MainWindowHarness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RenderRequest, TheRenderCommandShowsTheRenderSectionOrTheRenderPageWhileTheRibbonIsLocked)
{
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  QTemporaryDir folder;
  QStringList const files = TMainWindowHarness::SoxSines(folder.path(), {"a.wav"}, 2, 1);
  ASSERT_EQ(1, files.size());
  ASSERT_NE(nullptr, harness.OpenFiles(files));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  TRibbonControl& ribbon = *harness.Window().GetRibbon();
  TVarneloBackstageView& backstage = *harness.Window().GetBackstageView();
  TActionRegistry& registry = harness.Window().GetActionRegistry();

  ribbon.SetLocked(true);
  TRibbonSection* const before = ribbon.CurrentSection();
  ASSERT_NE(ribbon.SectionOfKey(23), before);
  ASSERT_TRUE(registry.TriggerAction("ActStartRender"));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return backstage.isVisible(); }));
  EXPECT_EQ(EBackstageRender, backstage.GetPage());
  EXPECT_EQ(10, backstage.GetSubPage());
  EXPECT_EQ(before, ribbon.CurrentSection());
  harness.Press(Qt::Key_Escape);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !backstage.isVisible(); }));

  ribbon.SetLocked(false);
  ASSERT_TRUE(registry.TriggerAction("ActStartRender"));
  EXPECT_EQ(ribbon.SectionOfKey(23), ribbon.CurrentSection());
  EXPECT_FALSE(backstage.isVisible());
}
