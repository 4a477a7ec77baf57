#include "source/devices/TRealtimeFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(TRealtimeFlagTest, AWaiterWakesWhenAnotherThreadSetsTheFlag)
{
  TRealtimeFlag flag;
  EXPECT_FALSE(flag.IsSet());
  EXPECT_FALSE(flag.WaitForIt(10));
  std::atomic<bool> woken{false};
  std::thread waiter([&] { woken = flag.WaitForIt(60000); });
  flag.Set(true);
  waiter.join();
  EXPECT_TRUE(woken);
  // Waiting never clears it; setting again changes nothing.
  EXPECT_TRUE(flag.WaitForIt(0));
  flag.Set(true);
  EXPECT_TRUE(flag.IsSet());
  flag.Set(false);
  EXPECT_FALSE(flag.WaitForIt(5)) << "posts left from earlier changes do not count as set";
  TRealtimeFlag set(true);
  EXPECT_TRUE(set.WaitForIt(0));
}
