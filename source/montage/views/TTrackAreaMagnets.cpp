// The track area's snapping targets: what it puts in its magnet array when the montage reports changes.
#include "source/montage/views/TTrackArea.h"

void TMagnetArrayDeleter::operator()(TMagnetArray* magnets) const
{
  (void)magnets;
}

void TTrackArea::CreateMagnets() {}

void TTrackArea::RefreshMagnets(int kindMask)
{
  (void)kindMask;
}

void TTrackArea::UpdateClipCueMagnets(TClip const* clip)
{
  (void)clip;
}

void TTrackArea::RegisterClipViewMagnets() {}

void TTrackArea::RefreshSourceMarkerMagnets(void const* object)
{
  (void)object;
}

bool TTrackArea::AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                               int draggedKind) const
{
  (void)edge;
  (void)magnet;
  (void)dragged;
  (void)draggedKind;
  return true;
}
