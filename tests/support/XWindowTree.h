// A look at X windows from a connection of the test's own, as another client of the X server sees
// them: makes windows where a plug-in editor would, and reads a window's children and their place.
// The server orders requests per connection only, so a reader of what the program did waits for it.
#pragma once

#include <QRect>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

class TXWindowTree
{
public:
  TXWindowTree()
  {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
      return;
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
    {
      xcb_disconnect(m_connection);
      m_connection = nullptr;
      return;
    }
    xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;
    m_visual = screen->root_visual;
  }
  ~TXWindowTree()
  {
    if (m_connection)
      xcb_disconnect(m_connection);
  }
  TXWindowTree(TXWindowTree const&) = delete;
  TXWindowTree& operator=(TXWindowTree const&) = delete;

  bool IsOpen() const { return m_connection != nullptr; }

  // A new unmapped window below the parent (0: the root), made on the server before this returns.
  void* Create(void* parent, QRect const& geometry)
  {
    if (!m_connection)
      return nullptr;
    xcb_window_t const window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent ? Window(parent) : m_root,
                      int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                      uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_visual, 0, nullptr);
    Sync();
    return reinterpret_cast<void*>(uintptr_t(window));
  }

  void Destroy(void* window)
  {
    if (!m_connection || !window)
      return;
    xcb_destroy_window(m_connection, Window(window));
    Sync();
  }

  QVector<void*> Children(void* window) const
  {
    QVector<void*> children;
    if (!m_connection || !window)
      return children;
    xcb_query_tree_reply_t* const reply =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, Window(window)), nullptr);
    if (!reply)
      return children;
    xcb_window_t const* const list = xcb_query_tree_children(reply);
    for (int i = 0; i < xcb_query_tree_children_length(reply); ++i)
      children << reinterpret_cast<void*>(uintptr_t(list[i]));
    std::free(reply);
    return children;
  }

  // The window's place in its parent and its size; a null rectangle for an unknown window.
  QRect Geometry(void* window) const
  {
    xcb_get_geometry_reply_t* const reply =
        m_connection && window
            ? xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, Window(window)), nullptr)
            : nullptr;
    if (!reply)
      return QRect();
    QRect const geometry(reply->x, reply->y, reply->width, reply->height);
    std::free(reply);
    return geometry;
  }

private:
  static xcb_window_t Window(void* window) { return xcb_window_t(reinterpret_cast<uintptr_t>(window)); }

  // A round trip: every request sent before it has been carried out.
  void Sync()
  {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_root = 0;
  xcb_visualid_t m_visual = 0;
};
