// The montage view's answers to the magnet array of its montage, from its track area.
#include "source/montage/views/TMontageView.h"

#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"

// Positions far out of view are limited to 20000 pixels either side, so callers can draw or
// compare with them without huge coordinates. Without a track area the answer is 0.
int TMontageView::MagnetPixel(frame_t position) const
{
  TTrackArea const* const area = MagnetTrackArea();
  return area ? area->PositionToPixelClamped(position, 2) : 0;
}

// PixelToPosition does not go below 0, so -1 tells a caller that there is no track area.
frame_t TMontageView::MagnetPosition(int x) const
{
  TTrackArea const* const area = MagnetTrackArea();
  return area ? area->PixelToPosition(x) : -1;
}

int TMontageView::MagnetAreaHeight() const
{
  TTrackArea const* const area = MagnetTrackArea();
  return area ? area->height() : 0;
}

int TMontageView::ShownTrackAt(int slot) const
{
  TTrackArea const* const area = MagnetTrackArea();
  TTrackLayout const* const layout = area ? area->GetLayout() : nullptr;
  // The slot is checked while still signed, since a negative one would become a huge index in the
  // cast below.
  if (!layout || slot < 0 || slot >= layout->GetRowCount())
    return -1;
  return layout->GetRows()[static_cast<size_t>(slot)].track;
}

bool TMontageView::AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                                 int draggedKind) const
{
  TTrackArea const* const area = MagnetTrackArea();
  // Without an area nothing can object, so the magnet is accepted.
  return !area || area->AcceptsMagnet(edge, magnet, dragged, draggedKind);
}
