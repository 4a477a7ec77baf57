// The application's announcement of a changed plug-in organisation, made when the plug-in scan has
// filled the registry, reaches the slots' plug-in menu, which is rebuilt once, the next time it is
// asked for.
#include "source/app/TVarneloApplication.h"
#include "source/mastersection/PluginScan.h"
#include "source/vst/ui/PluginMenus.h"
#include "support/IsolatedPluginScan.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>

TEST(PluginMenuOrganisation, TheApplicationsSignalMarksTheMenuForOneRebuild)
{
  MasterSection::TPluginMenuBuilder builder;
  MasterSection::TPluginMenu* menu = builder.GetMenu(1, nullptr);
  ASSERT_NE(nullptr, menu);
  // A build empties the menu: the entries of the one before go.
  QPointer<QAction> const firstBuild = menu->actions().value(0);
  ASSERT_FALSE(firstBuild.isNull());
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  EXPECT_TRUE(menu->dirty);
  EXPECT_FALSE(firstBuild.isNull());
  EXPECT_EQ(menu, builder.GetMenu(1, nullptr));
  EXPECT_TRUE(firstBuild.isNull());
  QPointer<QAction> const rebuilt = menu->actions().value(0);
  builder.GetMenu(1, nullptr);
  EXPECT_FALSE(rebuilt.isNull());
}

// The start-up scan is what changes the organisation: once it has filled the registry the menus built
// before it are rebuilt, once, at their next opening.
TEST(PluginMenuOrganisation, AScanMarksTheMenusBuiltBeforeItForOneRebuild)
{
  TIsolatedPluginScan const isolated;
  MasterSection::TPluginMenuBuilder builder;
  MasterSection::TPluginMenu* menu = builder.GetMenu(1, nullptr);
  ASSERT_NE(nullptr, menu);
  QPointer<QAction> const firstBuild = menu->actions().value(0);
  ASSERT_FALSE(firstBuild.isNull());
  InitPlugIns();
  EXPECT_TRUE(menu->dirty);
  EXPECT_FALSE(firstBuild.isNull()) << "nothing is rebuilt before the menu is opened";
  EXPECT_EQ(menu, builder.GetMenu(1, nullptr));
  EXPECT_TRUE(firstBuild.isNull());
  EXPECT_FALSE(menu->dirty);
  QPointer<QAction> const rebuilt = menu->actions().value(0);
  builder.GetMenu(1, nullptr);
  EXPECT_FALSE(rebuilt.isNull());
}
