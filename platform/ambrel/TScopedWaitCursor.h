// TScopedWaitCursor: the wait cursor for the life of the object (when asked for and a window system
// is there); one made inactive shows it only between SetCursorNow and UnsetCursorNow. It restores
// only what it set, never another owner's cursor. Main thread only.
#pragma once

class TScopedWaitCursor
{
public:
  explicit TScopedWaitCursor(bool on = true);
  ~TScopedWaitCursor();
  TScopedWaitCursor(TScopedWaitCursor const&) = delete;
  TScopedWaitCursor& operator=(TScopedWaitCursor const&) = delete;

  // Shows the wait cursor unless this object already does.
  void SetCursorNow();
  // Removes the wait cursor this object shows; nothing when it shows none.
  void UnsetCursorNow();

private:
  bool m_set = false;
};
