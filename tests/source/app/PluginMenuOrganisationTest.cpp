// The application's announcement of a changed plug-in organisation reaches the slots' plug-in menu,
// which is rebuilt once, the next time it is asked for.
#include "source/app/TVarneloApplication.h"
#include "source/vst/ui/PluginMenus.h"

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
