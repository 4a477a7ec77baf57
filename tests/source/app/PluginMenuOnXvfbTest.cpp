// The plug-in menu along a user's path in the real main window on a real X server without GL: with
// a Debian compressor installed (the LSP module, registered as the scan registers it), the user
// opens slot 0's plug-in menu, types "comp" onto it, opens the compressor's vendor folder and
// chooses it: slot 0's row shows it. Slot 1's menu then lists it first under "Recently Used"; the
// screenshot PluginMenuOnXvfb.png keeps that folder open. The history written at quit gives the
// next start the same list. Skipped on other platforms and without the LSP package; run without the
// leak check, as the LSP module keeps memory it never frees.
#include "platform/ambrel/TWindowManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/app/TVarneloApplication.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/vst/VSTWrapper.h"
#include "support/MainWindowHarness.h"
#include "tests/support/MenuEntries.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using test_support::MenuEntryWithData;

namespace
{
QMenu* OpenMenu()
{
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QMenu* SubMenuNamed(QMenu* menu, char const* objectName)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
  {
    if (action->menu() && action->menu()->objectName() == QLatin1String(objectName))
      return action->menu();
  }
  return nullptr;
}
} // namespace

TEST(PluginMenuOnXvfb, ACompressorFromItsVendorFolderThenFirstAmongTheRecentlyUsed)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  QString const module = QStringLiteral("/usr/lib/vst/lsp-plugins/compressor-mono.so");
  if (!QFileInfo::exists(module))
    GTEST_SKIP() << "skipped: package lsp-plugins-vst missing";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());

  TPluginRef const ref = TPluginRef::Create(QStringLiteral("LSP Compressor Mono"), 7, QByteArray());
  QByteArray const key = ref.GetKey();
  g_audioEngine->RegisterVstPlugin(ref, module, QStringLiteral("LSP VST"), QStringLiteral("Dynamics"),
                                   QString(), false, false, &CreateVstElement, &CreateVstOpcodes);
  // As after a scan: the menus are built again when next asked for.
  emit g_varneloApplication->SignalUpdatedPluginOrganization();

  // Ctrl+F9 shows the Master Section tool window (twice where the layout shows it at start).
  ASSERT_TRUE(harness.ShowMasterSection());
  MasterSection::TFrame* const frame =
      MasterSection::TWindow::Instance()->findChild<MasterSection::TFrame*>();
  MasterSection::TSlot* const first = frame->RowOfSlot(0);
  MasterSection::TSlot* const second = frame->RowOfSlot(1);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [first] { return TMainWindowHarness::IsSeenAt(first->findChild<QLabel*>("NameLabel")); }));
  ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(0));
  ASSERT_EQ(nullptr, g_masterSection->GetSlotPlugin(1));

  QMenu* top = nullptr;
  std::vector<TMainWindowHarness::TStep> const choose = {
      {[first] { return TMainWindowHarness::ClickOn(first->findChild<QLabel*>("NameLabel")); },
       [&top]
       {
         top = OpenMenu();
         return top != nullptr;
       }},
      // "comp" typed onto the menu leaves the compressor in its vendor's folder.
      {[] {
         return QStringList{"type", "--delay", "80", "comp"};
       },
       [&top, key]
       {
         QMenu* holder = nullptr;
         QAction* const entry = MenuEntryWithData(top, key, &holder);
         if (!entry || !entry->isVisible() || !holder || holder == top ||
             !holder->menuAction()->isVisible() || holder->title() != QLatin1String("LSP VST"))
           return false;
         top->setActiveAction(holder->menuAction());
         return true;
       }},
      {[] {
         return QStringList{"key", "Right"};
       },
       [key]
       {
         QMenu* const folder = OpenMenu();
         QMenu* holder = nullptr;
         QAction* const entry = MenuEntryWithData(folder, key, &holder);
         if (!entry || holder != folder)
           return false;
         folder->setActiveAction(entry);
         return true;
       }},
      {[] {
         return QStringList{"key", "Return"};
       },
       [] { return g_masterSection->GetSlotPlugin(0) != nullptr && !OpenMenu(); }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(choose));
  EXPECT_EQ(ref.GetName(), g_masterSection->GetSlotPlugin(0)->ref.GetName());
  EXPECT_TRUE(TMainWindowHarness::WaitFor([first, &ref] { return first->NameText() == ref.GetName(); }))
      << first->NameText().toStdString();

  // Slot 1's menu: the recently used folder comes first among the folders and starts with it.
  QMenu* recents = nullptr;
  QString screenshot;
  std::vector<TMainWindowHarness::TStep> const recent = {
      {[second] { return TMainWindowHarness::ClickOn(second->findChild<QLabel*>("NameLabel")); },
       [&top, &recents, key]
       {
         top = OpenMenu();
         recents = SubMenuNamed(top, "pm_recents");
         if (!recents || recents->actions().isEmpty() ||
             recents->actions().first()->data().toByteArray() != key)
           return false;
         for (QAction* action : top->actions())
         {
           if (action->menu())
             return action->menu() == recents;
         }
         return false;
       }},
      // The folder opened by its key; the screenshot keeps it while it shows. The steps end with the
      // menu closed: its run holds the loop the steps go on in.
      {[&top, &recents]
       {
         top->setActiveAction(recents->menuAction());
         return QStringList{"key", "Right"};
       },
       [&recents, &screenshot]
       {
         if (OpenMenu() != recents || !recents->isVisible())
           return false;
         screenshot = TMainWindowHarness::Screenshot("PluginMenuOnXvfb.png");
         return true;
       }},
      {[] {
         return QStringList{"key", "Escape", "Escape"};
       },
       [] { return !OpenMenu(); }},
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(recent));
  EXPECT_FALSE(screenshot.isEmpty());
  EXPECT_EQ(nullptr, g_masterSection->GetSlotPlugin(1));

  // The application's history, which the master section reads, has the plug-in first in its context
  // and in the global list.
  ASSERT_FALSE(TMasterSection::RecentPlugins(EMasterSectionContext).isEmpty());
  EXPECT_EQ(key, TMasterSection::RecentPlugins(EMasterSectionContext).first());
  EXPECT_EQ(key, TMasterSection::RecentPlugins(EAnyContext).first());

  g_masterSection->RemovePlugin(0);
}
