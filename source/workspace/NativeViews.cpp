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
  xcb_window_t root = 0;
  uint8_t depth = 0;
  xcb_visualid_t visual = 0;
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
        xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        state.connection = connection;
        state.root = screen->root;
        state.depth = screen->root_depth;
        state.visual = screen->root_visual;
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

xcb_window_t CreateWindow(xcb_window_t parent, int x, int y, int width, int height)
{
  TConnection& state = Connection();
  if (!state.connection)
    return 0;
  xcb_window_t const window = xcb_generate_id(state.connection);
  // X has no empty windows: a size of 0 is made 1.
  xcb_create_window(state.connection, XCB_COPY_FROM_PARENT, window, parent, int16_t(x), int16_t(y),
                    uint16_t(width > 0 ? width : 1), uint16_t(height > 0 ? height : 1), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, state.visual, 0, nullptr);
  xcb_flush(state.connection);
  return window;
}
} // namespace

void* NewNSView()
{
  return reinterpret_cast<void*>(uintptr_t(CreateWindow(Connection().root, 0, 0, 1, 1)));
}

void ReleaseNSObject(void* object)
{
  xcb_connection_t* const connection = Connection().connection;
  if (!connection || !object)
    return;
  xcb_destroy_window(connection, WindowOf(object));
  xcb_flush(connection);
}

void* NewAutoreleasePool()
{
  return new char(0);
}

void DrainAutoreleasePool(void* pool)
{
  delete static_cast<char*>(pool);
}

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
  xcb_reparent_window(connection, children.front(), Connection().root, int16_t(x), int16_t(y));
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

int NativeViewChildCount(void* view)
{
  return int(Children(WindowOf(view)).size());
}

bool NativeViewChildGeometry(void* view, int index, int* x, int* y, int* width, int* height)
{
  std::vector<xcb_window_t> const children = Children(WindowOf(view));
  if (index < 0 || index >= int(children.size()))
    return false;
  return Geometry(children[size_t(index)], x, y, width, height);
}

void* AddNativeChild(void* view, int x, int y, int width, int height)
{
  if (!view)
    return nullptr;
  xcb_window_t const child = CreateWindow(WindowOf(view), x, y, width, height);
  return reinterpret_cast<void*>(uintptr_t(child));
}
