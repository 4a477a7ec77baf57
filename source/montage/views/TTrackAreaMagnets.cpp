// The track area's snapping targets: what it puts in its magnet array when the montage reports changes.
#include "source/montage/views/TTrackArea.h"

#include "source/markers/TMarkerSequence.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackLayout.h"

#include <cmath>

namespace
{
bool IsClipMagnet(int kind)
{
  return kind == kMagnetSourceMarker || kind == kMagnetEndCue || kind == kMagnetLeftClipEdge ||
         kind == kMagnetRightClipEdge || kind == kMagnetCue;
}

// The row of the clip's track among the rows shown, -1 when it has none.
int TrackSlotOf(TTrackLayout const* layout, TClip const& clip)
{
  if (!layout)
    return -1;
  std::vector<TTrackRow> const& rows = layout->GetRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].track == clip.m_track)
      return static_cast<int>(i);
  return -1;
}

// One past the end plus the clip's end cue length.
frame_t EndCuePosition(TClip const& clip)
{
  return clip.m_end + 1 + clip.GetDfmInSamples();
}
} // namespace

void TMagnetArrayDeleter::operator()(TMagnetArray* magnets) const
{
  delete magnets;
}

void TTrackArea::CreateMagnets()
{
  m_magnets.reset(new TMagnetArray(m_montage));
}

void TTrackArea::RefreshMagnets(int kindMask)
{
  if (m_magnets)
    m_magnets->Update(kindMask, false, nullptr);
}

void TTrackArea::UpdateClipCueMagnets(TClip const* clip)
{
  if (!m_magnets || !clip)
    return;
  m_magnets->Update(kMagnetCue | kMagnetEndCue, true, clip);
  if (TClipView const* const view = FindClipView(clip))
    AddClipCueMagnets(*view);
}

void TTrackArea::AddClipCueMagnets(TClipView const& view)
{
  TClip const* const clip = view.m_clip;
  if (!m_magnets || !m_montage || !clip)
    return;
  int const slot = TrackSlotOf(m_layout, *clip);
  int const height = view.m_bottom - view.m_top;
  if (view.m_cueX != TClipView::kNoCue)
    m_magnets->AddMagnet(kMagnetCue, clip->m_start + clip->m_cuePoint,
                         QRect(view.m_cueX, view.m_top, 1, height), clip, slot);
  // End cue points attract only while the montage shows them.
  if (view.m_endCueX != TClipView::kNoCue && (m_montage->GetOptions().m_magnetMask & kMagnetEndCue))
    m_magnets->AddMagnet(kMagnetEndCue, EndCuePosition(*clip), QRect(view.m_endCueX, view.m_top, 1, height),
                         clip, slot);
}

void TTrackArea::RegisterClipViewMagnets()
{
  if (!m_magnets)
    return;
  m_magnets->Update(kMagnetClipKinds, false, nullptr);
  for (TClipView const* view : m_clipViewOrder)
  {
    TClip const* const clip = view->m_clip;
    if (!clip)
      continue;
    int const slot = TrackSlotOf(m_layout, *clip);
    int const height = view->m_bottom - view->m_top;
    if (view->IsStartVisible())
      m_magnets->AddMagnet(kMagnetLeftClipEdge, clip->m_start, QRect(view->m_left, view->m_top, 1, height),
                           clip, slot);
    // Picture and text clips have no right edge to snap to.
    if (view->IsEndVisible() && clip->m_mediaType != 1 && clip->m_mediaType != 3)
      m_magnets->AddMagnet(kMagnetRightClipEdge, clip->m_end + 1,
                           QRect(view->m_right - 1, view->m_top, 1, height), clip, slot);
    // Every clip magnet went above: the cue points are only added, not searched for and removed
    // clip by clip, which would scan the whole array once per view.
    AddClipCueMagnets(*view);
  }
  m_magnets->m_filledKinds |= uint32_t(kMagnetClipKinds);
}

void TTrackArea::RefreshSourceMarkerMagnets(void const* object)
{
  if (m_magnets)
    m_magnets->Update(kMagnetSourceMarker, true, object);
}

bool TTrackArea::AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                               int draggedKind) const
{
  (void)draggedKind;
  // The clips of a live edit are not pickable: their own magnets, and those of the markers bound to
  // them, move with them.
  TClip const* const owner = IsClipMagnet(magnet.kind) ? static_cast<TClip const*>(magnet.owner) : nullptr;
  if (owner && !owner->m_pickable)
    return false;
  if (magnet.kind == kMagnetMarker && magnet.owner)
  {
    TClip const* const bound = static_cast<TMarker const*>(magnet.owner)->GetClip();
    if (bound && (bound == dragged || !bound->m_pickable))
      return false;
  }
  TClip const* const edited = m_draggedClipView ? m_draggedClipView->m_clip : nullptr;
  if (!m_snappingFilter || !edited || !m_montage || !owner)
    return true;
  // Crossfade modes 5 and 9 tie a clip's edges to its partners': those never attract each other.
  int const mode = m_montage->GetAutoCrossfadeMode();
  if (mode != 5 && mode != 9)
    return true;
  switch (edge)
  {
  case 2: // the last sample
    if (magnet.kind == kMagnetLeftClipEdge)
      return mode == 5 ? owner != edited->m_crossfadeRight : owner->m_crossfadeLeft != edited;
    return true;
  case 1: // the start
    if (magnet.kind == kMagnetRightClipEdge)
      return mode == 5 ? owner != edited->m_crossfadeLeft : owner->m_crossfadeRight != edited;
    return true;
  case 0: // the cue point
    if (magnet.kind == kMagnetCue)
      return owner != edited->m_crossfadeLeft && owner != edited->m_crossfadeRight;
    return true;
  default:
    return true;
  }
}
