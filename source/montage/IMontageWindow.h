// IMontageWindow: what the montage model asks of the window that shows it (its track area and clip
// panes), so that the model stays free of widgets. The montage view implements it; tests fake it.
// Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TClip;
struct TMontageMagnet;

class IMontageWindow
{
public:
  virtual ~IMontageWindow() = default;

  // Repaints, with rebuild after rebuilding the cached picture first.
  virtual void Redraw(bool rebuild) = 0;
  // Repaints the row of a track (-1: every row).
  virtual void RedrawTrackRow(int track) = 0;
  // Marks the track area for a rebuild; with notify, the area updates at once.
  virtual void SetDirty(bool notify) = 0;
  // The track area and the second clip pane show the montage's focused clip (null: none).
  virtual void ShowFocusedClip(TClip const* clip) = 0;
  // The montage grew past what the window scrolls over.
  virtual void OnGrownRange() = 0;
  // Sets the visible time range widened by the margin percent on each side; with onlyGrow only when
  // the range is not inside the current one.
  virtual void SetVisibleRange(frame_t start, frame_t end, int marginPercent, bool onlyGrow) = 0;
  // For a locked track asks whether to remove the lock: true refuses the change (the lock stays),
  // false goes on (an unlocked track answers false without asking).
  virtual bool RefuseLockedTrack(int track) = 0;
  // The track list's scroll state (two values) as view snapshots keep and restore it.
  virtual void GetScrollState(int32_t& first, int32_t& second) const = 0;
  virtual void SetScrollState(int32_t first, int32_t second) = 0;
  // The track area's visible time range; a window that keeps none answers false.
  virtual bool GetVisibleRange(frame_t& start, frame_t& end) const
  {
    (void)start;
    (void)end;
    return false;
  }
  // ---- for the Markers window's montage table ----
  // The track area scrolls so that the position is in sight; a window without one does nothing.
  virtual void EnsureVisible(frame_t position) { (void)position; }
  // ---- end of the markers block ----
  // Runs the window's command of the key ("ActApplyDefaultFadeIn") as its menu item does; false
  // when the window has no such command or it is not enabled.
  virtual bool RunViewAction(char const* name)
  {
    (void)name;
    return false;
  }
  // The window of shown tracks (the first one and how many; -1 the layout's own count); a window
  // that keeps none answers false.
  virtual bool GetShownTracks(int32_t& first, int32_t& count) const
  {
    (void)first;
    (void)count;
    return false;
  }

  // What the montage's magnet array reads of the track area; a window without one answers these
  // defaults, which leave every fixed magnet absent and veto nothing.
  // The area's pixel of a position, limited to -20000..20000.
  virtual int MagnetPixel(frame_t position) const
  {
    (void)position;
    return 0;
  }
  // The position shown at pixel column x; -1 without a track area.
  virtual frame_t MagnetPosition(int x) const
  {
    (void)x;
    return -1;
  }
  virtual int MagnetAreaHeight() const { return 0; }
  // The track of the row at a slot among the rows shown, -1 for none.
  virtual int ShownTrackAt(int slot) const
  {
    (void)slot;
    return -1;
  }
  // The area's veto: whether dragged edge (0 to 3) of the dragged object, of the dragged kind, may
  // snap to the magnet.
  virtual bool AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                             int draggedKind) const
  {
    (void)edge;
    (void)magnet;
    (void)dragged;
    (void)draggedKind;
    return true;
  }
};
