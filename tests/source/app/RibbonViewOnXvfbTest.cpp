// A user's path to the ribbon's View tab on a real X server (run by the test "RibbonViewOnXvfb"
// under xvfb-run, without GL): two WAVs made by sox open in one tab group; the user clicks from tab to
// tab and then on the ribbon's "View" tab with the X server's mouse: the audio file's View section
// shows with its Navigate, Zoom and Cursor panels usable (the screenshot RibbonViewOnXvfb.png keeps
// it); closing the window ends the project. Skipped on other platforms.
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"
#include "support/RibbonLook.h"

#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

namespace
{
bool MakeWave(QTemporaryDir const& folder, QString const& name)
{
  return QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", folder.filePath(name), "synth",
                                   "3", "sine", "440"}) == 0;
}

// A panel the user sees and may use; with buttons, at least one of them enabled.
bool IsUsable(TRibbonPanel const* panel, bool withButtons)
{
  if (!panel || !panel->isEnabled() || !panel->isVisible())
    return false;
  if (!withButtons)
    return true;
  for (QToolButton const* const button : panel->findChildren<QToolButton*>())
    if (button->isEnabled())
      return true;
  return false;
}

std::string PanelStates(QList<TRibbonPanel*> const& panels)
{
  std::string text;
  for (TRibbonPanel const* const panel : panels)
  {
    text += panel->GetTitle().toStdString() + (panel->isEnabled() ? " enabled:" : " disabled:");
    for (QToolButton const* const button : panel->findChildren<QToolButton*>())
      text += button->isEnabled() ? " +" : " -";
    text += "\n";
  }
  return text;
}
} // namespace

TEST(RibbonViewOnXvfb, TheAudioFilesViewSectionAfterSwitchingTabsAndCloseEndsTheProject)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(MakeWave(folder, "first.wav"));
  ASSERT_TRUE(MakeWave(folder, "second.wav"));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TFileTabGroup* const tabs =
      harness.OpenFiles({folder.filePath("first.wav"), folder.filePath("second.wav")});
  ASSERT_NE(tabs, nullptr);
  QTabBar* const bar = tabs->tabBar();

  // From tab to tab with the mouse, ending on the first file.
  for (int index : {0, 1, 0})
  {
    if (tabs->currentIndex() == index)
      continue;
    ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(bar, bar->tabRect(index).center())) << index;
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return tabs->currentIndex() == index; })) << index;
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return harness.IsTabInFront(tabs->tabText(0)); }));

  // The ribbon's View tab.
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_NE(ribbon, nullptr);
  TRibbonSection* const view = ribbon->SectionOfKey(3);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsShown());
  EXPECT_FALSE(ribbon->SectionOfKey(4)->IsShown());
  QTabBar* const groups = ribbon->GetTabBar();
  int const viewTab = test_support::RibbonTabTitles(ribbon).indexOf(QStringLiteral("View"));
  ASSERT_GE(viewTab, 0);
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(groups, groups->tabRect(viewTab).center()));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection() == view && view->isVisible(); }));
  // Navigating back and forth waits for a history of views; zooming and moving the cursor work at once.
  EXPECT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        QList<TRibbonPanel*> const panels = view->Panels();
        return panels.size() == 7 && IsUsable(panels.at(0), false) && IsUsable(panels.at(1), true) &&
               IsUsable(panels.at(2), true);
      }))
      << PanelStates(view->Panels());
  EXPECT_EQ(view->Panels().at(0)->GetTitle(), QStringLiteral("Navigate"));
  EXPECT_EQ(view->Panels().at(1)->GetTitle(), QStringLiteral("Zoom"));
  EXPECT_EQ(view->Panels().at(2)->GetTitle(), QStringLiteral("Cursor"));
  EXPECT_FALSE(TMainWindowHarness::Screenshot("RibbonViewOnXvfb.png").isEmpty());

  // Closing the window ends the project: no file group, no document is left.
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(GetProject().GetFileGroups().isEmpty());
  EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
}
