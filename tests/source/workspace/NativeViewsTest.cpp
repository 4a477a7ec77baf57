// The native views of plug-in editors as X windows; run on a real X server by the test
// "NativeViewsOnXvfb" (skipped elsewhere, where nothing happens). The view and its children are made
// and read through a connection of the test's own, as the editor's and the host's windows are.
#include "source/workspace/NativeViews.h"

#include "tests/support/ProcessUntil.h"
#include "tests/support/XWindowTree.h"

#include <gtest/gtest.h>

TEST(NativeViewsOnXvfb, ASingleChildAboveTheTopMovesDownOthersKeepTheirPlace)
{
  TXWindowTree windows;
  if (!windows.IsOpen())
  {
    // Without an X server nothing may fail either.
    ResizeNSView(nullptr, 10, 10);
    ReattachSingleSubview(nullptr);
    GTEST_SKIP() << "needs an X server";
  }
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
    void* const host = windows.Create(nullptr, QRect(0, 0, 1, 1));
    ASSERT_TRUE(host);
    for (int i = 0; i < c.children; ++i)
      windows.Create(host, QRect(3, c.childY, 40, 20));
    ResizeNSView(host, 300, 200);
    // The view's size and the child's move go out together: once the size is there, so is the move.
    ASSERT_TRUE(ProcessUntil([&] { return windows.Geometry(host).size() == QSize(300, 200); }));
    QRect const expected(3, c.expectedY, 40, 20);
    auto const allAt = [&]
    {
      QVector<void*> const children = windows.Children(host);
      if (children.size() != c.children)
        return false;
      for (void* child : children)
        if (windows.Geometry(child) != expected)
          return false;
      return true;
    };
    EXPECT_TRUE(ProcessUntil(allAt)) << "children not at (3, " << c.expectedY << ") 40 x 20";
    // Re-attaching a single child keeps it where it is; two children are left alone.
    ReattachSingleSubview(host);
    // A resize asks the server about the children first: the re-attachment is done by then.
    ResizeNSView(host, 300, 200);
    EXPECT_TRUE(allAt());
    windows.Destroy(host);
  }
}
