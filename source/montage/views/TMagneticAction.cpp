/*
 * Settles the position a gesture uses for each mouse point: the magnet's if one was found, else
 * the one under the mouse. ShowMagnetHint updates the result, the hint arrow and the indicator
 * together; HideIndicator, also run by the destructor, takes the visible parts away.
 */
#include "source/montage/views/TMagneticAction.h"

#include "platform/ambrel/TPopupArrow.h"
#include "source/montage/views/TTrackArea.h"

namespace
{
int const c_hintColour = 5;
} // namespace

TMagneticAction::TMagneticAction(TTrackArea* area, bool showIndicator, int indicatorKind)
    : m_area(area), m_indicatorKind(static_cast<int8_t>(indicatorKind)), m_showIndicator(showIndicator)
{
  m_lastMagnet.trackSlot = -1;
}

TMagneticAction::~TMagneticAction()
{
  HideIndicator();
}

bool TMagneticAction::AcceptsPosition(int lane, frame_t position) const
{
  (void)lane;
  (void)position;
  return true;
}

TTrackArea* TMagneticAction::GetTrackArea() const
{
  return m_area;
}

frame_t TMagneticAction::ShowMagnetHint(QPoint const& point, TMontageMagnet const* magnet, int side)
{
  TTrackArea* const area = m_area;
  if (magnet)
  {
    m_snappedPosition = magnet->position;
    m_snapped = true;
    // An arrow already naming this mark stays; a new one is made when the mark changes or the
    // arrow is gone.
    if (area && (!m_arrow || !magnet->SameMark(m_lastMagnet)))
    {
      TPopupArrow::Delete(m_arrow);
      // Side 0 gives -1 and side 1 gives +1: for a magnet at column 100, rows 20 to 60, the anchor
      // is (99, 40) or (101, 40).
      QPoint const anchor(magnet->left + 2 * side - 1, magnet->top + (magnet->bottom - magnet->top) / 2);
      m_arrow = TPopupArrow::Show(MontageMagnetHintText(magnet->kind), side, c_hintColour,
                                  area->mapToGlobal(anchor), 0);
      m_lastMagnet = *magnet;
    }
  }
  else
  {
    TPopupArrow::Delete(m_arrow);
    // Without an area no pixel can be converted, and the last position stands.
    if (area)
      m_snappedPosition = side ? area->PixelToPositionEnd(point.x()) : area->PixelToPosition(point.x());
    m_snapped = false;
  }
  if (!m_showIndicator || !area)
    return m_snappedPosition;
  int const lane = area->TrackIndexAt(point, nullptr, true);
  m_indicatorValid = AcceptsPosition(lane, m_snappedPosition);
  if (m_indicatorValid)
  {
    int const column = magnet ? magnet->left : point.x();
    area->SetSnapIndicator(column, area->TrackIndexAt(point, nullptr, false), m_indicatorKind);
  }
  else
    area->SetSnapIndicator(-1, -1, m_indicatorKind);
  return m_snappedPosition;
}

void TMagneticAction::HideIndicator()
{
  // Tests m_showIndicator, so it must run before the flag is cleared.
  if (m_showIndicator && m_area)
    m_area->SetSnapIndicator(-1, -1, m_indicatorKind);
  m_showIndicator = false;
  m_indicatorValid = false;
  TPopupArrow::Delete(m_arrow);
}
