// The native views of plug-in editors as X windows; run on a real X server by the test
// "NativeViewsOnXvfb" (skipped elsewhere, where nothing happens). The view and its children are made
// and read through a connection of the test's own, as the editor's and the host's windows are.
#include "source/workspace/NativeViews.h"

#include "tests/support/ProcessUntil.h"
#include "tests/support/XWindowTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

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

namespace
{
// A round trip on the connection: every event the server made for it before is in its queue.
void RoundTrip(xcb_connection_t* connection)
{
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_window_t XWindow(void* window)
{
  return xcb_window_t(reinterpret_cast<uintptr_t>(window));
}
} // namespace

TEST(NativeViewsOnXvfb, AReattachedEditorStaysInItsViewUnderAWindowManager)
{
  TXWindowTree windows;
  if (!windows.IsOpen())
    GTEST_SKIP() << "needs an X server";
  // A stand-in for a reparenting window manager: it holds the root's map requests and frames each
  // window it is asked to map, as desktop window managers do.
  xcb_connection_t* const manager = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(manager));
  xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(manager)).data;
  void* const host = windows.Create(nullptr, QRect(0, 0, 300, 200));
  void* const editor = windows.Create(host, QRect(0, 0, 300, 200));
  xcb_map_window(manager, XWindow(editor));
  xcb_map_window(manager, XWindow(host));
  uint32_t const redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* const refused = xcb_request_check(
      manager, xcb_change_window_attributes_checked(manager, screen->root, XCB_CW_EVENT_MASK, &redirect));
  ASSERT_EQ(nullptr, refused) << "another window manager holds the root";

  ReattachSingleSubview(host);
  // A resize asks the server about the children first: the re-attachment is done by then.
  ResizeNSView(host, 300, 200);
  RoundTrip(manager);
  while (xcb_generic_event_t* const event = xcb_poll_for_event(manager))
  {
    if ((event->response_type & 0x7f) == XCB_MAP_REQUEST)
    {
      xcb_window_t const window = reinterpret_cast<xcb_map_request_event_t*>(event)->window;
      xcb_window_t const frame = xcb_generate_id(manager);
      xcb_create_window(manager, XCB_COPY_FROM_PARENT, frame, screen->root, 0, 0, 320, 240, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
      xcb_reparent_window(manager, window, frame, 10, 20);
      xcb_map_window(manager, window);
      xcb_map_window(manager, frame);
    }
    std::free(event);
  }
  RoundTrip(manager);

  EXPECT_EQ(windows.Children(host), QVector<void*>{editor});
  xcb_get_window_attributes_reply_t* const attributes =
      xcb_get_window_attributes_reply(manager, xcb_get_window_attributes(manager, XWindow(editor)), nullptr);
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  std::free(attributes);
  EXPECT_EQ(windows.Geometry(editor), QRect(0, 0, 300, 200));
  xcb_disconnect(manager);
  windows.Destroy(host);
}
