// The application's announcement of a changed plug-in organisation, made when the plug-in scan has
// filled the registry, reaches the slots' plug-in menu, which is rebuilt once, the next time it is
// asked for.
#include "source/app/TVarneloApplication.h"
#include "source/mastersection/PluginScan.h"
#include "source/vst/ui/PluginMenus.h"
#include "support/IsolatedPluginScan.h"

#include <gtest/gtest.h>

TEST(PluginMenuOrganisation, TheApplicationsSignalMarksTheMenuForOneRebuild)
{
  MasterSection::TPluginMenuBuilder builder;
  MasterSection::TPluginMenu* menu = builder.GetMenu(1, nullptr);
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(1, builder.BuildCount());
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  EXPECT_TRUE(menu->dirty);
  EXPECT_EQ(1, builder.BuildCount());
  EXPECT_EQ(menu, builder.GetMenu(1, nullptr));
  EXPECT_EQ(2, builder.BuildCount());
  builder.GetMenu(1, nullptr);
  EXPECT_EQ(2, builder.BuildCount());
}

// The start-up scan is what changes the organisation: once it has filled the registry the menus built
// before it are rebuilt, once, at their next opening.
TEST(PluginMenuOrganisation, AScanMarksTheMenusBuiltBeforeItForOneRebuild)
{
  TIsolatedPluginScan const isolated;
  MasterSection::TPluginMenuBuilder builder;
  MasterSection::TPluginMenu* menu = builder.GetMenu(1, nullptr);
  ASSERT_NE(nullptr, menu);
  ASSERT_EQ(1, builder.BuildCount());
  InitPlugIns();
  EXPECT_TRUE(menu->dirty);
  EXPECT_EQ(1, builder.BuildCount()) << "nothing is rebuilt before the menu is opened";
  EXPECT_EQ(menu, builder.GetMenu(1, nullptr));
  EXPECT_EQ(2, builder.BuildCount());
  EXPECT_FALSE(menu->dirty);
  builder.GetMenu(1, nullptr);
  EXPECT_EQ(2, builder.BuildCount());
}
