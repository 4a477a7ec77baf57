// Closing a window of another program as a window manager does, for tests that run the built program
// on an X display.
#pragma once

#include <QLibrary>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Asks a window to close as a window manager does (WM_DELETE_WINDOW). libxcb is loaded at run time,
// so that the test binary needs no X library at link time.
inline bool RequestClose(QString const& display, quint32 window)
{
  QLibrary xcb(QStringLiteral("xcb"), 1);
  if (!xcb.load())
    return false;
  auto connect = reinterpret_cast<xcb_connection_t* (*)(char const*, int*)>(xcb.resolve("xcb_connect"));
  auto hasError = reinterpret_cast<int (*)(xcb_connection_t*)>(xcb.resolve("xcb_connection_has_error"));
  auto internAtom =
      reinterpret_cast<xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, char const*)>(
          xcb.resolve("xcb_intern_atom"));
  auto internAtomReply =
      reinterpret_cast<xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                    xcb_generic_error_t**)>(
          xcb.resolve("xcb_intern_atom_reply"));
  auto sendEvent = reinterpret_cast<xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t,
                                                          char const*)>(xcb.resolve("xcb_send_event"));
  auto flush = reinterpret_cast<int (*)(xcb_connection_t*)>(xcb.resolve("xcb_flush"));
  auto disconnect = reinterpret_cast<void (*)(xcb_connection_t*)>(xcb.resolve("xcb_disconnect"));
  auto getInputFocus = reinterpret_cast<xcb_get_input_focus_cookie_t (*)(xcb_connection_t*)>(
      xcb.resolve("xcb_get_input_focus"));
  auto getInputFocusReply =
      reinterpret_cast<xcb_get_input_focus_reply_t* (*)(xcb_connection_t*, xcb_get_input_focus_cookie_t,
                                                        xcb_generic_error_t**)>(
          xcb.resolve("xcb_get_input_focus_reply"));
  if (!connect || !hasError || !internAtom || !internAtomReply || !sendEvent || !flush || !disconnect ||
      !getInputFocus || !getInputFocusReply)
    return false;

  xcb_connection_t* const connection = connect(display.toLocal8Bit().constData(), nullptr);
  if (!connection)
    return false;
  bool sent = false;
  if (!hasError(connection))
  {
    auto atom = [&](char const* name) -> xcb_atom_t
    {
      xcb_intern_atom_reply_t* const reply =
          internAtomReply(connection, internAtom(connection, 0, std::strlen(name), name), nullptr);
      xcb_atom_t const value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      std::free(reply);
      return value;
    };
    xcb_atom_t const protocols = atom("WM_PROTOCOLS");
    xcb_atom_t const deleteWindow = atom("WM_DELETE_WINDOW");
    if (protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE)
    {
      xcb_client_message_event_t event;
      std::memset(&event, 0, sizeof event);
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = window;
      event.type = protocols;
      event.data.data32[0] = deleteWindow;
      event.data.data32[1] = XCB_CURRENT_TIME;
      sendEvent(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char const*>(&event));
      // A round trip: the server has handled the request before the connection goes.
      xcb_get_input_focus_reply_t* const reply =
          getInputFocusReply(connection, getInputFocus(connection), nullptr);
      sent = flush(connection) > 0 && reply != nullptr;
      std::free(reply);
    }
  }
  disconnect(connection);
  return sent;
}
