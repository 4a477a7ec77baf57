#include "platform/tolvarine/SdkPlatform.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

// The SDK's default platform object lets a plug-in have the application process its pending events.
TEST(PlatformEventHookTest, DoUpdatesProcessesThePendingEvents)
{
  bool ran = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  auto* platform = new Tolvarine::Platform2;
  EXPECT_TRUE(platform->doUpdates());
  EXPECT_TRUE(ran);
  EXPECT_EQ(platform->release(), 0u);
}
