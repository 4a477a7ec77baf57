#include "source/workspace/NativeViews.h"

#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
Q_LOGGING_CATEGORY(LogPluginUi, "Log.PluginUi", QtWarningMsg)

// One connection of our own for the native views, made on first need.
struct TConnection
{
  xcb_connection_t* connection = nullptr;
  bool tried = false;
};

TConnection& Connection()
{
  static TConnection state;
  if (!state.tried)
  {
    state.tried = true;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
    {
      xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
      if (connection && !xcb_connection_has_error(connection))
      {
        state.connection = connection;
        std::atexit([] { xcb_disconnect(Connection().connection); });
      }
      else if (connection)
        xcb_disconnect(connection);
    }
  }
  return state;
}

xcb_window_t WindowOf(void* view)
{
  return xcb_window_t(reinterpret_cast<uintptr_t>(view));
}

std::vector<xcb_window_t> Children(xcb_window_t window)
{
  std::vector<xcb_window_t> children;
  xcb_connection_t* const connection = Connection().connection;
  if (!connection || window == 0)
    return children;
  xcb_query_tree_reply_t* const reply =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (!reply)
    return children;
  xcb_window_t const* const list = xcb_query_tree_children(reply);
  children.assign(list, list + xcb_query_tree_children_length(reply));
  std::free(reply);
  return children;
}

bool Geometry(xcb_window_t window, int* x, int* y, int* width, int* height)
{
  xcb_connection_t* const connection = Connection().connection;
  xcb_get_geometry_reply_t* const reply =
      connection ? xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr)
                 : nullptr;
  if (!reply)
    return false;
  *x = reply->x;
  *y = reply->y;
  *width = reply->width;
  *height = reply->height;
  std::free(reply);
  return true;
}

} // namespace

void ReattachSingleSubview(void* view)
{
  xcb_connection_t* const connection = Connection().connection;
  if (!connection || !view)
    return;
  std::vector<xcb_window_t> const children = Children(WindowOf(view));
  if (children.size() != 1)
    return;
  int x = 0, y = 0, width = 0, height = 0;
  if (!Geometry(children.front(), &x, &y, &width, &height))
    return;
  // Put back into its own parent in one request: the server unmaps it, moves it and maps it again,
  // so the editor repaints. A stop at the root window would hand the map to the window manager,
  // which may keep the editor unmapped or frame it as a window of its own.
  xcb_reparent_window(connection, children.front(), WindowOf(view), int16_t(x), int16_t(y));
  xcb_flush(connection);
}

void ResizeNSView(void* view, int width, int height)
{
  qCInfo(LogPluginUi) << "ResizeNSView" << width << height;
  xcb_connection_t* const connection = Connection().connection;
  if (!connection || !view)
    return;
  uint32_t const size[] = {uint32_t(width > 0 ? width : 1), uint32_t(height > 0 ? height : 1)};
  xcb_configure_window(connection, WindowOf(view), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  std::vector<xcb_window_t> const children = Children(WindowOf(view));
  if (children.size() == 1)
  {
    int x = 0, y = 0, w = 0, h = 0;
    if (Geometry(children.front(), &x, &y, &w, &h) && y < 0 && h != 0)
    {
      uint32_t const top[] = {0};
      xcb_configure_window(connection, children.front(), XCB_CONFIG_WINDOW_Y, top);
      qCInfo(LogPluginUi) << "Fixed sub-view position";
    }
  }
  xcb_flush(connection);
}

void DisableDictationMenuItem() {}

void SetProhibitedActivationPolicy(bool) {}
