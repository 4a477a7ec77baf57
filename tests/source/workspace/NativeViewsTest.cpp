// The native views of plug-in editors as X windows; run on a real X server by the test
// "NativeViewsOnXvfb" (skipped elsewhere, where every view is null and nothing happens).
#include "source/workspace/NativeViews.h"

#include <gtest/gtest.h>

TEST(NativeViewsOnXvfb, ASingleChildAboveTheTopMovesDownOthersKeepTheirPlace)
{
  void* const view = NewNSView();
  if (!view)
  {
    // Without an X server nothing may fail either.
    ResizeNSView(nullptr, 10, 10);
    ReattachSingleSubview(nullptr);
    ReleaseNSObject(nullptr);
    GTEST_SKIP() << "needs an X server";
  }
  int x = 0, y = 0, width = 0, height = 0;
  struct TCase
  {
    int childY;
    int children;
    int expectedY;
  };
  TCase const cases[] = {{-10, 1, 0}, {5, 1, 5}, {0, 1, 0}, {-10, 2, -10}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "y " << c.childY << ", " << c.children << " children");
    void* const host = NewNSView();
    for (int i = 0; i < c.children; ++i)
      AddNativeChild(host, 3, c.childY, 40, 20);
    ResizeNSView(host, 300, 200);
    ASSERT_EQ(NativeViewChildCount(host), c.children);
    for (int i = 0; i < c.children; ++i)
    {
      ASSERT_TRUE(NativeViewChildGeometry(host, i, &x, &y, &width, &height));
      EXPECT_EQ(x, 3);
      EXPECT_EQ(y, c.expectedY);
      EXPECT_EQ(width, 40);
      EXPECT_EQ(height, 20);
    }
    // Re-attaching a single child keeps it where it is; two children are left alone.
    ReattachSingleSubview(host);
    EXPECT_EQ(NativeViewChildCount(host), c.children);
    ASSERT_TRUE(NativeViewChildGeometry(host, 0, &x, &y, &width, &height));
    EXPECT_EQ(y, c.expectedY);
    ReleaseNSObject(host);
  }
  ReleaseNSObject(view);
  void* const pool = NewAutoreleasePool();
  EXPECT_NE(pool, nullptr);
  DrainAutoreleasePool(pool);
}
