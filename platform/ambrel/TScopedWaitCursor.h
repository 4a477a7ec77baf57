// TScopedWaitCursor: the wait cursor for the life of the object (when asked for and a window system
// is there). Main thread only.
#pragma once

class TScopedWaitCursor
{
public:
  explicit TScopedWaitCursor(bool on = true);
  ~TScopedWaitCursor();
  TScopedWaitCursor(TScopedWaitCursor const&) = delete;
  TScopedWaitCursor& operator=(TScopedWaitCursor const&) = delete;

private:
  bool m_set = false;
};
