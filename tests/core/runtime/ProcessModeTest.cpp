/*
 * Checks that IsBackgroundProcess follows the three process-mode globals and that CanWriteSettings
 * answers its opposite in each tabled case.
 */
#include "core/runtime/ProcessMode.h"

#include <gtest/gtest.h>

TEST(ProcessMode, BackgroundProcessesDoNotWriteSettings)
{
  struct Case
  {
    int testMode;
    bool oneShot, isService, background;
  } const cases[] = {
      {0, false, false, false},
      {1, true, false, true},   // one-shot test run
      {2, false, false, false}, // tests inside the normal event loop
      {0, false, true, true},
  };
  // The flags are shared by the whole test program, so they are put back after the loop; EXPECT,
  // unlike ASSERT, lets a failing case still get there.
  int const savedMode = g_testMode;
  bool const savedOneShot = g_oneShot, savedService = g_isService;
  for (auto const& t : cases)
  {
    SCOPED_TRACE(testing::Message() << t.testMode << " " << t.oneShot << " " << t.isService);
    g_testMode = t.testMode;
    g_oneShot = t.oneShot;
    g_isService = t.isService;
    EXPECT_EQ(IsBackgroundProcess(), t.background);
    EXPECT_EQ(CanWriteSettings(), !t.background);
  }
  g_testMode = savedMode;
  g_oneShot = savedOneShot;
  g_isService = savedService;
}
