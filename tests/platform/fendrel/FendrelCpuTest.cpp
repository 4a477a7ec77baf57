#include "platform/fendrel/FendrelCpu.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(FendrelCpu, ReportsTheBuildsExtensionsAndNeverOverrunsTheBuffer)
{
  char text[64];
  bool const reported = GetCpuOptimizationsAsText(text, sizeof text);
#if defined(__SSE2__) || defined(__ARM_NEON)
  ASSERT_TRUE(reported);
  EXPECT_GT(std::strlen(text), 0u);
#endif
  // A buffer too small for the text gets an empty text, not a cut one.
  if (reported && std::strlen(text) >= 2)
  {
    char small[2] = {'x', 'x'};
    EXPECT_FALSE(GetCpuOptimizationsAsText(small, 2));
    EXPECT_EQ(small[0], '\0');
  }
  EXPECT_FALSE(GetCpuOptimizationsAsText(nullptr, 10));
  EXPECT_FALSE(GetCpuOptimizationsAsText(text, 0));
  static_cast<void>(reported);
}
