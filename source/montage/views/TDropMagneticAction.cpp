/*
 * Vets drop positions by montage, track and the clip's span.
 */
#include "source/montage/views/TDropMagneticAction.h"

#include "source/montage/TClip.h"
#include "source/montage/views/TTrackArea.h"

TDropMagneticAction::TDropMagneticAction(TTrackArea* area, bool showIndicator, TMontage* montage, TClip* clip)
    : TMagneticAction(area, showIndicator, 0), m_montage(montage), m_clip(clip)
{
}

bool TDropMagneticAction::AcceptsPosition(int lane, frame_t position) const
{
  TTrackArea const* const area = GetTrackArea();
  if (!area || !m_clip || area->GetMontage() != m_montage)
    return true;
  // Both ends count as inside: for a clip from 100 to 200, position 200 is refused and 201
  // accepted.
  return !(lane == m_clip->m_track && position >= m_clip->m_start && position <= m_clip->m_end);
}
