#include "source/remote/RemoteControl.h"

#include "platform/ambrel/TControllableParameterRegistry.h"
#include "source/remote/TRemoteControlManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(StartRemoteControl, FillsTheManagersRegistryOnce)
{
  TControllableParameterRegistry const& registry = TRemoteControlManager::GetParameterRegistry();
  EXPECT_TRUE(registry.Parameters().isEmpty());

  StartRemoteControl();
  ASSERT_EQ(registry.Parameters().size(), 89);
  EXPECT_STREQ(registry.Parameters().front()->name, "TogglePlayback");
  EXPECT_STREQ(registry.Parameters().back()->name, "EQ4_Q");
  EXPECT_NE(registry.FindParameter("GlobalLoopPlayback"), nullptr);

  StartRemoteControl();
  EXPECT_EQ(registry.Parameters().size(), 89);
}
} // namespace
