// What the host objects of the device library tell it about the application: its texts and folder,
// and the state of its windows and cursor. The user interface keeps the window state current on the
// main thread; the device library reads it from the "Kestro Commands" thread, never touching a widget.
#pragma once

#include <QString>

#include <atomic>

struct TKestroHostTexts
{
  QString name;
  QString version;
  QString build;
  QString applicationPath;
};

TKestroHostTexts const& GetKestroHostTexts();

// Written by the user interface on the main thread; read from any thread.
struct TKestroHostWindowState
{
  // The main window's native handle, 0 while there is none.
  std::atomic<quintptr> mainWindow{0};
  std::atomic<bool> hasActiveWindow{false};
  std::atomic<bool> activeWindowModal{false};
  std::atomic<bool> overrideCursor{false};
  // 1 Shift, 2 Alt, 4 Control, 8 Meta.
  std::atomic<int> modifiers{0};
  std::atomic<bool> quitting{false};
  std::atomic<bool> startingUp{false};
};
TKestroHostWindowState& GetKestroHostWindowState();

// Shows (true) or removes the wait cursor; the user interface installs it. Runs on the main thread.
using TKestroWaitCursorHandler = void (*)(bool on);
void SetKestroWaitCursorHandler(TKestroWaitCursorHandler handler);

// Shows the wait cursor while it lives, from any thread: the change is made on the main thread
// (posted there from other threads), so a device thread never touches the cursor itself.
class TKestroWaitCursor
{
public:
  TKestroWaitCursor();
  ~TKestroWaitCursor();
  TKestroWaitCursor(TKestroWaitCursor const&) = delete;
  TKestroWaitCursor& operator=(TKestroWaitCursor const&) = delete;

  // How many wait cursors are asked for now.
  static int GetCount();
};
